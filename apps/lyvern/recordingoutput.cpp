#include "recordingoutput.h"
#include "statusparts.h"

#include "qxz.h"
#include "safesave.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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

} // namespace

RecordingOutput::RecordingOutput(QObject* parent)
    : QObject(parent)
    , xz(new QXz)
{
    retryTimer.setInterval(kRetryMs);
    connect(&retryTimer, &QTimer::timeout, this, &RecordingOutput::retry);
    connect(xz.get(), &QXz::finished, this, &RecordingOutput::compressionFinished);
}

RecordingOutput::~RecordingOutput()
{
    // Ending xz leaves a partial .xz beside the complete recording.
    const QString unfinished = compressing ? compressQueue.first() : QString();
    xz.reset();
    if (!unfinished.isEmpty() && QFileInfo::exists(unfinished))
        QFile::remove(unfinished + kXzSuffix);
    // A last chance for a file cut by a failure to end as a recording should.
    if (!cutPath.isEmpty())
        Qor::RexFileWriter::finishCut(cutPath);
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
    active = openFile(formattedBaseName(), false);
    return active;
}

void RecordingOutput::write(const DataPacket& packet)
{
    if (dateTimeKeywords) {
        const QString baseName = formattedBaseName();
        if (baseName != periodName) {
            closeFile();
            openNext(baseName, false);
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
    pendingDatagrams = 0;
    pendingBytes = 0;
}

void RecordingOutput::close()
{
    active = false;
    retryTimer.stop();
    closeFile();
    // A file the folder still cannot end is compressed as it is.
    if (!finishCutFile() && compress)
        compressLater(cutPath);
    cutPath.clear();
    if (!failure.isEmpty() && notRecordedSinceFailure > 0)
        emit logLine(QStringLiteral("Recording not resumed: %1 datagrams not recorded since it failed")
                         .arg(notRecordedSinceFailure));
}

QString RecordingOutput::statusText() const
{
    return QStringLiteral("[File] [Name: %1] %2[Datagrams: %3] [Bytes: %4]")
        .arg(currentFileName, failedPart(failure) + countPart("Not recorded", notRecorded),
             QString::number(datagrams), QString::number(bytes));
}

bool RecordingOutput::openFile(const QString& baseName, bool quiet)
{
    periodName = baseName;
    failure = dir.isEmpty() ? QStringLiteral("no recording directory is set") : recordingNameProblem(baseName);
    if (!failure.isEmpty()) {
        if (!quiet)
            emit logLine(QStringLiteral("File output stays closed: %1").arg(failure));
        return false;
    }
    // Never truncate: an existing recording of the same period, compressed or
    // waiting for xz, keeps its name and this one takes the next free one.
    // The file is made only where nothing is, so a name that another
    // recorder made after it was found free (or a link to nothing, which
    // looks free) is passed over the same way.
    const QDir folder(dir);
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? baseName + kRexSuffix
                                    : baseName + QLatin1Char('_') + QString::number(n) + kRexSuffix;
        const QString path = folder.filePath(name);
        if (pathTaken(path) || pathTaken(path + kXzSuffix) || compressQueue.contains(path))
            continue;
        currentFileName = name;
        fileDatagrams = 0;
        writer.setFilePath(path);
        // The header is flushed at once: a disk that is full fails here, not later.
        if (writer.open(Qor::FileWriter::Creation::NewOnly) && writer.flush()) {
            flushedSize = writer.size();
            folderTakesFiles();
            return true;
        }
        if (!writer.isOpen() && pathTaken(path))
            continue;
        failure = writerProblem(writer);
        // Only a file that this open made is removed.
        if (writer.isOpen()) {
            writer.close();
            QFile::remove(path);
        }
        if (!quiet)
            emit logLine(QStringLiteral("Failed to open recording file for writing: %1: %2").arg(path, failure));
        return false;
    }
}

void RecordingOutput::openNext(const QString& baseName, bool quiet)
{
    const bool wasFailed = !failure.isEmpty();
    if (!openFile(baseName, quiet)) {
        retryTimer.start();
        return;
    }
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
    const QString path = filePath();
    if (writer.close() && failure.isEmpty()) {
        folderTakesFiles();
        if (compress)
            compressLater(path);
        return;
    }
    // Cut off whatever came after the last flush: the file then ends after
    // a whole datagram and holds exactly those counted.
    if (fileDatagrams == 0) {
        QFile::remove(path);
        return;
    }
    QFile::resize(path, flushedSize);
    if (failure.isEmpty())
        emit logLine(QStringLiteral("Failed to finish recording file: %1").arg(currentFileName));
    cutPath = path;
    if (!finishCutFile() && active)
        retryTimer.start();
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
    // A flush that fails while the recording closes is not tried again.
    if (active)
        retryTimer.start();
}

void RecordingOutput::retry()
{
    finishCutFile();
    if (!writer.isOpen() && !failure.isEmpty())
        openNext(formattedBaseName(), true);
    if (cutPath.isEmpty() && (writer.isOpen() || failure.isEmpty()))
        retryTimer.stop();
}

bool RecordingOutput::finishCutFile()
{
    if (cutPath.isEmpty())
        return true;
    if (!Qor::RexFileWriter::finishCut(cutPath))
        return false;
    const QString path = std::exchange(cutPath, QString());
    folderTakesFiles();
    if (compress)
        compressLater(path);
    return true;
}

void RecordingOutput::folderTakesFiles()
{
    for (const QString& path : std::exchange(failedCompressions, QStringList())) {
        // A run cut short by the folder moving away leaves its output behind
        // the recording, which xz removes only once the output is whole: the
        // name was free when the recording took it, so the output is that
        // run's, and the recording is compressed anew.
        const QFileInfo leftover(path + kXzSuffix);
        if (leftover.isFile() && !leftover.isSymLink() && QFileInfo::exists(path))
            QFile::remove(leftover.filePath());
        compressLater(path);
    }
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

QString RecordingOutput::filePath() const
{
    return QDir(dir).filePath(currentFileName);
}

void RecordingOutput::compressLater(const QString& path)
{
    emit logLine(QStringLiteral("Compressing file: %1").arg(QFileInfo(path).fileName()));
    compressQueue << path;
    if (!compressing)
        compressNext();
}

void RecordingOutput::compressNext()
{
    while (!compressQueue.isEmpty()) {
        if (xz->compressFile(compressQueue.first(), false)) {
            compressing = true;
            return;
        }
        emit logLine(QStringLiteral("Failed to start xz on %1").arg(compressQueue.takeFirst()));
    }
    compressing = false;
    emit compressionsDone();
}

void RecordingOutput::compressionFinished(bool ok)
{
    if (!compressing)
        return;
    const QString path = compressQueue.takeFirst();
    compressing = false;
    if (!ok) {
        emit logLine(QStringLiteral("Compression failed, recording kept uncompressed: %1").arg(path));
        // A folder out of room, closed to writing or moved away fails xz
        // too; one whose name the .xz would take can never succeed.
        if (!pathTaken(path + kXzSuffix))
            failedCompressions << path;
    }
    compressNext();
}
