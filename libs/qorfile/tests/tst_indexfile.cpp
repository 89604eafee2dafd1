// The .rei index: saving against a hand-written document, loading hand-written
// ones, and reading the listed recordings through the index reader.
#include "indexfile.h"
#include "reifile.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using Qor::IndexFile;
using Qor::IndexFileReader;
using Qor::RecFile;

namespace {

// These are the exact bytes a save to set/i.rei must give for set/a.rex and other/c.rex, so the
// four-space indents and the final newline count too. Paths are relative to the folder of the
// index, which is why other/c.rex appears as ../other/c.rex. The load tests also use it as their
// well-formed input.
const char kIndex[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<index>\n"
    "    <version>1</version>\n"
    "    <description>Test set</description>\n"
    "    <files>\n"
    "        <file>\n"
    "            <path>a.rex</path>\n"
    "        </file>\n"
    "        <file>\n"
    "            <path>../other/c.rex</path>\n"
    "        </file>\n"
    "    </files>\n"
    "</index>\n";

// Wraps each hex string in one datagram. An empty string still gives a datagram, with an empty
// data element, while an empty list gives a recording without datagrams. The timestamps are all
// equal, so tests tell packets apart by payload only.
QByteArray recording(std::initializer_list<const char*> hexPayloads)
{
    QByteArray doc = "<recording><datagrams>";
    for (const char* hex : hexPayloads)
        doc += QByteArray("<datagram><timestamp>2017-06-23 12:00:00.000</timestamp><data>") + hex
               + "</data></datagram>";
    return doc + "</datagrams></recording>";
}

// The files argument is raw XML placed inside the files element, so callers can pass empty or odd
// entries. The version is text rather than a number so that a spelling such as "01" can be tried.
QByteArray index(const QByteArray& files, const QByteArray& version = "1")
{
    return "<index><version>" + version + "</version><description>d</description><files>" + files
           + "</files></index>";
}

class Index : public testutil::TempDirTest
{
protected:
    // Tests write into both folders, and saving does not create missing ones, as the missing/dir
    // case below shows.
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("set"));
        QDir(dir.path()).mkpath(QStringLiteral("other"));
    }

    // An empty packet becomes an empty string instead of being dropped, so a stray one shows up
    // when the lists are compared.
    static QStringList hexOf(const testutil::ReadResult& result)
    {
        QStringList list;
        for (const DataPacket& packet : result.packets)
            list << QString::fromLatin1(packet.data.toHex());
        return list;
    }
};

} // namespace

TEST_F(Index, SaveWritesRelativePathsAndLoadResolvesThemFromAnywhere)
{
    IndexFile index;
    index.setDescription(QStringLiteral("Test set"));
    index.setFileList({QFileInfo(path(QStringLiteral("set/a.rex"))), QFileInfo(path(QStringLiteral("other/c.rex")))});
    ASSERT_TRUE(index.saveToFile(path(QStringLiteral("set/i.rei"))));
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("set/i.rei"))), QByteArray(kIndex));

    // The current folder belongs to the whole process. It is moved to other/ so that an entry
    // wrongly resolved against it would become other/a.rex instead of set/a.rex.
    const QString oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("other"))));
    IndexFile loaded;
    const bool ok = loaded.loadFromFile(path(QStringLiteral("set/i.rei")));
    // The folder is put back before the result is asserted, because a failed ASSERT leaves the
    // function at once and later tests would then run from the temporary folder.
    QDir::setCurrent(oldDir);
    ASSERT_TRUE(ok);
    EXPECT_EQ(loaded.getVersion(), 1);
    EXPECT_EQ(loaded.getDescription(), QStringLiteral("Test set"));
    ASSERT_EQ(loaded.getFileList().size(), 2);
    EXPECT_EQ(loaded.getFileList()[0].absoluteFilePath(), path(QStringLiteral("set/a.rex")));
    EXPECT_EQ(loaded.getFileList()[1].absoluteFilePath(), path(QStringLiteral("other/c.rex")));
}

