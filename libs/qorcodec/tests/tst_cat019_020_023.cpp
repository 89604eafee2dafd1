// Multilateration (CAT019, CAT020) and ADS-B ground station (CAT023)
// messages: item views, sizes and getters from octets worked out by hand,
// and the same blocks decoded by tshark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cat020.h"
#include "log_capture.h"
#include "qorcodec.h"
#include "tst_adsb_tshark.h"

using adsb_test::detail;
using adsb_test::Octets;
using adsb_test::size_of;
using adsb_test::summary;

namespace {

// The block points into octets: keep them alive as long as the block.
std::unique_ptr<qor_datablock_t> decode(const Octets &octets)
{
    // Pass a named Octets, never the result of hex() directly: a temporary would be gone after the
    // call and leave the items pointing at freed memory.
    auto block = std::make_unique<qor_datablock_t>();
    *block = qor_datablock_decode(octets.data(), octets.size(), QOR_UAP_STANDARD);
    return block;
}

qor_dataitem_t find(const qor_datarecord_t &record, uint32_t type)
{
    // Returns the first item of the type. If the record has none, the result is invalid, with a
    // null pointer and size 0, but keeps the type asked for. Callers that read the data directly
    // must know that the item is there.
    for (size_t i = 0; i < record.item_count; ++i)
        if (record.items[i].type == type)
            return record.items[i];
    return qor_dataitem_t{nullptr, 0, type, false};
}

// Reads a big-endian value at octet offset at. Nothing is checked: at + 1 has to lie inside the
// item, and an item that find() did not locate would be a null access.
uint32_t u16(const qor_dataitem_t &item, size_t at) { return uint32_t(item.data[at]) << 8 | item.data[at + 1]; }

// CAT019: FSPEC FF E0 sets FRN 1 to 10.
const char *const kBlock019 = "13 00 1E FF E0"
                              " 19 03"                   // 010
                              " 02"                      // 000 periodic status
                              " 54 60 40"                // 140 12:00:00.500
                              " 48"                      // 550 degraded, test target failure
                              " A5"                      // 551
                              " 02 01 40 02 7C"          // 552 two remote sensors
                              " C8"                      // 553 one octet
                              " 00 89 F4 9F FF F9 99 9A" // 600
                              " 00 64"                   // 610: 100 x 0.25 m
                              " 10";                     // 620: 16 m

// CAT020: two records. The first (FSPEC F5 AC: FRN 1-4, 6, 8, 10, 12, 13), the
// second (FSPEC 83 01 0D 80: FRN 1, 7, 19, 20, 22).
const char *const kBlock020 = "14 00 3A"
                              " F5 AC"
                              " 19 03"                   // 010
                              " 81 60"                   // 020 SSR; SPI, CHN 2
                              " 54 60 40"                // 140
                              " 00 89 F4 9F FF F9 99 9A" // 041 48.5 N 2.25 W
                              " 00 2A"                   // 161 track 42
                              " 0F C0"                   // 070 7700
                              " 04 D8"                   // 090 1240 quarters = FL 310
                              " 4C A1 F3"                // 220
                              " 80 04 20 F1 CB 38 20"    // 245 STI 2, ABC123
                              " 83 01 0D 80"
                              " 19 03"                     // 010
                              " C1 80"                     // 170 CNF TRE, GHO
                              " A0 00 10 00 20 00 30 00 05" // 500 DOP 16/32/48, SDH 5
                              " 02 80 01"                  // 400 two receiver octets
                              " 48 10";                    // 230 COM 2, STAT 2, B1A

// CAT023: a station status with GSSP 10 s, then a NOGO status.
const char *const kBlock023 = "17 00 10 D8 19 03 01 54 60 40 01 14 88 19 03 88";

} // namespace

// --- item views -----------------------------------------------------------------

