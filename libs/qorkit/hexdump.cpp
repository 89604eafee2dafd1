/*
 * Renders bytes as hexadecimal text in one pass, three characters for each.
 */
#include "hexdump.h"

QString toHexDump(const QByteArray& data)
{
    static const char kDigits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(data.size() * 3);
    for (int i = 0; i < data.size(); ++i) {
        // Unsigned, because a negative char would give an index outside kDigits.
        const auto octet = quint8(data.at(i));
        text += QLatin1Char(kDigits[octet >> 4]);
        text += QLatin1Char(kDigits[octet & 0x0F]);
        text += (i + 1) % 16 == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}
