// The recording output on real files, with the real xz: a small memory file
// system that fills up as a disk does (for xz as well), a second file system
// to move files to, and files moved, removed and put in the way as a user
// or a second recorder does. Recordings are read back with the recording
// library, compressed ones with `xz -dc`.

#include "recordingoutput.h"
#include "filesizelimit.h"
#include "lyverntest.h"
#include "otherfilesystem.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace lyverntest;

namespace {

const QDateTime kT0(QDate(2017, 6, 23), QTime(14, 5, 0), Qt::UTC);

// Empty, or why this process cannot have mounts of its own. Only the main
// thread, which does every file operation here and starts xz, moves into
// the new mount namespace.
QString ownMountNamespace()
{
    static const QString why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own here: ") + qt_error_string(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts cannot be made private here: ") + qt_error_string(errno);
        return QString();
    }();
    return why;
}

// A folder with a file system of its own, which `mountOn` mounts there and
// returns empty, or why it cannot. Only this process and its children see it.
class OwnFolder
{
public:
    OwnFolder(const QString& path, const std::function<QString(const QString&)>& mountOn)
        : path(path)
    {
        static const QString unshared = ownMountNamespace();
        why = unshared;
        if (why.isEmpty() && !QDir().mkpath(path))
            why = QStringLiteral("cannot make ") + path;
        if (why.isEmpty())
            why = mountOn(path);
        mounted = why.isEmpty();
    }
    ~OwnFolder()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }

    QString problem() const { return why; }

private:
    QString path;
    QString why;
    bool mounted = false;
};

// /proc as a process finds it in a sandbox whose /proc is not its own (a
// PID namespace without a new /proc): for this process and its children
// only, a memory file system takes its place, where /proc/<this process's
// number>/fd/N is an open file of someone else's, and /proc/self/fd/N a link
// to it, for every N below 256.
class FalseProc
{
public:
    FalseProc()
    {
        why = ownMountNamespace();
        mounted = why.isEmpty() && ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4m") == 0;
        if (why.isEmpty() && !mounted)
            why = QStringLiteral("no memory file system can be mounted on /proc here: ") + qt_error_string(errno);
        const QString own = QStringLiteral("/proc/%1/fd").arg(::getpid());
        if (!mounted || !QDir().mkpath(own) || !QDir().mkpath(QStringLiteral("/proc/self/fd"))) {
            why += QStringLiteral(" (no false /proc made)");
            return;
        }
        for (int n = 0; n < kDescriptors; ++n) {
            writeFile(filePath(n), content(n));
            QFile::link(filePath(n), QStringLiteral("/proc/self/fd/%1").arg(n));
        }
    }
    ~FalseProc()
    {
        if (mounted)
            ::umount2("/proc", MNT_DETACH);
    }
    FalseProc(const FalseProc&) = delete;
    FalseProc& operator=(const FalseProc&) = delete;

    QString problem() const { return why; }
    // The other files that are not as they were.
    QStringList touched() const
    {
        QStringList paths;
        for (int n = 0; n < kDescriptors; ++n) {
            if (fileBytes(filePath(n)) != content(n))
                paths << filePath(n);
        }
        return paths;
    }

private:
    static constexpr int kDescriptors = 256;
    static QString filePath(int n) { return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(n); }
    static QByteArray content(int n) { return "someone else's open file " + QByteArray::number(n) + '\n'; }

    QString why;
    bool mounted = false;
};

// A folder that holds 64 KiB, on a memory file system: it fills up as a
// disk does, for xz too.
class SmallFolder : public OwnFolder
{
public:
    explicit SmallFolder(const QString& path)
        : OwnFolder(path, [](const QString& at) {
            return ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=64k") == 0
                       ? QString()
                       : QStringLiteral("no memory file system can be mounted here: ") + qt_error_string(errno);
        })
    {
    }
};

// Empty, or what `program` said when it failed.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed here: ") + process.errorString() + QLatin1Char(' ')
               + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return QString();
}

// A folder on ext4 of 128-octet inodes, which tells no birth time (and keeps
// times to the second), made in the image file `image` and mounted through
// a loop device.
class NoBirthTimeFolder : public OwnFolder
{
public:
    NoBirthTimeFolder(const QString& path, const QString& image)
        : OwnFolder(path, [image](const QString& at) {
            QFile file(image);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
                return QStringLiteral("cannot make ") + image;
            QString why = run(QStringLiteral("mkfs.ext4"), {"-q", "-F", "-I", "128", image});
            return why.isEmpty() ? run(QStringLiteral("mount"), {"-t", "ext4", "-o", "loop", image, at}) : why;
        })
    {
    }
};

// Empty, or why not: from now on the calling thread, and the processes it
// starts, meet a file system that has neither a no-replace rename (EINVAL,
// as the system answers a flag the file system lacks) nor hard links (EPERM).
QString withoutNoReplaceRenameOrLinks()
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0)
        return QStringLiteral("no system call filter here: ") + qt_error_string(errno);
    return QString();
}

// Fills the file system that holds `path` with a file there, up to its last octet.
bool fillUp(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    for (int size = block.size(); size > 0;) {
        if (::write(fd, block.constData(), size_t(size)) < 0)
            size /= 2;
    }
    ::close(fd);
    return true;
}

