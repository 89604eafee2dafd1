// CAT001 monoradar target reports: item views, getters in quarter flight
// levels, and real radar data. Expected values are worked out by hand from
// the item layouts.
#include "cat001.h"
#include "pcap_tshark.h"
#include "tst_radar_util.h"

#include <gtest/gtest.h>

using namespace radar_test;

namespace {

// The capture wraps each ASTERIX block in a six-octet header whose first
// two octets give the length of header and block together.
std::vector<Octets> unwrap_blocks(const Octets &payload)
{
    // Walks from header to header and stops at the first length that does not fit, returning the
    // blocks cut out so far. A tail shorter than a header is ignored. No error is reported, so a
    // caller has to check the number of blocks to notice a damaged capture.
    std::vector<Octets> blocks;
    size_t pos = 0;
    while (pos + 6 <= payload.size()) {
        // Big-endian. The cast comes before the shift, so the sum is formed in size_t: 00 18 gives
        // 24, a header of 6 and a block of 18 octets.
        const size_t n = size_t(payload[pos]) << 8 | payload[pos + 1];
        // A length of 6 or less leaves no block, and 0 would keep pos in place and loop forever. A
        // length past the end would make the copy below read outside the payload.
        if (n <= 6 || pos + n > payload.size())
            break;
        blocks.emplace_back(payload.begin() + pos + 6, payload.begin() + pos + n);
        pos += n;
    }
    return blocks;
}

// FSPEC F3 80: FRN 1-4, 7 | 8 (standard profile).
//   010 19 03 | 020 A0 (track, SSR detection) | 161 00 2A | 040 0C 80 40 00
//   (3200/128 = 25 NM, 90 deg) | 070 0F C0 | 090 05 78 (1400 quarter FL = FL350)
const char *kTrackBlock = "01 00 12 F3 80 19 03 A0 00 2A 0C 80 40 00 0F C0 05 78";

// The length 0x12 is 18: 3 octets of block header, 2 of FSPEC and 13 of items. Any change to the
// items has to adjust both the length and the FSPEC.
TEST(Cat001, TrackRecordDecodesWithSummariesAndGetters)
{
    const Octets octets = hex(kTrackBlock);
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    // An item type is category * 1000 + item number, so I001/161 is 1161. FRN 5 and 6 are clear in
    // F3, which is why 1070 follows 1040 directly.
    EXPECT_EQ(item_types(r), (std::vector<uint32_t>{1010, 1020, 1161, 1040, 1070, 1090}));
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "TYPE:TRACK DCT:SSR ANT1", "TRACK_NUM:0042",
                                                      "RHO:25.0 THETA:90.0", "MODE_3/A:7700", "MODE_C:0350"}));
    EXPECT_EQ(qor_datarecord_get_sacsic(r).sic, 3u);
    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 4u);
    EXPECT_EQ(qor_datarecord_get_tracknum(r).number, 42u);
    // The code is a plain number whose octal digits are the squawk, hence the octal literal: 0F C0
    // is 07700.
    EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
    // The getter answers in feet: 1400 quarter flight levels * 25 ft.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 35000.0);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_polarcoord(r).rho, 25.0);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_polarcoord(r).theta, 90.0);
    // Nothing in this record carries a time, a callsign or a heading, and the getters report that
    // through valid.
    EXPECT_FALSE(qor_datarecord_get_timeofday(r).valid);
    EXPECT_FALSE(qor_datarecord_get_callsign(r).valid);
    EXPECT_FALSE(qor_datarecord_get_heading(r).valid);

    const std::pair<qor_keyword_t, const char *> keywords[] = {
        {QOR_KEYWORD_SACSIC, "025/003"},      {QOR_KEYWORD_TYPE, "Track"},
        {QOR_KEYWORD_TRACKNUM, "42"},         {QOR_KEYWORD_SQUAWK, "7700"},
        {QOR_KEYWORD_FLIGHTLEVEL, "0350"},    {QOR_KEYWORD_POLARCOORD, "R:025.0000 T:090.00"},
        {QOR_KEYWORD_TIMESTAMP, "<none>"},
    };
    for (const auto &k : keywords)
        EXPECT_EQ(keyword(r, k.first), k.second) << "keyword " << k.first;
    // The filter text 350 has to match although the keyword itself reads 0350.
    EXPECT_TRUE(qor_datarecord_match_keyword(r, QOR_KEYWORD_FLIGHTLEVEL, "350", false));
}

// The profile decides what an FSPEC bit means: FRN 3 is I001/161 in the standard profile and
// I001/040 in the plot profile. The second block therefore needs its profile passed in, as its
// octets would be cut at the wrong places otherwise.
TEST(Cat001, MessageTypeFollowsTheTrackNumber)
{
    // 020 00 says plot, but I001/161 is present: a track.
    const Octets with_number = hex("01 00 09 E0 19 03 00 00 2A");
    // Plot profile, FSPEC F8: 010, 020, 040, 070, 090.
    const Octets plot = hex("01 00 0F F8 19 03 00 0C 80 40 00 0F C0 3F FF");
    auto a = decode_block(with_number);
    auto b = decode_block(plot, QOR_UAP_CAT001_PLOT);
    ASSERT_TRUE(a->complete);
    ASSERT_TRUE(b->complete);
    EXPECT_EQ(qor_datarecord_get_msgtype(a->records[0]).type, 4u);
    EXPECT_EQ(qor_datarecord_get_msgtype(b->records[0]).type, 3u);
    EXPECT_EQ(keyword(b->records[0], QOR_KEYWORD_TYPE), "Plot");
    // Mode C -1 is a quarter flight level below 0: -25 ft.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(b->records[0]).altitude, -25.0);
}

