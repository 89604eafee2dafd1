// Compressed recordings made by the real xz, read through the factory.
#include "compressorprocess.h"
#include "filereader.h"
#include "rezfile.h"
#include "testutil.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>

using Qor::FileReader;
using Qor::RecFile;

namespace {

class RezFile : public testutil::TempDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testutil::writeFile(path(QStringLiteral("t.rex")), testutil::kThreePacketsRex));
    }

    // Compresses t.rex with the system's xz into `name`.
    QString compressed(const QString& name)
    {
        QProcess xz;
        xz.setStandardOutputFile(path(name));
        xz.start(QStandardPaths::findExecutable(QStringLiteral("xz")),
                 {QStringLiteral("-c"), path(QStringLiteral("t.rex"))});
        EXPECT_TRUE(xz.waitForFinished(-1));
        EXPECT_EQ(xz.exitCode(), 0);
        return path(name);
    }

    // The temporary file the reader announced on the debug output.
    static QString announcedTempFile()
    {
        for (const QString& line : testutil::messages()) {
            if (line.startsWith(QStringLiteral("Temp rex file: ")))
                return line.mid(15);
        }
        return QString();
    }
};

void expectThreePacketsFixture(const testutil::ReadResult& result)
{
    ASSERT_EQ(result.packets.size(), 2u);
    EXPECT_EQ(result.packets[0].data, QByteArray::fromHex("300003"));
    EXPECT_EQ(result.packets[0].time, QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(result.packets[1].data, QByteArray::fromHex("0102"));
    EXPECT_EQ(result.packets[1].time, QDateTime(QDate(2017, 6, 23), QTime(12, 0, 1), Qt::UTC));
}

// The quit query handed to the compressors: a quit is asked once the file
// `quitOnceThere` exists, at once when it is empty.
QString quitOnceThere;
bool quitAsked()
{
    return quitOnceThere.isEmpty() || QFileInfo::exists(quitOnceThere);
}

} // namespace

TEST_F(RezFile, ReadsWhatXzCompressedUnderEveryName)
{
    for (const char* name : {"a.rez", "a.rex.xz", "2017.06.23.rex.xz"}) {
        const QString file = compressed(QLatin1String(name));
        const RecFile::Format format = RecFile::formatFromFileName(file);
        ASSERT_EQ(format, RecFile::Rez) << name;
        std::unique_ptr<FileReader> reader(FileReader::create(format));
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->open(file, format)) << name;
        expectThreePacketsFixture(testutil::readAll(*reader));
    }
}

TEST_F(RezFile, TemporaryFileLivesAsLongAsTheReader)
{
    testutil::clearMessages();
    auto* reader = new Qor::RezFileReader;
    ASSERT_TRUE(reader->open(compressed(QStringLiteral("a.rez")), RecFile::Rez));
    const QString temp = announcedTempFile();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(temp.startsWith(QDir::tempPath()));
    EXPECT_EQ(testutil::readFile(temp), QByteArray(testutil::kThreePacketsRex));
    testutil::readAll(*reader);
    reader->close();
    EXPECT_FALSE(reader->isOpen());
    EXPECT_TRUE(QFileInfo::exists(temp));
    delete reader;
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(RezFile, DamagedFilesFailToOpen)
{
    const QString good = compressed(QStringLiteral("a.rez"));
    const QByteArray whole = testutil::readFile(good);
    QByteArray noise(64, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), 16);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated.rez", whole.left(whole.size() - 10)},
        {"noise.rez", noise},
        {"plain.rez", QByteArray(testutil::kThreePacketsRex)},
        {"empty.rez", QByteArray()},
    };
    for (const auto& c : cases) {
        const QString file = path(QLatin1String(c.name));
        ASSERT_TRUE(testutil::writeFile(file, c.bytes));
        // A reader part-way through a good recording, opened again on the damaged one.
        Qor::RezFileReader reader;
        ASSERT_TRUE(reader.open(good, RecFile::Rez));
        ASSERT_FALSE(reader.read().data.isEmpty());
        testutil::clearMessages();
        EXPECT_FALSE(reader.open(file, RecFile::Rez)) << c.name;
        bool said = false;
        for (const QString& line : testutil::messages())
            said = said || line.startsWith(QStringLiteral("Failed to decompress file ") + file);
        EXPECT_TRUE(said) << c.name;
        // Nothing comes out, not even the rest of the good recording, and the reading ends.
        const testutil::ReadResult result = testutil::readAll(reader);
        EXPECT_TRUE(result.packets.empty()) << c.name;
        EXPECT_LT(result.calls, 100) << c.name;
    }
}

