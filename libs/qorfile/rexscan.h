#ifndef QORFILE_REXSCAN_H
#define QORFILE_REXSCAN_H

#include "datapacket.h"
#include "qorfile_export.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

namespace Qor {
namespace detail {

// Reads the plain form of a .rex recording straight from its octets, several
// times faster than an XML parser: the form every writer of the suite
// writes. It takes only what the XML reader would read the same way and
// stops before anything else, so the recording reads alike either way:
// - the header: `<?xml version="1.0" encoding="UTF-8"?>` (or no
//   declaration), `<recording>`, `file`, `version` and `datetime` elements,
//   `<datagrams>` and the first `<datagram>`;
// - a datagram: `<datagram>` (but the first, whose start tag ends the
//   header), `interval`, `timestamp`, `size` and `data` elements in any
//   order and number, `</datagram>`;
// with blanks (space, tab, LF, CR) between the tags only. Tags carry no
// attribute and no blank; element texts hold printable ASCII, tab and LF
// but no "<", "&" or ">" (in the header, also well-formed UTF-8 of
// characters every XML reader accepts). Comments, CDATA sections, processing
// instructions, references and larger datagrams than kMaxDatagram octets
// are left to the XML reader.
//
// Where the scanner stops, the caller goes on with the XML reader from
// resumeOffset() of the file, handing it openElements() first: the start
// tags open at that point, which put the XML reader in the state it would
// have reached by reading the whole document.
class RexScanner
{
public:
    // The longest datagram (or header) the scanner reads; a longer one goes
    // to the XML reader, whose limits apply.
    static constexpr qint64 kMaxDatagram = qint64(4) << 20;

    // Reads `device` from its current position (the start of the file).
    void start(QIODevice* device);
    // Releases the buffer; the scanner reads nothing until the next start().
    void stop();

    // Reads the header, through the first datagram's start tag. False where
    // it is not of the plain form: the XML reader then reads the file from
    // its start.
    bool readHeader();
    // Reads the next datagram into `packet` (its time: now when it has no
    // timestamp; `text` holds the timestamp's text, its memory reused).
    // False where the datagram is not of the plain form, or the datagrams
    // have ended: nothing is read, and the XML reader goes on from
    // resumeOffset().
    bool readDatagram(DataPacket& packet, QString& text);

    // Where the unit the scanner stopped at begins in the file.
    qint64 resumeOffset() const { return bufferOffset + qint64(unit); }
    // The start tags open at resumeOffset().
    QByteArray openElements() const;

    // How far a unit (the header, a datagram) was read.
    enum Step {
        Read,    // the whole unit
        More,    // it goes on past the octets in the buffer
        Other,   // it is not of the plain form
    };

private:
    // Runs `parse` over the unit at the buffer's `unit`, reading more of
    // the file while the unit goes beyond what is buffered; true when it
    // read the unit.
    template <typename Parse>
    bool scanUnit(Parse parse);
    // Appends the next octets of the file to the buffer; false at the end
    // of the file, on a read error, or when the unit would grow beyond
    // kMaxDatagram.
    bool fill();

    Step parseHeader(const char* begin, const char* end, const char*& next) const;
    Step parseDatagram(const char* begin, const char* end, const char*& next, DataPacket& packet, QString& text);

    QIODevice* device = nullptr;
    std::vector<char> buffer;
    std::size_t unit = 0;       // where the next unit starts in the buffer
    std::size_t filled = 0;     // the octets of the file in the buffer
    qint64 bufferOffset = 0;    // the file offset of buffer[0]
    bool headerRead = false;
    bool firstDatagram = true;  // its start tag was read with the header
};

// The scanner is on; off, the .rex reader uses the XML reader alone. For
// the tests that compare both.
QORFILE_EXPORT void setRexScanning(bool on);
bool rexScanning();

} // namespace detail
} // namespace Qor

#endif
