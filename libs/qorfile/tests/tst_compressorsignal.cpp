// QXz::finished: a compression started without wait tells its end and its
// outcome, so a caller can queue the next one.

#include "qxz.h"
#include "testutil.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QEventLoop>
#include <QTimer>

#include <QDir>

#include <unistd.h>
#include <vector>

namespace {

// The outcomes finished() reported, waiting at most `ms` for the first one.
std::vector<bool> waitForFinished(QXz& xz, int ms)
{
    std::vector<bool> outcomes;
    QEventLoop loop;
    QObject::connect(&xz, &QXz::finished, &loop, [&](bool ok) {
        outcomes.push_back(ok);
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return outcomes;
}

// The children of this process that are running, by their /proc entries.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces, the last ")" ends it.
        const QByteArray stat = testutil::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == getpid())
            found.push_back(pid);
    }
    return found;
}

class QXzFinished : public testutil::TempDirTest
{
protected:
    void SetUp() override
    {
        if (!QXz().isValid())
            GTEST_SKIP() << "xz not installed";
    }
};

TEST_F(QXzFinished, ReportsSuccessAfterTheFileIsReplaced)
{
    const QString src = write(QStringLiteral("a.rex"), QByteArray(200000, 'x'));
    QXz xz;
    ASSERT_TRUE(xz.compressFile(src, false));
    EXPECT_EQ(waitForFinished(xz, 10000), std::vector<bool>{true});
    EXPECT_FALSE(QFileInfo::exists(src));
    // xz itself checks what it wrote.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xz"), {QStringLiteral("-t"), src + QStringLiteral(".xz")}), 0);
}

TEST_F(QXzFinished, ReportsFailureWhenXzRefusesTheFile)
{
    // xz refuses to compress a file whose .xz exists already (exit status 1)
    // and leaves both as they were.
    const QString src = write(QStringLiteral("b.rex"), QByteArray("payload"));
    write(QStringLiteral("b.rex.xz"), QByteArray("in the way"));
    QXz xz;
    ASSERT_TRUE(xz.compressFile(src, false));
    EXPECT_EQ(waitForFinished(xz, 10000), std::vector<bool>{false});
    EXPECT_EQ(testutil::readFile(src), QByteArray("payload"));
}

TEST_F(QXzFinished, DestroyingTheCompressorWhileItRunsAnnouncesNothing)
{
    const QString src = write(QStringLiteral("c.rex"), QByteArray(20 * 1024 * 1024, 'y'));
    int calls = 0;
    {
        QXz xz;
        QObject::connect(&xz, &QXz::finished, [&calls](bool) { ++calls; });
        ASSERT_TRUE(xz.compressFile(src, false));
    }
    EXPECT_EQ(calls, 0);
}

// A terminal's Ctrl+C goes to its whole foreground process group: xz is in
// a session and group of its own, so it reaches the caller alone.
TEST_F(QXzFinished, TheChildRunsInASessionOfItsOwn)
{
    const QString src = write(QStringLiteral("d.rex"), QByteArray(20 * 1024 * 1024, 'z'));
    QXz xz;
    ASSERT_TRUE(xz.compressFile(src, false));
    const std::vector<pid_t> running = children();
    ASSERT_EQ(running.size(), 1u) << "xz finished before it was looked at: nothing was tested";
    const pid_t child = running.front();
    EXPECT_NE(getpgid(child), getpgid(0));
    EXPECT_EQ(getsid(child), child);
    EXPECT_EQ(waitForFinished(xz, 60000), std::vector<bool>{true});
}

} // namespace
