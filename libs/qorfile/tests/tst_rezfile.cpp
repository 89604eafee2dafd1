// Compressed recordings made by the real xz, read through the factory.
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
