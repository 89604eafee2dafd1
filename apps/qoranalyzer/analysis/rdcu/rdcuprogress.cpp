/*
 * Turns a record's time into a percentage of the header's span, with 0 standing in where there is
 * no span.
 */
#include "rdcuprogress.h"

RdcuProgress::RdcuProgress(const QDateTime& begin, const QDateTime& end)
    : begin(begin.toMSecsSinceEpoch())
    , span(end.toMSecsSinceEpoch() - begin.toMSecsSinceEpoch())
{
}

qint64 RdcuProgress::percent(const QDateTime& time) const
{
    if (span <= 0)
        return 0;
    return (time.toMSecsSinceEpoch() - begin) * 100 / span;
}