TEST(MlatItems, Summaries)
{
    // Type and octets go to the shared helper, which decodes a single item without a block or an
    // FSPEC around it.
    struct Case {
        uint32_t type;
        const char *octets;
        const char *expected;
    };
    // Values read from the top bit. 48 as I019/550 has 01 in its top two bits, degraded. 81 60 as
    // I020/020 is SSR plus FX, then 0110 0000: SPI and the chain bit, shown as chain 2. 18 as
    // I020/170 has 11 in the CDM bits, which adds no word, so nothing follows the colon. In
    // I023/100 the TSV bit works in reverse: TSV is printed when the bit is clear, so 00 shows it
    // and 88 does not.
    const Case cases[] = {
        {19000, "01", "MSG_TYPE:CYCLE_START"},
        {19000, "03", "MSG_TYPE:EVENT_STATUS"},
        {19000, "04", "MSG_TYPE:UNDEFINED"},
        {19550, "48", "SYS_STAT:DEGRADED"},
        {19550, "00", "SYS_STAT:OPERATIVE"},
        {19550, "80", "SYS_STAT:NOGO"},
        {19550, "C0", "SYS_STAT:UNDIFINED"},
        {20020, "00", "MLAT_TYPE:CHN1"},
        {20020, "80", "MLAT_TYPE:SSR CHN1"},
        {20020, "81 60", "MLAT_TYPE:SSR SPI CHN2"},
        {20020, "FF 1E", "MLAT_TYPE:SSR MODE-S HF VDL4 UAT DME OTHER CHN1 GBS CRT SIM TST"},
        // A newer edition's third octet: located by its FX chain, the two
        // known octets still shown.
        {20020, "81 61 00", "MLAT_TYPE:SSR SPI CHN2"},
        {20170, "18", "TRACK_STATUS:"},
        {20170, "00", "TRACK_STATUS:CRUISING"},
        {20170, "C1 80", "TRACK_STATUS:INITATION LAST_REPORT CRUISING GHOST"},
        {20170, "2E", "TRACK_STATUS:COAST CLIMBING MANEUVRE SMOOTHED"}, // CST, CDM 1, MAH, STH
        {20170, "01 81 00", "TRACK_STATUS:CRUISING GHOST"},               // third octet
        {20230, "48 10", "STAT:AIRBORNE_ALERT"},
        {20230, "04 E0", "STAT:GROUND CAP:MODE-S CAP:ALT_25FT CAP:IDENT"},
        {20230, "1C 00", "STAT:UNKNOWN"},
        {20400, "02 80 01", "RECEIVERS:2"},
        {20400, "00", ""}, // no receiver octet: no summary
        {20400, "09 FF FF FF FF FF FF FF FF FF", "RECEIVERS:72"},
        {20500, "A0 00 10 00 20 00 30 00 05", "POS_ACCURACY:DOP SDH"},
        {20500, "00", "POS_ACCURACY:"},
        {20100, "00 00 00 00", "NOT_IMPLEMENTED"},
        {23000, "02", "RPT_TYPE:SERVICE_STATUS"},
        {23000, "04", "RPT_TYPE:UNDEFINED"},
        {23100, "00", "STS:GO TSV"},
        {23100, "88", "STS:NOGO"},
        {23100, "7E", "STS:GO ODP OXT MSC SPO RN"},
        {23100, "01 14", "STS:GO TSV GSSP:10S"}, // 0x14 >> 1
        {23100, "01 15 00", "STS:GO TSV GSSP:10S"}, // a third octet is not read
    };
    // The type and octets are added to the message because all cases share this one line.
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.expected) << c.type << " " << c.octets;
}