TEST_F(Index, SaveReportsAFileThatCannotBeWritten)
{
    IndexFile index;
    // One object goes through two failed saves and a good one, so the error text has to follow the
    // latest call. The expected strings are the usual POSIX messages for ENOENT and EISDIR.
    EXPECT_FALSE(index.saveToFile(path(QStringLiteral("missing/dir/i.rei"))));
    EXPECT_EQ(index.errorString(), QStringLiteral("No such file or directory"));
    EXPECT_FALSE(index.saveToFile(path(QStringLiteral("set"))));   // a directory
    EXPECT_EQ(index.errorString(), QStringLiteral("Is a directory"));
    // Success must clear the text left by the failure before it.
    EXPECT_TRUE(index.saveToFile(path(QStringLiteral("set/i.rei"))));
    EXPECT_EQ(index.errorString(), QString());
}

TEST_F(Index, LoadCases)
{
    const QString absolute = path(QStringLiteral("other/c.rex"));
    // The file name is part of each case, since the complete suffix has to be rei: i.v2.rei is
    // refused with the same content that i.rei loads. The version check is stricter than comparing
    // numbers, as "01" fails although it equals 1. Refused files must leave the list empty.
    const struct {
        const char* name;
        QByteArray text;
        bool ok;
        QStringList entries;   // relative to the temporary folder; "" for an empty entry
    } cases[] = {
        {"set/i.rei", kIndex, true, {"set/a.rex", "other/c.rex"}},
        {"set/i.v2.rei", kIndex, false, {}},             // complete suffix v2.rei
        {"set/i.rex", kIndex, false, {}},
        {"set/v.rei", index("<file><path>a.rex</path></file>", "01"), false, {}},
        {"set/v.rei", index("<file><path>a.rex</path></file>", "2"), false, {}},
        {"set/e.rei", index("<file/><file><path>a.rex</path></file>"), true, {"", "set/a.rex"}},
        {"set/abs.rei", index("<file><path>" + absolute.toUtf8() + "</path></file>"), true, {"other/c.rex"}},
        // An unknown element holding only text ends the walk there.
        {"set/n.rei",
         "<index><version>1</version><note>x</note><files><file><path>a.rex</path></file></files></index>", true,
         {}},
        // One with child elements is only entered.
        {"set/w.rei", "<index><version>1</version><wrap><files><file><path>a.rex</path></file></files></wrap></index>",
         true, {"set/a.rex"}},
    };
    for (const auto& c : cases) {
        const QString file = write(QLatin1String(c.name), c.text);
        // Each row needs a fresh object because loading appends to the list.
        IndexFile index;
        EXPECT_EQ(index.loadFromFile(file), c.ok) << c.name;
        QStringList entries;
        // Entries are compared relative to the temporary folder: ../other/c.rex listed in
        // set/i.rei resolves to other/c.rex. An entry with an empty path is caught first, so that
        // it stays "" and is not turned into some path.
        for (const QFileInfo& entry : index.getFileList())
            entries << (entry.filePath().isEmpty() ? QString() : QDir(dir.path()).relativeFilePath(entry.absoluteFilePath()));
        EXPECT_EQ(entries, c.entries) << c.name << " " << qPrintable(entries.join(','));
    }
    IndexFile missing;
    EXPECT_FALSE(missing.loadFromFile(path(QStringLiteral("set/none.rei"))));
}

TEST_F(Index, LoadingTwiceListsEveryRecordingTwice)
{
    const QString file = write(QStringLiteral("set/i.rei"), kIndex);
    IndexFile index;
    ASSERT_TRUE(index.loadFromFile(file));
    // A load adds to the list and does not replace it: two entries plus two make four. Code that
    // wants only the new content has to start from a new IndexFile.
    ASSERT_TRUE(index.loadFromFile(file));
    EXPECT_EQ(index.getFileList().size(), 4);
}

