/*
 * Maps frame types to display names and setting keys through one table that both lookups search,
 * so a new kind needs just one more row.
 */
#include "frametype.h"

#include <iterator>

namespace {
struct FrameName {
    FrameType type;
    const char* display;
    // Must be lower case: the lookup lowers only the text it is given.
    const char* key;
};
constexpr FrameName kNames[] = {
    {FrameNone, "None", "none"},
    {FrameHdlc, "HDLC", "hdlc"},
    {FrameUdp, "UDP", "udp"},
    {FrameIcon, "iCON", "icon"},
    {FrameUdpIcon, "UDP+iCON", "udp+icon"},
};
}

FrameType frameTypeFromString(const QString& name)
{
    const QString key = name.toLower();
    for (const FrameName& n : kNames) {
        if (key == QLatin1String(n.key))
            return n.type;
    }
    return FrameNone;
}

QString frameTypeToString(FrameType type)
{
    // Compares values instead of indexing, so a number outside the enumeration falls through to
    // "Unknown".
    for (const FrameName& n : kNames) {
        if (n.type == type)
            return QString::fromLatin1(n.display);
    }
    return QStringLiteral("Unknown");
}
