#ifndef QORFILE_REXFILE_H
#define QORFILE_REXFILE_H

#include "filereader.h"
#include "filewriter.h"
#include "qorfile_export.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace Qor {

namespace detail {
class GuardedXmlReader;
class RexScanner;
}

// Reads a .rex recording one datagram at a time (the document is streamed,
// so recordings larger than memory can be read). Timestamps are read as UTC,
// the way the writers of the suite write them. Once the document has ended,
// the reader closes its file; reset() opens it again.
//
// open() fails for a file that is no recording: one whose document has no
// root element named recording (an empty file, text, binary octets, another
// XML document, or a document that ends or is damaged before its root). A
// recording cut or damaged anywhere after its root start tag opens, and
// reads up to the damage. One compressed with xz (as the recorder leaves its
// recordings) is refused with compressedReason().
//
// The plain form the suite writes is read straight from the octets
// (detail::RexScanner); from the first datagram that is not of that form to
// the end, the XML reader reads the document, so every document reads as
// the XML reader alone would read it, but for two things: an octet that is
// not UTF-8 ends the recording at its datagram (the XML reader alone loses
// the datagrams it had read ahead of the octet as well); and the 16 MiB
// limit on a run, counted by the blocks the XML reader takes in, falls up
// to a block (8 KiB) elsewhere once it has taken over.
//
// A hostile file cannot exhaust memory nor abort the program: memory is
// bounded by the largest element, not by the file. A DTD or an entity
// reference, a text run or element longer than 16 MiB, and the other limits
// of detail::GuardedXmlReader make the document damaged: the recording ends
// there (the packets before it are read), with a debug line. So does an
// exception (std::bad_alloc) while reading; none leaves the reader.
class QORFILE_EXPORT RexFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit RexFileReader(QObject* parent = nullptr);
    ~RexFileReader() override;

    // Why open() refuses a recording compressed with xz, whatever its name:
    // the cause and the way out.
    static QString compressedReason();

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    // Reads the header with the XML reader, from wherever it was set to
    // start. False when the document's root element, if it has one, is not
    // recording: the file is no recording at all.
    bool readXmlHeader();
    // Hands the reading over from the scanner to the XML reader.
    void resumeWithXml();

    std::unique_ptr<detail::RexScanner> scanner;
    bool scanning = false;   // the scanner reads; the XML reader not yet
    std::unique_ptr<detail::GuardedXmlReader> xml;
    // The text of the element being read, its memory kept from one to the next.
    QString text;
    // Copied for each packet: its addresses are shared, not allocated again.
    const DataPacket blank;
};

// Writes a .rex recording, one datagram element per packet as it comes, in
// one write to the file (which buffers as QFile does): write() is true when the
// datagram is in the file or in its buffer, which close() and the destructor
// write out. The octets are those of QXmlStreamWriter with automatic
// formatting, which writes the header.
class QORFILE_EXPORT RexFileWriter : public FileWriter
{
    Q_OBJECT

public:
    explicit RexFileWriter(QObject* parent = nullptr);
    // Closes an open file, so its trailer is written.
    ~RexFileWriter() override;

    // Ends a recording that this writer's files were cut back to after
    // their last whole datagram, or after the header where `anyDatagram` is
    // false (a write that failed on a full disk): its trailer is appended
    // through `fd`, a descriptor open for writing, which stays open. False,
    // the file left as it was, when the file cannot take it; the call may
    // be repeated until it can.
    static bool finishCut(int fd, bool anyDatagram);

private:
    bool checkFile() const override;
    bool openFile() override;
    bool closeFile() override;
    bool writePacket(const DataPacket& packet) override;

    bool writeOk() const;
    void put(const char* octets, qint64 size);

    // The datagram being formatted: one write to the file per datagram.
    std::vector<char> chunk;
    QDateTime lastTime;
    bool started = false;    // the header is written, the trailer not yet
    bool noDatagram = true;  // "<datagrams" still waits for its ">" or "/>"
    bool headerOk = false;   // Qt's writer took the header (the file name) without error
    bool failed = false;     // a write to the file failed: nothing more is written
};

} // namespace Qor

#endif
