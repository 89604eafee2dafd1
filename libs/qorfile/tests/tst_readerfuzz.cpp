// Damaged recordings of every format the readers of this library take apart:
// a seeded loop mutates small fixtures (octets changed, files cut, octets
// inserted, slices repeated) and reads each result to the end. No reader may
// crash, loop for ever, or report a packet that is not in the file, and a
// reset must give the same packets again. QORFILE_FUZZ_ITERATIONS sets the
// number of files per fixture (default 300). The .rex fixtures include
// hostile ones: DTDs with entities (plain and holding markup) and a text run
// longer than the reader takes; the .rei and .mcp loaders get the same.
#include "airnetfile.h"
#include "capfile.h"
#include "disfile.h"
#include "indexfile.h"
#include "kelatmfile.h"
#include "pcapfile.h"
#include "playbackfile.h"
#include "qortestdata.h"
#include "rdcufile.h"
#include "recordfixtures.h"
#include "rexfile.h"
#include "testutil.h"
#include "vastfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

using Qor::FileReader;
using Qor::RecFile;

namespace {

const char kAirnet[] =
    "20170623:120000.125 30 00 06 ab cd ef\n"
    "\n"
    "20170623:120001.000 3000 06AB CDEF\n"
    "20170623:120002.000 0102\n";

const char kDiscc[] =
    "[08:15:30.500] - 300006ABCDEF\n"
    "short\n"
    "[08:15:31.000] - 01 02 03\n";

enum class Content {
    Verbatim,   // every payload is a slice of the file, in file order
    HexAt20,    // every payload is the hexadecimal text of a line from character 20
    HexAt17,    // the same from character 17, for lines of 19 octets or more
    Rex,        // .rex: no more packets than data start tags, no more octets than
                // half the file (two digits each): nothing is multiplied
};

struct Fixture {
    const char* name;
    RecFile::Format format;
    std::function<FileReader*()> make;
    QByteArray bytes;
    Content content;
    int rounds = 0;   // files made of it; 0 for the default number
    bool refused = false;   // no file made of it opens: what comes before its root ends it
};

// A .rex document declaring the entity `a` as `entity` and using it, then
// the datagram 0102.
QByteArray rexWithEntity(const QByteArray& entity, const QByteArray& use)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE recording [<!ENTITY a \"" + entity
           + "\">]>\n<recording><datagrams><datagram><data>0102</data></datagram>" + use
           + "</datagrams></recording>\n";
}

std::vector<Fixture> rexFixtures()
{
    const auto rex = [] { return new Qor::RexFileReader; };
    QByteArray longRun = "<recording><datagrams><datagram><data>0102</data></datagram>";
    longRun += QByteArray((16 << 20) + 4096, ' ');
    longRun += "<datagram><data>0304</data></datagram></datagrams></recording>";
    return {
        {"rex", RecFile::Rex, rex, QByteArray(testutil::kThreePacketsRex), Content::Rex},
        {"rex-entity", RecFile::Rex, rex,
         rexWithEntity("3000", "<datagram><data>&a;&a;&a;&a;</data></datagram>"), Content::Rex, 0, true},
        {"rex-entity-markup", RecFile::Rex, rex,
         rexWithEntity("<datagram><data>3000</data></datagram>", "&a;&a;&a;&a;&a;&a;&a;&a;"), Content::Rex, 0, true},
        {"rex-long-run", RecFile::Rex, rex, longRun, Content::Rex, 4},
    };
}

// A capture of the outside test data; empty when it is not at hand (the
// fuzzing does not depend on it).
QByteArray outside(const char* name)
{
    QFile file(QString::fromStdString(qor::testdata::path(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<Fixture> fixtures()
{
    std::vector<Fixture> list = {
        {"pcap", RecFile::Pcap, [] { return new Qor::PcapFileReader; }, QByteArray::fromHex(kPcap), Content::Verbatim},
        {"ast", RecFile::Vast, [] { return new Qor::VastFileReader; }, QByteArray::fromHex(kVast), Content::Verbatim},
        {"rdcu", RecFile::Rdcu, [] { return new Qor::RdcuFileReader; }, QByteArray::fromHex(kRdcu), Content::Verbatim},
        {"kelatm", RecFile::KelATM, [] { return new Qor::KelATMFileReader; }, QByteArray::fromHex(kKelatm),
         Content::Verbatim},
        {"cap", RecFile::Cap, [] { return new Qor::CapFileReader; }, QByteArray::fromHex(kCap), Content::Verbatim},
        {"airnet", RecFile::Airnet, [] { return new Qor::AirnetFileReader; }, QByteArray(kAirnet), Content::HexAt20},
        {"discc", RecFile::Dis, [] { return new Qor::DisFileReader; }, QByteArray(kDiscc), Content::HexAt17},
    };
    for (Fixture& f : rexFixtures())
        list.push_back(std::move(f));
    // Real recordings, where they are at hand.
    const QByteArray capture = outside("cat_062_065.pcap");
    if (!capture.isEmpty())
        list.push_back({"cat_062_065.pcap", RecFile::Pcap, [] { return new Qor::PcapFileReader; }, capture,
                        Content::Verbatim});
    const QByteArray raw = outside("cat062cat065.raw");
    if (!raw.isEmpty())
        list.push_back({"cat062cat065.raw", RecFile::Vast, [] { return new Qor::VastFileReader; }, raw,
                        Content::Verbatim});
    return list;
}

QByteArray mutate(QByteArray bytes, std::mt19937& rng)
{
    auto below = [&rng](int n) { return n > 0 ? int(rng() % unsigned(n)) : 0; };
    const int steps = 1 + below(3);
    for (int s = 0; s < steps; ++s) {
        switch (below(5)) {
        case 0:   // change a few octets
            for (int i = 1 + below(4); i > 0 && !bytes.isEmpty(); --i)
                bytes[below(bytes.size())] = char(rng());
            break;
        case 1:   // cut the file
            bytes.truncate(below(bytes.size() + 1));
            break;
        case 2: {   // insert octets
            QByteArray extra(1 + below(8), '\0');
            for (char& c : extra)
                c = char(rng());
            bytes.insert(below(bytes.size() + 1), extra);
            break;
        }
        case 3:   // an extreme value where a length may sit
            if (bytes.size() >= 4) {
                static const char* const kValues[] = {"\xff\xff\xff\xff", "\x00\x00\x00\x80", "\xff\xff\x00\x00",
                                                      "\x00\x00\x00\x00"};
                bytes.replace(below(bytes.size() - 3), 4, QByteArray(kValues[below(4)], 4));
            }
            break;
        default: {   // repeat a slice
            const int from = below(bytes.size());
            bytes.insert(below(bytes.size() + 1), bytes.mid(from, 1 + below(40)));
            break;
        }
        }
    }
    return bytes;
}

// What each line of a text log may give.
std::vector<QByteArray> linePayloads(const QByteArray& bytes, Content content)
{
    std::vector<QByteArray> result;
    int at = 0;
    while (at < bytes.size()) {
        int end = bytes.indexOf('\n', at);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(at, end - at);
        if (content == Content::HexAt20)
            result.push_back(QByteArray::fromHex(line.mid(20)));
        else if (line.size() >= 19)
            result.push_back(QByteArray::fromHex(line.mid(17)));
        at = end;
    }
    return result;
}

// True when every packet is in the file, in the order of the file.
bool packetsInFile(const std::vector<DataPacket>& packets, const QByteArray& bytes, Content content,
                   std::string* why)
{
    if (content == Content::Rex) {
        const size_t elements = size_t(bytes.count("<data"));
        qint64 octets = 0;
        for (const DataPacket& p : packets)
            octets += p.data.size();
        if (packets.size() > elements || octets > bytes.size() / 2) {
            *why = std::to_string(packets.size()) + " packets, " + std::to_string(octets) + " octets from "
                   + std::to_string(elements) + " data elements in " + std::to_string(bytes.size()) + " octets";
            return false;
        }
        return true;
    }
    if (content == Content::Verbatim) {
        int from = 0;
        for (const DataPacket& p : packets) {
            const int at = bytes.indexOf(p.data, from);
            if (at < 0) {
                *why = "packet " + p.data.toHex().toStdString() + " not in the file after offset " + std::to_string(from);
                return false;
            }
            from = at + p.data.size();
        }
        return true;
    }
    const std::vector<QByteArray> lines = linePayloads(bytes, content);
    size_t next = 0;
    for (const DataPacket& p : packets) {
        while (next < lines.size() && lines[next] != p.data)
            ++next;
        if (next == lines.size()) {
            *why = "packet " + p.data.toHex().toStdString() + " is no line of the file";
            return false;
        }
        ++next;
    }
    return true;
}

// Files made of each fixture: QORFILE_FUZZ_ITERATIONS, else 300.
int fuzzIterations()
{
    return testutil::envInt("QORFILE_FUZZ_ITERATIONS", 300);
}

} // namespace

TEST(ReaderFuzz, DamagedFilesNeverCrashNorInventPackets)
{
    const int iterations = fuzzIterations();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz"));
    std::mt19937 rng(20170623);
    for (const Fixture& f : fixtures()) {
        const int rounds = f.rounds > 0 ? qMin(f.rounds, iterations) : iterations;
        int opened = 0;
        for (int i = 0; i < rounds; ++i) {
            SCOPED_TRACE(std::string(f.name) + " iteration " + std::to_string(i));
            const QByteArray bytes = i == 0 ? f.bytes : mutate(f.bytes, rng);
            // A new file each time: rewriting a truncated one makes some file
            // systems flush it to disk.
            QFile::remove(path);
            ASSERT_TRUE(testutil::writeFile(path, bytes));
            testutil::clearMessages();

            std::unique_ptr<FileReader> reader(f.make());
            if (!reader->open(path, f.format)) {
                EXPECT_TRUE(reader->read().data.isEmpty());
                continue;
            }
            ++opened;
            // Every call consumes at least one octet or ends the reading.
            const int bound = bytes.size() + 3;
            const testutil::ReadResult first = testutil::readAll(*reader, bound);
            ASSERT_TRUE(reader->atEnd()) << "no end after " << first.calls << " calls";
            std::string why;
            EXPECT_TRUE(packetsInFile(first.packets, bytes, f.content, &why))
                << why << "\nfile: " << bytes.left(4096).toHex().toStdString();

            reader->reset();
            const testutil::ReadResult again = testutil::readAll(*reader, bound);
            ASSERT_EQ(again.packets.size(), first.packets.size());
            for (size_t k = 0; k < first.packets.size(); ++k)
                EXPECT_EQ(again.packets[k].data, first.packets[k].data);
            reader->close();
        }
        // Much of the damage leaves the header whole: the loop reads records, it
        // does not just watch opens fail.
        if (f.refused)
            EXPECT_EQ(opened, 0) << f.name;
        else
            EXPECT_GT(opened, rounds / 4) << f.name;
    }
}

// The .rei and .mcp loaders on damaged and hostile documents: no crash, and
// never more entries than the file names.
TEST(ReaderFuzz, DamagedMasterFilesNeverCrashNorInventEntries)
{
    const int iterations = fuzzIterations();
    const QByteArray file = "<file><path>a.rex</path></file>";
    const QByteArray channel = "<channel><id>1</id><name>A</name><file>a.rex</file><mcast><address>239.1.1.1"
                               "</address><port>5000</port></mcast></channel>";
    const QByteArray indexes[] = {
        "<index><version>1</version><description>d</description><files>" + file + file + "</files></index>",
        "<!DOCTYPE index [<!ENTITY f \"" + file + "\">]><index><version>1</version><files>&f;&f;&f;</files>"
        "</index>",
        "<index><version>1</version><description>" + QByteArray((16 << 20) + 4096, ' ')
            + "</description><files>" + file + "</files></index>",
    };
    const QByteArray masters[] = {
        "<recordings><version>1</version><channels>" + channel + channel + "</channels></recordings>",
        "<!DOCTYPE recordings [<!ENTITY n \"ab\">]><recordings><version>1</version><channels>"
            + QByteArray(channel).replace("<name>A", "<name>&n;&n;") + "</channels></recordings>",
    };
    QTemporaryDir dir;
    std::mt19937 rng(20240611);
    // Loads the seed and its mutations into a fresh object each; `entries`
    // counts what the object then holds, `element` names what the file lists.
    const auto fuzz = [&](const QByteArray& seed, const QString& suffix, const char* element, auto entries) {
        const int rounds = seed.size() > (1 << 20) ? qMin(4, iterations) : iterations;
        for (int i = 0; i < rounds; ++i) {
            const QByteArray bytes = i == 0 ? seed : mutate(seed, rng);
            const QString path = dir.filePath(QStringLiteral("f%1.").arg(i) + suffix);
            ASSERT_TRUE(testutil::writeFile(path, bytes));
            EXPECT_LE(entries(path), bytes.count(element)) << bytes.left(4096).constData();
            QFile::remove(path);
        }
    };
    for (const QByteArray& seed : indexes)
        fuzz(seed, QStringLiteral("rei"), "<file", [](const QString& path) {
            Qor::IndexFile index;
            index.loadFromFile(path);
            return index.getFileList().size();
        });
    for (const QByteArray& seed : masters)
        fuzz(seed, QStringLiteral("mcp"), "<channel", [](const QString& path) {
            Qor::PlaybackFile master;
            master.loadFromFile(path);
            return master.getChannels().size();
        });
}