// The count in a status line's "[<what>: N]"; 0 when it has none.
qint64 statusCount(const QString& status, const char* what)
{
    const QRegularExpression count(QStringLiteral("\\[%1: (\\d+)\\]").arg(QLatin1String(what)));
    const QRegularExpressionMatch match = count.match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Names in the folder, hidden ones too.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestRecordingOutput : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        folder = dir->filePath(QStringLiteral("rec"));
        lines.clear();
        sent = 0;
    }

    // A compression that failed in a full folder waits for the folder to
    // take files again. Meanwhile its recording is moved off the disk,
    // renamed, or a second recorder takes its name, or the user puts an
    // archive at its compressed name. Once the folder takes files, the
    // compression runs on that recording or not at all: one line says why,
    // the new recording (whatever name it takes) is compressed whole, and
    // no file of anyone else's is touched.
    void aWaitingCompressionActsOnItsOwnFileOrNotAtAll_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("dropped");      // the line that drops the work, %1 the recording's path
        QTest::addColumn<QString>("newName");      // the first recorder's next file, compressed
        const QString gone = QStringLiteral("Recording file moved or removed: %1; nothing more is done with it");
        QTest::newRow("moved to another file system") << "move off" << gone << "rec.rex.xz";
        QTest::newRow("renamed in its folder") << "rename" << gone << "rec.rex.xz";
        // It starts in the room that the move gave back.
        QTest::newRow("its name taken by a second recorder") << "second recorder" << gone << "rec_1.rex.xz";
        QTest::newRow("the user's archive at the compressed name")
            << "archive" << "Recording kept uncompressed: %1.xz exists already" << "rec_1.rex.xz";
    }

    void aWaitingCompressionActsOnItsOwnFileOrNotAtAll()
    {
        QFETCH(QString, act);
        QFETCH(QString, dropped);
        QFETCH(QString, newName);
        const SmallFolder small(folder);
        if (!small.problem().isEmpty())
            QSKIP(qPrintable(small.problem()));
        const OtherFileSystem other(folder);
        QVERIFY(other.isValid());
        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        const QString filler = QDir(folder).filePath(QStringLiteral("filler"));

        RecordingOutput first;
        follow(first);
        QVERIFY(first.open(config()));
        const QList<QByteArray> firstRun = record(first, 20);
        // No room is left for xz, but the recording's end fits in its last block.
        QVERIFY(fillUp(filler));
        first.close();
        QVERIFY(waitUntil([&] { return !first.isCompressing(); }));
        QVERIFY2(lines.contains(QStringLiteral("Compression failed, recording kept uncompressed: ") + rex),
                 qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("Recordings left uncompressed: ") + rex), qPrintable(lines.join('\n')));
        const QByteArray kept = fileBytes(rex);
        QCOMPARE(recorded(rex), firstRun);

        QString keptAt = rex;
        const QByteArray archive = "the user's own archive, not lyvern's";
        if (act == "move off" || act == "second recorder")
            QVERIFY(QFile::rename(rex, keptAt = other.filePath(QStringLiteral("rec.rex"))));
        else if (act == "rename")
            QVERIFY(QFile::rename(rex, keptAt = QDir(folder).filePath(QStringLiteral("kept.rex"))));
        std::unique_ptr<RecordingOutput> second;
        QList<QByteArray> secondRun;
        if (act == "second recorder") {
            second.reset(new RecordingOutput);
            QVERIFY(second->open(config()));
            QCOMPARE(second->fileName(), QStringLiteral("rec.rex"));
            secondRun = record(*second, 10);
        }
        QVERIFY(QFile::remove(filler));
        if (act == "archive")
            writeFile(rex + ".xz", archive);

        // The folder takes files again: the waiting compression is tried.
        const int before = lines.size();
        QVERIFY(first.open(config()));
        const QList<QByteArray> nextRun = record(first, 10);
        first.close();
        if (second) {
            secondRun += record(*second, 10);
            second->close();
        }
        QVERIFY(waitUntil([&] { return !first.isCompressing() && !(second && second->isCompressing()); }));
        const QStringList after = lines.mid(before);
        QVERIFY2(after.filter(QStringLiteral("recording kept uncompressed"), Qt::CaseInsensitive).size()
                     == (act == "archive" ? 1 : 0),
                 qPrintable(after.join('\n')));
        QVERIFY2(after.contains(dropped.arg(rex)), qPrintable(after.join('\n')));

        // Whatever was kept is as it was; the new recordings are whole.
        QCOMPARE(fileBytes(keptAt), kept);
        if (act == "archive")
            QCOMPARE(fileBytes(rex + ".xz"), archive);
        QCOMPARE(recorded(QDir(folder).filePath(newName)), nextRun);
        QCOMPARE(statusCount(first.statusText(), "Datagrams"), qint64(nextRun.size()));
        if (second)
            QCOMPARE(recorded(rex + ".xz"), secondRun);
        QStringList expected{newName};
        if (act == "rename")
            expected << QStringLiteral("kept.rex");
        if (act == "archive")
            expected << QStringLiteral("rec.rex") << QStringLiteral("rec.rex.xz");
        if (act == "second recorder")
            expected << QStringLiteral("rec.rex.xz");
        expected.sort();
        QCOMPARE(namesIn(folder), expected);
    }

    // A write that fails cuts the recording back to its last whole datagram;
    // its closing tags wait for room. The user moves the cut file off the
    // disk or renames it meanwhile: the tags and the compression that would
    // follow them go nowhere, the recording resumes (in the name that became
    // free), and the file that resumed ends whole and compressed with every
    // datagram it took, however long it ran.
    void aCutFileIsEndedWhereItIsOrNotAtAll_data()
    {
        QTest::addColumn<bool>("offTheDisk");
        QTest::newRow("moved to another file system") << true;
        QTest::newRow("renamed in its folder") << false;
    }

    void aCutFileIsEndedWhereItIsOrNotAtAll()
    {
        QFETCH(bool, offTheDisk);
        QVERIFY(QDir().mkpath(folder));
        const OtherFileSystem other(folder);
        QVERIFY(other.isValid());
        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        RecordingOutput output;
        follow(output);
        QVERIFY(output.open(config()));
        QList<QByteArray> cut = record(output, 2);
        const qint64 twoDatagrams = QFileInfo(rex).size();
        cut += record(output, 1);
        const qint64 threeDatagrams = QFileInfo(rex).size();
        {
            // Room for 10 octets more: the next datagram fails, and the end
            // tags do not fit after the cut either.
            const FileSizeLimit limit(threeDatagrams + 10);
            QVERIFY(threeDatagrams - twoDatagrams > 40);
            record(output, 1);
            QVERIFY2(lines.last().startsWith(QStringLiteral("Failed to write recording file: rec.rex: File too large; ")),
                     qPrintable(lines.join('\n')));
        }
        const QByteArray cutBytes = fileBytes(rex);
        QCOMPARE(cutBytes.size(), threeDatagrams);
        const QString keptAt = offTheDisk ? other.filePath(QStringLiteral("rec.rex"))
                                          : QDir(folder).filePath(QStringLiteral("kept.rex"));
        QVERIFY(QFile::rename(rex, keptAt));

        QList<QByteArray> resumed;
        QVERIFY(waitUntil([&] {
            resumed += record(output, 1);
            return output.fileName() == QStringLiteral("rec.rex") && QFileInfo::exists(rex);
        }));
        // Longer than a check: the resumed file is watched meanwhile.
        QElapsedTimer running;
        running.start();
        while (!running.hasExpired(RecordingOutput::kRetryMs + 1000))
            resumed += record(output, 1);
        const QString status = output.statusText();
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        QVERIFY2(lines.contains(QStringLiteral("Recording file moved or removed: %1; nothing more is done with it").arg(rex)),
                 qPrintable(lines.join('\n')));
        QCOMPARE(fileBytes(keptAt), cutBytes);
        const QStringList left = offTheDisk ? QStringList{"rec.rex.xz"} : QStringList{"kept.rex", "rec.rex.xz"};
        QCOMPARE(namesIn(folder), left);
        QVERIFY(wellFormed(xzDecompress(rex + ".xz")));
        const QList<QByteArray> inResumed = recorded(rex + ".xz");
        QVERIFY(!inResumed.isEmpty());
        QCOMPARE(inResumed, resumed.mid(resumed.size() - inResumed.size()));
        QCOMPARE(recorded(keptAt), cut);
        // Every datagram is in a file or counted as not recorded.
        QCOMPARE(statusCount(status, "Datagrams"), qint64(cut.size() + inResumed.size()));
        QCOMPARE(statusCount(status, "Datagrams") + statusCount(status, "Not recorded"), sent);
    }

    // The open file loses its name. Removed with its folder, it is a failure
    // within a few seconds: its datagrams count as not recorded, the line
    // names it, and recording resumes once the folder is made again.
    // Renamed in its folder, it keeps its datagrams and is finished where
    // it is, uncompressed; recording goes on at once under the pattern's
    // name. Either way the file line counts exactly what the files hold.
    void anOpenFileThatLosesItsNameIsNoticed_data()
    {
        QTest::addColumn<bool>("folderRemoved");
        QTest::newRow("folder removed, then made again") << true;
        QTest::newRow("file renamed in its folder") << false;
    }

    void anOpenFileThatLosesItsNameIsNoticed()
    {
        QFETCH(bool, folderRemoved);
        QVERIFY(QDir().mkpath(folder));
        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        const QString kept = QDir(folder).filePath(QStringLiteral("kept.rex"));
        RecordingOutput output;
        follow(output);
        QVERIFY(output.open(config()));
        const QList<QByteArray> before = record(output, 10);
        if (folderRemoved)
            QVERIFY(QDir(folder).removeRecursively());
        else
            QVERIFY(QFile::rename(rex, kept));

        QList<QByteArray> after;
        QVERIFY(waitUntil([&] {
            if (logged(QStringLiteral("Recording file ")))
                return true;
            after += record(output, 1);
            return false;
        }));
        if (folderRemoved) {
            const QString failedStatus = output.statusText();
            QCOMPARE(lines.last(), QStringLiteral("Recording file removed or moved to another file system: rec.rex; "
                                                  "%1 datagrams no longer in the recording, the recording is closed")
                                       .arg(before.size() + after.size()));
            QVERIFY2(failedStatus.startsWith(QStringLiteral("[File] [Name: rec.rex] [Failed: ")),
                     qPrintable(failedStatus));
            QTest::qWait(1000);
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(waitUntil([&] {
                after += record(output, 1);
                return logged(QStringLiteral("Recording resumed: rec.rex; "));
            }));
        } else {
            QCOMPARE(lines.mid(lines.size() - 2),
                     (QStringList{QStringLiteral("Recording file moved: rec.rex, now %1; it is finished where it is, "
                                                 "and recording goes on in a new file")
                                      .arg(QFileInfo(kept).canonicalFilePath()),
                                  "New recording file created: rec.rex"}));
        }
        after += record(output, 10);
        const QString status = output.statusText();
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        const QList<QByteArray> inFolder = recorded(rex + ".xz");
        QCOMPARE(inFolder, after.mid(after.size() - inFolder.size()));
        QList<QByteArray> inFiles = inFolder;
        if (!folderRemoved) {
            // The renamed file holds whole datagrams and is left as it is.
            QVERIFY(wellFormed(fileBytes(kept)));
            inFiles = recorded(kept) + inFolder;
            QCOMPARE(inFiles, before + after);
        }
        const QStringList left = folderRemoved ? QStringList{"rec.rex.xz"} : QStringList{"kept.rex", "rec.rex.xz"};
        QCOMPARE(namesIn(folder), left);
        QCOMPARE(statusCount(status, "Datagrams"), qint64(inFiles.size()));
        QCOMPARE(statusCount(status, "Datagrams") + statusCount(status, "Not recorded"), sent);
    }

    // xz cannot start (it is not installed): the recording stays as it is,
    // and the stop tells which recordings are left uncompressed.
    void aCompressionThatCannotRunIsToldAtTheStop()
    {
        QVERIFY(QDir().mkpath(folder));
        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir->filePath(QStringLiteral("no-programs-here")).toLocal8Bit());
        RecordingOutput output;
        qputenv("PATH", path);
        follow(output);
        QVERIFY(output.open(config()));
        const QList<QByteArray> kept = record(output, 3);
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));
        QVERIFY2(lines.contains(QStringLiteral("Failed to start xz on ") + rex), qPrintable(lines.join('\n')));
        QCOMPARE(lines.last(), QStringLiteral("Recordings left uncompressed: ") + rex);
        QCOMPARE(recorded(rex), kept);
    }

    // The open file is removed with its folder, and a date/time name turns to
    // the next period before the folder is back: the line still names the
    // file that failed, not the one the turn could not make.
    void theLineNamesTheFailedFileAcrossAPeriod()
    {
        QVERIFY(QDir().mkpath(folder));
        IOConfig everySecond = config();
        everySecond.fileOutputNamePattern = QStringLiteral("yyyyMMdd_hhmmss");
        everySecond.fileOutputDateTimeKeywords = true;
        RecordingOutput output;
        follow(output);
        QVERIFY(output.open(everySecond));
        const QString failedName = output.fileName();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(waitUntil([&] {
            return logged(QStringLiteral("Recording file removed or moved to another file system: ") + failedName);
        }));
        // The turn to the next second tries a new file, which fails too, quietly.
        QTest::qWait(1100);
        const int before = lines.size();
        record(output, 1);
        QVERIFY2(lines.mid(before).isEmpty(), qPrintable(lines.join('\n')));
        const QString status = output.statusText();
        QVERIFY2(status.startsWith(QStringLiteral("[File] [Name: %1] [Failed: ").arg(failedName)), qPrintable(status));
        output.close();
    }

    // A file system that gives a freed inode's number to the next file made
    // there (ext4 does): a recording that waits for xz is moved off its
    // disk, and a second recorder's live file takes both its name and its
    // number. The waiting compression leaves that file alone, and the
    // second recording ends whole, compressed by its own recorder.
    void aWaitingCompressionLeavesAFileThatReusesItsNumber()
    {
        QVERIFY(QDir().mkpath(folder));
        const OtherFileSystem other(folder);
        QVERIFY(other.isValid());
        const QString waiting = QDir(folder).filePath(QStringLiteral("rec_1.rex"));
        const QString movedTo = other.filePath(QStringLiteral("rec_1.rex"));
        RecordingOutput first;
        follow(first);
        // A large first recording keeps xz busy while the second one waits.
        QVERIFY(first.open(config()));
        QByteArray noise(1400, Qt::Uninitialized);
        for (int i = 0; i < 800; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            first.write(packet(noise, kT0));
        }
        first.commit();
        first.close();
        QVERIFY(first.open(config()));
        record(first, 5);
        first.close();
        QCOMPARE(first.compressionsLeft(), 2);
        const QByteArray kept = fileBytes(waiting);
        const ino_t number = inodeOf(waiting);
        // Where the lowest free number goes next, the one freed by the move is it.
        QStringList plugs;
        while (plugs.size() < 100000 && (plugs.isEmpty() || inodeOf(plugs.last()) < number)) {
            plugs << QDir(folder).filePath(QStringLiteral("plug%1").arg(plugs.size()));
            writeFile(plugs.last(), {});
        }
        QVERIFY(QFile::rename(waiting, movedTo));

        RecordingOutput second;
        QVERIFY(second.open(config()));
        QCOMPARE(second.fileName(), QStringLiteral("rec_1.rex"));
        for (const QString& plug : qAsConst(plugs))
            QVERIFY(QFile::remove(plug));
        if (inodeOf(waiting) != number)
            QSKIP("this file system does not give a freed inode's number to the next file at once");
        QList<QByteArray> secondRun = record(second, 5);
        QVERIFY(waitUntil([&] { return !first.isCompressing(); }));
        secondRun += record(second, 5);
        second.close();
        QVERIFY(waitUntil([&] { return !second.isCompressing(); }));

        QCOMPARE(recorded(waiting + ".xz"), secondRun);
        QCOMPARE(fileBytes(movedTo), kept);
        QVERIFY2(lines.contains(QStringLiteral("Recording file moved or removed: %1; nothing more is done with it")
                                    .arg(waiting)),
                 qPrintable(lines.join('\n')));
        QCOMPARE(namesIn(folder), (QStringList{"rec.rex.xz", "rec_1.rex.xz"}));
    }

    // The user renames the open recording, and before lyvern notices, a
    // write fails, or the close itself (whose closing tags then wait for
    // room). The renamed file ends well formed with every datagram flushed
    // to it, its line names where it is now, and the recording goes on.
    void aMovedFileEndsWholeWhateverFailsFirst_data()
    {
        QTest::addColumn<int>("datagrams");    // flushed before the rename
        QTest::addColumn<bool>("closeFails");  // else the next write fails
        QTest::newRow("a write fails") << 3 << false;
        QTest::newRow("the first write fails") << 0 << false;
        QTest::newRow("the close fails, the room comes later") << 3 << true;
    }

    void aMovedFileEndsWholeWhateverFailsFirst()
    {
        QFETCH(int, datagrams);
        QFETCH(bool, closeFails);
        const QString rex = inFolder("rec.rex");
        const QString kept = inFolder("kept.rex");
        RecordingOutput output;
        QVERIFY(start(output));
        const QList<QByteArray> before = record(output, datagrams);
        const qint64 size = QFileInfo(rex).size();
        QVERIFY(QFile::rename(rex, kept));
        QString moved = QStringLiteral("Recording file moved: rec.rex, now %1; it is finished where it is, and "
                                       "recording goes on in a new file");
        if (closeFails) {
            // Room for part of the closing tags, when lyvern sees the move.
            const FileSizeLimit limit(size + 10);
            QVERIFY(waitUntil([&] { return logged(QStringLiteral("Recording file moved: ")); }));
            moved = QStringLiteral("Recording file moved: rec.rex, now %1; it is finished where it is once the disk "
                                   "takes its closing tags, and recording goes on in a new file");
        } else {
            // Room for the closing tags after the cut, not for the datagram.
            const FileSizeLimit limit(size + 40);
            record(output, 1);
        }
        QVERIFY(waitUntil([&] { return wellFormed(fileBytes(kept)); }));
        QCOMPARE(recorded(kept), before);
        QVERIFY2(lines.contains(moved.arg(QFileInfo(kept).canonicalFilePath())), qPrintable(lines.join('\n')));

        QVERIFY(waitUntil([&] {
            record(output, 1);
            return QFileInfo::exists(rex);
        }));
        const QList<QByteArray> after = record(output, 2);
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));
        QVERIFY(wellFormed(xzDecompress(rex + ".xz")));
        const QList<QByteArray> resumed = recorded(rex + ".xz");
        QCOMPARE(resumed.mid(resumed.size() - after.size()), after);
        QCOMPARE(namesIn(folder), (QStringList{"kept.rex", "rec.rex.xz"}));
    }

    // In a sandbox whose /proc is not its own, /proc/<lyvern's number>/fd/N
    // is another program's open file. A recording cut by a failed write gets
    // its closing tags and is compressed, the next one, renamed, is named
    // as moved: all of it on lyvern's own files, none of the others touched.
    void noPathOfProcIsActedOn()
    {
        const QString rex = inFolder("rec.rex");
        const QString next = inFolder("rec_1.rex");
        const QString kept = inFolder("kept.rex");
        // Made first: it looks for xz beside the program, through /proc.
        RecordingOutput output;
        const FalseProc proc;
        if (!proc.problem().isEmpty())
            QSKIP(qPrintable(proc.problem()));
        QVERIFY(start(output));
        const QList<QByteArray> cut = record(output, 3);
        {
            // Room for the closing tags after the cut, not for the datagram.
            const FileSizeLimit limit(QFileInfo(rex).size() + 40);
            record(output, 1);
        }
        QVERIFY(waitUntil([&] {
            record(output, 1);
            return logged(QStringLiteral("Recording resumed: rec_1.rex"));
        }));
        const QList<QByteArray> resumed = record(output, 3);
        QVERIFY(QFile::rename(next, kept));
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        QCOMPARE(proc.touched(), QStringList());
        QVERIFY(wellFormed(xzDecompress(rex + ".xz")));
        QCOMPARE(recorded(rex + ".xz"), cut);
        QVERIFY(wellFormed(fileBytes(kept)));
        const QList<QByteArray> inKept = recorded(kept);
        QCOMPARE(inKept.mid(inKept.size() - resumed.size()), resumed);
        QVERIFY2(lines.contains(QStringLiteral("Recording file moved: rec_1.rex; it is finished where it is, and "
                                               "recording goes on in a new file")),
                 qPrintable(lines.join('\n')));
        QCOMPARE(namesIn(folder), (QStringList{"kept.rex", "rec.rex.xz"}));
    }

    // A finished recording, waiting for xz or read by it, is no longer what
    // lyvern left: the user copies another file over it in place, or (on a
    // file system that tells no birth time) another program removes it and
    // makes a file of that name again, in the same inode. That file is left
    // as it is, with one line, and the other recording is compressed whole.
    void aFileThatIsNoLongerAsLeftIsNotCompressed_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("target");       // the recording acted on
        QTest::newRow("copied over while it waits") << "copy" << "rec_1.rex";
        QTest::newRow("copied over while xz reads it") << "copy" << "rec.rex";
        QTest::newRow("made again in its inode, no birth time") << "make again" << "rec_1.rex";
    }

    void aFileThatIsNoLongerAsLeftIsNotCompressed()
    {
        QFETCH(QString, act);
        QFETCH(QString, target);
        std::unique_ptr<OwnFolder> own;
        if (act == "make again") {
            own.reset(new NoBirthTimeFolder(folder, dir->filePath(QStringLiteral("ext4.img"))));
            if (!own->problem().isEmpty())
                QSKIP(qPrintable(own->problem()));
        }
        QVERIFY(QDir().mkpath(folder));
        RecordingOutput output;
        follow(output);
        QMap<QString, QList<QByteArray>> runs;
        for (const QString& name : {QStringLiteral("rec.rex"), QStringLiteral("rec_1.rex")}) {
            QVERIFY(output.open(config()));
            QCOMPARE(output.fileName(), name);
            runs[name] = record(output, 3, 0);
            output.close();
        }
        // The event loop has not turned: xz reads rec.rex, rec_1.rex waits.
        QCOMPARE(output.compressionsLeft(), 2);
        const QString path = QDir(folder).filePath(target);
        const QByteArray theirs(1000, 'u');
        const ino_t number = inodeOf(path);
        if (act == "make again") {
            struct statx info {};
            QVERIFY(::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME, &info) == 0);
            QVERIFY2(!(info.stx_mask & STATX_BTIME), "the fixture tells a birth time");
            QVERIFY(QFile::remove(path));
        }
        writeFile(path, theirs);
        if (inodeOf(path) != number)
            QSKIP("this file system does not give a freed inode's number to the next file at once");
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        QCOMPARE(fileBytes(path), theirs);
        QVERIFY2(lines.contains(QStringLiteral("Recording file changed by another program: %1; it is left as it is")
                                    .arg(path)),
                 qPrintable(lines.join('\n')));
        const QString other = target == "rec.rex" ? QStringLiteral("rec_1.rex") : QStringLiteral("rec.rex");
        QCOMPARE(recorded(QDir(folder).filePath(other + ".xz")), runs[other]);
        QStringList expected{target, other + ".xz"};
        expected.sort();
        QCOMPARE(namesIn(folder), expected);
    }

    // A file system that offers neither a no-replace rename nor hard links
    // refuses every compressed name ("Operation not permitted"). The
    // recording stays uncompressed, is named at its stop, and is not
    // compressed again when the next file is made.
    void aCompressionThatCannotTakeItsNameIsNotTriedAgain()
    {
        QVERIFY(QDir().mkpath(folder));
        QString skip;
        QStringList threadLines;
        QMap<QString, QList<QByteArray>> runs;
        // The file system's refusal is given to one thread of this test and
        // to the xz it starts, by a system call filter.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            skip = withoutNoReplaceRenameOrLinks();
            if (!skip.isEmpty())
                return;
            RecordingOutput output;
            QObject::connect(&output, &RecordingOutput::logLine, [&](const QString& line) { threadLines << line; });
            for (int file = 0; file < 2; ++file) {
                if (!output.open(config()))
                    return;
                runs[output.fileName()] = record(output, 3);
                output.close();
                waitUntil([&] { return !output.isCompressing(); });
            }
        }));
        thread->start();
        QVERIFY(thread->wait());
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));

        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        const QString rex1 = QDir(folder).filePath(QStringLiteral("rec_1.rex"));
        const QString refused = QStringLiteral("Compression failed, recording kept uncompressed: %1: ")
                                + qt_error_string(EPERM);
        QCOMPARE(threadLines.filter(QStringLiteral("Compressing file: ")),
                 (QStringList{"Compressing file: rec.rex", "Compressing file: rec_1.rex"}));
        QCOMPARE(threadLines.filter(QStringLiteral("Compression failed")), (QStringList{refused.arg(rex), refused.arg(rex1)}));
        QCOMPARE(threadLines.filter(QStringLiteral("Recordings left uncompressed: ")),
                 (QStringList{"Recordings left uncompressed: " + rex, "Recordings left uncompressed: " + rex1}));
        QCOMPARE(recorded(rex), runs.value(QStringLiteral("rec.rex")));
        QCOMPARE(recorded(rex1), runs.value(QStringLiteral("rec_1.rex")));
        QCOMPARE(namesIn(folder), (QStringList{"rec.rex", "rec_1.rex"}));
    }

    // A per-second name on a full folder: the failure is told once, every
    // turn to the next second tries quietly, and the resume tells the count,
    // as with a literal name.
    void aDateTimeNameOnAFullFolderTellsItsFailureOnce()
    {
        const SmallFolder small(folder);
        if (!small.problem().isEmpty())
            QSKIP(qPrintable(small.problem()));
        const QString filler = QDir(folder).filePath(QStringLiteral("filler"));
        IOConfig everySecond = config();
        everySecond.fileOutputNamePattern = QStringLiteral("yyyyMMdd_hhmmss");
        everySecond.fileOutputDateTimeKeywords = true;
        everySecond.fileOutputCompress = false;
        RecordingOutput output;
        follow(output);
        QVERIFY(output.open(everySecond));
        QVERIFY(fillUp(filler));
        const QRegularExpression failure(QStringLiteral("^Failed to (write|open) recording file"));
        QVERIFY(waitUntil([&] {
            record(output, 1);
            return !lines.filter(failure).isEmpty();
        }));
        // Two turns to the next second while the folder is full.
        for (int turns = 0; turns < 2;) {
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            record(output, 1);
            turns += QDateTime::currentSecsSinceEpoch() != second;
        }
        record(output, 1);
        QVERIFY(QFile::remove(filler));
        QVERIFY(waitUntil([&] {
            record(output, 1);
            return logged(QStringLiteral("Recording resumed: "));
        }));
        const QString status = output.statusText();
        output.close();

        QVERIFY2(lines.filter(failure).size() == 1, qPrintable(lines.join('\n')));
        QCOMPARE(lines.filter(QStringLiteral("Recording resumed: ")).size(), 1);
        QCOMPARE(statusCount(status, "Datagrams") + statusCount(status, "Not recorded"), sent);
    }

    // A compression fails in a full folder; the user records into a folder
    // on another disk from then on. The files made there give the full
    // disk no room: the waiting compression is not tried again for them,
    // and every stop still names the recording left uncompressed.
    void aFailedCompressionWaitsForRoomOnItsOwnDisk()
    {
        const SmallFolder small(folder);
        if (!small.problem().isEmpty())
            QSKIP(qPrintable(small.problem()));
        const QString rex = QDir(folder).filePath(QStringLiteral("rec.rex"));
        RecordingOutput output;
        follow(output);
        QVERIFY(output.open(config()));
        const QList<QByteArray> kept = record(output, 20);
        QVERIFY(fillUp(QDir(folder).filePath(QStringLiteral("filler"))));
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        IOConfig elsewhere = config();
        elsewhere.fileOutputPath = dir->filePath(QStringLiteral("elsewhere"));
        elsewhere.fileOutputNamePattern = QStringLiteral("next");
        QVERIFY(QDir().mkpath(elsewhere.fileOutputPath));
        for (int start = 0; start < 3; ++start) {
            QVERIFY(output.open(elsewhere));
            record(output, 3);
            output.close();
            QVERIFY(waitUntil([&] { return !output.isCompressing(); }));
        }

        QVERIFY2(lines.filter(QStringLiteral("Compressing file: rec.rex")).size() == 1, qPrintable(lines.join('\n')));
        QCOMPARE(lines.filter(QStringLiteral("Compression failed")).size(), 1);
        QCOMPARE(lines.filter(QStringLiteral("Recordings left uncompressed: ") + rex).size(), 4);
        QCOMPARE(recorded(rex), kept);
        QCOMPARE(namesIn(elsewhere.fileOutputPath), (QStringList{"next.rex.xz", "next_1.rex.xz", "next_2.rex.xz"}));
    }

    // Files may not grow past a size (a file system's largest file): a
    // write fails, the cut recording's closing tags wait for room, the
    // recording resumes in a new file, and that one fails the same way
    // before the first has its tags. Once files may grow again, both end
    // whole and compressed, with every datagram flushed to them.
    void aCutFileStillWaitingIsNotForgottenWhenTheNextIsCut()
    {
        const QString rex = inFolder("rec.rex");
        const QString rex1 = inFolder("rec_1.rex");
        RecordingOutput output;
        QVERIFY(start(output));
        QList<QByteArray> first = record(output, 3);
        QList<QByteArray> second;   // from the first cut on; the resumed file holds the last of them
        {
            // Room for 10 octets more in each file: not for the closing tags after a cut.
            const FileSizeLimit limit(QFileInfo(rex).size() + 10);
            QVERIFY(limit.isActive());
            QVERIFY(waitUntil([&] {
                second += record(output, 1);
                return output.fileName() == QStringLiteral("rec_1.rex") && QFileInfo::exists(rex1);
            }));
            QVERIFY(waitUntil([&] {
                second += record(output, 1);
                return logged(QStringLiteral("Failed to write recording file: rec_1.rex"));
            }));
            // The one that failed.
            second.removeLast();
        }
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        QVERIFY2(wellFormed(xzDecompress(rex + ".xz")), qPrintable(lines.join('\n')));
        QCOMPARE(recorded(rex + ".xz"), first);
        QVERIFY(wellFormed(xzDecompress(rex1 + ".xz")));
        const QList<QByteArray> inSecond = recorded(rex1 + ".xz");
        QVERIFY(!inSecond.isEmpty());
        QCOMPARE(inSecond, second.mid(second.size() - inSecond.size()));
    }

    // The user renames the open recording and its close fails: its closing
    // tags wait for room. Meanwhile the user writes their own content into
    // the renamed file. Once there is room, that file is left as it is,
    // with one line, and gets no closing tags of lyvern's.
    void aMovedFileWrittenByAnotherGetsNoClosingTags()
    {
        const QString rex = inFolder("rec.rex");
        const QString kept = inFolder("kept.rex");
        RecordingOutput output;
        QVERIFY(start(output));
        record(output, 3);
        const qint64 size = QFileInfo(rex).size();
        QVERIFY(QFile::rename(rex, kept));
        const QByteArray theirs = "the user's own notes, written over the recording\n";
        {
            // Room for part of the closing tags, when lyvern sees the move.
            const FileSizeLimit limit(size + 10);
            QVERIFY(waitUntil([&] { return logged(QStringLiteral("Recording file moved: ")); }));
            writeFile(kept, theirs);
        }
        QVERIFY(waitUntil([&] {
            record(output, 1);
            return logged(QStringLiteral("Recording file changed by another program: ")) || fileBytes(kept) != theirs;
        }));
        output.close();
        QVERIFY(waitUntil([&] { return !output.isCompressing(); }));

        QCOMPARE(fileBytes(kept), theirs);
        QVERIFY2(lines.contains(QStringLiteral("Recording file changed by another program: %1; it is left as it is")
                                    .arg(QFileInfo(kept).canonicalFilePath())),
                 qPrintable(lines.join('\n')));
    }

    // A name near the file system's longest (255 octets) leaves no room for
    // the hidden name that xz writes to ("File name too long"): that refusal
    // is for good, so each recording is kept uncompressed once, named at its
    // stop, and not tried again when the next file is made.
    void aCompressionRefusedItsFileIsNotTriedAgain()
    {
        QVERIFY(QDir().mkpath(folder));
        IOConfig longName = config();
        longName.fileOutputNamePattern = QString(246, QLatin1Char('r'));
        const QString rex = QDir(folder).filePath(longName.fileOutputNamePattern + ".rex");
        const QString rex1 = QDir(folder).filePath(longName.fileOutputNamePattern + "_1.rex");
        RecordingOutput output;
        follow(output);
        for (int start = 0; start < 2; ++start) {
            QVERIFY(output.open(longName));
            record(output, 3);
            output.close();
            QVERIFY(waitUntil([&] { return !output.isCompressing(); }));
        }

        const QString refused = QStringLiteral("Compression failed, recording kept uncompressed: %1: ")
                                + qt_error_string(ENAMETOOLONG);
        QCOMPARE(lines.filter(QStringLiteral("Compression failed")), (QStringList{refused.arg(rex), refused.arg(rex1)}));
        QCOMPARE(lines.filter(QStringLiteral("Recordings left uncompressed: ")),
                 (QStringList{"Recordings left uncompressed: " + rex, "Recordings left uncompressed: " + rex1}));
    }

