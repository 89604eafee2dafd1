#pragma once

#include <datapacket.h>

#include <QString>
#include <QtGlobal>

namespace Qor {
class FileReader;
}

// The running state of one playback channel. Only loading a master file
// makes fresh states: the counters go on across stop, start and rewind.
struct ChannelPlayState
{
    qint64 msgSent = 0;     // datagrams the system took
    qint64 msgSkipped = 0;  // packets not sent: before From at a start, due while
                            // muted, or refused by the system
    DataPacket current;     // the next packet, read ahead; empty data: none left
    QByteArray lastRead;    // the last packet sent, as read
    QByteArray lastSent;    // and as sent (rewritten or not)
    Qor::FileReader *reader = nullptr; // while playing; owned by the engine
    QString status;
    QString openError;      // why the recording did not open at the last start
    QString sendError;      // why the last datagram was not sent; empty once one was
    qint64 notSent = 0;     // datagrams refused since sendError was set
    bool enabled = true;    // false while muted
};
