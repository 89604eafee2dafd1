// The .rex reader reads the plain form of a recording straight from its
// octets and hands everything else over to the XML reader. Each document
// here is read twice, with the scanner and with the XML reader alone, and
// both readings must be the same to the call: every packet (empty ones
// included), its time and data, the end, and the debug lines. The documents
// put each construct the scanner leaves to the XML reader into the header,
// the first datagram and a later one; a seeded loop then mutates a plain
// recording octet by octet, also around the scanner's read boundaries.
#include "guardedxml.h"
#include "rexfile.h"
#include "rexscan.h"
#include "testutil.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <random>

using Qor::RecFile;
using Qor::RexFileReader;

namespace {

struct Reading {
    std::vector<DataPacket> packets;   // every packet until atEnd(), empty ones too
    QStringList messages;
    bool ended = false;
};

// A reader that does not end within `bound` calls fails the comparison.
Reading readWith(const QString& file, bool scanning, std::size_t bound)
{
    Qor::detail::setRexScanning(scanning);
    testutil::clearMessages();
    Reading r;
    RexFileReader reader;
    if (reader.open(file, RecFile::Rex)) {
        r.packets = testutil::readEvery(reader, bound);
        r.ended = reader.atEnd();
    }
    r.messages = testutil::messages();
    Qor::detail::setRexScanning(true);
    return r;
}

// A packet without timestamp carries the time of reading: any time after
// the test started matches another such time.
bool sameTime(const QDateTime& a, const QDateTime& b, const QDateTime& since)
{
    return a == b || (a >= since && b >= since);
}

// Compares both readings of `file`; the first difference, or empty.
std::string difference(const QString& file, std::size_t bound = 200)
{
    const QDateTime since = QDateTime::currentDateTimeUtc();
    const Reading xml = readWith(file, false, bound);
    const Reading scanned = readWith(file, true, bound);
    if (xml.packets.size() != scanned.packets.size())
        return "packets: " + std::to_string(xml.packets.size()) + " read by XML, "
               + std::to_string(scanned.packets.size()) + " scanned";
    for (std::size_t i = 0; i < xml.packets.size(); ++i) {
        const DataPacket& a = xml.packets[i];
        const DataPacket& b = scanned.packets[i];
        if (a.data != b.data)
            return "packet " + std::to_string(i) + ": data " + a.data.toHex().toStdString() + " read by XML, "
                   + b.data.toHex().toStdString() + " scanned";
        if (!sameTime(a.time, b.time, since))
            return "packet " + std::to_string(i) + ": time " + a.time.toString(Qt::ISODateWithMs).toStdString()
                   + " read by XML, " + b.time.toString(Qt::ISODateWithMs).toStdString() + " scanned";
    }
    if (xml.ended != scanned.ended)
        return "only one reading ended";
    if (xml.messages != scanned.messages)
        return "debug lines: \"" + xml.messages.join('|').toStdString() + "\" read by XML, \""
               + scanned.messages.join('|').toStdString() + "\" scanned";
    return std::string();
}

class RexScan : public testutil::TempDirTest
{
};

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char kHeader[] = "<recording><file>r.rex</file><version>3</version><datetime>2017-06-23 11:59:59.000</datetime>\n"
                       "<datagrams>\n";
const char kTrailer[] = "\n</datagrams>\n</recording>\n";

QByteArray datagram(const char* time, const char* hex)
{
    return QByteArray("<datagram><interval>0</interval><timestamp>") + time + "</timestamp><size>1</size><data>" + hex
           + "</data></datagram>\n";
}

// Two plain datagrams around `odd`, after `header`.
QByteArray document(const QByteArray& odd, const QByteArray& header = QByteArray(kDeclaration) + kHeader)
{
    return header + datagram("2017-06-23 12:00:00.000", "01") + odd + datagram("2017-06-23 12:00:02.000", "03")
           + kTrailer;
}

TEST_F(RexScan, EveryFormReadsAsTheXmlReaderReadsIt)
{
    const QByteArray plainHeader = QByteArray(kDeclaration) + kHeader;
    const QByteArray second = datagram("2017-06-23 12:00:01.000", "02");
    const struct {
        const char* name;
        QByteArray doc;
    } cases[] = {
        // Of the plain form throughout.
        {"plain", document(second)},
        {"no declaration", document(second, kHeader)},
        {"blanks and CR LF between tags", document("\r\n\t <datagram>\r\n <data>02</data>\t</datagram>\r\n")},
        {"several data and timestamps, the last counts",
         document("<datagram><data>0a</data><timestamp>2017-06-23 12:00:01.000</timestamp><data>0b</data>"
                  "<timestamp>2017-06-23 12:00:01.500</timestamp></datagram>")},
        {"no timestamp, no data", document("<datagram><size>0</size></datagram><datagram></datagram>")},
        {"odd digits, blanks in data, odd timestamps",
         document("<datagram><timestamp>2017-13-01 00:00:00.000</timestamp><data> a 0B\n\tc </data></datagram>"
                  "<datagram><timestamp>garbage</timestamp><data>1</data></datagram>"
                  "<datagram><timestamp>2017-06-23T12:00:00.000</timestamp><data>2</data></datagram>")},
        {"UTF-8 file name", document(second, QByteArray(kDeclaration) + "<recording><file>donn\xc3\xa9" "es \xe2\x82\xac"
                                                                          " \xf0\x9f\x98\x80.rex</file><datagrams>")},
        {"header elements in another order, repeated and empty",
         document(second, QByteArray(kDeclaration) + "<recording>\r\n<datetime></datetime><version>3</version><file>a</file>"
                                                     "<file></file>\n<datagrams>")},
        {"characters at the edges of what the header takes",
         document(second, QByteArray(kDeclaration) + "<recording><file>\xc2\xa0\xee\x80\x80\xef\xbf\xbd\xf4\x8f\xbf\xbd"
                                                     "</file><datagrams>")},
        {"CR alone between tags", document("\r<datagram>\r<data>02</data>\r</datagram>\r")},
        {"first datagram empty", QByteArray(kDeclaration) + kHeader + "<datagram></datagram>" + second + kTrailer},
        // Left to the XML reader from the header.
        {"other declaration", document(second, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + QByteArray(kHeader))},
        {"declaration in other quotes, case or with more",
         document(second, "<?xml version='1.0' encoding='UTF-8'?><?xml version=\"1.0\" encoding=\"utf-8\"?>" + QByteArray(kHeader))},
        {"declaration with standalone",
         document(second, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + QByteArray(kHeader))},
        {"non-characters in other planes, C1 control",
         document(second, QByteArray(kDeclaration) + "<recording><file>\xef\xbf\xbf\xf0\x9f\xbf\xbe\xc2\x85</file><datagrams>")},
        {"byte order mark", document(second, "\xef\xbb\xbf" + plainHeader)},
        {"blanks before the root without declaration", document(second, " " + QByteArray(kHeader))},
        {"DTD", document(second, QByteArray(kDeclaration) + "<!DOCTYPE recording>" + kHeader)},
        {"entity in the file name", document(second, QByteArray(kDeclaration) + "<recording><file>a&amp;b</file><datagrams>")},
        {"undefined entity in the file name", document(second, QByteArray(kDeclaration) + "<recording><file>&x;</file><datagrams>")},
        {"attribute on the root", document(second, QByteArray(kDeclaration) + "<recording a=\"1\"><datagrams>")},
        {"unknown header element", document(second, QByteArray(kDeclaration) + "<recording><note>x</note><datagrams>")},
        {"invalid UTF-8 in the file name", document(second, QByteArray(kDeclaration) + "<recording><file>\xc3(</file><datagrams>")},
        {"overlong UTF-8", document(second, QByteArray(kDeclaration) + "<recording><file>\xc0\xaf</file><datagrams>")},
        {"encoded surrogate", document(second, QByteArray(kDeclaration) + "<recording><file>\xed\xa0\x80</file><datagrams>")},
        {"non-character U+FFFE", document(second, QByteArray(kDeclaration) + "<recording><file>\xef\xbf\xbe</file><datagrams>")},
        {"control character", document(second, QByteArray(kDeclaration) + "<recording><file>\x01</file><datagrams>")},
        {"empty datagrams", plainHeader.left(plainHeader.size() - 2) + "/>\n</recording>\n"},
        {"no datagram", plainHeader + kTrailer},
        {"cut in the header", plainHeader.left(60)},
        {"datagram element missing", QByteArray(kDeclaration) + "<recording><datagram><data>01</data></datagram></recording>"},
        // Left to the XML reader from a later datagram.
        {"first datagram not plain", QByteArray(kDeclaration) + kHeader + "<datagram><!-- x --><data>01</data></datagram>"
                                         + second + kTrailer},
        {"comment", document("<datagram><data>0<!-- x -->2</data></datagram>")},
        {"comment between datagrams", document("<!-- x -->" + second)},
        {"CDATA", document("<datagram><data><![CDATA[02]]></data></datagram>")},
        {"processing instruction", document("<datagram><?pi x?><data>02</data></datagram>")},
        {"character reference", document("<datagram><data>0&#50;</data></datagram>")},
        {"entity reference", document("<datagram><data>&lt;02</data></datagram>")},
        {"undefined entity", document("<datagram><data>&bomb;</data></datagram>")},
        {"attribute", document("<datagram><data kind=\"x\">02</data></datagram>")},
        {"blank in a tag", document("<datagram ><data>02</data ></datagram>")},
        {"empty-element tag", document("<datagram><data/><data>02</data></datagram>")},
        {"unknown element ends the packet", document("<datagram><x>1</x><data>02</data></datagram>")},
        {"names in other case", document("<Datagram><data>02</data></Datagram><datagram><DATA>02</DATA></datagram>")},
        {"nested element", document("<datagram><data><b>02</b></data></datagram>")},
        {"CR in a text", document("<datagram><timestamp>2017-06-23 12:00:01.000\r</timestamp><data>0\r2</data></datagram>")},
        {"greater-than in a text", document("<datagram><data>0>2</data></datagram>")},
        {"CDATA end in a text", document("<datagram><data>]]>02</data></datagram>")},
        {"non-ASCII in a datagram", document("<datagram><data>\xc3\xa9" "02</data></datagram>")},
        {"DEL in a text", document("<datagram><data>0\x7f" "2</data></datagram><datagram><timestamp>"
                                   "2017-06-23 12:00:01.000\x7f</timestamp></datagram>")},
        {"NUL octet", document(QByteArray("<datagram><data>0\0" "2</data></datagram>", 37))},
        {"mismatched end tag", document("<datagram><data>02</size></datagram>")},
        {"end tag of another element", document("<datagram><data>02</data></datagrams>")},
        {"text between datagrams", document("x" + second)},
        {"second root after the end", document(second) + "<recording/>"},
        {"datagrams ended, then a datagram", QByteArray(kDeclaration) + kHeader + second + "</datagrams>" + second + "</recording>"},
        {"recording ended without datagrams end", QByteArray(kDeclaration) + kHeader + second + "</recording>"},
        {"cut in a datagram", document(second).left(document(second).indexOf("<data>02") + 7)},
        {"cut before the trailer", document(second).left(document(second).indexOf("</datagrams>"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(difference(write(QStringLiteral("c.rex"), c.doc)), "") << c.name;
}

TEST_F(RexScan, EmptyDatagramsAreMessagesAndTheReadsAfterTheLastAreNone)
{
    // Empty datagrams first, between two others and last: each a message,
    // told apart from the empty reads at the end, by both readers.
    const char* const t = "2017-06-23 12:00:00.000";
    const QString file = write(QStringLiteral("empty.rex"),
                               QByteArray(kDeclaration) + kHeader + datagram(t, "") + datagram(t, "01")
                                   + datagram(t, "") + datagram(t, "02") + datagram(t, "") + kTrailer);
    for (bool scanning : {true, false}) {
        Qor::detail::setRexScanning(scanning);
        RexFileReader reader;
        ASSERT_TRUE(reader.open(file, RecFile::Rex));
        EXPECT_FALSE(reader.readMessage());
        QStringList messages;
        for (int calls = 0; !reader.atEnd() && calls < 100; ++calls) {
            const DataPacket packet = reader.read();
            if (reader.readMessage())
                messages << QString::fromLatin1(packet.data.toHex());
            else
                EXPECT_TRUE(packet.data.isEmpty());
        }
        EXPECT_EQ(messages, QStringList({"", "01", "", "02", ""})) << (scanning ? "scanned" : "read by XML");
    }
    Qor::detail::setRexScanning(true);
}

// A recording whose end is cut off (its recorder killed, or still writing
// it): cut anywhere in its last datagram, that datagram is a message only
// with its data whole, never an empty one, by both readers.
TEST_F(RexScan, ADatagramCutByTheEndOfTheFileIsNoEmptyMessage)
{
    const char* const t = "2017-06-23 12:00:00.000";
    const QByteArray whole = QByteArray(kDeclaration) + kHeader + datagram(t, "01");
    const QByteArray last = datagram(t, "0203");
    for (int cut = 0; cut < last.size(); ++cut) {
        const QString file = write(QStringLiteral("cut.rex"), whole + last.left(cut));
        for (bool scanning : {true, false}) {
            Qor::detail::setRexScanning(scanning);
            RexFileReader reader;
            ASSERT_TRUE(reader.open(file, RecFile::Rex));
            QStringList messages;
            for (int calls = 0; !reader.atEnd() && calls < 100; ++calls) {
                const DataPacket packet = reader.read();
                if (reader.readMessage())
                    messages << QString::fromLatin1(packet.data.toHex());
            }
            const bool asRecorded = messages == QStringList({"01"}) || messages == QStringList({"01", "0203"});
            EXPECT_TRUE(asRecorded) << "cut after " << cut << " of " << last.constData() << ", "
                                    << (scanning ? "scanned" : "read by XML") << ": "
                                    << messages.join(QLatin1Char('|')).toStdString();
        }
    }
    Qor::detail::setRexScanning(true);
}

TEST_F(RexScan, ResetAndReopenReadTheSameAgain)
{
    const QString file = write(QStringLiteral("r.rex"), document("<datagram><!-- x --><data>02</data></datagram>"));
    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const std::vector<DataPacket> first = testutil::readEvery(reader, 50);
    reader.reset();
    const std::vector<DataPacket> again = testutil::readEvery(reader, 50);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].data, again[i].data) << i;
    // Reset in the middle, while the scanner still reads.
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("01"));
    reader.reset();
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("01"));
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("02"));
}

