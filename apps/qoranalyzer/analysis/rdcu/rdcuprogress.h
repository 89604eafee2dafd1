#ifndef QORANALYZER_RDCUPROGRESS_H
#define QORANALYZER_RDCUPROGRESS_H

#include <QDateTime>
#include <QtGlobal>

// Where a record's time lies in the time span of its recording's header, in
// percent: (time - begin) * 100 / (end - begin) over milliseconds, truncated
// toward zero. A record before the begin time gives a negative value, one
// after the end more than 100. A header whose end is not after its begin
// gives 0 for every record.
class RdcuProgress
{
public:
    RdcuProgress(const QDateTime& begin, const QDateTime& end);

    qint64 percent(const QDateTime& time) const;

private:
    qint64 begin;
    qint64 span;   // milliseconds; 0 or less: no span
};

#endif