TEST(Cat001, ItemSummaries)
{
    struct Case {
        uint32_t type;
        const char *octets;
        const char *summary;
    };
    // Bits read from the top. D1 is 1 1 01 0 0 0 1: track, simulated, primary, antenna 1, no SPI,
    // no RAB, FX. The second octet 20 then has 01 in its emergency bits, HIJ. For I001/090 the top
    // two bits are flags and the lower 14 a signed value: 7F FB is garbled with 3FFB = -5. The
    // summary drops the fraction, while the flight level getter keeps it.
    const Case cases[] = {
        {1020, "80", "TYPE:TRACK DCT:NO ANT1"},
        {1020, "D1 20", "TYPE:TRACK SIM DCT:PSR ANT1 HIJ"},
        {1020, "1C", "TYPE:PLOT DCT:PSR ANT2 SPI"},
        {1020, "01 E0", "TYPE:PLOT DCT:NO ANT1 TST EMG"},
        {1020, "33 58", "TYPE:PLOT DCT:CMB ANT1 RAB RCF ME MI"},
        {1040, "0C 80 40 00", "RHO:25.0 THETA:90.0"},
        {1042, "FF C0 00 40", "X:-1852.0 Y:1852.0 LSB:M"},   // -64/64 NM and 64/64 NM
        {1090, "05 78", "MODE_C:0350"},                      // 1400 / 4
        {1090, "BF FF", "MODE_C:0000 NOT_VALIDATED"},        // -1 / 4 toward zero
        {1090, "7F FB", "MODE_C:-001 GARBLED"},              // -5 / 4
        {1141, "00 81", "TTOD:001.007"},                     // 129/128 s
        {1170, "40", "TYPE:SSR_CMB"},
        {1170, "00", "TYPE:PSR"},
        {1130, "81 02", "BIN:10000001 00000010"},
        {1161, "C0 01", "TRACK_NUM:49153"},                  // all 16 bits
        {1200, "04 71 40 00", "SPD:249.83 HDG:90.00"},
        {1050, "12 34", "NOT_IMPLEMENTED"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.summary) << c.type << " " << c.octets;
}

TEST(Cat001, ItemDetails)
{
    const auto one = data_rows(detail(1020, "80"));
    // Eight bits make seven rows because the two detection bits share one. The second octet of the
    // next item adds six more, which gives 13.
    ASSERT_EQ(one.size(), 7u);
    EXPECT_EQ(one[0], (std::vector<std::string>{"Bit[0]", "TARGET_TYPE", "TRACK"}));
    EXPECT_EQ(one[6], (std::vector<std::string>{"Bit[7]", "FX", "0"}));
    const auto two = data_rows(detail(1020, "D1 20"));
    ASSERT_EQ(two.size(), 13u);
    EXPECT_EQ(two[2], (std::vector<std::string>{"Bit[2-3]", "TARGET_TYPE", "SOLE_PRIMARY"}));
    EXPECT_EQ(two[6][2], "1");
    EXPECT_EQ(two[8], (std::vector<std::string>{"Bit[9-10]", "EMERGENCY", "UNLAWFUL_INTERFERENCE/7500"}));
    EXPECT_EQ(two[12], (std::vector<std::string>{"Bit[15]", "FX", "0"}));

    // Each axis has three rows: the raw count, nautical miles and metres.
    std::vector<std::string> cart;
    for (const auto &row : data_rows(detail(1042, "FF C0 00 40")))
        cart.push_back(row[2]);
    EXPECT_EQ(cart, (std::vector<std::string>{"-64", "-1.00", "-1852.00", "64", "1.00", "1852.00"}));

    EXPECT_EQ(data_rows(detail(1040, "0C 80 40 00"))[1], (std::vector<std::string>{"Octet[2-3]", "THETA LSB:DEG", "90.00"}));

    // The cells are compared with their padding, so a change of column width shows up here.
    std::vector<std::string> ttod;
    for (const auto &row : data_rows(detail(1141, "00 81")))
        ttod.push_back(row[1]);
    EXPECT_EQ(ttod, (std::vector<std::string>{"129", "1", "  1", "  7"}));

    // 4B is 0100 1011 and fills eight rows; the extension octet 80 adds three. The chain cell
    // reads 2 for a set bit, as it shows the chain number and not the bit.
    const auto status = data_rows(detail(1170, "4B 80"));
    ASSERT_EQ(status.size(), 11u);
    EXPECT_EQ(status[1][3], "SSR/CMB");
    EXPECT_EQ(status[4][3], "2"); // RDPC
    EXPECT_EQ(status[6][3], "1"); // GHO
    EXPECT_EQ(status[7][3], "1"); // FX
    EXPECT_EQ(status[8], (std::vector<std::string>{"Bit[8]", "TRE", "LAST_REPORT", "1"}));
    EXPECT_EQ(data_rows(detail(1170, "40")).size(), 8u);

    // The detail view of I001/090 is the shared one, in quarter flight levels.
    EXPECT_NE(detail(1090, "05 78").find("<td>FLIGHT_LEVEL (LSB=FL)</td><td>350.00</td>"), std::string::npos);
    // Wrong type or size: nothing.
    char buf[32] = "x";
    const Octets o = hex("00 81");
    qor_dataitem_t item = qor_dataitem_decode(o.data(), o.size(), 1141);
    // The octets stay valid but the type no longer fits the summary function. Since buf starts as
    // "x", an empty result proves that the function wrote a terminator and did not just return.
    item.type = 1161;
    cat001_141_get_summary(buf, sizeof buf, item);
    EXPECT_STREQ(buf, "");
}

TEST(Cat001, NamesAndItemsWithoutEntry)
{
    EXPECT_STREQ(cat001_get_item_name(1030), "Warning/Error Conditions");
    EXPECT_STREQ(cat001_get_item_name(1060), "Mode-2 Code Confidence Indicator");
    EXPECT_STREQ(cat001_get_item_name(1999), "Unknown CAT001 Dataitem");
    EXPECT_STREQ(qor_dataitem_get_name(1141), "Truncated Time of Day");
    // Two name tables are in play: the category's own one knows item 030, the general lookup does
    // not. The capture is set up before the calls below so that their log output goes into it.
    LogCapture log;
    EXPECT_STREQ(qor_dataitem_get_name(1030), "UNKNOWN NAME");
    // FSPEC 81 01 02: FRN 1 and FRN 19 (I001/030).
    const Octets octets = hex("01 00 09 81 01 08 19 03 00");
    EXPECT_FALSE(decode_block(octets)->complete);
}

// Real CAT001 and CAT002 blocks of a radar station.
TEST(Cat001, RealBlocksDecodeComplete)
{
    QOR_REQUIRE_CAPTURE(path, "cat_001_002.pcap");
    const auto payloads = pcap_test::read_udp_payloads(path);
    ASSERT_EQ(payloads.size(), 1u);
    const std::vector<Octets> blocks = unwrap_blocks(payloads[0]);
    ASSERT_EQ(blocks.size(), 6u);
    size_t records = 0;
    for (const Octets &octets : blocks) {
        auto block = decode_block(octets);
        // The category octet is cast to int because a stream would print a uint8_t as a character.
        ASSERT_TRUE(block->complete) << int(octets[0]);
        records += block->record_count;
    }
    EXPECT_EQ(records, 8u); // 3 + 1 + 1 + 1 + 1 CAT001 records, one CAT002

    // The first record, by hand: F7 C6 | 19 C9 | A0 | 0E B2 | 76 7F 18 94 |
    // 08 AA 42 D8 | 03 34 | 05 C8 | 80 0D | 40 | 0E.
    auto block = decode_block(blocks[0]);
    const qor_datarecord_t &r = block->records[0];
    // F7 leaves out FRN 5 and C6 sets FRN 8, 9, 13 and 14, so ten items follow. The last one has
    // no summary of its own but still needs a size for the record to decode.
    EXPECT_EQ(summaries(r),
              (std::vector<std::string>{"SAC:025 SIC:201", "TYPE:TRACK DCT:SSR ANT1", "TRACK_NUM:3762",
                                        "RHO:237.0 THETA:34.6",        // 30335/128 NM, 6292*360/65536 deg
                                        "SPD:487.35 HDG:94.00",        // 2218 * 0.2197265625 kt, 17112 * 360/65536
                                        "MODE_3/A:1464", "MODE_C:0370", // 0x334 = 1464 octal, 1480/4
                                        "TTOD:256.101",                 // 32781/128 s
                                        "TYPE:SSR_CMB", "NOT_IMPLEMENTED"}));
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 37000.0);
    // The getter is not rounded: 30335/128 is 236.99, which the summary shows as 237.0.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_polarcoord(r).rho, 30335 / 128.0);
}

TEST(Cat001, EncoderWritesSacSicAndCode)
{
    const qor_sacsic_t sacsic = {true, 25, 3};
    qor_dataitem_mode3a_t code = {};
    code.valid = true;
    code.validated = true;
    code.code = 01234;
    // The items are handed over in reverse; the encoder has to put them in FRN order, as a decoder
    // assigns octets to items by that order alone.
    const Encoded e = encode_block(1, {{1070, &code}, {1010, &sacsic}}, 32);
    ASSERT_TRUE(e.block->complete);
    // FSPEC 82: FRN 1 and 7; 1234 octal = 0x29C.
    EXPECT_EQ(e.octets, hex("01 00 08 82 19 03 02 9C"));
}

} // namespace