TEST(MlatItems, DetailRows)
{
    // present lists fragments that must occur somewhere in the HTML, absent those that must not.
    // The order of the rows is not checked.
    struct Case {
        uint32_t type;
        const char *octets;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Bit labels follow each item's own numbering: I020/020 counts from 0, so its first FX is
    // Bit[7], while I020/170 and I023/100 count from 1 and have it at Bit[8]. The absent texts
    // prove that an octet or subfield which is not there gets no rows: 18 has no extension, hence
    // no GHOST, and A0 leaves SDP out, hence no SDP_X. Note the escaped ampersands in the COM
    // text.
    const Case cases[] = {
        {19550,
         "48",
         {"<td>SYS_STATUS</td><td>DEGRADED</td>", "<td>OVERLOAD</td><td>0</td>", "<td>TEST_TARGET_FAILURE</td><td>1</td>"},
         {}},
        {20020, "00", {"<td>MLAT_TYPE</td><td></td>", "<td>Bit[7]</td><td>FX</td><td>0</td>"}, {"PROCESSING_CHAIN"}},
        {20020, "81 60", {"<td>MLAT_TYPE</td><td>SSR</td>", "<td>PROCESSING_CHAIN</td><td>2</td>", "<td>SPI</td><td>1</td>"}, {}},
        {20170, "C1 80", {"<td>Bit[9]</td><td>GHOST</td><td>1</td>", "<td>CDM/V_MANEUVER</td><td>CRUISING</td>"}, {}},
        {20170, "18", {"<td>CDM/V_MANEUVER</td><td>UNKNOWN</td>", "<td>Bit[8]</td><td>FX</td><td>0</td>"}, {"GHOST"}},
        {20230,
         "48 10",
         {"<td>COMM_CAPBILITY</td><td>COMM_A &amp; COMM_B &amp; UPLINK_ELM</td>", "<td>FLIGHT_STAT</td><td>AIRBORNE_ALERT</td>",
          "<td>B1A</td><td>1</td>", "<td>B1B</td><td>0000</td>"},
         {}},
        {20230, "E0 05", {"<td>COMM_CAPBILITY</td><td>UNDIFINED</td>", "<td>B1B</td><td>0101</td>"}, {}},
        // Receiver 1 is the lowest bit of the last octet.
        {20400,
         "02 80 01",
         {"<td>Octet[3]</td><td>Bit[7]</td><td>Receiver 1</td><td>Yes</td>",
          "<td>Octet[3]</td><td>Bit[6]</td><td>Receiver 2</td><td>No</td>",
          "<td>Octet[2]</td><td>Bit[0]</td><td>Receiver 16</td><td>Yes</td>"},
         {"Receiver 17"}},
        {20500,
         "A0 00 10 00 20 00 30 00 05",
         {"<td>Bit[0]</td><td>DOP</td><td>1</td>", "<td>Bit[1]</td><td>SDP</td><td>0</td>", "<h4>DOP</h4>",
          "<td>Octet[1-2]</td><td>DOP_X</td><td>16</td>", "<td>Octet[5-6]</td><td>DOP_XY</td><td>48</td>",
          "<h4>SDH</h4>", "<td>Octet[1-2]</td><td>SDH</td><td>5</td>"},
         {"SDP_X"}},
        {23100,
         "01 14",
         {"<td>Bit[5]</td><td>TSV</td><td>TIME_SOURCE_VALID</td><td>1</td>", "<td>Bit[8]</td><td>FX</td><td></td><td>1</td>",
          "<td>Bit[9-15]</td><td>GSSP</td><td>STATUS_REPORT_PERIOD</td><td>10</td>"},
         {}},
        {23100, "88", {"<td>NOGO</td><td>DATA_NOT_USED_OPERATIONALLY</td><td>1</td>", "<td>TSV</td><td>TIME_SOURCE_VALID</td><td>0</td>"}, {}},
        // Items longer than the two known octets: the last FX row says so.
        {23100, "01 15 00", {"<td>GSSP</td><td>STATUS_REPORT_PERIOD</td><td>10</td>", "<td>Bit[16]</td><td>FX</td><td></td><td>1</td>"}, {}},
        {20020, "81 61 00", {"<td>PROCESSING_CHAIN</td><td>2</td>", "<td>Bit[15]</td><td>FX</td><td>1</td>"}, {}},
        {20170, "01 81 00", {"<td>Bit[9]</td><td>GHOST</td><td>1</td>", "<td>Bit[16]</td><td>FX</td><td>1</td>"}, {}},
    };
    for (const Case &c : cases) {
        // Built once for each case and printed in full when a wanted fragment is not found.
        const std::string html = detail(c.type, c.octets);
        for (const std::string &text : c.present)
            EXPECT_NE(html.find(text), std::string::npos) << c.type << " " << c.octets << ": " << text << "\n" << html;
        for (const std::string &text : c.absent)
            EXPECT_EQ(html.find(text), std::string::npos) << c.type << " " << c.octets << ": " << text;
    }
    // A repetition count of 0 gives no output at all, not even an empty table.
    EXPECT_EQ(detail(20400, "00"), "");
}

TEST(MlatItems, ContributingReceiversBeyondTheValueCapacity)
{
    // Nine receiver octets: 72 receivers; the value holds the first 64, the
    // count covers all of them.
    const Octets data = hex("09 00 00 00 00 00 00 00 01 80");
    // The decoded value has its own flags and is limited in size, so it is tested apart from the
    // summary and the detail view.
    const cat020_contributing_receivers_t v =
        cat020_contributing_receivers_decode(qor_dataitem_decode(data.data(), data.size(), 20400));
    // The flags and counts mean nothing if decoding failed, so stop here in that case.
    ASSERT_TRUE(v.valid);
    EXPECT_EQ(v.receiver_count, 72u);
    EXPECT_EQ(v.set_count, 2u);
    // Receivers are counted from the end of the item, and index 0 is receiver 1. The last octet
    // holds receivers 1 to 8 and the one before it 9 to 16, so 80 and 01 at the end are two
    // neighbours, 8 and 9.
    EXPECT_TRUE(v.flags[7]);   // receiver 8: 0x80 of the last octet
    EXPECT_TRUE(v.flags[8]);   // receiver 9: 0x01 of the octet before
    EXPECT_FALSE(v.flags[0]);
    // The detail view goes beyond the 64 flags: it has to list receiver 72, the top bit of the
    // first receiver octet.
    EXPECT_NE(detail(20400, "09 00 00 00 00 00 00 00 01 80").find("Receiver 72"), std::string::npos);
}

TEST(MlatItems, Sizes)
{
    struct Case {
        uint32_t type;
        const char *octets;
        size_t size;
    };
    // A size of 0 means that the item does not fit into the octets given. I019/552 with REP 3
    // needs 1 + 3 * 2 = 7 octets and gets 3. In I020/500 the first octet selects the subfields: E0
    // takes all three, 1 + 6 + 6 + 2 = 15, while A0 takes DOP and SDH, 1 + 6 + 2 = 9, and fails
    // with 7. A repetition count of 0 is valid and leaves just the count octet.
    const Case cases[] = {
        {19552, "02 01 40 02 7C", 5}, // REP 2 x 2 octets
        {19552, "00", 1},
        {19552, "03 01 40", 0},
        {19553, "C9 C9 08", 3},
        {20500, "E0 00 01 00 02 00 03 00 04 00 05 00 06 00 07", 15},
        {20500, "A0 00 10 00 20 00 30 00", 0}, // SDH missing
        {20500, "01", 1},                      // the FX bit is not looked at
        {20400, "02 80 01", 3},
        {20055, "00", 1},
        {20100, "00 00 00 00", 4},
        {20998, "02 00", 2},
        {23100, "01 14", 2},
        {23100, "00", 1},
        {23100, "01 15 00", 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(size_of(c.type, c.octets), c.size) << c.type << " " << c.octets;
}

TEST(MlatItems, NamesAndUnknownItems)
{
    // Set up before the first lookup, because the test also checks which lookups stay silent.
    LogCapture log;
    EXPECT_STREQ(qor_dataitem_get_name(19552), "Remote Sensor Detailed Status");
    EXPECT_STREQ(qor_dataitem_get_name(20500), "Position Accuracy");
    EXPECT_STREQ(qor_dataitem_get_name(20100), "Unknown CAT020 Dataitem");
    EXPECT_STREQ(qor_dataitem_get_name(23100), "Ground Station Status");
    EXPECT_STREQ(cat019_get_item_name(19999), "Unknown CAT019 Dataitem");
    EXPECT_STREQ(cat020_get_item_name(20999), "Unknown CAT020 Dataitem");
    EXPECT_STREQ(cat023_get_item_name(23101), "Unknown CAT023 Dataitem");
    // Has to come before the next lookup, which does log. Up to here an unknown item just gets its
    // category's fallback text, also I020/100 through the general function.
    EXPECT_TRUE(log.all().empty());
    // 23101 is category 23, item 101. The general function does not pass it on to the category but
    // answers with its own text and logs it once.
    EXPECT_STREQ(qor_dataitem_get_name(23101), "UNKNOWN NAME");
    EXPECT_EQ(log.count("Unsupported dataitem I023/101"), 1u);

    // Records naming an item the codec has no size for do not decode:
    // CAT020 FRN 28 (SP), CAT023 FRN 3.
    const Octets r20 = hex("01 01 01 02 02 00");
    EXPECT_FALSE(qor_datarecord_decode(r20.data(), r20.size(), 20, QOR_UAP_STANDARD).valid);
    // 20 sets the third bit alone, FRN 3, and the record has to be rejected although an octet
    // follows it.
    const Octets r23 = hex("20 05");
    EXPECT_FALSE(qor_datarecord_decode(r23.data(), r23.size(), 23, QOR_UAP_STANDARD).valid);
}

// --- whole blocks --------------------------------------------------------------

TEST(MlatBlocks, Cat019)
{
    // The block length 0x1E is 30: 3 of header, 2 of FSPEC and 25 of items. An edit of one item in
    // the shared string needs a new length, and the tshark test below reads the same string.
    const Octets octets = hex(kBlock019);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 1u);
    const qor_datarecord_t &r = block->records[0];
    // One item for each FSPEC bit. With all ten found, the lookups below cannot hit the invalid
    // item of find().
    EXPECT_EQ(r.item_count, 10u);
    // One count octet and two sensors of two octets each.
    EXPECT_EQ(find(r, 19552).size, 5u);
    // u16() returns the raw count; the 0.25 m unit is not applied.
    EXPECT_EQ(u16(find(r, 19610), 0), 100u);
    char buf[64];
    // The summary function returns the buffer it was given, so the buffer can be reused as soon as
    // the comparison is done.
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(r, 19000)), "MSG_TYPE:PERIODIC_STATUS");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(r, 19550)), "SYS_STAT:DEGRADED");
    // No getters for CAT019.
    EXPECT_FALSE(qor_datarecord_get_sacsic(r).valid);
    EXPECT_FALSE(qor_datarecord_get_msgtype(r).valid);
}

