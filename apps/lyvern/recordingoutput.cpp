#include "recordingoutput.h"
#include "statusparts.h"

#include "qxz.h"
#include "safesave.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kRexSuffix = QStringLiteral(".rex");
const QString kXzSuffix = QStringLiteral(".xz");

// Why the writer failed, as the status line and the log tell it. The
// writer refuses a folder it cannot write in without a reason, and keeps
// the reason of its last file then: the system's is asked first, as a save
// there would get it ("Read-only file system", "No such file or directory").
QString writerProblem(const Qor::FileWriter& writer)
{
    QString why;
    if (writer.isOpen() || Qor::SafeSave::checkTarget(writer.filePath(), &why))
        why = writer.errorString();
    return why.isEmpty() ? QStringLiteral("the file cannot be created") : why;
}

// Something is at the path, a link to nothing too: an exclusive open fails
// there, and xz refuses to write its output there.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// As xz leaves a file that it compresses in place: with the recording's
// mode and times.
void takeModeAndTimes(const HeldFile& from, const HeldFile& to)
{
    struct stat info {};
    if (::fstat(from.descriptor(), &info) != 0)
        return;
    ::fchmod(to.descriptor(), info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(to.descriptor(), times);
}

} // namespace

RecordingOutput::RecordingOutput(QObject* parent)
    : QObject(parent)
    , xz(new QXz)
{
    watchTimer.setInterval(kRetryMs);
    connect(&watchTimer, &QTimer::timeout, this, &RecordingOutput::watch);
    connect(xz.get(), &QXz::finished, this, &RecordingOutput::compressionFinished);
}

RecordingOutput::~RecordingOutput()
{
    // Ending xz leaves its partial output, which is lyvern's own.
    xz.reset();
    compressedOutput.removeName();
    // A last chance for a file cut by a failure to end as a recording should.
    for (const FileMark& mark : cutFiles) {
        const HeldFile cut = mark.hold(FileMark::ToWrite);
        if (cut.isHeld())
            Qor::RexFileWriter::finishCut(cut.descriptor(), true);
    }
    if (movedCut.isHeld() && movedCutMark.isUnchangedIn(movedCut))
        Qor::RexFileWriter::finishCut(movedCut.descriptor(), movedCutHasDatagrams);
}

void RecordingOutput::reset()
{
    datagrams = bytes = pendingDatagrams = pendingBytes = 0;
    notRecorded = notRecordedSinceFailure = 0;
    currentFileName.clear();
    failure.clear();
}

bool RecordingOutput::open(const IOConfig& config)
{
    reset();
    dir = config.fileOutputPath;
    pattern = config.fileOutputNamePattern;
    dateTimeKeywords = config.fileOutputDateTimeKeywords;
    compress = config.fileOutputCompress;
    nameMsecs = -1;
    uncompressedDue = false;
    active = openFile(formattedBaseName(), false);
    if (active)
        watchTimer.start();
    return active;
}

void RecordingOutput::write(const DataPacket& packet)
{
    if (dateTimeKeywords) {
        const QString baseName = formattedBaseName();
        if (baseName != periodName) {
            closeFile();
            // While failed, the turn is one more try of the failure's run: quiet.
            openNext(baseName, !failure.isEmpty());
        }
    }
    if (!writer.isOpen()) {
        ++notRecorded;
        ++notRecordedSinceFailure;
        return;
    }
    ++pendingDatagrams;
    pendingBytes += packet.data.size();
    if (!writer.write(packet))
        failed();
}

void RecordingOutput::commit()
{
    if (!writer.isOpen() || pendingDatagrams == 0)
        return;
    if (!writer.flush()) {
        failed();
        return;
    }
    flushedSize = writer.size();
    datagrams += pendingDatagrams;
    bytes += pendingBytes;
    fileDatagrams += pendingDatagrams;
    fileBytes += pendingBytes;
    pendingDatagrams = 0;
    pendingBytes = 0;
}

