// The reader and writer bases: factories, opening rules and closing.
#include "filereader.h"
#include "filewriter.h"
#include "reifile.h"
#include "rexfile.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using Qor::FileReader;
using Qor::FileWriter;
using Qor::RecFile;

// Runs both factories over a table in which nullptr means that no object may be returned. The
// formats are kept as int so that 12 and -1, which have no name in the table, can be cast and
// tried too.
TEST(Factories, CreateTheClassOfEachFormatWithoutParent)
{
    const struct {
        int format;
        const char* reader;
        const char* writer;
    } cases[] = {
        {RecFile::Unknown, nullptr, nullptr},
        {RecFile::Rex, "Qor::RexFileReader", "Qor::RexFileWriter"},
        {RecFile::Rez, "Qor::RezFileReader", nullptr},
        {RecFile::Rei, "Qor::IndexFileReader", nullptr},
        {RecFile::Pcap, "Qor::PcapFileReader", nullptr},
        {RecFile::Rdcu, "Qor::RdcuFileReader", nullptr},
        {RecFile::Airnet, "Qor::AirnetFileReader", nullptr},
        {RecFile::Vast, "Qor::VastFileReader", "Qor::VastFileWriter"},
        {RecFile::KelATM, "Qor::KelATMFileReader", nullptr},
        {RecFile::Dis, "Qor::DisFileReader", nullptr},
        {RecFile::Cap, "Qor::CapFileReader", nullptr},
        {RecFile::LyvV1, nullptr, "Qor::LyvV1FileWriter"},
        {12, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The factory's result belongs to the caller, so unique_ptr deletes it at the end of each
        // round.
        std::unique_ptr<FileReader> reader(FileReader::create(RecFile::Format(c.format)));
        std::unique_ptr<FileWriter> writer(FileWriter::create(RecFile::Format(c.format)));
        if (c.reader) {
            ASSERT_TRUE(reader) << c.format;
            // The name comes from the meta-object, so it is that of the actual class behind the
            // base pointer. A class without Q_OBJECT would report its base's name here.
            EXPECT_STREQ(reader->metaObject()->className(), c.reader);
            EXPECT_EQ(reader->parent(), nullptr);
            EXPECT_FALSE(reader->isOpen());
        } else {
            EXPECT_FALSE(reader) << c.format;
        }
        if (c.writer) {
            ASSERT_TRUE(writer) << c.format;
            EXPECT_STREQ(writer->metaObject()->className(), c.writer);
            EXPECT_EQ(writer->parent(), nullptr);
        } else {
            EXPECT_FALSE(writer) << c.format;
        }
    }
}

// QPointer turns null when its object is destroyed, so it shows that the parent deleted the reader
// at the end of the block.
TEST(Factories, ObjectsMadeWithAParentGoWithIt)
{
    QPointer<QObject> child;
    {
        QObject parent;
        child = new Qor::RexFileReader(&parent);
    }
    EXPECT_TRUE(child.isNull());
}

using Framework = testutil::TempDirTest;

TEST_F(Framework, ReaderOpenRefusals)
{
    const QString rex = path(QStringLiteral("a.rex"));
    ASSERT_TRUE(testutil::writeFile(rex, "<recording/>"));
    // A folder with the right suffix: the name alone must not make it pass as a recording.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.rex")));

    Qor::RexFileReader reader;
    EXPECT_FALSE(reader.open(rex, RecFile::Unknown));
    EXPECT_FALSE(reader.open(path(QStringLiteral("missing.rex")), RecFile::Rex));
    EXPECT_FALSE(reader.open(path(QStringLiteral("sub.rex")), RecFile::Rex));
    EXPECT_FALSE(reader.isOpen());

    // A reader constructed directly has no format until it is given one.
    Qor::RexFileReader direct;
    // The path alone is not enough. The same object opens once the type is set, so the refused
    // attempt leaves nothing behind that blocks a later one.
    direct.setFilePath(rex);
    EXPECT_FALSE(direct.open());
    direct.setFileType(RecFile::Rex);
    EXPECT_TRUE(direct.open());

    // Permission bits do not stop root, so the unreadable file is tried only as another user.
    if (!testutil::isRoot()) {
        ASSERT_TRUE(QFile::setPermissions(rex, QFileDevice::Permissions()));
        EXPECT_FALSE(reader.open(rex, RecFile::Rex));
    }
}

// A false result from open() does not mean that the file is closed. Here the file opens and its
// content is then refused, so isOpen() stays true and the caller has to call close().
TEST_F(Framework, RefusedHeaderLeavesTheFileOpenUntilClose)
{
    // An index that lists no recording is refused by the index reader.
    const QString rei = path(QStringLiteral("empty.rei"));
    ASSERT_TRUE(testutil::writeFile(rei, "<index><version>1</version><files/></index>"));
    Qor::IndexFileReader reader;
    EXPECT_FALSE(reader.open(rei, RecFile::Rei));
    EXPECT_TRUE(reader.isOpen());
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    reader.close();   // a second close does nothing
    EXPECT_FALSE(reader.isOpen());
}

// A loop on atEnd() must end even if open() was never called. The limit of 10 calls turns an
// endless loop into a failed check; a reader at its end from the start passes with 0 calls.
TEST_F(Framework, ReadingANeverOpenedReaderEnds)
{
    Qor::RexFileReader reader;
    int calls = 0;
    while (!reader.atEnd() && calls < 10) {
        EXPECT_TRUE(reader.read().data.isEmpty());
        ++calls;
    }
    EXPECT_LT(calls, 10);
}

TEST_F(Framework, WriterOpenRefusalsTouchNothing)
{
    Qor::RexFileWriter writer;
    EXPECT_EQ(writer.filePath(), QString());
    const QString inMissingDir = path(QStringLiteral("no/such/dir/a.rex"));
    EXPECT_FALSE(writer.open(inMissingDir, RecFile::Rex));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no"))));
    // The path is kept even though opening failed, so filePath() tells what was last tried, not
    // what is open.
    EXPECT_EQ(writer.filePath(), inMissingDir);

    const QString fresh = path(QStringLiteral("fresh.rex"));
    // A format that is not this writer's own is refused before the file is created.
    EXPECT_FALSE(writer.open(fresh, RecFile::Vast));
    EXPECT_FALSE(QFileInfo::exists(fresh));

    writer.setFilePath(fresh);
    writer.setFileType(RecFile::Rex);
    EXPECT_TRUE(writer.open());
    EXPECT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.close());
    EXPECT_FALSE(writer.isOpen());
    // The result tells the two calls apart: true for the close that ended the file, false when
    // nothing was open.
    EXPECT_FALSE(writer.close());   // closing again does no harm

    if (!testutil::isRoot()) {
        const QString locked = path(QStringLiteral("locked"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        // The folder can be listed and entered but not written to, so creating the file is the
        // step that fails.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(writer.open(locked + QStringLiteral("/a.rex"), RecFile::Rex));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A writer that makes a new file only opens where nothing is: a file, a
// folder or a link, one to nothing too, stays as it was, and nothing is
// written where the link leads.
TEST_F(Framework, WriterMakingANewFileLeavesWhatIsThere)
{
    const QString file = write(QStringLiteral("file.rex"), "earlier");
    const QString folder = path(QStringLiteral("folder.rex"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.rex")));
    const QString link = path(QStringLiteral("link.rex"));
    const QString target = path(QStringLiteral("target.rex"));
    // The target does not exist. QFileInfo::exists() follows links and says false for such a link,
    // so an existence check alone would take the path for free.
    ASSERT_TRUE(QFile::link(target, link));

    Qor::RexFileWriter writer;
    for (const QString& taken : {file, folder, link}) {
        writer.setFilePath(taken);
        EXPECT_FALSE(writer.open(FileWriter::Creation::NewOnly)) << qPrintable(taken);
        EXPECT_FALSE(writer.isOpen());
    }
    EXPECT_EQ(testutil::readFile(file), QByteArray("earlier"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Opening through the link would have created the target, so its absence shows that the link
    // was not followed.
    EXPECT_FALSE(QFileInfo::exists(target));

    const QString fresh = path(QStringLiteral("fresh.rex"));
    writer.setFilePath(fresh);
    // The same writer now succeeds with nothing changed but the path, so the refusals above came
    // from what was there.
    ASSERT_TRUE(writer.open(FileWriter::Creation::NewOnly));
    // The length is given explicitly, so the packet is exactly one octet. Reading the file back
    // must give that one packet.
    EXPECT_TRUE(writer.write(DataPacket(QByteArray("\x30", 1))));
    EXPECT_TRUE(writer.close());
    Qor::RexFileReader reader;
    ASSERT_TRUE(reader.open(fresh, RecFile::Rex));
    EXPECT_EQ(testutil::readAll(reader).packets.size(), 1u);
}