TEST(MlatBlocks, Cat020)
{
    // Both records share the block length 0x3A = 58: 3 of header, 33 for the first record and 22
    // for the second. A wrong item size in the first record would also spoil the second one.
    const Octets octets = hex(kBlock020);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 2u);
    const qor_datarecord_t &a = block->records[0];
    char buf[128];
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(a, 20020)), "MLAT_TYPE:SSR SPI CHN2");
    EXPECT_EQ(qor_datarecord_get_msgtype(a).type, 6u);
    EXPECT_EQ(qor_datarecord_get_tracknum(a).number, 42u);
    EXPECT_EQ(qor_datarecord_get_squawk(a).code, 07700u);
    // 0x04D8 is 1240 quarter levels, and 1240 * 25 ft = 31000 ft.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(a).altitude, 31000.0);
    // Eight characters of 6 bits follow the STI octet. The last two are spaces (20 hex), which the
    // getter has to drop.
    EXPECT_STREQ(qor_datarecord_get_callsign(a).text, "ABC123");
    EXPECT_EQ(qor_datarecord_get_icaoaddr(a).address, 0x4CA1F3u);
    const qor_timeofday_t tod = qor_datarecord_get_timeofday(a);
    // Compared in milliseconds so that a single check covers all four fields: 12 h is 43200000 ms,
    // plus 500.
    EXPECT_EQ(tod.hour * 3600000 + tod.minute * 60000 + tod.second * 1000 + tod.millisecond, 43200500u);
    const qor_coordinate_t c = qor_datarecord_get_coordinate(a);
    // The position is stored in steps of 180/2^25 degrees and neither angle is an exact multiple,
    // so one step is allowed as the difference.
    EXPECT_NEAR(c.latitude, 48.5, 180.0 / (1 << 25));
    EXPECT_NEAR(c.longitude, -2.25, 180.0 / (1 << 25));
    EXPECT_EQ(qor_datarecord_get_sacsic(a).sac, 25u);

    const qor_datarecord_t &b = block->records[1];
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(b, 20170)),
                 "TRACK_STATUS:INITATION LAST_REPORT CRUISING GHOST");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(b, 20500)), "POS_ACCURACY:DOP SDH");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(b, 20400)), "RECEIVERS:2");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(b, 20230)), "STAT:AIRBORNE_ALERT");
    // The first record has a track number and a position, the second has not. This would catch a
    // getter that looks outside the record it is given.
    EXPECT_FALSE(qor_datarecord_get_tracknum(b).valid);
    EXPECT_FALSE(qor_datarecord_get_coordinate(b).valid);
    // 48 10 is 010 010 00 and 0001 0000: COM 2, STAT 2 and the B1A bit.
    const cat020_comms_acas_t acas = cat020_comms_acas_decode(find(b, 20230));
    EXPECT_EQ(acas.com, 2u);
    EXPECT_TRUE(acas.b1a);
}

