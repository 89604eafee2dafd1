#include "elidetext.h"

QString elideMiddle(const QString& text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    const QChar ellipsis(0x2026);
    // The end keeps the extra character: it holds the file name.
    int headLength = (maxLength - 1) / 2;
    int tailLength = maxLength - 1 - headLength;
    if (text.at(headLength - 1).isHighSurrogate())
        --headLength;
    if (text.at(text.size() - tailLength).isLowSurrogate())
        --tailLength;
    return text.left(headLength) + ellipsis + text.right(tailLength);
}
