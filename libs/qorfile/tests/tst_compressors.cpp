// QXz and QGzip around the real xz and gzip programs. Outputs are checked by
// the programs themselves (xz -t, gzip -t) and inputs made by them.
#include "qgzip.h"
#include "qxz.h"
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// The data repeats the same markup around 5,000 hexadecimal numbers, so it packs well; the size
// check in the round trip relies on that. The largest number, 4999 * 7919 = 39,587,081, fits an
// int.
QByteArray sampleData()
{
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data += "<datagram><data>" + QByteArray::number(i * 7919, 16) + "</data></datagram>\n";
    return data;
}

// The fixed seed gives the same bytes on each run. The generator fills whole 32-bit words, size /
// 4 of them, so size must be a multiple of four: a remainder would stay uninitialized. For 1 << 20
// octets that makes 262,144 words.
QByteArray randomData(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    return data;
}

// Polls the condition about every 10 ms and returns true as soon as it holds. It is tried before
// the clock is looked at, so it runs at least once even with a limit of 0. It may have side
// effects: one caller below passes a compression to be retried until it is accepted.
bool waitFor(const std::function<bool()>& condition, int msecs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > msecs)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The same checks for both classes.
template <class Compressor>
struct Tool;

// Each specialization gives the program's name for the search path and the suffix that program
// adds to a file it packs in place. The primary template is only declared, so a class added to the
// type list without a specialization does not compile.
template <>
struct Tool<QXz> {
    static constexpr const char* program = "xz";
    static constexpr const char* suffix = ".xz";
};

template <>
struct Tool<QGzip> {
    static constexpr const char* program = "gzip";
    static constexpr const char* suffix = ".gz";
};

template <class Compressor>
class Compressors : public testutil::TempDirTest
{
protected:
    // Looks the program up on PATH, independently of the class under test; the result is empty
    // when it is not installed.
    QString system() const { return QStandardPaths::findExecutable(QLatin1String(Tool<Compressor>::program)); }
};

using Classes = ::testing::Types<QXz, QGzip>;
// Each TYPED_TEST below runs once per class in the list, with TypeParam standing for that class.
// The fixture is a dependent base there, which is why its members are reached through this->.
TYPED_TEST_SUITE(Compressors, Classes);

} // namespace

TYPED_TEST(Compressors, RoundTripsWithTheRealProgram)
{
    ASSERT_FALSE(this->system().isEmpty());
    const QByteArray data = sampleData();
    const QString a = this->path(QStringLiteral("a"));
    const QString packed = this->path(QStringLiteral("a.packed"));
    const QString back = this->path(QStringLiteral("back"));
    ASSERT_TRUE(testutil::writeFile(a, data));

    // Cleared before the object is made, so the line looked for below can only come from this
    // construction.
    testutil::clearMessages();
    TypeParam tool;
    ASSERT_TRUE(tool.isValid());
    EXPECT_TRUE(testutil::hasMessage(QLatin1String(Tool<TypeParam>::program) + QStringLiteral(" execuable: ")
                                     + this->system()))
        << qPrintable(testutil::messages().join('\n'));

    ASSERT_TRUE(tool.compressFile(a, packed, true));
    EXPECT_EQ(testutil::readFile(a), data);   // the source is kept
    // With -t the program only checks the integrity of the file, and exit status 0 means it is
    // sound.
    EXPECT_EQ(testutil::runProgram(this->system(), {QStringLiteral("-t"), packed}), 0);
    EXPECT_LT(QFileInfo(packed).size(), data.size());

    // The destination exists already: output appended to the old text would fail the comparison
    // below.
    ASSERT_TRUE(testutil::writeFile(back, "stale content that must go"));
    ASSERT_TRUE(tool.decompressFile(packed, back, true));
    EXPECT_EQ(testutil::readFile(back), data);

    // A file made by the program itself.
    const QString theirs = this->path(QStringLiteral("theirs"));
    ASSERT_TRUE(testutil::writeFile(theirs, data));
    // The -k option keeps the input, and the packed copy appears beside it under the program's own
    // suffix, theirs.xz or theirs.gz.
    ASSERT_EQ(testutil::runProgram(this->system(), {QStringLiteral("-k"), theirs}), 0);
    const QString out = this->path(QStringLiteral("out"));
    ASSERT_TRUE(tool.decompressFile(theirs + QLatin1String(Tool<TypeParam>::suffix), out, true));
    EXPECT_EQ(testutil::readFile(out), data);
}

