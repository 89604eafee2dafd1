// The safe save: a save replaces the file only once all of it is on disk,
// and a failed one leaves the old file whole and says why.
#include "safesave.h"
#include "testutil.h"

#include <childcheck.h>
#include <filesizelimit.h>
#include <otherfilesystem.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using testutil::readFile;
using testutil::TempDirTest;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

class SafeSaveTest : public TempDirTest
{
protected:
    // The folder holds nothing but `names`: no staging folder is left.
    void expectOnly(const QStringList& names) const { EXPECT_EQ(entries(path(QString())), names); }
};

// Files to build, by name, and their content.
using Files = QList<QPair<QString, QByteArray>>;
const Files kPair = {{QStringLiteral("day.dat"), "new data"}, {QStringLiteral("day.idx"), "new index"}};

void stage(const Qor::StagedFiles& staged, const Files& files)
{
    for (const auto& file : files)
        ASSERT_TRUE(testutil::writeFile(staged.filePath(file.first), file.second));
}

// Below and above the 16 KiB that Qt's file buffer holds: a buffered save of
// the smaller size reports success and leaves a cut file.
struct Size {
    const char* name;
    int octets;
};
const Size kSizes[] = {{"small", 100}, {"below 16 KiB", 16000}, {"above 16 KiB", 40000}};

TEST_F(SafeSaveTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QByteArray old(3000, 'o');
        const QString file = write(QStringLiteral("target.txt"), old);
        QString error;
        {
            // Room for less than the new content, more than the old one.
            FileSizeLimit limit(rlim_t(size.octets) - 50);
            ASSERT_TRUE(limit.isActive());
            EXPECT_FALSE(Qor::SafeSave::save(file, QByteArray(size.octets, 'n'), &error));
        }
        EXPECT_EQ(error, QStringLiteral("File too large"));
        EXPECT_EQ(readFile(file), old);
        expectOnly({QStringLiteral("target.txt")});
    }
}

TEST_F(SafeSaveTest, StreamingSaveOfManySmallWrites)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString file = write(QStringLiteral("log.txt"), "old");
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Writes of 10 octets, as an XML writer makes them.
        QByteArray all;
        for (int i = 0; i < size.octets / 10; ++i) {
            const QByteArray piece = QByteArray::number(1000000000 + i);
            all += piece;
            ASSERT_EQ(out.write(piece), piece.size());
        }
        EXPECT_EQ(readFile(file), QByteArray("old"));   // nothing replaced before commit
        ASSERT_TRUE(out.commit()) << out.errorString().toStdString();
        EXPECT_EQ(readFile(file), all);
        expectOnly({QStringLiteral("log.txt")});
    }
}

TEST_F(SafeSaveTest, StreamingSaveFailsAtTheFirstFailedWrite)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString file = write(QStringLiteral("out.xml"), "old");
        FileSizeLimit limit(rlim_t(size.octets) - 50);
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < size.octets / 10; ++i)
            out.write("0123456789");
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.errorString(), QStringLiteral("File too large"));
        EXPECT_EQ(readFile(file), QByteArray("old"));
        expectOnly({QStringLiteral("out.xml")});
    }
}

TEST_F(SafeSaveTest, DroppedOrCancelledSavesLeaveTheFile)
{
    const QString file = write(QStringLiteral("kept.txt"), "old");
    {
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("new");
    }
    Qor::SafeSaveFile cancelled(file);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    cancelled.write("new");
    cancelled.cancel();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(readFile(file), QByteArray("old"));
    expectOnly({QStringLiteral("kept.txt")});
}