TEST_F(RezFile, CompressedFileThatIsNoRecordingFailsToOpen)
{
    ASSERT_TRUE(testutil::writeFile(path(QStringLiteral("t.rex")), "not xml\n"));
    const QString file = compressed(QStringLiteral("text.rez"));
    testutil::clearMessages();
    {
        Qor::RezFileReader reader;
        EXPECT_FALSE(reader.open(file, RecFile::Rez));
        EXPECT_TRUE(testutil::hasMessage(QStringLiteral("Failed to open rex file ") + announcedTempFile()));
        const testutil::ReadResult result = testutil::readAll(reader);
        EXPECT_TRUE(result.packets.empty());
        EXPECT_LT(result.calls, 3);
    }
    EXPECT_FALSE(QFileInfo::exists(announcedTempFile()));
}

TEST_F(RezFile, ResetAndReopen)
{
    Qor::RezFileReader reader;
    ASSERT_TRUE(reader.open(compressed(QStringLiteral("a.rez")), RecFile::Rez));
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("300003"));
    reader.reset();
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("300003"));

    // The second file of the same reader: its packets only.
    ASSERT_TRUE(testutil::writeFile(path(QStringLiteral("t.rex")),
                                    "<recording><datagrams><datagram><data>bb</data></datagram>"
                                    "</datagrams></recording>"));
    ASSERT_TRUE(reader.open(compressed(QStringLiteral("b.rez")), RecFile::Rez));
    const testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 1u);
    EXPECT_EQ(result.packets[0].data, QByteArray::fromHex("bb"));
}

// The same three datagrams, one of them empty, give three messages whatever
// form the recording takes.
TEST_F(RezFile, EveryFormCountsTheSameMessages)
{
    compressed(QStringLiteral("t.rex.xz"));
    compressed(QStringLiteral("t.rez"));
    write(QStringLiteral("t.rei"), "<index><version>1</version><files><file><path>t.rex</path></file></files></index>");
    for (const char* name : {"t.rex", "t.rex.xz", "t.rez", "t.rei"}) {
        const QString file = path(QLatin1String(name));
        const RecFile::Format format = RecFile::formatFromFileName(file);
        std::unique_ptr<FileReader> reader(FileReader::create(format));
        ASSERT_TRUE(reader && reader->open(file, format)) << name;
        QStringList messages;
        for (int calls = 0; !reader->atEnd() && calls < 100; ++calls) {
            const DataPacket packet = reader->read();
            if (reader->readMessage())
                messages << QString::fromLatin1(packet.data.toHex());
        }
        EXPECT_EQ(messages, QStringList({"300003", "", "0102"})) << name;
    }
}

// A program asked to quit gives up the decompression, whether the quit comes
// before xz starts or while it runs: the open fails, xz is gone, and so is
// its temporary file. An xz on the search path that waits 5 s (for input
// that never comes), then runs the real one stands for a long
// decompression.
TEST_F(RezFile, AQuitGivesUpTheDecompression)
{
    const QString realXz = QStandardPaths::findExecutable(QStringLiteral("xz"));
    ASSERT_FALSE(realXz.isEmpty());
    const QString pidFile = path(QStringLiteral("xz.pid"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    ASSERT_TRUE(testutil::writeFile(
        path(QStringLiteral("bin/xz")),
        QStringLiteral("#!/bin/bash\necho $$ > '%1'\nread -t 5\nexec '%2' \"$@\"\n")
            .arg(pidFile, realXz)
            .toUtf8()));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("bin/xz")), QFile::ReadOwner | QFile::ExeOwner));
    const QString file = compressed(QStringLiteral("a.rez"));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit());
    Qor::CompressorProcess::setQuitQuery(&quitAsked);

    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "while xz runs" : "before xz starts");
        quitOnceThere = running ? pidFile : QString();
        testutil::clearMessages();
        {
            Qor::RezFileReader reader;
            EXPECT_FALSE(reader.open(file, RecFile::Rez));
            EXPECT_TRUE(testutil::readAll(reader).packets.empty());
            EXPECT_FALSE(QFileInfo::exists(announcedTempFile()));
        }
        bool said = false;
        for (const QString& line : testutil::messages())
            said = said || line.startsWith(QStringLiteral("Failed to decompress file ") + file);
        EXPECT_TRUE(said);
        // Killed and reaped, not left to run.
        EXPECT_EQ(QFileInfo::exists(pidFile), running);
        if (running) {
            const pid_t child = pid_t(testutil::readFile(pidFile).trimmed().toInt());
            ASSERT_GT(child, 0);
            EXPECT_EQ(::kill(child, 0), -1);
        }
    }

    Qor::CompressorProcess::setQuitQuery(nullptr);
    qputenv("PATH", savedPath);
}