TEST(MlatBlocks, Cat023)
{
    // The second record starts at the first 88, an FSPEC for FRN 1 and 5. The last 88 is its
    // status octet, with the NOGO and TSV bits set.
    const Octets octets = hex(kBlock023);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 2u);
    char buf[64];
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(block->records[0], 23000)), "RPT_TYPE:STATION_STATUS");
    // 01 14: the first octet holds just FX, so the station is operating with a valid time. The
    // period is in the upper seven bits of the second octet, 0x14 >> 1 = 10.
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(block->records[0], 23100)), "STS:GO TSV GSSP:10S");
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(block->records[0], 23070)), "TOD:12:00:00.500");
    // Its status has one octet, so no period may appear, neither a default nor one left from the
    // first record.
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, find(block->records[1], 23100)), "STS:NOGO");
    EXPECT_FALSE(qor_datarecord_get_sacsic(block->records[0]).valid); // no getters
}

// --- tshark agrees on the same blocks ------------------------------------------

namespace {

using Row = std::map<std::string, std::string>;

// Compares one tshark field as a number. With a tolerance of 0 the values have to be equal. The
// raw text goes into the message, which gtest evaluates just when the check fails. It suits fields
// with a single value; lists joined by commas are compared as text in the tests.
void expect_near(const Row &row, const std::string &field, double expected, double tolerance)
{
    EXPECT_NEAR(adsb_test::number(row, field), expected, tolerance) << field << " = '" << row.at(field) << "'";
}

} // namespace