TEST_F(SafeSaveTest, KeepsPermissionsAndLinks)
{
    const QString file = write(QStringLiteral("real.txt"), "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.txt"))));
    QString error;
    ASSERT_TRUE(Qor::SafeSave::save(path(QStringLiteral("link.txt")), "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(readFile(file), QByteArray("new"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                               | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              mode);
}

TEST_F(SafeSaveTest, AFolderThatCannotHoldTheFileIsReported)
{
    // Root writes anywhere: a path below a regular file is what fails.
    const QString plain = write(QStringLiteral("plain"), "x");
    QString error;
    EXPECT_FALSE(Qor::SafeSave::save(plain + QStringLiteral("/x.txt"), "new", &error));
    EXPECT_EQ(error, QStringLiteral("Not a directory"));
    EXPECT_FALSE(Qor::SafeSave::save(path(QStringLiteral("missing/x.txt")), "new", &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

TEST_F(SafeSaveTest, StagedFilesReplaceTheirNamesakesTogether)
{
    const QString index = write(QStringLiteral("day.idx"), "old index");
    const QString data = write(QStringLiteral("day.dat"), "old data");
    {
        Qor::StagedFiles staged(path(QString()));
        ASSERT_TRUE(staged.isValid());
        ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.idx")), "new index"));
        ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.dat")), "new data"));
        // Not committed: both stay.
    }
    EXPECT_EQ(readFile(index), QByteArray("old index"));
    EXPECT_EQ(readFile(data), QByteArray("old data"));
    Qor::StagedFiles staged(path(QString()));
    ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.idx")), "new index"));
    ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.dat")), "new data"));
    ASSERT_TRUE(staged.commit()) << staged.errorString().toStdString();
    EXPECT_EQ(readFile(index), QByteArray("new index"));
    EXPECT_EQ(readFile(data), QByteArray("new data"));
}

// Sets or clears the append-only mark, which lets a file pass every check
// of a save yet keeps it from being replaced. False where this user may not
// (it takes CAP_LINUX_IMMUTABLE) or the file system has no such mark.
bool markAppendOnly(const QString& file, bool on)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The second of a pair cannot take its place: a folder holds its name, which
// the check refuses before anything is replaced, or an append-only file,
// which only its replacement fails on. The first is then put back, or
// removed again when it is new.
TEST_F(SafeSaveTest, APairIsReplacedTogetherOrNotAtAll)
{
    for (const bool appendOnly : {false, true}) {
        for (const bool firstExisted : {true, false}) {
            const QString folder = path(QStringLiteral("%1 %2").arg(appendOnly ? "append-only" : "folder",
                                                                    firstExisted ? "first replaced" : "first new"));
            SCOPED_TRACE(folder.toStdString());
            const QString index = folder + QStringLiteral("/day.idx");
            ASSERT_TRUE(QDir().mkpath(appendOnly ? folder : index + QStringLiteral("/inside")));
            if (appendOnly && (!testutil::writeFile(index, "old index") || !markAppendOnly(index, true)))
                GTEST_SKIP() << "no append-only files here";
            const QString data = folder + QStringLiteral("/day.dat");
            ASSERT_TRUE(!firstExisted || testutil::writeFile(data, "old data"));
            {
                Qor::StagedFiles staged(folder);
                stage(staged, kPair);
                EXPECT_FALSE(staged.commit());
                EXPECT_TRUE(!appendOnly || markAppendOnly(index, false));
                EXPECT_EQ(staged.errorString(),
                          QLatin1String(appendOnly ? "Operation not permitted" : "Is a directory"));
                EXPECT_TRUE(staged.targetsKept());
                EXPECT_EQ(staged.failedName(), QStringLiteral("day.idx"));
            }
            EXPECT_EQ(readFile(data), QByteArray(firstExisted ? "old data" : ""));
            if (appendOnly)
                EXPECT_EQ(readFile(index), QByteArray("old index"));
            else
                EXPECT_EQ(entries(index), QStringList{QStringLiteral("inside")});
            EXPECT_EQ(entries(folder), firstExisted ? (QStringList{QStringLiteral("day.dat"), QStringLiteral("day.idx")})
                                                    : QStringList{QStringLiteral("day.idx")});
        }
    }
}

// A file that its owner made read-only is refused, as opening it for
// writing refused it: also for root, behind a link, and as the second of a
// pair, whose first then stays too.
TEST_F(SafeSaveTest, AWriteProtectedFileIsRefused)
{
    const QString locked = write(QStringLiteral("day.idx"), "old index");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(locked, path(QStringLiteral("link.idx"))));
    const QString data = write(QStringLiteral("day.dat"), "old data");
    for (const QString& name : {QStringLiteral("day.idx"), QStringLiteral("link.idx")}) {
        QString error;
        EXPECT_FALSE(Qor::SafeSave::save(path(name), "new", &error));
        EXPECT_EQ(error, QStringLiteral("Permission denied"));
    }
    {
        Qor::StagedFiles staged(path(QString()));
        stage(staged, kPair);
        EXPECT_FALSE(staged.commit());
        EXPECT_EQ(staged.errorString(), QStringLiteral("Permission denied"));
    }
    EXPECT_EQ(readFile(locked), QByteArray("old index"));
    EXPECT_EQ(readFile(data), QByteArray("old data"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.idx"))).isSymLink());
    expectOnly({QStringLiteral("day.dat"), QStringLiteral("day.idx"), QStringLiteral("link.idx")});
}

// A target that the commit would refuse is refused by open(), with the
// commit's reason, before anything is written: nothing is made beside it.
TEST_F(SafeSaveTest, ARefusedTargetIsRefusedAtOpen)
{
    const QString locked = write(QStringLiteral("locked.txt"), "old");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("missing/made.txt"), path(QStringLiteral("lost.lnk"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.lnk"), path(QStringLiteral("loop.lnk"))));
    struct Case {
        const char* target;
        const char* error;
    };
    const Case cases[] = {
        {"locked.txt", "Permission denied"},
        {"folder.txt", "Is a directory"},
        {"lost.lnk", "No such file or directory"},
        {"loop.lnk", "Too many levels of symbolic links"},
    };
    const QStringList before = entries(path(QString()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Qor::SafeSaveFile out(path(QString::fromLatin1(c.target)));
        EXPECT_FALSE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.errorString(), QString::fromLatin1(c.error));
        EXPECT_EQ(entries(path(QString())), before);
    }
    EXPECT_EQ(readFile(locked), QByteArray("old"));
}

// A dangling link: the file it names is made where its folder exists, else
// the save says why; the link stays a link.
TEST_F(SafeSaveTest, ADanglingLinkHasItsFileMadeOrSaysWhy)
{
    struct Case {
        const char* link;
        const char* pointsTo;
        const char* error;   // empty: saved
    };
    const Case cases[] = {
        {"new.lnk", "made.txt", ""},
        {"lost.lnk", "missing/made.txt", "No such file or directory"},
        {"loop.lnk", "loop.lnk", "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = path(QString::fromLatin1(c.link));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.pointsTo), link));
        QString error;
        EXPECT_EQ(Qor::SafeSave::save(link, "made", &error), !*c.error);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(readFile(path(QStringLiteral("made.txt"))), QByteArray("made"));
    expectOnly({QStringLiteral("loop.lnk"), QStringLiteral("lost.lnk"), QStringLiteral("made.txt"),
                QStringLiteral("new.lnk")});
}

// A dangling link whose file would be made in `folder`: the save makes its
// file beside the target and renames it there, so a folder that cannot take
// a new file is refused before anything is written, with the system's
// reason.
class FolderThatCannotTakeAFileTest : public SafeSaveTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/out.rex"), link));
    }

    void expectRefused(const std::function<QString()>& setUp, const char* error)
    {
        const ChildCheck check =
            checkInChild(setUp, [this](QString* error) { return Qor::SafeSave::checkTarget(link, error); });
        if (!check.skipped.isEmpty())
            GTEST_SKIP() << check.skipped.toStdString();
        EXPECT_EQ(check.error.toStdString(), error);
        expectOnly({QStringLiteral("folder"), QStringLiteral("out.rex")});
        EXPECT_EQ(entries(folder), QStringList());
    }

    const QString folder = path(QStringLiteral("folder"));
    const QString link = path(QStringLiteral("out.rex"));
};

// A read-only file system, mounted at `folder` where only the child sees
// it (a mount namespace of its own; for a plain user inside a user
// namespace). It holds for root too.
TEST_F(FolderThatCannotTakeAFileTest, AReadOnlyMountIsRefused)
{
    QString error;
    EXPECT_TRUE(Qor::SafeSave::checkTarget(link, &error)) << error.toStdString();   // writable as it is
    expectRefused([this] { return mountReadOnly(folder); }, "Read-only file system");
}

// A folder this user may not write (another user's, as a plain user sees
// it): root writes into any folder, so the child runs as "nobody" then.
TEST_F(FolderThatCannotTakeAFileTest, AFolderThisUserMayNotWriteIsRefused)
{
    const auto readAndSearch = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder, readAndSearch));
    ASSERT_TRUE(QFile::setPermissions(path(QString()), readAndSearch | QFile::WriteOwner));
    const QByteArray reach = QFile::encodeName(path(QString()));
    expectRefused(
        [&reach] {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                return QStringLiteral("cannot run as nobody: ") + qt_error_string(errno);
            if (::access(reach.constData(), X_OK) != 0)
                return QStringLiteral("the test folder is out of this user's reach: ") + qt_error_string(errno);
            return QString();
        },
        "Permission denied");
}

// A pair whose index is a link onto another file system: old data here,
// the old index there.
class LinkedPairTest : public SafeSaveTest
{
protected:
    void SetUp() override
    {
        if (!other.isValid())
            GTEST_SKIP() << "no second file system in /dev/shm";
        ASSERT_TRUE(testutil::writeFile(real, "old index"));
        ASSERT_TRUE(QFile::link(real, path(QStringLiteral("day.idx"))));
        write(QStringLiteral("day.dat"), "old data");
    }

    const OtherFileSystem other{path(QString())};
    const QString real = other.filePath(QStringLiteral("real.idx"));
};

// The files the links point to are replaced (or made, for a dangling link),
// the links stay, nothing is left on either side.
TEST_F(LinkedPairTest, TheFilesBehindTheLinksAreReplaced)
{
    ASSERT_TRUE(QFile::link(other.filePath(QStringLiteral("made.txt")), path(QStringLiteral("new.lnk"))));
    QString error;
    EXPECT_TRUE(Qor::SafeSave::save(path(QStringLiteral("new.lnk")), "made", &error)) << error.toStdString();
    {
        Qor::StagedFiles staged(path(QString()));
        stage(staged, kPair);
        EXPECT_TRUE(staged.commit()) << staged.errorString().toStdString();
    }
    EXPECT_EQ(readFile(real), QByteArray("new index"));
    EXPECT_EQ(readFile(path(QStringLiteral("day.dat"))), QByteArray("new data"));
    EXPECT_EQ(readFile(other.filePath(QStringLiteral("made.txt"))), QByteArray("made"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("day.idx"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new.lnk"))).isSymLink());
    expectOnly({QStringLiteral("day.dat"), QStringLiteral("day.idx"), QStringLiteral("new.lnk")});
    EXPECT_EQ(entries(other.path()), (QStringList{QStringLiteral("made.txt"), QStringLiteral("real.idx")}));
}

// The file system behind the link is full: nothing of the pair is replaced,
// and the system's reason is said, also where the copy is cut short midway.
TEST_F(LinkedPairTest, AFullFileSystemBehindTheLinkReplacesNothing)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        {
            Qor::StagedFiles staged(path(QString()));
            stage(staged, {{QStringLiteral("day.dat"), "new data"},
                           {QStringLiteral("day.idx"), QByteArray(size.octets, 'i')}});
            // Room for half the new index, where it must be copied to: the
            // copy stops midway.
            FileSizeLimit full(rlim_t(size.octets) / 2);
            ASSERT_TRUE(full.isActive());
            EXPECT_FALSE(staged.commit());
            EXPECT_EQ(staged.errorString(), QStringLiteral("File too large"));
        }
        EXPECT_EQ(readFile(path(QStringLiteral("day.dat"))), QByteArray("old data"));
        EXPECT_EQ(readFile(real), QByteArray("old index"));
        expectOnly({QStringLiteral("day.dat"), QStringLiteral("day.idx")});
        EXPECT_EQ(entries(other.path()), QStringList{QStringLiteral("real.idx")});
    }
}

}  // namespace