// A plain recording as the writer writes it, damaged at random: octets
// replaced by markup characters, removed, repeated or cut.
TEST_F(RexScan, MutatedRecordingsReadAsTheXmlReaderReadsThem)
{
    const QString plain = path(QStringLiteral("plain.rex"));
    {
        Qor::RexFileWriter writer;
        ASSERT_TRUE(writer.open(plain, RecFile::Rex));
        DataPacket packet(QByteArray::fromHex("3000060102ff"));
        packet.time = testutil::utc(2017, 6, 23, 12, 0, 0);
        for (int i = 0; i < 12; ++i, packet.time = packet.time.addMSecs(250)) {
            packet.data[3] = char(i);
            ASSERT_TRUE(writer.write(packet));
        }
        ASSERT_TRUE(writer.close());
    }
    const QByteArray original = testutil::readFile(plain);
    // ASCII only: see UndecodableOctetEndsTheRecordingAtItsDatagram.
    static const char kOctets[] = "<>&/!?-[]\"'= \r\n\t#;x\x01\0";
    std::mt19937 random(20261216);
    const int iterations = testutil::envInt("QORFILE_FUZZ_ITERATIONS", 300) * 2;
    for (int i = 0; i < iterations; ++i) {
        QByteArray doc = original;
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits && !doc.isEmpty(); ++e) {
            const int at = int(random() % uint(doc.size()));
            switch (random() % 4) {
            case 0:
                doc[at] = kOctets[random() % (sizeof(kOctets) - 1)];
                break;
            case 1:
                doc.remove(at, 1 + int(random() % 8));
                break;
            case 2:
                doc.insert(at, doc.mid(int(random() % uint(doc.size())), 1 + int(random() % 40)));
                break;
            default:
                doc.truncate(at);
                break;
            }
        }
        const std::string diff = difference(write(QStringLiteral("m.rex"), doc));
        ASSERT_EQ(diff, "") << "mutation " << i << ":\n" << doc.toStdString();
    }
}

