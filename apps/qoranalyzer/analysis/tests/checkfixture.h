#ifndef QORANALYZER_CHECKFIXTURE_H
#define QORANALYZER_CHECKFIXTURE_H

// One record check of the tool windows (north marker, sector crossing,
// delay) with its log, fed records one by one as the windows feed them.

#include "toolwindowfixtures.h"

#include <radarlog.h>
#include <servicemessage.h>

#include <QStringList>

namespace fixtures {

// `Method` is the check's per-message call (message, packet time, radar).
template <class Check, auto Method>
struct CheckFixture
{
    QStringList log;
    RadarLog radars{[this](const QString& line) { log << line; }};
    Check check{radars};

    // The first record of `block`, carried by a packet of time `time`,
    // decoded and numbered by its radar.
    void feed(const QByteArray& block, const QDateTime& time)
    {
        const DataRecordRef record = recordRef(block, time);
        const ServiceMessage message = decodeServiceMessage(record);
        (check.*Method)(message, record.time(), message.service ? radars.meet(message.source) : 0);
    }

    // The lines so far: the log may hold some until the window's next turn
    // of the event loop or the end of the reading, which this stands for.
    const QStringList& lines()
    {
        radars.release();
        return log;
    }
};

} // namespace fixtures

#endif