TYPED_TEST(Compressors, FailuresAreReported)
{
    TypeParam tool;
    ASSERT_TRUE(tool.isValid());
    const QString garbage = this->path(QStringLiteral("garbage"));
    const QString out = this->path(QStringLiteral("out"));
    ASSERT_TRUE(testutil::writeFile(garbage, "this is not compressed data"));

    // The program runs and exits with an error status.
    EXPECT_FALSE(tool.decompressFile(garbage, out, true));
    // QFileInfo gives size 0 for a missing file as well, so this accepts an empty destination or
    // none, but no output.
    EXPECT_EQ(QFileInfo(out).size(), 0);

    // A compressed file cut short.
    const QString a = this->path(QStringLiteral("a"));
    const QString packed = this->path(QStringLiteral("a.packed"));
    ASSERT_TRUE(testutil::writeFile(a, sampleData()));
    ASSERT_TRUE(tool.compressFile(a, packed, true));
    const QByteArray whole = testutil::readFile(packed);
    // Half of the file keeps a valid header, so the error shows only once decompression is under
    // way. Some output may have been written by then, so only the result is checked.
    ASSERT_TRUE(testutil::writeFile(packed, whole.left(whole.size() / 2)));
    EXPECT_FALSE(tool.decompressFile(packed, out, true));

    // Refused before anything starts.
    EXPECT_FALSE(tool.compressFile(this->path(QStringLiteral("missing")), out, true));
    // The overload without a destination packs in place; it has to refuse a missing source too.
    EXPECT_FALSE(tool.compressFile(this->path(QStringLiteral("missing")), true));
    EXPECT_FALSE(tool.decompressFile(this->path(QStringLiteral("missing")), out, true));
}

// One file is named in three ways: by the same path, through a symbolic link, and with a "./" that
// QDir::filePath leaves in. Comparing path strings would catch only the first.
TYPED_TEST(Compressors, SourceAndDestinationTheSameFileAreRefused)
{
    TypeParam tool;
    const QByteArray data = sampleData();
    const QString a = this->path(QStringLiteral("a"));
    ASSERT_TRUE(testutil::writeFile(a, data));
    ASSERT_TRUE(QFile::link(a, this->path(QStringLiteral("link"))));

    EXPECT_FALSE(tool.compressFile(a, a, true));
    EXPECT_FALSE(tool.compressFile(a, this->path(QStringLiteral("link")), true));
    // The source is plain text, so decompressing it would fail in any case. The comparison below
    // is what tells a refusal from a failed run: opening the destination for writing would have
    // emptied the source.
    EXPECT_FALSE(tool.decompressFile(a, QDir(this->dir.path()).filePath(QStringLiteral("./a")), true));
    EXPECT_EQ(testutil::readFile(a), data);
}

TYPED_TEST(Compressors, ReadOnlyDestinationIsRefused)
{
    if (testutil::isRoot())
        GTEST_SKIP() << "root may write any file";
    TypeParam tool;
    const QString a = this->path(QStringLiteral("a"));
    const QString out = this->path(QStringLiteral("out"));
    ASSERT_TRUE(testutil::writeFile(a, sampleData()));
    ASSERT_TRUE(testutil::writeFile(out, "keep"));
    ASSERT_TRUE(QFile::setPermissions(out, QFileDevice::ReadOwner));
    EXPECT_FALSE(tool.compressFile(a, out, true));
    // The folder itself is writable, so deleting and recreating the file would have worked. The
    // old content shows that this was not done either.
    EXPECT_EQ(testutil::readFile(out), QByteArray("keep"));
}

TYPED_TEST(Compressors, InPlaceAfterARedirectedRun)
{
    // One object, one process handle: the in-place run must not write into
    // the destination of the run before.
    TypeParam tool;
    const QByteArray data = sampleData();
    const QString a = this->path(QStringLiteral("a"));
    const QString packed = this->path(QStringLiteral("a.packed"));
    ASSERT_TRUE(testutil::writeFile(a, data));
    ASSERT_TRUE(tool.compressFile(a, packed, true));
    const QByteArray packedBytes = testutil::readFile(packed);

    // Without a destination the program replaces a by a.xz or a.gz itself. The earlier output is
    // called a.packed, so the two results cannot collide.
    ASSERT_TRUE(tool.compressFile(a, true));
    EXPECT_FALSE(QFileInfo::exists(a));
    const QString inPlace = a + QLatin1String(Tool<TypeParam>::suffix);
    EXPECT_EQ(testutil::runProgram(this->system(), {QStringLiteral("-t"), inPlace}), 0);
    EXPECT_EQ(testutil::readFile(packed), packedBytes);
}

