#ifndef LYVERN_DATATEXT_H
#define LYVERN_DATATEXT_H

#include <QByteArray>
#include <QString>

// The texts of the recorder's data view, one function per encoding.

// One character as the ASCII and AFTN views show it: "<SOH>", "<STX>",
// "<ETX>", "<LF>" and a line break, "<VT>", "<CR>", a printable Latin-1
// character as itself, anything else "<XXX>".
QString asciiCharText(char c);

// The text with every character shown by asciiCharText; a character outside
// Latin-1 shows as "<XXX>".
QString asciiText(const QString& text);

// Every ASTERIX data block of the chunk, read with the standard profiles as
// every reader of packets walks them (a block whose records do not end at its
// LEN is skipped, a LEN that does not fit ends the walk): per block, each
// record as "Data record: n" (n from 1 in each block) and one
// "[Ixxx/yyy][Size:nn] summary" line per item; an empty line between
// blocks. Read from the chunk's first octet, or after its two leading
// octets when a whole block starts there and none at the first;
// "Unrecoginized data" when no block is whole.
QString asterixText(const QByteArray& data);

// Collects an AFTN message across chunks: SOH starts a new message; a message
// holding "NNNN" is finished, shown, and the next chunk starts afresh. A
// message beyond maxLength characters is not AFTN: it is dropped.
class AftnCollector
{
public:
    static constexpr int maxLength = 64 * 1024;

    // Adds a chunk; text() then shows the message as collected so far.
    void add(const QByteArray& chunk);
    QString text() const { return shown; }

private:
    QString collected;
    QString shown;
};

#endif