void RecordingOutput::close()
{
    active = false;
    watchTimer.stop();
    closeFile();
    if (!finishMovedFile())
        letMovedFileGo();
    // A file the folder still cannot end is compressed as it is.
    if (!finishCutFiles() && compress) {
        for (const FileMark& file : cutFiles)
            compressLater(file);
    }
    cutFiles.clear();
    if (!failure.isEmpty() && notRecordedSinceFailure > 0)
        emit logLine(QStringLiteral("Recording not resumed: %1 datagrams not recorded since it failed")
                         .arg(notRecordedSinceFailure));
    uncompressedDue = true;
    if (!compressing)
        reportUncompressed();
}

QString RecordingOutput::statusText() const
{
    return QStringLiteral("[File] [Name: %1] %2[Datagrams: %3] [Bytes: %4]")
        .arg(currentFileName, failedPart(failure) + countPart("Not recorded", notRecorded),
             QString::number(datagrams), QString::number(bytes));
}

bool RecordingOutput::openFile(const QString& baseName, bool quiet)
{
    // While failed, the line names the file that failed until another opens.
    const bool keepName = quiet || !failure.isEmpty();
    periodName = baseName;
    failure = dir.isEmpty() ? QStringLiteral("no recording directory is set") : recordingNameProblem(baseName);
    if (!failure.isEmpty()) {
        if (!quiet)
            emit logLine(QStringLiteral("File output stays closed: %1").arg(failure));
        return false;
    }
    dropGoneFiles();
    const int folder = ::open(QFile::encodeName(dir).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QString folderProblem = folder < 0 ? qt_error_string(errno) : QString();
    const auto closeFolder = qScopeGuard([folder] {
        if (folder >= 0)
            ::close(folder);
    });
    // Never truncate: an existing recording of the same period, compressed or
    // waiting for xz, keeps its name and this one takes the next free one.
    // The file is made only where nothing is, so a name that another
    // recorder made after it was found free (or a link to nothing, which
    // looks free) is passed over the same way.
    const QDir folderPath(dir);
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? baseName + kRexSuffix
                                    : baseName + QLatin1Char('_') + QString::number(n) + kRexSuffix;
        const QString path = folderPath.filePath(name);
        if (folder >= 0 && (pathTaken(path) || pathTaken(path + kXzSuffix) || nameHeld(folder, name)))
            continue;
        if (!keepName)
            currentFileName = name;
        if (folder < 0) {
            failure = folderProblem;
        } else {
            writer.setFilePath(path);
            if (writer.open(Qor::FileWriter::Creation::NewOnly))
                current = HeldFile(folder, dir, name, writer.handle());
            // The header is flushed at once: a disk that is full fails here, not later.
            if (writer.isOpen() && writer.flush() && current.isHeld()) {
                currentFileName = name;
                fileDatagrams = fileBytes = 0;
                flushedSize = writer.size();
                folderTakesFiles(current);
                return true;
            }
            if (!writer.isOpen() && pathTaken(path))
                continue;
            failure = writerProblem(writer);
            // Only a file that this open made is removed.
            if (writer.isOpen()) {
                writer.close();
                std::exchange(current, HeldFile()).removeName();
            }
        }
        if (!quiet)
            emit logLine(QStringLiteral("Failed to open recording file for writing: %1: %2").arg(path, failure));
        return false;
    }
}

void RecordingOutput::openNext(const QString& baseName, bool quiet)
{
    const bool wasFailed = !failure.isEmpty();
    if (!openFile(baseName, quiet))
        return;
    if (!wasFailed) {
        emit logLine(QStringLiteral("New recording file created: %1").arg(currentFileName));
        return;
    }
    emit logLine(QStringLiteral("Recording resumed: %1; %2 datagrams not recorded")
                     .arg(currentFileName)
                     .arg(notRecordedSinceFailure));
    notRecordedSinceFailure = 0;
}

