// The block walk every program shares: which blocks and passes a payload
// yields, with tshark reading the long blocks for comparison.
#include "blockdecoder.h"

#include "longblocks.h"
#include "pcap_tshark.h"

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

QByteArray octets(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// CAT048 SAC 12 SIC 252 target report, LEN 30.
const char* const kD48 =
    "30 00 1E FD D0 0C FC 54 60 00 A0 0A 00 40 00 06 35 04 D8 00 49 F4 4C 12 71 D3 0C 60 03 1E";
// CAT034 north marker of SAC 12 SIC 252 at 12:00:00, LEN 10.
const char* const kD34 = "22 00 0A E0 0C FC 01 54 60 00";
// CAT034 of sound LEN 6 whose record is cut: FSPEC F0 announces SAC/SIC,
// message type, time of day and sector, only SAC/SIC fits.
const char* const kBrokenD34 = "22 00 06 F0 03 04";

struct Pass {
    int offset;
    bool first;
    size_t records;
    bool operator==(const Pass& o) const { return offset == o.offset && first == o.first && records == o.records; }
};

std::ostream& operator<<(std::ostream& out, const Pass& p)
{
    return out << "{" << p.offset << "," << p.first << "," << p.records << "}";
}

std::vector<Pass> passes(BlockDecoder& decoder, const QByteArray& payload, bool autoUap)
{
    std::vector<Pass> found;
    for (decoder.start(payload, autoUap, QOR_UAP_STANDARD); decoder.next();)
        found.push_back({decoder.offset(), decoder.firstPass(), decoder.block().record_count});
    return found;
}

// The passes of a block of `count` records at `offset`.
std::vector<Pass> passesOf(int count, int offset)
{
    std::vector<Pass> list;
    for (int left = count; left > 0; left -= QOR_MAX_RECORDS)
        list.push_back({offset, list.empty(), size_t(std::min(left, QOR_MAX_RECORDS))});
    return list;
}

// The raw time of day of a CAT034 record (its I034/030 item), or -1.
long timeOfDay(const qor_datarecord_t& record)
{
    for (size_t i = 0; i < record.item_count; ++i) {
        const qor_dataitem_t& item = record.items[i];
        if (item.type == 34030 && item.size == 3)
            return long(item.data[0]) << 16 | long(item.data[1]) << 8 | item.data[2];
    }
    return -1;
}

// tshark's block lengths and times of day (in 1/128 s) of a payload sent
// as one UDP datagram; empty lists when tshark could not read it.
struct TsharkReading {
    std::vector<long> lengths;
    std::vector<long> times;
};

std::vector<long> numbers(const std::string& field, double scale)
{
    std::vector<long> list;
    std::istringstream in(field);
    std::string value;
    while (std::getline(in, value, ','))
        list.push_back(std::lround(std::stod(value) * scale));
    return list;
}

TsharkReading tsharkReading(const QByteArray& payload)
{
    TsharkReading reading;
    const std::string dir = pcap_test::temp_dir("tst_blockdecoder");
    const std::string pcap = dir + "/long.pcap";
    const pcap_test::Octets bytes(payload.begin(), payload.end());
    if (!dir.empty() && pcap_test::write_udp_payloads(pcap, {bytes})) {
        const std::string text =
            pcap_test::tshark_output(pcap, "-T fields -e asterix.length -e asterix.034_030_VALUE", dir);
        const size_t tab = text.find('\t');
        if (tab != std::string::npos) {
            reading.lengths = numbers(text.substr(0, tab), 1);
            reading.times = numbers(text.substr(tab + 1, text.find('\n') - tab - 1), 128);
        }
    }
    pcap_test::remove_dir(dir);
    return reading;
}

} // namespace

TEST(BlockDecoder, WalksCompleteBlocksSkipsBrokenOnesAndStopsWhereLenFramesNothing)
{
    struct Case { QByteArray payload; std::vector<int> offsets; };
    const Case cases[] = {
        {octets(kD48) + octets(kD34) + octets("00 00 00"), {0, 30}},  // stray octets ignored
        {octets("30 00 FF") + octets(kD48), {}},                     // first block too long
        {octets(kD34) + octets("30 00 1E FD"), {0}},                 // cut block at the end
        {QByteArray(), {}},
        {octets("30 00 00"), {}},                                    // LEN 0
        {octets("30 00 02") + octets(kD34), {}},                     // LEN below the header
        // LEN 6 sound, FSPEC F0 announces four items, SAC/SIC fits: the
        // record runs past LEN into the next block. Skipped by its LEN.
        {octets(kBrokenD34) + octets(kD34), {6}},
        {octets(kD48) + octets(kBrokenD34) + octets(kD48), {0, 36}},
        {octets(kD34) + octets(kBrokenD34), {0}},                    // cut record at the end
        {octets("22 00 05 E0 0C") + octets(kD34), {5}},              // SAC/SIC itself cut
    };
    BlockDecoder decoder;
    for (const Case& c : cases) {
        std::vector<int> offsets;
        for (decoder.start(c.payload, true, QOR_UAP_STANDARD); decoder.next();) {
            EXPECT_TRUE(decoder.firstPass());
            offsets.push_back(decoder.offset());
        }
        EXPECT_EQ(offsets, c.offsets) << c.payload.toHex().toStdString();
    }
}

