#ifndef QORFILE_REZFILE_H
#define QORFILE_REZFILE_H

#include "filereader.h"
#include "qorfile_export.h"
#include "rexfile.h"

#include <QTemporaryFile>

namespace Qor {

// Reads a compressed recording (.rez, .rex.xz): xz decompresses it into a
// temporary file, which an inner .rex reader then reads (with its limits: a
// hostile recording ends early, it does not exhaust memory). The decompressed
// size is not limited, so real recordings of any size open. A file that xz
// cannot decompress fails to open, and so does one whose decompression a
// quit cut short (CompressorProcess::setQuitQuery). The temporary file lives
// as long as the reader; a failed open removes it at once. Messages count as
// in the .rex: a datagram recorded without data is one.
class QORFILE_EXPORT RezFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit RezFileReader(QObject* parent = nullptr);
    ~RezFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    QTemporaryFile tempFile;
    RexFileReader rexReader;
    bool ready = false;   // rexReader holds the file of the last open

};

} // namespace Qor

#endif