void RecordingOutput::closeFile()
{
    if (!writer.isOpen())
        return;
    // A failing flush comes back here through failed(), and closes.
    commit();
    if (!writer.isOpen())
        return;
    const HeldFile::Where where = current.where();
    if (where == HeldFile::Removed) {
        fileRemoved();
        return;
    }
    const bool closed = writer.close();
    HeldFile file = std::exchange(current, HeldFile());
    // Cut off whatever came after the last flush, the closing tags of a
    // failed close too: the file then ends after a whole datagram and holds
    // exactly those counted, and its closing tags go back after them.
    const bool cut = !closed || !failure.isEmpty();
    if (cut)
        file.truncate(flushedSize);
    if (where == HeldFile::Moved) {
        leaveMoved(std::move(file), cut);
        return;
    }
    if (closed && failure.isEmpty()) {
        folderTakesFiles(file);
        if (compress)
            compressLater(file.mark());
        return;
    }
    if (fileDatagrams == 0) {
        file.removeName();
        return;
    }
    if (failure.isEmpty())
        emit logLine(QStringLiteral("Failed to finish recording file: %1").arg(currentFileName));
    cutFiles.push_back(file.mark());
    finishCutFiles();
}

void RecordingOutput::failed()
{
    const qint64 lost = pendingDatagrams;
    pendingDatagrams = 0;
    pendingBytes = 0;
    notRecorded += lost;
    notRecordedSinceFailure = lost;
    failure = writerProblem(writer);
    emit logLine(QStringLiteral("Failed to write recording file: %1: %2; %3 datagrams lost, the recording is closed")
                     .arg(currentFileName, failure, QString::number(lost)));
    closeFile();
}

void RecordingOutput::fileRemoved()
{
    const qint64 lost = fileDatagrams + pendingDatagrams;
    datagrams -= fileDatagrams;
    bytes -= fileBytes;
    notRecorded += lost;
    notRecordedSinceFailure += lost;
    fileDatagrams = fileBytes = pendingDatagrams = pendingBytes = 0;
    // A move to another file system copies the file there and removes it
    // here: its datagrams may live on in the copy, but not in this recording.
    failure = QStringLiteral("the file was removed or moved to another file system");
    emit logLine(QStringLiteral("Recording file removed or moved to another file system: %1; %2 datagrams no longer "
                                "in the recording, the recording is closed")
                     .arg(currentFileName)
                     .arg(lost));
    writer.close();
    current = HeldFile();
}

void RecordingOutput::watch()
{
    if (writer.isOpen()) {
        const HeldFile::Where where = current.where();
        if (where != HeldFile::InPlace)
            closeFile();
        if (where == HeldFile::Moved)
            openNext(formattedBaseName(), false);
    }
    finishMovedFile();
    finishCutFiles();
    if (!writer.isOpen() && !failure.isEmpty())
        openNext(formattedBaseName(), true);
}

bool RecordingOutput::finishCutFiles()
{
    std::vector<FileMark> waiting;
    for (const FileMark& mark : std::exchange(cutFiles, {})) {
        const HeldFile cut = holdOrDrop(mark, FileMark::ToWrite);
        if (!cut.isHeld())
            continue;
        // Every try leaves the file as lyvern's, with new times (a failed one cuts it back).
        if (!Qor::RexFileWriter::finishCut(cut.descriptor(), true)) {
            waiting.push_back(cut.mark());
            continue;
        }
        folderTakesFiles(cut);
        if (compress)
            compressLater(cut.mark());
    }
    cutFiles = std::move(waiting);
    return cutFiles.empty();
}

void RecordingOutput::leaveMoved(HeldFile file, bool cut)
{
    // Its datagrams stay counted: they are in that file.
    const QString place = file.placeNow();
    const QString moved = place.isEmpty() ? currentFileName : currentFileName + QStringLiteral(", now ") + place;
    if (cut) {
        // One that still waits from before is not held for ever.
        if (!finishMovedFile())
            letMovedFileGo();
        movedCut = std::move(file);
        movedCutMark = movedCut.mark();
        movedCutHasDatagrams = fileDatagrams > 0;
    }
    emit logLine((finishMovedFile() ? QStringLiteral("Recording file moved: %1; it is finished where it is, and "
                                                     "recording goes on in a new file")
                                    : QStringLiteral("Recording file moved: %1; it is finished where it is once the "
                                                     "disk takes its closing tags, and recording goes on in a new file"))
                     .arg(moved));
}

