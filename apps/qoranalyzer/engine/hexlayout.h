#ifndef QORANALYZER_HEXLAYOUT_H
#define QORANALYZER_HEXLAYOUT_H

#include <QString>

// Where the octets of a hexadecimal view stand, in character cells: one row
// per 16 octets, each row "OOOOOOOO  hh hh ... hh  hh ... hh  aaaaaaaaaaaaaaaa"
// (offset, two groups of eight octets, ASCII). Painting and hit-testing
// both go through it; it knows nothing of widgets.
class HexLayout
{
public:
    static constexpr int kOctetsPerRow = 16;
    static constexpr int kOffsetDigits = 8;

    explicit HexLayout(int size = 0) : octets(size < 0 ? 0 : size) {}

    int size() const { return octets; }
    int rowCount() const { return (octets + kOctetsPerRow - 1) / kOctetsPerRow; }
    int rowOf(int offset) const { return offset / kOctetsPerRow; }
    int columnOf(int offset) const { return offset % kOctetsPerRow; }
    int offsetAt(int row, int column) const { return row * kOctetsPerRow + column; }
    // Octets that row holds (the last row may be short).
    int octetsInRow(int row) const;

    // Character cell of the first hex digit and of the ASCII character of
    // the octet in the given column.
    static int hexCell(int column);
    static int asciiCell(int column);
    // Character cells of a whole row.
    static int lineCells();

    // The octet under a character cell of a row; -1 outside any octet.
    int offsetAtCell(int row, int cell) const;

    static QString offsetText(int offset);
    // The character the ASCII column shows for an octet ('.' for a
    // control or non-ASCII octet).
    static QChar asciiChar(unsigned char octet);

private:
    int octets = 0;
};

// A half-open range of octets [begin, end), kept inside the data.
class HexRange
{
public:
    HexRange() = default;
    // The range cut to [0, size); an empty one when end <= begin.
    static HexRange clamped(int begin, int end, int size);

    int begin() const { return first; }
    int end() const { return last; }
    bool isEmpty() const { return last <= first; }
    bool contains(int offset) const { return offset >= first && offset < last; }

private:
    int first = 0;
    int last = 0;
};

#endif
