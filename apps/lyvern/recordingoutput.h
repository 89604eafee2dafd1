#ifndef LYVERN_RECORDINGOUTPUT_H
#define LYVERN_RECORDINGOUTPUT_H

#include "heldfile.h"
#include "ioconfig.h"

#include "datapacket.h"
#include "rexfile.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

class QXz;

// The file output's life: the rotating .rex recording from its first file to
// the compression of its last. The engine opens it at a start, hands it
// every chunk, commits after every batch and closes it at the stop.
//
// Recordings are never overwritten: a name that exists (as .rex or .rex.xz,
// a link to nothing too) or that work still waits on gets a suffix "_1",
// "_2"...; finished recordings are compressed one after the other. A
// recording's file is made exclusively, so two recorders into one folder
// never share one: the one that comes second takes the next free name.
//
// A datagram counts as recorded once it has been written and flushed to the
// file. A write that fails closes the recording, cut back to its last
// flushed datagram, and the log tells how many were lost. While no file is
// open because of a failure, the datagrams that come are counted as not
// recorded, and the recording is tried again every few seconds under the
// next free name (at once when a date/time name turns to the next period);
// the file output's line tells why meanwhile, and names the file that
// failed until another one opens. A try that fails stays quiet and leaves
// no file behind; the one that succeeds logs how many datagrams were not
// recorded.
//
// Every few seconds the open file is checked (nothing is added per
// datagram). One that has no name left (removed, its folder removed, moved
// to another file system) is a failure: its datagrams count as not
// recorded, and recording resumes as above. One that was moved on the same
// file system (renamed, in or out of its folder) keeps its datagrams: it is
// finished where it is, left uncompressed, and the recording goes on in a
// new file of the pattern's name; the log names where it is now, where that
// is known. Cut by a failure that came after the move, it gets its closing
// tags through the descriptor lyvern keeps open on it (no name leads back to
// it), at once or once the disk takes them, until the stop, its removal,
// or another program writing into it (it is theirs then, left as it is).
// A folder that is renamed takes its open file along.
//
// Work that waits on a file follows that file, never its name (FileMark,
// HeldFile; a file waited on is not held open, so one moved off the disk
// gives its room back at once):
// each cut file's closing tags, which it gets as soon as the folder takes
// them, at the latest when recording resumes; its compression; and, once
// its disk takes a file again (a file on another disk tells nothing of its
// room), the compression of a finished recording that failed. A file
// moved or removed meanwhile is dropped from that work, with one log line;
// so is one whose size or modification time is no longer what lyvern left
// (another program wrote into it, or made a new file in its inode), which
// is left as it is. xz reads the recording lyvern finished, never a file
// another recorder writes, and writes to a hidden file of lyvern's own
// making beside it; that file takes the name
// NAME.rex.xz only where nothing is, and only then is the recording
// removed, if it is still there and unchanged. xz and the closing tags reach
// a file only through a descriptor lyvern holds on it, never through a path
// that another process could answer for. Where the compressed name is
// taken, or the file system refuses it for any reason but a full disk, the
// recording stays uncompressed for good, and the log says so. lyvern
// removes no file but its own. A close after which compressions failed
// logs which recordings stay uncompressed.
class RecordingOutput : public QObject
{
    Q_OBJECT

public:
    // How often the open file is checked, and a failed recording tried again.
    static constexpr int kRetryMs = 2000;

    explicit RecordingOutput(QObject* parent = nullptr);
    // Does not close the recording through close(): the open file is ended
    // by its writer, a cut one gets its closing tags if it can. A compression
    // still running is ended and its partial output removed: the complete
    // .rex stays.
    ~RecordingOutput() override;

    // Every count at 0, no name and no failure: the file line of a start
    // that failed before the recording was opened.
    void reset();
    // Opens the first file of the recording that config describes, after a
    // reset(); false, with the reason logged and kept for the status
    // line, when the name is unusable or the file cannot be made.
    bool open(const IOConfig& config);
    // The packet to the file of the current name, rotated first when a
    // date/time name has changed; counted as not recorded while no file is
    // open. It counts as recorded once commit() has flushed it.
    void write(const DataPacket& packet);
    // Flushes the datagrams written since the last flush; on success they count.
    void commit();
    // Ends the recording: the file finished (a cut one as far as the folder
    // lets) and handed to xz when compressing, no more checks or retries.
    void close();

    // "[File] [Name: N] [Failed: why] [Not recorded: N] [Datagrams: N]
    // [Bytes: N]": the reason only while the recording is failed, the count
    // of datagrams not recorded once there is one.
    QString statusText() const;
    // Name of the recording being written, without directory.
    QString fileName() const { return currentFileName; }
    // A finished recording is being compressed or waits for it.
    bool isCompressing() const { return compressing; }
    // Finished recordings being compressed or waiting for it.
    int compressionsLeft() const { return int(compressQueue.size()) + (compressing ? 1 : 0); }

signals:
    void logLine(const QString& text);
    // The last queued compression has ended (or failed to start).
    void compressionsDone();

private:
    // The recording's writer, whose descriptor the file's later work holds.
    class Writer : public Qor::RexFileWriter
    {
    public:
        int handle() const { return file.handle(); }
    };

