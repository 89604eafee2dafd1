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

// The first ASTERIX data block of the chunk, or of the chunk without its two
// leading octets, as "Data record: n" and one "[Ixxx/yyy][Size:nn] summary"
// line per item; "Unrecoginized data" when neither decodes completely.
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