bool RecordingOutput::finishMovedFile()
{
    if (!movedCut.isHeld())
        return true;
    if (movedCut.where() == HeldFile::Removed) {
        logDropped(movedCut.path());
        movedCut = HeldFile();
        return true;
    }
    // Written into since, it is someone else's file now.
    if (!movedCutMark.isUnchangedIn(movedCut)) {
        logChanged(placeOf(movedCut));
        movedCut = HeldFile();
        return true;
    }
    if (!Qor::RexFileWriter::finishCut(movedCut.descriptor(), movedCutHasDatagrams)) {
        // A failed try cuts it back, with new times.
        movedCutMark = movedCut.mark();
        return false;
    }
    movedCut = HeldFile();
    return true;
}

void RecordingOutput::letMovedFileGo()
{
    emit logLine(QStringLiteral("Recording file left without its closing tags, they could not be written: %1")
                     .arg(placeOf(movedCut)));
    movedCut = HeldFile();
}

void RecordingOutput::folderTakesFiles(const HeldFile& taken)
{
    // A file taken on another disk tells nothing of the room on theirs.
    const dev_t device = taken.mark().device;
    const auto elsewhere = std::stable_partition(failedCompressions.begin(), failedCompressions.end(),
                                                 [device](const FileMark& file) { return file.device != device; });
    const std::vector<FileMark> retried(elsewhere, failedCompressions.end());
    failedCompressions.erase(elsewhere, failedCompressions.end());
    for (const FileMark& file : retried)
        compressLater(file);
}

void RecordingOutput::dropGoneFiles()
{
    const auto isGone = [this](const FileMark& file) { return gone(file); };
    cutFiles.erase(std::remove_if(cutFiles.begin(), cutFiles.end(), isGone), cutFiles.end());
    failedCompressions.erase(std::remove_if(failedCompressions.begin(), failedCompressions.end(), isGone),
                             failedCompressions.end());
    compressQueue.erase(std::remove_if(compressQueue.begin(), compressQueue.end(), isGone), compressQueue.end());
}

HeldFile RecordingOutput::holdOrDrop(const FileMark& mark, FileMark::Access access)
{
    bool changed = false;
    HeldFile file = mark.hold(access, &changed);
    if (changed)
        logChanged(mark.path());
    else if (!file.isHeld())
        logDropped(mark.path());
    return file;
}

QString RecordingOutput::placeOf(const HeldFile& file)
{
    const QString place = file.placeNow();
    return place.isEmpty() ? file.path() : place;
}

void RecordingOutput::logDropped(const QString& path)
{
    emit logLine(QStringLiteral("Recording file moved or removed: %1; nothing more is done with it").arg(path));
}

void RecordingOutput::logChanged(const QString& path)
{
    emit logLine(QStringLiteral("Recording file changed by another program: %1; it is left as it is").arg(path));
}

bool RecordingOutput::gone(const FileMark& mark)
{
    return !holdOrDrop(mark).isHeld();
}

bool RecordingOutput::nameHeld(int folder, const QString& name) const
{
    const auto holds = [&](const FileMark& file) {
        return file.name == name && QFileInfo(file.folderPath) == QFileInfo(dir);
    };
    return std::any_of(cutFiles.begin(), cutFiles.end(), holds)
           || (compressingFile.isHeld() && compressingFile.name() == name && compressingFile.isIn(folder))
           || std::any_of(compressQueue.begin(), compressQueue.end(), holds)
           || std::any_of(failedCompressions.begin(), failedCompressions.end(), holds);
}

QString RecordingOutput::formattedBaseName()
{
    if (!dateTimeKeywords)
        return pattern;
    // Formatting costs more than a packet: once per millisecond is enough.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now != nameMsecs) {
        nameMsecs = now;
        nameFormatted = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(pattern);
    }
    return nameFormatted;
}

void RecordingOutput::compressLater(const FileMark& file)
{
    emit logLine(QStringLiteral("Compressing file: %1").arg(file.name));
    compressQueue.push_back(file);
    if (!compressing)
        compressNext();
}