    // Opens the file for the formatted base name, under a free name; false,
    // with the reason kept for the status line (and logged unless quiet),
    // when the name is unusable or the file cannot be made.
    bool openFile(const QString& baseName, bool quiet);
    // After a failure, or at a new period: the file for baseName, its
    // opening logged, and the resume with the datagrams not recorded.
    void openNext(const QString& baseName, bool quiet);
    // Closes the file, cut back to what was flushed when it failed, and hands
    // a finished one to xz; a failed file without any datagram is removed,
    // one that lost its name is left as it is.
    void closeFile();
    // After a failed write or flush: the file closed, the loss logged.
    void failed();
    // The open file has no name left: its datagrams are lost, the file
    // closed, the recording failed.
    void fileRemoved();
    // Every few seconds from open() to close(): the open file checked, the
    // cut files finished, a failed recording opened again.
    void watch();
    // Appends the closing tags to the cut files, each compressed once they
    // are in; false while one still waits for them.
    bool finishCutFiles();
    // The open file, moved, is left where it is: finished, cut back first
    // when it failed, and logged.
    void leaveMoved(HeldFile file, bool cut);
    // Appends the closing tags to the moved cut file; false while it cannot
    // take them. One written into since lyvern left it is let go, logged.
    bool finishMovedFile();
    // The moved cut file let go without them, logged.
    void letMovedFileGo();
    // The disk of `taken` took that file: the compressions that failed on
    // that disk are tried again.
    void folderTakesFiles(const HeldFile& taken);
    // Drops the waiting work on files that were moved or removed.
    void dropGoneFiles();
    // The file, held while its work is done; nothing, with one line
    // logged, when it was moved, removed or changed since lyvern left it,
    // or cannot be opened for `access`, and its work is dropped.
    HeldFile holdOrDrop(const FileMark& mark, FileMark::Access access = FileMark::ToRead);
    // Where the file is now where that is known, else where it was.
    static QString placeOf(const HeldFile& file);
    void logDropped(const QString& path);
    void logChanged(const QString& path);
    bool gone(const FileMark& mark);
    // Waiting work holds that name in the folder open as `folder`.
    bool nameHeld(int folder, const QString& name) const;
    QString formattedBaseName();
    void compressLater(const FileMark& file);
    void compressNext();
    // False when the file is not compressed after all (logged).
    bool startCompression(const FileMark& mark);
    void compressionFinished(bool ok);
    // xz's output takes the compressed name, and the recording goes.
    void placeCompressed(HeldFile file, HeldFile output);
    // The folder refused xz's output, or its name, for the system's `error`:
    // logged, and tried again later only where the disk was full.
    void placementRefused(const FileMark& mark, const QString& path, int error);
    // Once after a close, when no compression runs: the recordings whose
    // compression failed, logged.
    void reportUncompressed();

    QString dir;
    QString pattern;
    bool dateTimeKeywords = false;
    bool compress = false;
    bool active = false;                // between open() and close()

    Writer writer;
    HeldFile current;                   // the file being written
    qint64 datagrams = 0;               // flushed to the files
    qint64 bytes = 0;
    qint64 pendingDatagrams = 0;        // written, not yet flushed
    qint64 pendingBytes = 0;
    qint64 flushedSize = 0;             // of the file at its last flush
    qint64 fileDatagrams = 0;           // flushed into the current file
    qint64 fileBytes = 0;
    qint64 notRecorded = 0;             // since open(): lost or come while no file was open
    qint64 notRecordedSinceFailure = 0;
    QString failure;                    // why no file is open; empty while recording works
    QString currentFileName;            // being written, or the one that failed; with ".rex"
    QString periodName;                 // formatted, compared for rotation
    QString nameFormatted;              // the pattern formatted at nameMsecs
    qint64 nameMsecs = -1;
    std::vector<FileMark> cutFiles;     // cut by a failure, still without their closing tags
    HeldFile movedCut;                  // the same, moved off its name: held until they are in...
    FileMark movedCutMark;              // ...while it is as lyvern left it
    bool movedCutHasDatagrams = false;
    QTimer watchTimer;

    std::unique_ptr<QXz> xz;
    std::deque<FileMark> compressQueue;         // waiting for xz
    FileMark compressingMark;                   // the file as it was left...
    HeldFile compressingFile;                   // ...xz reads it...
    HeldFile compressedOutput;                  // ...and writes this one
    bool compressing = false;
    std::vector<FileMark> failedCompressions;   // kept uncompressed, tried again when their disk takes a file
    QStringList keptUncompressed;               // not tried again: xz did not start, the name could not be taken
    bool uncompressedDue = false;               // a close waits for both to be logged
};

#endif