TEST_F(Index, ReaderReadsTheListedRecordingsInTurn)
{
    write(QStringLiteral("set/a.rex"), recording({"a1", "a2"}));
    write(QStringLiteral("set/b.rex"), recording({"b1"}));
    write(QStringLiteral("other/c.rex"), recording({"c1", "c2"}));
    const QString rei = write(QStringLiteral("set/i.rei"),
                              index("<file><path>a.rex</path></file><file><path>b.rex</path></file>"
                                    "<file><path>../other/c.rex</path></file>"));
    // The reader is made through the factory and used through the base class, and the test owns
    // the returned object.
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(RecFile::Rei));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->open(rei, RecFile::Rei));

    // atEnd turns true only once the last packet of the last recording is out.
    QStringList seen;
    // The limit of 100 calls turns a reader that never reaches its end into a failed comparison
    // instead of a hanging test.
    int calls = 0;
    while (!reader->atEnd() && calls < 100) {
        const DataPacket packet = reader->read();
        ++calls;
        // A read may return no data without being at the end, for instance between two recordings,
        // so empty packets are passed over here.
        if (!packet.data.isEmpty())
            seen << QString::fromLatin1(packet.data.toHex());
    }
    EXPECT_EQ(seen, QStringList({"a1", "a2", "b1", "c1", "c2"}));

    // Read past the end: the reader closes its own file and stays at its end.
    EXPECT_TRUE(reader->read().data.isEmpty());
    EXPECT_TRUE(reader->read().data.isEmpty());
    EXPECT_TRUE(reader->atEnd());
    EXPECT_FALSE(reader->isOpen());

    // The same reader can be opened again after it closed itself. Two reads then take it to a2, so
    // the first reset starts from inside the list and the second from its end; both must bring
    // back all five packets.
    ASSERT_TRUE(reader->open(rei, RecFile::Rei));
    reader->read();
    EXPECT_EQ(reader->read().data, QByteArray::fromHex("a2"));
    reader->reset();
    EXPECT_EQ(hexOf(testutil::readAll(*reader)), QStringList({"a1", "a2", "b1", "c1", "c2"}));
    reader->reset();
    EXPECT_EQ(hexOf(testutil::readAll(*reader)), QStringList({"a1", "a2", "b1", "c1", "c2"}));
}

TEST_F(Index, EmptyDatagramsAreMessagesAndTheGapsBetweenRecordingsAreNone)
{
    write(QStringLiteral("set/a.rex"), recording({"a1", ""}));
    write(QStringLiteral("set/b.rex"), recording({}));
    write(QStringLiteral("set/c.rex"), recording({"", "c1"}));
    const QString rei = write(QStringLiteral("set/i.rei"),
                              index("<file><path>a.rex</path></file><file><path>b.rex</path></file>"
                                    "<file><path>c.rex</path></file>"));
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(RecFile::Rei));
    ASSERT_TRUE(reader && reader->open(rei, RecFile::Rei));
    QStringList messages;
    for (int calls = 0; !reader->atEnd() && calls < 100; ++calls) {
        const DataPacket packet = reader->read();
        // Payload size cannot tell an empty datagram from a gap, so readMessage() is asked right
        // after each read. The recordings hold a1 and an empty datagram, then nothing, then an
        // empty datagram and c1, which makes exactly four messages.
        if (reader->readMessage())
            messages << QString::fromLatin1(packet.data.toHex());
    }
    EXPECT_EQ(messages, QStringList({"a1", "", "", "c1"}));
}

