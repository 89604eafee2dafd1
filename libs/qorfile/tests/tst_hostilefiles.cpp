// Hostile recordings and master files: DTDs and entity references, long text
// runs, deep or wide markup, documents that are not well-formed. Every input
// is written by the test (the large ones generated, not stored) and goes
// through the reader or loader it targets. None may abort the process, hold
// more than 256 MB of resident memory or leave a temporary file; each gives
// the packets, entries or false result of the rules (rexfile.h, indexfile.h,
// playbackfile.h, guardedxml.h).
#include "filereader.h"
#include "indexfile.h"
#include "playbackfile.h"
#include "reifile.h"
#include "rexfile.h"
#include "rezfile.h"
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using Qor::FileReader;
using Qor::IndexFile;
using Qor::PlaybackFile;
using Qor::RecFile;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in a quarantine of 256 MB, resident
// all the time: a smaller one lets the peak show what the readers hold.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
#endif

namespace {

constexpr long kMemoryCeilingKiB = 256 * 1024;

// The temporary file a .rez reader announced on the debug output.
QString announcedTempFile()
{
    for (const QString& line : testutil::messages()) {
        if (line.startsWith(QStringLiteral("Temp rex file: ")))
            return line.mid(15);
    }
    return QString();
}

bool saidDamaged(const char* why)
{
    for (const QString& line : testutil::messages()) {
        if (line.startsWith(QStringLiteral("Damaged XML in ")) && line.endsWith(QLatin1String(why)))
            return true;
    }
    return false;
}

// The system's xz output for `data`.
QByteArray xz(const QByteArray& data)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("xz")), {QStringLiteral("-c")});
    if (!process.waitForStarted())
        return QByteArray();
    process.write(data);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

// A compressed recording of `head`, `blanks` MiB of blanks and `tail`: xz
// streams one after the other (as xz writes them with --single-stream off),
// the blanks one MiB-stream repeated, so even a GiB of them is made at once.
QByteArray rezWithBlanks(const QByteArray& head, int blanks, const QByteArray& tail)
{
    const QByteArray mib = xz(QByteArray(1 << 20, ' '));
    QByteArray file = xz(head);
    if (mib.isEmpty() || file.isEmpty())
        return QByteArray();
    file.reserve(file.size() + blanks * mib.size() + 256);
    for (int i = 0; i < blanks; ++i)
        file += mib;
    return file + xz(tail);
}

// A .rex document with a DTD declaring the entity `a` as `entity` and a
// datagram whose data is `refs` references to it.
QByteArray entityRex(const QByteArray& entity, int refs)
{
    QByteArray doc = "<!DOCTYPE r[<!ENTITY a \"" + entity + "\">]><datagram><data>";
    doc.reserve(doc.size() + refs * 3 + 32);
    for (int i = 0; i < refs; ++i)
        doc += "&a;";
    return doc + "</data></datagram>";
}

// `count` references to an entity `p` that holds ten copies of `markup`:
// ten times as many elements as references once expanded.
QByteArray markupEntityDoc(const QByteArray& root, const QByteArray& markup, int count)
{
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += markup;
    QByteArray doc = "<!DOCTYPE " + root + "[<!ENTITY p \"" + ten + "\">]><" + root + ">";
    for (int i = 0; i < count; ++i)
        doc += "&p;";
    return doc + "</" + root + ">";
}

struct Reading {
    bool opened = false;
    testutil::ReadResult result;
    QString temp;   // the .rez reader's temporary file
    long peakKiB = 0;
};

// Opens the file with a reader of `format` through the factory, reads it to
// the end and destroys the reader, measuring the peak resident memory.
Reading readThrough(const QString& path, RecFile::Format format, int bound)
{
    Reading r;
    testutil::clearMessages();
    testutil::resetPeakResident();
    {
        std::unique_ptr<FileReader> reader(FileReader::create(format));
        r.opened = reader->open(path, format);
        if (r.opened)
            r.result = testutil::readAll(*reader, bound);
        r.temp = announcedTempFile();
    }
    r.peakKiB = testutil::peakResidentKiB();
    return r;
}

class Hostile : public testutil::TempDirTest
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The peak resident memory of the last reading stayed under the ceiling
    // (a build with AddressSanitizer counts its shadow and quarantine too,
    // but keeps under it all the same).
    static void expectBounded(long peakKiB)
    {
        EXPECT_LT(peakKiB, kMemoryCeilingKiB) << "peak resident memory " << peakKiB / 1024 << " MiB";
        std::printf("peak resident memory %ld MiB\n", peakKiB / 1024);
    }
};

} // namespace