// Qt's XML reader decodes the file a block at a time and reports an
// octet that is not UTF-8 before the tokens of its block: read alone, it
// loses the datagrams before the octet in that block. The scanner has read
// them, and the recording ends at the datagram that holds the octet.
TEST_F(RexScan, UndecodableOctetEndsTheRecordingAtItsDatagram)
{
    QByteArray doc = QByteArray(kDeclaration) + kHeader;
    for (int i = 0; i < 100; ++i)
        doc += datagram("2017-06-23 12:00:00.000", "01");
    doc += "<datagram>\xff<data>02</data></datagram>" + datagram("2017-06-23 12:00:00.000", "03") + kTrailer;
    const QString file = write(QStringLiteral("u.rex"), doc);
    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const testutil::ReadResult scanned = testutil::readAll(reader, 1000);
    EXPECT_EQ(scanned.packets.size(), 100u);

    Qor::detail::setRexScanning(false);
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const testutil::ReadResult alone = testutil::readAll(reader, 1000);
    Qor::detail::setRexScanning(true);
    EXPECT_LT(alone.packets.size(), 100u);
}

// The scanner reads the file in pieces of 256 KiB and keeps at most 4 MiB
// for one datagram: damage right at a piece's edge, and datagrams larger
// than the scanner keeps, read as the XML reader reads them.
TEST_F(RexScan, DatagramsAcrossReadBoundariesAndLargerThanTheScannerKeeps)
{
    QByteArray doc = QByteArray(kDeclaration) + kHeader;
    int n = 0;
    while (doc.size() < 600 * 1024)
        doc += datagram("2017-06-23 12:00:00.000", QByteArray::number(n++, 16).rightJustified(4, '0').constData());
    const int boundary = 1 << 18;
    for (int offset = -3; offset <= 3; ++offset) {
        QByteArray damaged = doc + kTrailer;
        damaged.insert(boundary + offset, "<!---->");
        EXPECT_EQ(difference(write(QStringLiteral("b.rex"), damaged), 5000), "") << offset;
    }
    EXPECT_EQ(difference(write(QStringLiteral("plain.rex"), doc + kTrailer), 5000), "");

    const QByteArray large(int(Qor::detail::RexScanner::kMaxDatagram) + 10, 'a');
    const QByteArray big = document("<datagram><data>" + large + "</data></datagram>");
    EXPECT_EQ(difference(write(QStringLiteral("large.rex"), big)), "");
}