TEST_F(Index, ReaderSkipsRecordingsItCannotOpenAndSaysWhich)
{
    write(QStringLiteral("set/a.rex"), recording({"a1"}));
    write(QStringLiteral("set/text.rex"), "not xml\n");
    const QString gone = path(QStringLiteral("set/gone.rex")) + QStringLiteral(": No such file or directory");
    const QString text = path(QStringLiteral("set/text.rex")) + QStringLiteral(": Not a readable *.rex recording");
    const QString noPath = QStringLiteral(": No such file or directory");
    // Skipped entries are numbered from 1 in index order, followed by the path and the reason. An
    // entry without a path leaves that part blank, giving "Entry #1 : No such file or directory".
    const struct {
        const char* name;
        QByteArray files;
        bool opens;
        QStringList packets;
        QStringList skipped;
    } cases[] = {
        {"first missing", "<file><path>gone.rex</path></file><file><path>a.rex</path></file>", true, {"a1"},
         {"Entry #1 " + gone}},
        {"empty entry", "<file/><file><path>a.rex</path></file>", true, {"a1"}, {"Entry #1 " + noPath}},
        {"last missing", "<file><path>a.rex</path></file><file><path>gone.rex</path></file>", true, {"a1"},
         {"Entry #2 " + gone}},
        {"one that is no recording", "<file><path>text.rex</path></file><file><path>a.rex</path></file>", true,
         {"a1"}, {"Entry #1 " + text}},
        // Nothing left to read: the index fails as a bad recording does.
        {"only missing", "<file><path>gone.rex</path></file>", false, {}, {"Entry #1 " + gone}},
        {"only no recordings", "<file><path>text.rex</path></file><file/>", false, {},
         {"Entry #1 " + text, "Entry #2 " + noPath}},
        {"all good", "<file><path>a.rex</path></file><file><path>a.rex</path></file>", true, {"a1", "a1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexFileReader reader;
        ASSERT_EQ(reader.open(write(QStringLiteral("set/s.rei"), index(c.files)), RecFile::Rei), c.opens);
        // The lines are taken before any packet is read, yet the row "last missing" already
        // expects entry 2. So open() has to check the whole list, and the lines must remain
        // available after an open that failed.
        const QStringList skipped = Qor::skippedEntryLines(reader);
        EXPECT_EQ(skipped, c.skipped) << qPrintable(skipped.join('\n'));
        if (!c.opens)
            continue;
        const testutil::ReadResult result = testutil::readAll(reader);
        EXPECT_LT(result.calls, 100);
        EXPECT_EQ(hexOf(result), c.packets);
    }
}

TEST_F(Index, ReaderMovesOnFromARecordingThatGoesAwayAfterTheOpen)
{
    const QString a = write(QStringLiteral("set/a.rex"), recording({"a1"}));
    write(QStringLiteral("set/b.rex"), recording({"b1"}));
    IndexFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("set/s.rei"),
                                  index("<file><path>a.rex</path></file><file><path>b.rex</path></file>")),
                            RecFile::Rei));
    // The file disappears between open() and the first read. Only b1 may come out, so passing the
    // check at open does not guarantee that a recording is still there when its turn comes, and
    // the reader must go on to the next one.
    ASSERT_TRUE(QFile::remove(a));
    const testutil::ReadResult result = testutil::readAll(reader);
    EXPECT_LT(result.calls, 100);
    EXPECT_EQ(hexOf(result), QStringList({"b1"}));
}

TEST_F(Index, ReaderOpenedAgainListsEachRecordingOnce)
{
    write(QStringLiteral("set/a.rex"), recording({"a1"}));
    const QString rei = write(QStringLiteral("set/i.rei"), index("<file><path>a.rex</path></file>"));
    IndexFileReader reader;
    ASSERT_TRUE(reader.open(rei, RecFile::Rei));
    // Unlike IndexFile::loadFromFile(), which appends, a second open() without a close starts the
    // list over. Otherwise a1 would come out twice.
    ASSERT_TRUE(reader.open(rei, RecFile::Rei));
    EXPECT_EQ(hexOf(testutil::readAll(reader)), QStringList({"a1"}));
}

TEST_F(Index, ReaderRefusesIndexesThatListNothingOrDoNotLoad)
{
    IndexFileReader reader;
    // This index is well formed and has version 1; it is refused because its list is empty and
    // there would be nothing to read.
    EXPECT_FALSE(reader.open(write(QStringLiteral("set/none.rei"), index("")), RecFile::Rei));
    EXPECT_FALSE(reader.open(write(QStringLiteral("set/v.rei"), index("<file><path>a.rex</path></file>", "2")),
                             RecFile::Rei));
    EXPECT_FALSE(reader.open(write(QStringLiteral("set/x.y.rei"), index("<file><path>a.rex</path></file>")),
                             RecFile::Rei));
}