// --- DTDs and entity references -----------------------------------------------------------

TEST_F(Hostile, SmallEntityExpansionGivesNoPacket)
{
    const QByteArray doc = entityRex(QByteArray(64, '0'), 10);
    ASSERT_EQ(doc.size(), 156);   // expanded, its data were 320 octets
    const QString rex = write(QStringLiteral("e.rex"), doc);
    const Reading r = readThrough(rex, RecFile::Rex, 100);
    // Damaged before its root element: no recording.
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(saidDamaged("document type declaration"));

    // The same through the compressed form and through an index.
    const Reading z = readThrough(write(QStringLiteral("e.rez"), xz(doc)), RecFile::Rez, 100);
    EXPECT_FALSE(z.opened);
    EXPECT_FALSE(z.temp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(z.temp));
    const Reading i = readThrough(write(QStringLiteral("e.rei"),
                                        "<index><version>1</version><files><file><path>e.rex</path></file>"
                                        "</files></index>"),
                                  RecFile::Rei, 100);
    EXPECT_FALSE(i.opened);   // it lists nothing else
    EXPECT_TRUE(i.result.packets.empty());
}

TEST_F(Hostile, EntityBombInARecordingEndsItWithoutAbort)
{
    const QByteArray doc = entityRex(QByteArray("ab").repeated(2048), 300000);
    ASSERT_EQ(doc.size(), 904158);   // expanded, its data were 1.2 G characters
    const QString rex = write(QStringLiteral("bomb.rex"), doc);
    const Reading r = readThrough(rex, RecFile::Rex, 100);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(saidDamaged("document type declaration"));
    expectBounded(r.peakKiB);

    const Reading z = readThrough(write(QStringLiteral("bomb.rez"), xz(doc)), RecFile::Rez, 100);
    EXPECT_FALSE(z.opened);
    EXPECT_FALSE(QFileInfo::exists(z.temp));
    expectBounded(z.peakKiB);
}

TEST_F(Hostile, EntityBombInAChannelNameFailsTheMasterFile)
{
    QByteArray doc = "<!DOCTYPE recordings[<!ENTITY a \"" + QByteArray("ab").repeated(2048)
                     + "\">]><recordings><version>1</version><channels><channel><id>1</id><name>";
    for (int i = 0; i < 300000; ++i)
        doc += "&a;";
    doc += "</name><file>a.rex</file></channel></channels></recordings>";
    const QString mcp = write(QStringLiteral("bomb.mcp"), doc);

    testutil::clearMessages();
    testutil::resetPeakResident();
    PlaybackFile master;
    EXPECT_FALSE(master.loadFromFile(mcp));
    EXPECT_TRUE(master.getChannels().isEmpty());
    EXPECT_TRUE(saidDamaged("document type declaration"));
    EXPECT_TRUE(testutil::hasMessage(QStringLiteral("Failed to load playback file: ") + mcp));
    expectBounded(testutil::peakResidentKiB());
}

TEST_F(Hostile, MarkupInAnEntityDoesNotMultiplyPackets)
{
    // 1,000 references to ten datagrams: 10,000 packets once expanded.
    const QByteArray doc = markupEntityDoc("recording", "<datagram><data>3000</data></datagram>", 1000);
    ASSERT_LT(doc.size(), 4500);
    const Reading r = readThrough(write(QStringLiteral("m.rex"), doc), RecFile::Rex, 20000);
    EXPECT_FALSE(r.opened);   // damaged at its DTD, before the root element
    EXPECT_TRUE(r.result.packets.empty());
}

TEST_F(Hostile, MarkupInAnEntityDoesNotMultiplyIndexEntries)
{
    const QByteArray doc = markupEntityDoc("index", "<file><path>a.rex</path></file>", 1000);
    ASSERT_LT(doc.size(), 3500);
    const QString rei = write(QStringLiteral("m.rei"), doc);

    IndexFile index;
    index.setFileList({QFileInfo(path(QStringLiteral("held.rex")))});
    testutil::clearMessages();
    EXPECT_FALSE(index.loadFromFile(rei));
    ASSERT_EQ(index.getFileList().size(), 1);   // what it held before, nothing of the file
    EXPECT_EQ(index.getFileList()[0].fileName(), QStringLiteral("held.rex"));
    EXPECT_TRUE(testutil::hasMessage(QStringLiteral("Failed to load index file: ") + rei));

    const Reading r = readThrough(rei, RecFile::Rei, 100);
    EXPECT_FALSE(r.opened);
}