private:
    // The datagrams of a recording, compressed or not.
    QList<QByteArray> recorded(const QString& path) const
    {
        QString rex = path;
        if (path.endsWith(QStringLiteral(".xz"))) {
            rex = dir->filePath(QStringLiteral("unpacked.rex"));
            writeFile(rex, xzDecompress(path));
        }
        QList<QByteArray> data;
        for (const DataPacket& p : readRex(rex))
            data << p.data;
        return data;
    }

    static ino_t inodeOf(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }

    bool logged(const QString& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(prefix); });
    }

    // The pattern "rec" into the test's folder, compressed.
    IOConfig config() const
    {
        IOConfig config;
        config.fileOutputEnabled = true;
        config.fileOutputPath = folder;
        config.fileOutputNamePattern = QStringLiteral("rec");
        config.fileOutputDateTimeKeywords = false;
        config.fileOutputCompress = true;
        return config;
    }

    void follow(RecordingOutput& output)
    {
        connect(&output, &RecordingOutput::logLine, this, [this](const QString& line) { lines << line; });
    }

    // The output followed and opened on the pattern "rec" in the test's folder.
    bool start(RecordingOutput& output)
    {
        follow(output);
        return QDir().mkpath(folder) && output.open(config());
    }

    QString inFolder(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }

    // `count` datagrams of 200 octets, each numbered by all the test sent
    // and committed alone, the event loop turned for `waitMs` after each
    // (not at all for 0).
    QList<QByteArray> record(RecordingOutput& output, int count, int waitMs = 20)
    {
        QList<QByteArray> data;
        for (int i = 0; i < count; ++i) {
            QByteArray datagram(200, char(0x5A));
            const qint64 n = sent++;
            std::memcpy(datagram.data(), &n, sizeof n);
            output.write(packet(datagram, kT0));
            output.commit();
            data << datagram;
            if (waitMs > 0)
                QTest::qWait(waitMs);
        }
        return data;
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    QStringList lines;
    qint64 sent = 0;
};

QTEST_GUILESS_MAIN(TestRecordingOutput)
#include "tst_recordingoutput.moc"