// The program is handed the caller's descriptors as its standard streams:
// it reads from where the source stands, writes where the destination
// stands, and both stay open. A destination not open for writing, or the
// source's own file, is refused.
TYPED_TEST(Compressors, DescriptorsAreTheProgramsStreams)
{
    TypeParam tool;
    const QByteArray data = sampleData();
    const QString a = this->path(QStringLiteral("a"));
    const QString earlier = this->path(QStringLiteral("earlier"));
    ASSERT_TRUE(testutil::writeFile(a, "skipped" + data));
    // A run redirected to a file comes first, so that the comparison at the end can show that the
    // descriptor run did not write there again.
    ASSERT_TRUE(tool.compressFile(a, earlier, true));
    const QByteArray earlierBytes = testutil::readFile(earlier);

    QFile src(a);
    QFile dst(this->path(QStringLiteral("packed")));
    // The prefix "skipped" is 7 octets long, so the program should see only the data after it.
    // Seeking the QFile moves the descriptor's own offset, which the child shares.
    ASSERT_TRUE(src.open(QIODevice::ReadOnly) && src.seek(7));
    ASSERT_TRUE(dst.open(QIODevice::WriteOnly));
    EXPECT_FALSE(tool.compressDescriptor(src.handle(), src.handle(), true));
    // Here the files differ, so the refusal rests on the destination being open for reading only.
    // The refused calls must not move the source's offset either, or the data unpacked below would
    // be incomplete.
    EXPECT_FALSE(tool.compressDescriptor(dst.handle(), src.handle(), true));
    ASSERT_TRUE(tool.compressDescriptor(src.handle(), dst.handle(), true));
    // F_GETFD gives -1 for a closed descriptor and its flags, 0 or more, for an open one.
    EXPECT_GE(::fcntl(src.handle(), F_GETFD), 0);
    EXPECT_GE(::fcntl(dst.handle(), F_GETFD), 0);
    dst.close();

    const QString back = this->path(QStringLiteral("back"));
    ASSERT_TRUE(tool.decompressFile(dst.fileName(), back, true));
    EXPECT_EQ(testutil::readFile(back), data);
    EXPECT_EQ(testutil::readFile(earlier), earlierBytes);
    EXPECT_EQ(testutil::readFile(a), "skipped" + data);
}

TEST(QXzInPlace, WithoutWaitReturnsAtOnceAndOneChildAtATime)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big"));
    const QString other = dir.filePath(QStringLiteral("other"));
    // Random octets hardly compress, and a MiB of them keeps xz busy long enough for the checks
    // made while it runs.
    ASSERT_TRUE(testutil::writeFile(big, randomData(1 << 20)));
    ASSERT_TRUE(testutil::writeFile(other, sampleData()));

    QXz xz;
    ASSERT_TRUE(xz.compressFile(big, false));
    EXPECT_TRUE(QFileInfo::exists(big));   // xz has only just started
    // While that child runs, a second operation of the same object is refused.
    EXPECT_FALSE(xz.compressFile(other, dir.filePath(QStringLiteral("other.xz")), true));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other.xz"))));
    // xz removes its input only after the output is written, so the missing input marks the
    // finished file. The process may still be ending at that moment, so the next start is retried
    // rather than expected to work at once.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(big); })) << "xz did not finish";
    EXPECT_TRUE(QFileInfo::exists(big + QStringLiteral(".xz")));
    // Once it has ended, the object runs the next one.
    EXPECT_TRUE(waitFor([&] { return xz.compressFile(other, true); }));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral(".xz")));
}

TEST(QXzLookup, AProgramInTheWorkingDirectoryIsNeverRun)
{
    QTemporaryDir work;
    const QString marker = work.filePath(QStringLiteral("planted-ran"));
    const QString planted = work.filePath(QStringLiteral("xz"));
    // The planted script leaves a marker file if it is ever run. It also exits with 0, so a run of
    // it would look like success without the marker.
    ASSERT_TRUE(testutil::writeFile(planted, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 0\n"));
    ASSERT_TRUE(QFile::setPermissions(planted, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner));
    const QString input = work.filePath(QStringLiteral("in"));
    ASSERT_TRUE(testutil::writeFile(input, sampleData()));

    const QString oldDir = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // Looked up under the unchanged PATH, as the result the altered ones must still lead to.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("xz"));

    // Relative and empty search-path entries both mean the working directory.
    for (const QByteArray& path : {oldPath, ".:" + oldPath, ":" + oldPath, oldPath + ":", QByteArray(".")}) {
        // PATH is set before the object is made, because the lookup is logged during construction.
        qputenv("PATH", path);
        testutil::clearMessages();
        QXz xz;
        const QString out = work.filePath(QStringLiteral("out.xz"));
        // With "." alone the planted script is the only candidate, so the object must be invalid
        // and refuse to compress. In the other cases the real program is still reachable through
        // the old entries.
        if (path == ".") {
            EXPECT_FALSE(xz.isValid());
            EXPECT_TRUE(testutil::hasMessage(QStringLiteral("xz execuable: ")));
            EXPECT_FALSE(xz.compressFile(input, out, true));
        } else {
            EXPECT_TRUE(testutil::hasMessage(QStringLiteral("xz execuable: ") + system)) << path.constData();
            EXPECT_TRUE(xz.compressFile(input, out, true)) << path.constData();
        }
        EXPECT_FALSE(QFileInfo::exists(marker)) << path.constData();
    }
    // PATH and the working directory belong to the whole process and would affect later tests. The
    // loop uses only EXPECT checks, so a failure in it still gets here.
    qputenv("PATH", oldPath);
    QDir::setCurrent(oldDir);
}