TEST_F(Hostile, EntityReferenceEndsTheRecordingAfterThePacketsBeforeIt)
{
    // No DTD: the entity is not declared, and no reference is expanded.
    const QByteArray doc = "<recording><datagrams>"
                           "<datagram><data>0102</data></datagram>"
                           "<datagram><data>0304</data></datagram>"
                           "<datagram><data>&a;05</data></datagram>"
                           "<datagram><data>0607</data></datagram>"
                           "</datagrams></recording>";
    const Reading r = readThrough(write(QStringLiteral("r.rex"), doc), RecFile::Rex, 100);
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.result.packets.size(), 2u);
    EXPECT_EQ(r.result.packets[0].data, QByteArray::fromHex("0102"));
    EXPECT_EQ(r.result.packets[1].data, QByteArray::fromHex("0304"));

    // Character references and the predefined entities are plain text.
    const QByteArray plain = "<recording><datagrams><datagram><data>&#x33;0</data></datagram>"
                             "<datagram><data>31&amp;</data></datagram></datagrams></recording>";
    const Reading p = readThrough(write(QStringLiteral("p.rex"), plain), RecFile::Rex, 100);
    ASSERT_EQ(p.result.packets.size(), 2u);
    EXPECT_EQ(p.result.packets[0].data, QByteArray::fromHex("30"));
    EXPECT_EQ(p.result.packets[1].data, QByteArray::fromHex("31"));   // "31&": the & is no digit
}

// --- long runs and large recordings -----------------------------------------------------

TEST_F(Hostile, QuarterGiBOfBlanksInARezEndsTheRecording)
{
    const QByteArray rez = rezWithBlanks("<recording><datagrams><datagram><data>0102</data></datagram>", 256,
                                         "</datagrams></recording>");
    ASSERT_FALSE(rez.isEmpty());
    ASSERT_LT(rez.size(), 100000);
    QElapsedTimer timer;
    timer.start();
    const Reading r = readThrough(write(QStringLiteral("blanks.rez"), rez), RecFile::Rez, 100);
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.result.packets.size(), 1u);   // the datagram before the run
    EXPECT_EQ(r.result.packets[0].data, QByteArray::fromHex("0102"));
    EXPECT_TRUE(saidDamaged("text run or markup longer than 16 MiB"));
    expectBounded(r.peakKiB);
    EXPECT_FALSE(r.temp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(r.temp));
    std::printf("256 MiB of blanks: %lld ms, peak resident memory %ld MiB\n",
                static_cast<long long>(timer.elapsed()), r.peakKiB / 1024);
}

TEST_F(Hostile, GiBOfBlanksInARezEndsTheRecordingAndLeavesNoFile)
{
    // Beyond Qt's 2 GB string limit once read as UTF-16: this aborted.
    const QByteArray rez = rezWithBlanks("<recording><datagrams>", 1024, "</datagrams></recording>");
    ASSERT_FALSE(rez.isEmpty());
    ASSERT_LT(rez.size(), 400000);
    const Reading r = readThrough(write(QStringLiteral("gib.rez"), rez), RecFile::Rez, 100);
    ASSERT_TRUE(r.opened);
    EXPECT_TRUE(r.result.packets.empty());
    EXPECT_TRUE(saidDamaged("text run or markup longer than 16 MiB"));
    expectBounded(r.peakKiB);
    EXPECT_FALSE(r.temp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(r.temp));
}

TEST_F(Hostile, LongElementTextEndsTheRecording)
{
    // 17 MiB of hexadecimal digits in one data element, in pieces between
    // comments, so no single text run is long: the element's text is.
    QByteArray doc = "<recording><datagrams><datagram><data>0102</data></datagram><datagram><data>";
    const QByteArray piece = QByteArray("0a").repeated(2048) + "<!---->";
    for (int i = 0; i < 17 * 256; ++i)
        doc += piece;
    doc += "</data></datagram><datagram><data>0304</data></datagram></datagrams></recording>";
    const QString rex = write(QStringLiteral("long.rex"), doc);
    doc = QByteArray();
    const Reading r = readThrough(rex, RecFile::Rex, 100);
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.result.packets.size(), 1u);
    EXPECT_EQ(r.result.packets[0].data, QByteArray::fromHex("0102"));
    EXPECT_TRUE(saidDamaged("element text longer than 16 MiB"));
    expectBounded(r.peakKiB);
}

