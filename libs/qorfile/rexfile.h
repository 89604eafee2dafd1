#ifndef QORFILE_REXFILE_H
#define QORFILE_REXFILE_H

#include "filereader.h"
#include "filewriter.h"
#include "qorfile_export.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace Qor {

namespace detail {
class GuardedXmlReader;
}

// Reads a .rex recording one datagram at a time (the document is streamed,
// so recordings larger than memory can be read). Timestamps are read as UTC,
// the way the writers of the suite write them. Once the document has ended,
// the reader closes its file; reset() opens it again.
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

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    std::unique_ptr<detail::GuardedXmlReader> xml;
};

// Writes a .rex recording, one datagram element per packet as it comes.
class QORFILE_EXPORT RexFileWriter : public FileWriter
{
    Q_OBJECT

public:
    explicit RexFileWriter(QObject* parent = nullptr);
    // Closes an open file, so its trailer is written.
    ~RexFileWriter() override;

private:
    bool checkFile() const override;
    bool openFile() override;
    bool closeFile() override;
    bool writePacket(const DataPacket& packet) override;

    bool writeOk() const;

    // A fresh writer per opened file: a finished or failed one keeps its state.
    std::unique_ptr<QXmlStreamWriter> xml;
    QDateTime lastTime;
};

} // namespace Qor

#endif
