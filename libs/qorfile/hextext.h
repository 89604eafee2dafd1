#ifndef QORFILE_HEXTEXT_H
#define QORFILE_HEXTEXT_H

#include <QByteArray>
#include <QChar>

namespace Qor {
namespace detail {

// The value of each ASCII hexadecimal digit; -1 for every other character.
struct HexTable {
    signed char value[128];
    constexpr HexTable()
        : value()
    {
        for (int c = 0; c < 128; ++c)
            value[c] = c >= '0' && c <= '9' ? char(c - '0')
                       : c >= 'a' && c <= 'f' ? char(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? char(c - 'A' + 10)
                                              : -1;
    }
};
constexpr HexTable kHexTable;

inline int hexValue(char c)
{
    return uchar(c) < 128 ? kHexTable.value[uchar(c)] : -1;
}

inline int hexValue(QChar c)
{
    return c.unicode() < 128 ? kHexTable.value[c.unicode()] : -1;
}

// The octets of a .rex data text, as QByteArray::fromHex reads its Latin-1
// form: characters that are not hexadecimal digits are skipped, and the
// digits pair from the end, so an odd first digit stands alone. `Char` is
// QChar (a parsed text) or char (octets straight from the file).
template <typename Char>
QByteArray bytesFromHex(const Char* chars, int size)
{
    QByteArray bytes((size + 1) / 2, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<uchar*>(bytes.data());
    uchar* out = begin + bytes.size();
    int i = size - 1;
    // Two digits at a time while there are two; the rest one by one.
    for (; i >= 1; i -= 2) {
        const int low = hexValue(chars[i]);
        const int high = hexValue(chars[i - 1]);
        if ((low | high) < 0)
            break;
        *--out = uchar((high << 4) | low);
    }
    bool lowDigit = true;
    for (; i >= 0; --i) {
        const int value = hexValue(chars[i]);
        if (value < 0)
            continue;
        if (lowDigit)
            *--out = uchar(value);
        else
            *out = uchar(*out | (value << 4));
        lowDigit = !lowDigit;
    }
    if (out != begin)
        bytes.remove(0, int(out - begin));
    return bytes;
}

} // namespace detail
} // namespace Qor

#endif
