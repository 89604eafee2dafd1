#include "channelinfo.h"

namespace Qor {

bool ChannelInfo::Asterix::modify() const
{
    return sacSicEnabled || timeEnabled;
}

QString ChannelInfo::Asterix::description() const
{
    if (!sacSicEnabled && !timeEnabled)
        return QStringLiteral("N/A");
    QString text;
    if (sacSicEnabled)
        text += QStringLiteral("SAC/SIC=%1/%2 ").arg(sac).arg(sic);
    if (timeEnabled) {
        if (!timeNow) {
            // The playback sends the recorded times as they are: delay and
            // jitter apply to the time base "now" only.
            text += QStringLiteral("Time=Orig");
        } else {
            text += QStringLiteral("Time=Now");
            // A delay takes time off the base, so it shows as minus.
            if (delay > 0)
                text += QStringLiteral("-%1").arg(delay);
            else if (delay < 0)
                text += QStringLiteral("+%1").arg(-qint64(delay));
            text += QChar(0x00B1) + QString::number(qAbs(qint64(jitter)));
        }
    }
    return text.trimmed();
}

ChannelInfo::ChannelInfo() = default;
ChannelInfo::ChannelInfo(const ChannelInfo& other) = default;
ChannelInfo::ChannelInfo(ChannelInfo&& other) = default;
ChannelInfo& ChannelInfo::operator=(const ChannelInfo& other) = default;
ChannelInfo& ChannelInfo::operator=(ChannelInfo&& other) = default;
ChannelInfo::~ChannelInfo() = default;

} // namespace Qor
