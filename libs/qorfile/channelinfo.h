#ifndef QORFILE_CHANNELINFO_H
#define QORFILE_CHANNELINFO_H

#include "qorfile_export.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QString>

namespace Qor {

// One channel of a playback master file: a .rex recording and the UDP
// destination of its datagrams, with the ASTERIX rewrite settings.
class QORFILE_EXPORT ChannelInfo
{
public:
    struct QORFILE_EXPORT Asterix {
        bool sacSicEnabled = false;
        int sac = 0;
        int sic = 0;
        bool timeEnabled = false;
        bool timeNow = true;   // time base "now", else the record's own time
        int delay = 0;         // milliseconds taken off the time base
        int jitter = 0;        // bound, in milliseconds, of a random offset

        // A rewrite of SAC/SIC or of the time is asked for.
        bool modify() const;
        // One line for the channel table: "SAC/SIC=12/34 Time=Now-500±100",
        // "Time=Orig" (delay and jitter do not apply to recorded times),
        // "N/A" when nothing is rewritten.
        QString description() const;
    };

    ChannelInfo();
    ChannelInfo(const ChannelInfo& other);
    ChannelInfo(ChannelInfo&& other);
    ChannelInfo& operator=(const ChannelInfo& other);
    ChannelInfo& operator=(ChannelInfo&& other);
    ~ChannelInfo();

    quint16 id = 0;
    QString name;
    QString description;
    QFileInfo file;
    QHostAddress mcastAddress;
    quint16 mcastPort = 0;
    Asterix asterix;
};

} // namespace Qor

#endif
