/*
 * Puts the format hooks of the concrete readers behind one cycle of open, read and close. create()
 * picks the reader class from a table, open() checks the path and opens the file before openFile()
 * sees it, and read(), reset() and atEnd() forward to their hooks. An exception from one of these
 * hooks ends here: the open fails, the file is closed or the end is reported.
 */
#include "filereader.h"

#include "airnetfile.h"
#include "capfile.h"
#include "disfile.h"
#include "kelatmfile.h"
#include "pcapfile.h"
#include "rdcufile.h"
#include "reifile.h"
#include "rexfile.h"
#include "rezfile.h"
#include "vastfile.h"

#include <QFileInfo>

namespace Qor {

namespace {

// Gives every reader class a function of the same type, so that the table can hold them side by
// side.
template <class Reader>
FileReader* makeReader()
{
    return new Reader;
}

struct ReaderEntry {
    RecFile::Format format;
    FileReader* (*make)();
};

// One line per format that has a reader; a format missing here has none, and
// create() gives nullptr for it.
const ReaderEntry kReaders[] = {
    {RecFile::Rex, makeReader<RexFileReader>},
    {RecFile::Rez, makeReader<RezFileReader>},
    {RecFile::Rei, makeReader<IndexFileReader>},
    {RecFile::Pcap, makeReader<PcapFileReader>},
    {RecFile::Rdcu, makeReader<RdcuFileReader>},
    {RecFile::Airnet, makeReader<AirnetFileReader>},
    {RecFile::Vast, makeReader<VastFileReader>},
    {RecFile::KelATM, makeReader<KelATMFileReader>},
    {RecFile::Dis, makeReader<DisFileReader>},
    {RecFile::Cap, makeReader<CapFileReader>},
};

} // namespace

FileReader::FileReader(QObject* parent)
    : RecFile(parent)
{
}

FileReader::~FileReader() = default;

FileReader* FileReader::create(const Format& format)
{
    for (const ReaderEntry& entry : kReaders) {
        if (entry.format == format)
            return entry.make();
    }
    return nullptr;
}

void FileReader::setFilePath(const QString& path)
{
    filePath = path;
}

void FileReader::setFileType(const Format& format)
{
    fileType = format;
}

bool FileReader::open(const QString& path, const Format& format)
{
    filePath = path;
    fileType = format;
    return open();
}

bool FileReader::open()
{
    // Closing first lets closeFile() release the state of the previous file before the path fields
    // below change.
    close();
    openError.clear();
    if (fileType == Unknown)
        return fail(QStringLiteral("Unknown recording format"));
    const QFileInfo info(filePath);
    if (!info.exists())
        return fail(QStringLiteral("No such file or directory"));
    if (!info.isFile())
        return fail(QStringLiteral("Not a file"));
    if (!info.isReadable())
        return fail(QStringLiteral("Permission denied"));
    // Set before openFile() runs, so the hook can use them. For "a.b.rex" baseName is "a" and
    // completeSuffix "b.rex".
    dir = info.absoluteDir();
    baseName = info.baseName();
    completeSuffix = info.completeSuffix();
    file.setFileName(info.absoluteFilePath());
    // The system's own text: "Too many open files" and the like.
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    try {
        if (openFile())
            return true;
    } catch (...) {
        close();
    }
    // A hook that refused through fail() has already set its reason, which the general text below
    // must not replace.
    if (!openError.isEmpty())
        return false;
    return fail(QStringLiteral("Not a readable %1 recording").arg(formatWildcard(fileType)));
}

QString FileReader::errorString() const
{
    return openError;
}

bool FileReader::fail(const QString& reason)
{
    openError = reason;
    return false;
}

// The readers catch what their own reading may throw; these catches only make
// sure that nothing else does either: the open fails or the reading ends.
DataPacket FileReader::read()
{
    datagramRead = false;
    messageRead = false;
    try {
        DataPacket packet = readPacket();
        // A packet with data counts as a message by itself; datagramRead adds the recorded ones
        // that are empty.
        messageRead = datagramRead || !packet.data.isEmpty();
        return packet;
    } catch (...) {
        close();
        return DataPacket();
    }
}

void FileReader::reset()
{
    try {
        resetFile();
    } catch (...) {
        close();
    }
}

bool FileReader::atEnd()
{
    try {
        return atEndFile();
    } catch (...) {
        // Answering true ends a caller's loop over atEnd(), which could otherwise go on forever.
        return true;
    }
}

bool FileReader::isOpen() const
{
    return file.isOpen();
}

void FileReader::close()
{
    if (!file.isOpen())
        return;
    // The hook runs while the file is still open.
    closeFile();
    file.close();
}

} // namespace Qor