TEST_F(Hostile, LargeDatagramsBelowTheLimitAreRead)
{
    // A 6 MiB payload (12 MiB of text), twice: far beyond any datagram, within the limit.
    const QByteArray payload(6 << 20, '\x5a');
    QString rex;
    {
        const QByteArray datagram = "<datagram><data>" + payload.toHex() + "</data></datagram>";
        rex = write(QStringLiteral("large.rex"), "<recording><datagrams>" + datagram + datagram
                                                     + "</datagrams></recording>");
    }
    const Reading r = readThrough(rex, RecFile::Rex, 100);
    ASSERT_TRUE(r.opened);
    ASSERT_EQ(r.result.packets.size(), 2u);
    EXPECT_EQ(r.result.packets[1].data, payload);
    expectBounded(r.peakKiB);
}

// --- wide and deep markup ---------------------------------------------------------------

TEST_F(Hostile, ManyAttributesOrDeepNestingEndTheRecordingAtOnce)
{
    // Qt compares every attribute of a start tag with every other: 160,000
    // of them (1.6 MB) took minutes. And every open element is held. The
    // reader stops at the limit it names; the time is printed, not asserted.
    QByteArray wide = "<recording><datagrams><datagram><data>0102</data></datagram><datagram";
    for (int i = 0; i < 160000; ++i)
        wide += " a" + QByteArray::number(i) + "=\"\"";
    wide += "><data>0304</data></datagram></datagrams></recording>";
    QByteArray deep = "<recording><datagrams><datagram><data>0102</data></datagram>";
    deep += QByteArray("<datagram>").repeated(100000);
    const struct {
        const char* name;
        QByteArray doc;
        const char* why;
    } cases[] = {
        {"wide.rex", wide, "start tag with more than 64 attributes"},
        {"long.rex", "<recording><datagrams><datagram><data>0102</data></datagram><datagram a=\""
                         + QByteArray(100000, 'x') + "\"/></datagrams></recording>",
         "start tag longer than 64 KiB"},
        {"deep.rex", deep, "elements nested deeper than 64"},
        {"nul.rex",
         "<recording><datagrams><datagram><data>0102</data></datagram><datagram><data>03" + QByteArray(1, '\0')
             + "04</data></datagram></datagrams></recording>",
         "NUL octet (the file is not UTF-8 text)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const Reading r = readThrough(write(QLatin1String(c.name), c.doc), RecFile::Rex, 1000);
        ASSERT_TRUE(r.opened);
        ASSERT_EQ(r.result.packets.size(), 1u);
        EXPECT_EQ(r.result.packets[0].data, QByteArray::fromHex("0102"));
        EXPECT_TRUE(saidDamaged(c.why));
        std::printf("%s: %lld ms\n", c.name, static_cast<long long>(timer.elapsed()));
    }
}

// --- loaders: documents that are not well-formed ----------------------------------------

TEST_F(Hostile, LoadersRefuseDocumentsThatAreNotWellFormed)
{
    const QByteArray index = "<index><version>1</version><description>d</description><files>"
                             "<file><path>a.rex</path></file><file><path>b.rex</path></file></files></index>";
    const QByteArray master = "<recordings><version>1</version><channels><channel><id>1</id><name>A</name>"
                              "<file>a.rex</file></channel><channel><id>2</id><name>B</name><file>b.rex</file>"
                              "</channel></channels></recordings>";
    QByteArray binary(512, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 131 + 7);
    const struct {
        const char* name;
        QByteArray index;
        QByteArray master;
    } cases[] = {
        {"truncated", index.left(index.indexOf("<file><path>b")), master.left(master.indexOf("<channel><id>2"))},
        {"cut in a tag", index.left(index.size() - 5), master.left(master.size() - 5)},
        {"binary", binary, binary},
        {"binary after", index + binary, master + binary},
        {"empty", QByteArray(), QByteArray()},
        {"two roots", index + index, master + master},
        {"wrong end tag", QByteArray(index).replace("</files>", "</filez>"),
         QByteArray(master).replace("</channels>", "</channelz>")},
    };
    const QString wholeMcp = write(QStringLiteral("whole.mcp"), master);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rei = write(QStringLiteral("x.rei"), c.index);
        IndexFile i;
        i.setDescription(QStringLiteral("before"));
        EXPECT_FALSE(i.loadFromFile(rei));
        EXPECT_TRUE(i.getFileList().isEmpty());
        EXPECT_EQ(i.getDescription(), QStringLiteral("before"));
        std::unique_ptr<FileReader> reader(FileReader::create(RecFile::Rei));
        EXPECT_FALSE(reader->open(rei, RecFile::Rei));

        const QString mcp = write(QStringLiteral("x.mcp"), c.master);
        PlaybackFile m;
        EXPECT_FALSE(m.loadFromFile(mcp));
        EXPECT_TRUE(m.getChannels().isEmpty());
        // Channels held before stay, and none of the damaged file's is added.
        PlaybackFile held;
        ASSERT_TRUE(held.loadFromFile(wholeMcp));
        EXPECT_FALSE(held.loadFromFile(mcp));
        ASSERT_EQ(held.getChannels().size(), 2);
        EXPECT_EQ(held.getChannels()[1].name, QStringLiteral("B"));
    }
    // The whole documents load.
    IndexFile i;
    EXPECT_TRUE(i.loadFromFile(write(QStringLiteral("x.rei"), index)));
    EXPECT_EQ(i.getFileList().size(), 2);
    PlaybackFile m;
    EXPECT_TRUE(m.loadFromFile(write(QStringLiteral("x.mcp"), master)));
    EXPECT_EQ(m.getChannels().size(), 2);
}