TEST(BlockDecoder, ReadsEveryRecordOfALongBlockAsTsharkDoes)
{
    // 257 records (LEN 2,059) and 5,000 (LEN 40,003), a north marker
    // behind: the long block comes in passes of up to 256 records, counted
    // once, its records in order; the marker follows at LEN.
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    for (const int count : {257, 5000}) {
        const QByteArray payload = sectorCrossings(count) + octets(kD34);
        const int length = 3 + 8 * count;
        const TsharkReading tshark = tsharkReading(payload);
        ASSERT_EQ(tshark.lengths, std::vector<long>({length, 10})) << count;
        ASSERT_EQ(tshark.times.size(), size_t(count) + 1);

        std::vector<Pass> expected = passesOf(count, 0);
        expected.push_back({length, true, 1});
        for (const bool autoUap : {true, false}) {
            SCOPED_TRACE(std::to_string(count) + (autoUap ? " auto" : " standard"));
            BlockDecoder decoder;
            EXPECT_EQ(passes(decoder, payload, autoUap), expected);

            std::vector<long> times;
            for (decoder.start(payload, autoUap, QOR_UAP_STANDARD); decoder.next();) {
                const qor_datablock_t& pass = decoder.block();
                EXPECT_TRUE(pass.complete);
                EXPECT_EQ(pass.data, reinterpret_cast<const uint8_t*>(payload.constData()) + decoder.offset());
                EXPECT_EQ(pass.length, decoder.offset() == 0 ? size_t(length) : 10u);
                EXPECT_EQ(pass.category, 34u);
                for (size_t r = 0; r < pass.record_count; ++r) {
                    EXPECT_TRUE(pass.records[r].valid);
                    EXPECT_EQ(pass.records[r].uap.item_type, pass.uap.item_type);
                    times.push_back(timeOfDay(pass.records[r]));
                }
            }
            EXPECT_EQ(times, tshark.times);
        }
    }
}

TEST(BlockDecoder, ALongBlockIsReadWholeOrSkippedWhole)
{
    // Records end exactly at LEN: every one is read, whatever their number.
    // They do not: nothing of the block is yielded, and the walk goes on at
    // its LEN. Both under automatic choice and a fixed profile.
    QByteArray invalid = sectorCrossings(300);
    invalid.replace(3 + 8 * 269, 3, octets("01 01 80"));  // record 270 sets FRN 15, outside the profile
    QByteArray pastLen = sectorCrossings(300) + octets("80");  // a SAC/SIC announced in LEN's last octet
    pastLen[1] = char((2404) >> 8);
    pastLen[2] = char(2404 & 0xFF);
    QByteArray shortLen = sectorCrossings(300);
    shortLen[2] = char(shortLen[2] - 1);  // LEN ends inside the last record

    std::vector<Pass> twoBlocks = passesOf(512, 0);
    const std::vector<Pass> second = passesOf(300, 3 + 8 * 512);
    twoBlocks.insert(twoBlocks.end(), second.begin(), second.end());
    struct Case { const char* what; QByteArray payload; std::vector<Pass> expected; };
    const Case cases[] = {
        {"256 records, one pass", sectorCrossings(256), passesOf(256, 0)},
        {"two long blocks", sectorCrossings(512) + sectorCrossings(300), twoBlocks},
        {"invalid record 270", invalid + octets(kD34), {{2403, true, 1}}},
        {"last record runs past LEN", pastLen + octets(kD34), {{2404, true, 1}}},
        {"LEN ends inside the last record", shortLen, {}},
    };
    BlockDecoder decoder;
    for (const Case& c : cases)
        for (const bool autoUap : {true, false})
            EXPECT_EQ(passes(decoder, c.payload, autoUap), c.expected) << c.what << (autoUap ? " auto" : " standard");
}

TEST(BlockDecoder, HostileLongBlocksAreWalkedSafely)
{
    // Long blocks with octets changed and cut at random, under both kinds
    // of profile choice: whatever is yielded lies inside the payload and
    // inside its block (the sanitizer build watches the memory).
    std::mt19937 random(4711);
    const QByteArray seed = sectorCrossings(300) + octets(kD34) + QByteArray(600, '\0');
    BlockDecoder decoder;
    size_t records = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray data = seed;
        for (int flips = int(random() % 8); flips > 0; --flips)
            data[int(random() % uint32_t(data.size()))] = char(random());
        data.truncate(int(random() % uint32_t(data.size() + 1)));
        const auto* begin = reinterpret_cast<const uint8_t*>(data.constData());
        for (decoder.start(data, i % 2 == 0, QOR_UAP_STANDARD); decoder.next();) {
            const qor_datablock_t& pass = decoder.block();
            ASSERT_EQ(pass.data, begin + decoder.offset());
            ASSERT_LE(decoder.offset() + int(pass.length), data.size());
            for (size_t r = 0; r < pass.record_count; ++r) {
                ASSERT_TRUE(pass.records[r].valid);
                ASSERT_GE(pass.records[r].data, pass.data + 3);
                ASSERT_LE(pass.records[r].data + pass.records[r].length, pass.data + pass.length);
            }
            records += pass.record_count;
        }
    }
    EXPECT_GT(records, 0u);
}