void RecordingOutput::compressNext()
{
    while (!compressQueue.empty()) {
        const FileMark file = compressQueue.front();
        compressQueue.pop_front();
        if (startCompression(file))
            return;
    }
    reportUncompressed();
    emit compressionsDone();
}

bool RecordingOutput::startCompression(const FileMark& mark)
{
    HeldFile file = holdOrDrop(mark);
    if (!file.isHeld())
        return false;
    const QString compressedPath = file.path() + kXzSuffix;
    if (pathTaken(compressedPath)) {
        emit logLine(QStringLiteral("Recording kept uncompressed: %1 exists already").arg(compressedPath));
        keptUncompressed << file.path();
        return false;
    }
    // xz reads the file lyvern finished and writes to a file no one else
    // uses, both through lyvern's own descriptors.
    int error = 0;
    HeldFile output =
        HeldFile::createBeside(file, QLatin1Char('.') + file.name() + kXzSuffix + QLatin1Char('.'), &error);
    if (!output.isHeld()) {
        placementRefused(mark, file.path(), error);
        return false;
    }
    if (!xz->compressDescriptor(file.descriptor(), output.descriptor(), false)) {
        emit logLine(QStringLiteral("Failed to start xz on %1").arg(file.path()));
        keptUncompressed << file.path();
        output.removeName();
        return false;
    }
    compressingMark = mark;
    compressingFile = std::move(file);
    compressedOutput = std::move(output);
    compressing = true;
    return true;
}

void RecordingOutput::compressionFinished(bool ok)
{
    if (!compressing)
        return;
    compressing = false;
    HeldFile file = std::exchange(compressingFile, HeldFile());
    HeldFile output = std::exchange(compressedOutput, HeldFile());
    if (ok) {
        placeCompressed(std::move(file), std::move(output));
    } else {
        // A folder out of room fails xz; it is tried again once its disk takes a file.
        emit logLine(QStringLiteral("Compression failed, recording kept uncompressed: %1").arg(file.path()));
        output.removeName();
        failedCompressions.push_back(compressingMark);
    }
    compressNext();
}

void RecordingOutput::placeCompressed(HeldFile file, HeldFile output)
{
    // Written into while xz read it, the file is someone else's now, and xz's output a mix.
    const bool changed = !compressingMark.isUnchangedIn(file);
    if (changed || file.where() != HeldFile::InPlace) {
        if (changed)
            logChanged(file.path());
        else
            logDropped(file.path());
        output.removeName();
        return;
    }
    takeModeAndTimes(file, output);
    const int error = output.rename(file.name() + kXzSuffix);
    if (error == 0) {
        file.removeName();
        return;
    }
    output.removeName();
    if (error != EEXIST) {
        placementRefused(compressingMark, file.path(), error);
        return;
    }
    emit logLine(QStringLiteral("Recording kept uncompressed: %1 exists already").arg(file.path() + kXzSuffix));
    keptUncompressed << file.path();
}

void RecordingOutput::placementRefused(const FileMark& mark, const QString& path, int error)
{
    emit logLine(
        QStringLiteral("Compression failed, recording kept uncompressed: %1: %2").arg(path, qt_error_string(error)));
    // Only a full disk passes: the compression is tried again once it takes
    // a file. Any other reason (a file system with neither a no-replace
    // rename nor links, a name too long for the file xz writes to) would
    // fail again, so the recording stays as it is.
    if (error == ENOSPC || error == EDQUOT)
        failedCompressions.push_back(mark);
    else
        keptUncompressed << path;
}

void RecordingOutput::reportUncompressed()
{
    if (!std::exchange(uncompressedDue, false) || (failedCompressions.empty() && keptUncompressed.isEmpty()))
        return;
    QStringList paths = std::exchange(keptUncompressed, {});
    for (const FileMark& file : failedCompressions)
        paths << file.path();
    emit logLine(QStringLiteral("Recordings left uncompressed: %1").arg(paths.join(QStringLiteral(", "))));
}
