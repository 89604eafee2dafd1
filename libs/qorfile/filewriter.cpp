/*
 * Puts the format hooks of the concrete writers behind one cycle of open, write and close. open()
 * makes its checks, creates the file and has openFile() write the header; write() appends records
 * through writePacket(), and close() adds the trailer through closeFile(). Failures are reported
 * as false, with the system's reason kept in systemError for errorString().
 */
#include "filewriter.h"

#include "lyvfile.h"
#include "rexfile.h"
#include "vastfile.h"

#include <QFileInfo>

#include <cerrno>

namespace Qor {

namespace {

template <class Writer>
FileWriter* makeWriter()
{
    return new Writer;
}

struct WriterEntry {
    RecFile::Format format;
    FileWriter* (*make)();
};

// One line per format that has a writer; a format missing here has none, and
// create() gives nullptr for it.
const WriterEntry kWriters[] = {
    {RecFile::Rex, makeWriter<RexFileWriter>},
    {RecFile::Vast, makeWriter<VastFileWriter>},
    {RecFile::LyvV1, makeWriter<LyvV1FileWriter>},
};

} // namespace

FileWriter::FileWriter(QObject* parent)
    : RecFile(parent)
{
}

FileWriter::~FileWriter() = default;

FileWriter* FileWriter::create(const Format& format)
{
    for (const WriterEntry& entry : kWriters) {
        if (entry.format == format)
            return entry.make();
    }
    return nullptr;
}

void FileWriter::setFilePath(const QString& path)
{
    this->path = path;
}

void FileWriter::setFileType(const Format& format)
{
    fileType = format;
}

QString FileWriter::filePath() const
{
    return path;
}

bool FileWriter::open(const QString& path, const Format& format)
{
    this->path = path;
    fileType = format;
    return open();
}

bool FileWriter::open(Creation creation)
{
    if (file.isOpen())
        close();
    // Cleared after the close above, so a failure to finish the previous file is not reported as
    // the reason of this open.
    systemError.clear();
    if (fileType == Unknown)
        return false;
    const QFileInfo info(path);
    dir = info.absoluteDir();
    baseName = info.baseName();
    completeSuffix = info.completeSuffix();
    const QFileInfo dirInfo(dir.absolutePath());
    if (!dirInfo.isDir() || !dirInfo.isWritable())
        return false;
    // The hook runs once the path fields are set but before the file is opened, since opening with
    // Truncate would already empty an existing one.
    if (!checkFile())
        return false;
    file.setFileName(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly
                   | (creation == Creation::NewOnly ? QIODevice::NewOnly : QIODevice::Truncate)))
        return false;
    return openFile();
}

bool FileWriter::write(const DataPacket& packet)
{
    if (!file.isOpen())
        return false;
    // Successful calls do not reset errno, so an old value would pass for the cause of this
    // failure.
    errno = 0;
    if (writePacket(packet))
        return true;
    noteSystemError();
    return false;
}

bool FileWriter::flush()
{
    if (!file.isOpen())
        return false;
    errno = 0;
    if (file.flush() && file.error() == QFileDevice::NoError)
        return true;
    noteSystemError();
    return false;
}

void FileWriter::noteSystemError()
{
    // A write cut short (a disk that fills up) leaves Qt without a reason.
    if (errno != 0)
        systemError = qt_error_string(errno);
}

qint64 FileWriter::size() const
{
    return file.pos();
}

QString FileWriter::errorString() const
{
    // The kept system reason comes first, as file.error() may show no error after a short write.
    if (!systemError.isEmpty())
        return systemError;
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

bool FileWriter::isOpen() const
{
    return file.isOpen();
}

bool FileWriter::close()
{
    if (!file.isOpen())
        return false;
    errno = 0;
    bool ok = closeFile();
    if (!ok)
        noteSystemError();
    // flush() stands before "&& ok" so that buffered records are still written out when the
    // trailer failed.
    ok = file.flush() && ok;
    // QFileDevice::close() forgets an earlier write error once it closes
    // cleanly, so the error is read before.
    ok = file.error() == QFileDevice::NoError && ok;
    // Only fills a gap: a reason kept from an earlier write or from the trailer is not replaced.
    if (!ok && systemError.isEmpty())
        noteSystemError();
    file.close();
    // Closing can fail too, so the error is read once more and joined with the earlier result.
    return ok && file.error() == QFileDevice::NoError;
}

} // namespace Qor