// The XML reader's 16 MiB limit on a run holds after the hand-over, also
// for blanks the scanner gave up on beyond the 4 MiB it keeps. The limit
// counts the octets the XML reader has taken in blocks of its own, which
// fall elsewhere once it takes over: a run within a block (8 KiB) of the
// limit may stop one reading and not the other, so the runs here stand
// 64 KiB off it.
TEST_F(RexScan, RunsOverTheLimitStopAfterTheHandOverAndRunsUnderItAreRead)
{
    const QByteArray second = datagram("2017-06-23 12:00:01.000", "02");
    const int limit = int(Qor::detail::XmlLimits::kMaxRun);
    for (const int run : {limit + (64 << 10), limit - (64 << 10)}) {
        const struct {
            const char* name;
            QByteArray doc;
            std::size_t packets;   // with data, when the run is read
        } cases[] = {
            {"blanks between datagrams", document(second + QByteArray(run, ' ') + second), 4},
            {"text after an earlier hand-over",
             document("<datagram><!-- x --><data>02</data></datagram>" + second + "<datagram><data>"
                      + QByteArray(run, 'a') + "</data></datagram>"),
             5},
            {"blanks in the first datagram",
             QByteArray(kDeclaration) + kHeader + "<datagram>" + QByteArray(run, ' ') + "<data>01</data></datagram>"
                 + second + kTrailer,
             2},
        };
        for (const auto& c : cases) {
            const QString file = write(QStringLiteral("r.rex"), c.doc);
            EXPECT_EQ(difference(file), "") << c.name << " " << run;
            RexFileReader reader;
            ASSERT_TRUE(reader.open(file, RecFile::Rex));
            testutil::clearMessages();
            const testutil::ReadResult result = testutil::readAll(reader);
            EXPECT_EQ(result.packets.size() < c.packets, run > limit) << c.name << " " << run;
            EXPECT_EQ(testutil::messages().join(' ').contains(QStringLiteral("16 MiB")), run > limit) << c.name;
        }
    }
}

} // namespace