TEST(MlatTshark, Cat019)
{
    // tshark is an outside program, so without it the test is skipped and does not fail.
    if (!adsb_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const Octets octets = hex(kBlock019);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    const std::string p = "asterix.019_";
    // One packet goes in, so one row must come back, with its values keyed by field name.
    const auto rows = adsb_test::tshark_fields(
        {octets}, {p + "010_SAC", p + "000_VALUE", p + "140_VALUE", p + "550_NOGO", p + "550_OVL", p + "550_TTF",
                   p + "552_RSI", p + "552_RSO", p + "610_VALUE", p + "620_VALUE"});
    ASSERT_EQ(rows.size(), 1u);
    const Row &t = rows[0];
    expect_near(t, p + "010_SAC", 25, 0);
    // Here the expected value comes from the codec and not from a literal, so the two decoders are
    // compared with each other. The literals in the other checks keep both from being wrong in the
    // same way.
    expect_near(t, p + "000_VALUE", qor_dataitem_message_type_decode(find(r, 19000)).value, 0);
    expect_near(t, p + "140_VALUE", qor_dataitem_time_of_day_decode(find(r, 19140)).raw / 128.0, 1e-9);
    // tshark's NOGO field is the whole two-bit state, not a flag: 0x48 >> 6 is 1, degraded.
    expect_near(t, p + "550_NOGO", find(r, 19550).data[0] >> 6, 0);
    expect_near(t, p + "550_OVL", 0, 0);
    // 48 is 01 0 0 1 000: overload is clear and the test target failure bit is set.
    expect_near(t, p + "550_TTF", 1, 0);
    // Two remote sensors, then the items after them where we found them.
    EXPECT_EQ(t.at(p + "552_RSI"), "0x01,0x02");
    // A repeated item gives one value for each repetition, joined by a comma.
    EXPECT_EQ(t.at(p + "552_RSO"), "0,1");
    // tshark applies the unit, our raw count does not: 100 * 0.25 = 25 m.
    expect_near(t, p + "610_VALUE", u16(find(r, 19610), 0) * 0.25, 1e-9);
    expect_near(t, p + "620_VALUE", find(r, 19620).data[0], 1e-9);
}

TEST(MlatTshark, Cat020)
{
    if (!adsb_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const Octets octets = hex(kBlock020);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    // Two records, but tshark puts both into one row. An item that occurs in just one of them
    // still gives a single number, whichever record it is from.
    const qor_datarecord_t &a = block->records[0];
    const qor_datarecord_t &b = block->records[1];
    const std::string p = "asterix.020_";
    std::vector<std::string> fields = {p + "010_SAC",  p + "020_SSR",   p + "020_SPI",  p + "020_CHN",
                                       p + "140_VALUE", p + "041_LAT",  p + "041_LON",  p + "161_TRN",
                                       p + "070_MODE3A", p + "090_FL",  p + "220_VALUE", p + "245_STI",
                                       p + "245_CHR",  p + "170_CNF",   p + "170_TRE",  p + "170_CDM",
                                       p + "170_GHO",  p + "500_DOP_X", p + "500_DOP_Y", p + "500_SDH_VALUE",
                                       p + "230_COM",  p + "230_STAT",  p + "230_B1A",  p + "230_B1B"};
    // tshark has one field for each bit position of a receiver octet, so the eight names are
    // generated.
    for (int bit = 1; bit <= 8; ++bit)
        fields.push_back(p + "400_BIT" + std::to_string(bit));
    const auto rows = adsb_test::tshark_fields({octets}, fields);
    ASSERT_EQ(rows.size(), 1u);
    const Row &t = rows[0]; // the two records' values joined by ','
    EXPECT_EQ(t.at(p + "010_SAC"), "0x19,0x19");

    // The SSR and SPI flags and the chain come from one decoded value of the first record.
    const cat020_target_report_descriptor_t trd = cat020_target_report_descriptor_decode(find(a, 20020));
    expect_near(t, p + "020_SSR", trd.ssr, 0);
    expect_near(t, p + "020_SPI", trd.spi, 0);
    // The codec numbers the chains 1 and 2, while tshark shows the bit as 0 or 1: 2 - 1 = 1.
    expect_near(t, p + "020_CHN", trd.chn - 1, 0);
    expect_near(t, p + "140_VALUE", qor_dataitem_time_of_day_decode(find(a, 20140)).raw / 128.0, 1e-9);
    const qor_coordinate_t c = qor_datarecord_get_coordinate(a);
    expect_near(t, p + "041_LAT", c.latitude, 1e-9);
    expect_near(t, p + "041_LON", c.longitude, 1e-9);
    expect_near(t, p + "161_TRN", qor_datarecord_get_tracknum(a).number, 0);
    expect_near(t, p + "070_MODE3A", qor_datarecord_get_squawk(a).code, 0);
    // The getter answers in feet and tshark in flight levels: 31000 / 100 = 310.
    expect_near(t, p + "090_FL", qor_datarecord_get_flightlevel(a).altitude / 100.0, 1e-9);
    expect_near(t, p + "220_VALUE", qor_datarecord_get_icaoaddr(a).address, 0);
    expect_near(t, p + "245_STI", 2, 0);
    // Just the six visible characters are compared, since how tshark shows the two padding spaces
    // does not matter here.
    EXPECT_EQ(t.at(p + "245_CHR").substr(0, 6), "ABC123");

    // Taken from the octets C1 80: 1 1 0 00 0 0 1 sets CNF, TRE and FX with CDM 0, and the top bit
    // of 80 is GHO.
    expect_near(t, p + "170_CNF", 1, 0);
    expect_near(t, p + "170_TRE", 1, 0);
    expect_near(t, p + "170_CDM", 0, 0);
    expect_near(t, p + "170_GHO", 1, 0);
    // Raw values in their public units: DOP 0.25, SDH 0.5 m per LSB.
    const cat020_position_accuracy_t acc = cat020_position_accuracy_decode(find(b, 20500));
    // Without a valid value the products below would compare nothing of meaning.
    ASSERT_TRUE(acc.valid);
    // The decoded struct keeps the raw counts: 16 * 0.25 = 4 for DOP X, 32 * 0.25 = 8 for DOP Y
    // and 5 * 0.5 = 2.5 m for SDH.
    expect_near(t, p + "500_DOP_X", acc.dop_x * 0.25, 1e-9);
    expect_near(t, p + "500_DOP_Y", acc.dop_y * 0.25, 1e-9);
    expect_near(t, p + "500_SDH_VALUE", acc.sdh * 0.5, 1e-9);
    const cat020_comms_acas_t acas = cat020_comms_acas_decode(find(b, 20230));
    expect_near(t, p + "230_COM", acas.com, 0);
    expect_near(t, p + "230_STAT", acas.stat, 0);
    expect_near(t, p + "230_B1A", acas.b1a, 0);
    expect_near(t, p + "230_B1B", acas.b1b, 0);
    // The same number of contributing receivers.
    int set = 0;
    // Each field holds one digit for each receiver octet, such as 1,0. Counting the ones over all
    // eight fields gives the set bits of 80 01, which is 2, without relying on how tshark orders
    // the receivers.
    for (int bit = 1; bit <= 8; ++bit)
        for (char ch : t.at(p + "400_BIT" + std::to_string(bit)))
            set += ch == '1';
    // The cast keeps the comparison between unsigned types; the count cannot be negative.
    EXPECT_EQ(uint32_t(set), cat020_contributing_receivers_decode(find(b, 20400)).set_count);
}

TEST(MlatTshark, Cat023)
{
    if (!adsb_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const Octets octets = hex(kBlock023);
    auto block = decode(octets);
    ASSERT_TRUE(block->complete);
    const std::string p = "asterix.023_V1_2_";
    // CAT023 field names carry the edition, so the preference in the last argument has to select
    // the edition that the prefix names. Otherwise the fields asked for would not be filled.
    const auto rows = adsb_test::tshark_fields(
        {octets}, {p + "010_SAC", p + "000_VALUE", p + "070_VALUE", p + "100_NOGO", p + "100_TSV", p + "100_GSSP"},
        "asterix.i023_version:Version 1.2");
    ASSERT_EQ(rows.size(), 1u);
    const Row &t = rows[0];
    EXPECT_EQ(t.at(p + "010_SAC"), "0x19,0x19");
    // Just the first record has a report type and a time, so both fields hold one number and no
    // list.
    expect_near(t, p + "000_VALUE", 1, 0);
    expect_near(t, p + "070_VALUE", 43200.5, 1e-9);
    // One value for each record, in block order: operating first, then NOGO.
    EXPECT_EQ(t.at(p + "100_NOGO"), "0,1");
    EXPECT_EQ(t.at(p + "100_TSV"), "0,1"); // our TSV "valid" is the bit clear
    // The period is in the optional second status octet, which the second record does not have.
    expect_near(t, p + "100_GSSP", 10, 1e-9);
}