// --- the compressed recording's temporary file -------------------------------------------

TEST_F(Hostile, RezTemporaryFileGoesWhenOpeningFails)
{
    QByteArray noise(256, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char(i * 97 + 3);
    const QByteArray good = xz(testutil::kThreePacketsRex);
    const QByteArray cut = good.left(good.size() - 10);
    for (const QByteArray& bytes : {noise, cut, QByteArray()}) {
        const QString file = write(QStringLiteral("bad.rez"), bytes);
        testutil::clearMessages();
        Qor::RezFileReader reader;
        EXPECT_FALSE(reader.open(file, RecFile::Rez));
        const QString temp = announcedTempFile();
        ASSERT_FALSE(temp.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(temp)) << "left while the reader lives";
    }

    // A reader opened on one recording after another holds one file at a time.
    const QString a = write(QStringLiteral("a.rez"), good);
    Qor::RezFileReader reader;
    testutil::clearMessages();
    ASSERT_TRUE(reader.open(a, RecFile::Rez));
    const QString first = announcedTempFile();
    testutil::clearMessages();
    ASSERT_TRUE(reader.open(a, RecFile::Rez));
    const QString second = announcedTempFile();
    EXPECT_FALSE(QFileInfo::exists(first) && first != second);
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(testutil::readAll(reader).packets.size(), 2u);
}

// --- out of memory ------------------------------------------------------------------------

namespace {

// Reads the recording with the address space limited to what is mapped now
// and 40 MiB more (its long data element needs about 100), and ends the
// process: status 0 when the first packet came out and the reading ended.
[[noreturn]] void readUnderMemoryLimit(const QString& rex)
{
    const long vmKiB = testutil::mappedKiB();
    const rlim_t limit = rlim_t(vmKiB + 40 * 1024) * 1024;
    const struct rlimit rl = {limit, limit};
    if (vmKiB == 0 || setrlimit(RLIMIT_AS, &rl) != 0)
        _exit(2);
    qputenv("QORFILE_TEST_VERBOSE", "1");   // the debug lines go to stderr
    Qor::RexFileReader reader;
    int packets = 0;
    if (reader.open(rex, RecFile::Rex)) {
        for (int calls = 0; !reader.atEnd() && calls < 100; ++calls)
            packets += reader.read().data.isEmpty() ? 0 : 1;
    }
    const bool ended = reader.atEnd();
    std::fprintf(stderr, "packets %d, ended %d\n", packets, ended ? 1 : 0);
    _exit(packets == 1 && ended ? 0 : 1);
}

} // namespace

// With the address space limited, reading a recording whose text the limits
// allow still runs out of memory: the std::bad_alloc from Qt ends the
// recording, it does not leave the reader. Run in a child process; not under
// AddressSanitizer, which reserves terabytes of address space.
TEST_F(Hostile, OutOfMemoryEndsTheRecordingInsteadOfAborting)
{
    if (testutil::underAddressSanitizer())
        GTEST_SKIP() << "the address space cannot be limited under AddressSanitizer";
    QByteArray doc = "<recording><datagrams><datagram><data>0102</data></datagram><datagram><data>";
    doc += QByteArray(15 << 20, 'a');
    doc += "</data></datagram></datagrams></recording>";
    const QString rex = write(QStringLiteral("oom.rex"), doc);
    doc = QByteArray();
    EXPECT_EXIT(readUnderMemoryLimit(rex), ::testing::ExitedWithCode(0),
                "Damaged XML in .*: out of memory.*packets 1, ended 1");
}
