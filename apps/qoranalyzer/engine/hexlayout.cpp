/*
 * Computes the fixed cell positions of a hex row and maps a cell back to its octet. With 8 offset
 * digits the hex part starts at cell 10, the ASCII column at 60, and a row is 76 cells wide.
 */
#include "hexlayout.h"

#include <algorithm>

namespace {
// Cells: offset, two blanks, then per octet "hh " with one more blank after
// the eighth, one more blank, then the ASCII column.
constexpr int kHexStart = HexLayout::kOffsetDigits + 2;
constexpr int kGroupGap = 1;
constexpr int kAsciiStart = kHexStart + HexLayout::kOctetsPerRow * 3 + kGroupGap + 1;
}

int HexLayout::octetsInRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    // With 20 octets, row 1 holds min(16, 20 - 16) = 4.
    return std::min(kOctetsPerRow, octets - row * kOctetsPerRow);
}

int HexLayout::hexCell(int column)
{
    // Column 7 starts at 10 + 21 = 31, column 8 at 10 + 24 + 1 = 35.
    return kHexStart + column * 3 + (column >= kOctetsPerRow / 2 ? kGroupGap : 0);
}

int HexLayout::asciiCell(int column)
{
    return kAsciiStart + column;
}

int HexLayout::lineCells()
{
    return kAsciiStart + kOctetsPerRow;
}

int HexLayout::offsetAtCell(int row, int cell) const
{
    const int inRow = octetsInRow(row);
    for (int column = 0; column < inRow; ++column) {
        const int hex = hexCell(column);
        // Only the two digits count as a hit, not the blanks after them.
        if ((cell >= hex && cell < hex + 2) || cell == asciiCell(column))
            return offsetAt(row, column);
    }
    return -1;
}

QString HexLayout::offsetText(int offset)
{
    return QStringLiteral("%1").arg(offset, kOffsetDigits, 16, QLatin1Char('0')).toUpper();
}

QChar HexLayout::asciiChar(unsigned char octet)
{
    return octet >= 0x20 && octet < 0x7F ? QChar(octet) : QChar('.');
}

HexRange HexRange::clamped(int begin, int end, int size)
{
    HexRange range;
    range.first = std::clamp(begin, 0, std::max(size, 0));
    // Using the clamped start as lower bound turns a reversed range such as 5 to 3 into the empty
    // 5 to 5.
    range.last = std::clamp(end, range.first, std::max(size, 0));
    return range;
}
