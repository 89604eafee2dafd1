// Category 021 in its three editions and the vendor variant: item views,
// encoders, whole blocks built by hand from the public item layouts, the
// encoding round trip, and tshark as the outside decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cat021.h"
#include "log_capture.h"
#include "qorcodec.h"
#include "shared_items.h"
#include "tst_adsb_tshark.h"

using adsb_test::detail;
using adsb_test::Octets;
using adsb_test::size_of;
using adsb_test::summary;

namespace {

// Only these two members are compared, so two profiles count as equal when both the item lookup
// and the highest FRN match.
bool same_uap(const qor_uap_t &a, const qor_uap_t &b) { return a.item_type == b.item_type && a.max_frn == b.max_frn; }

// Blocks are large (256 records): keep them off the stack.
std::unique_ptr<qor_datablock_t> smart(const Octets &octets)
{
    // The block is assigned straight into heap storage. Items carry raw data pointers, so callers
    // keep their octets in a named variable that outlives the block instead of passing a
    // temporary.
    auto block = std::make_unique<qor_datablock_t>();
    *block = qor_datablock_smart_decode(octets.data(), octets.size());
    return block;
}

// A CAT021 block that only edition 0.26 frames: FRN 27 (I021/070, 2 octets)
// and FRN 28 (signal amplitude, 1 octet). Edition 2.1 reads FRN 28 as
// I021/077 (3 octets), the vendor variant FRN 27 as an 8-octet position, and
// edition 0.23 has no FRN 27. Smart decoding it makes the standard profile
// the one tried first next time, so each test starts from the same state.
void reset_smart_decoding()
{
    // 15 is category 21 and 00 0A the length of 10 octets. The FSPEC 01 01 01 06 sets only
    // extension bits in its first three octets; 06 in the fourth, which covers FRN 22 to 28, sets
    // 27 and 28. That leaves 0F C0 for FRN 27 and 05 for FRN 28: 3 + 4 + 3 = 10.
    const Octets primer = hex("15 00 0A 01 01 01 06 0F C0 05");
    auto block = smart(primer);
    // A failed ASSERT leaves only this function, not the test that called it; the failure is still
    // recorded. ASSERT also needs a void function, which is why this helper returns nothing.
    ASSERT_TRUE(block->complete);
    ASSERT_TRUE(same_uap(block->uap, QOR_UAP_STANDARD));
}

// The types keep the order in which the record stores its items, so comparing the result with a
// list checks order as well as presence.
std::vector<uint32_t> types_of(const qor_datarecord_t &record)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < record.item_count; ++i)
        out.push_back(record.items[i].type);
    return out;
}

// Takes the first item of the given type. A missing item yields a marker text rather than an empty
// string, so a failed comparison tells an absent item from one with an empty summary.
std::string item_summary(const qor_datarecord_t &record, uint32_t type)
{
    for (size_t i = 0; i < record.item_count; ++i)
        if (record.items[i].type == type) {
            // The summary is written into this local buffer and copied into the returned
            // std::string before the buffer goes out of scope.
            char buf[256];
            return qor_dataitem_get_summary(buf, sizeof buf, record.items[i]);
        }
    return "<absent>";
}

// Returns the first match. Without one, the result has null data, size 0 and valid false, so
// callers test valid, or expect a nonzero size, before they rely on the octets.
qor_dataitem_t find(const qor_datarecord_t &record, uint32_t type)
{
    for (size_t i = 0; i < record.item_count; ++i)
        if (record.items[i].type == type)
            return record.items[i];
    return qor_dataitem_t{nullptr, 0, type, false};
}

// 48.5 N, 2.25 W in the three position layouts (degrees / 180 x 2^n,
// truncated toward zero, two's complement).
const char *const kPos6 = "22 7D 27 FE 66 67";                  // 2^23
// 48.5 / 180 x 2^25 = 9041055.3, kept as 0x0089F49F. -2.25 / 180 x 2^25 = -419430.4; truncation
// toward zero gives -419430 = 0xFFF9999A, where rounding down would end in 99.
const char *const kPos8 = "00 89 F4 9F FF F9 99 9A";            // 2^25
// Same rule at the finest scale: -0.0125 x 2^30 = -13421772.8 becomes -13421772 = 0xFF333334.
const char *const kPosHires = "11 3E 93 E9 FF 33 33 34";        // 2^30

} // namespace

// --- item views ---------------------------------------------------------------

struct SummaryCase {
    // Category times 1000 plus item number: 21145 is I021/145. Some older layouts of an item have
    // a number of their own, such as 21907 for the earlier I021/165, because the type alone
    // selects how the octets are read.
    uint32_t type;
    const char *octets;
    const char *expected;
};

// Each row pairs a type with its octets and the full expected text. Rows with the same octets
// under different types matter most: 7F FF is -6.25 ft/min as 21155, whose top bit is a flag, but
// 204793.75 ft/min as 21908, which uses all 16 bits.
TEST(Cat021Items, Summaries)
{
    // The subfield counts read as present/known. 21220 with primary 90 has bits 0x80 and 0x10 set,
    // so 2 of its 4 known subfields; 21295 with 81 01 80 has FRN 1 and FRN 15, so 2 of 21.
    const SummaryCase cases[] = {
        {21020, "10", "EMITTER:PARACHUTIST"},
        {21020, "03", "UNKNOWN_EMITTER:03"},
        {21020, "15", "EMITTER:SURF_SVC_VEHICLE"},
        {21032, "80", "TOD_ACCU:0.50S"},  // 128 / 256 s
        {21095, "07", "VA:7"},
        {21132, "B0", "MAM:-80"},         // signed octet
        {21140, "00 A0", "ALTITUDE:1000.00FT"}, // 160 x 6.25 ft
        {21140, "FF FF", "ALTITUDE:-6.25FT"},
        {21145, "05 78", "LEVEL:350.00FL"}, // 1400 quarters
        {21145, "FF FF", "LEVEL:-0.25FL"},
        {21146, "9F FF", "SELECTED_ALTITUDE:-0.25FL"}, // SAS 1, source 0, 13-bit -1
        {21146, "E1 18", "SELECTED_ALTITUDE:70.00FL"}, // 0x118 = 280 quarters
        {21151, "01 C2", "TAS:450KT"},
        {21151, "81 C2", "TAS:450KT RE"}, // edition 2.1 range-exceeded bit
        // Edition 2.1 rates: RE bit, then 15-bit two's complement.
        {21155, "7F FF", "VR:-6.25FT/M"},
        {21155, "80 40", "VR:400.00FT/M RE"},
        {21157, "7F F0", "VR:-100.00FT/M"},
        // The older 16-bit rates keep their own types.
        {21908, "FF FF", "VR:-6.25FT/M"},
        {21908, "7F FF", "VR:204793.75FT/M"},
        {21909, "FF F0", "VR:-100.00FT/M"},
        // 1137 x 0.2197265625 kt, 0x4000 x 360 / 65536 deg
        {21160, "04 71 40 00", "SPD:249.83KT ANGLE:90.00DEG"},
        {21160, "84 71 40 00", "SPD:249.83KT ANGLE:90.00DEG RE"},
        // Edition 2.1 target status: PS in bits 5-3.
        {21200, "00", "EMG:NONE"},
        {21200, "04", "EMG:GENERAL"},
        {21200, "08", "EMG:MEDICAL"},
        {21200, "18", "EMG:DOWNED"},
        {21200, "83", "EMG:NONE"}, // ICF and SS=3, no emergency
        // Older target status: the whole octet.
        {21910, "03", "EMG:MINI_FUEL"},
        {21910, "04", "EMG:NO_COMM"},
        {21910, "06", "EMG:UNDEFINED"},
        {21230, "FF 9C", "RA:-1.00DEG"}, // -100 x 0.01
        {21903, "00 00", "TARGET:NORMAL"},
        {21903, "42 00", "TARGET:GBS SPI"},
        {21903, "F0 00", "TARGET:GBS SIM TST"},
        {21903, "04 28", "TARGET:NORMAL"}, // SAA is not shown
        {21904, "B0", "SIGNAL_AMP:176"},
        {21905, "60 07", "FOM:PA=7"},
        {21906, "00", "LINK: NONE"},
        {21906, "1F", "LINK: CDTI MODE_S UAT VDL4 OTHER"},
        {21906, "0A", "LINK: MODE_S VDL4"},
        {21071, "54 60 40", "TOD:12:00:00.500"}, // edition 2.1 times of day
        {21077, "54 60 40", "TOD:12:00:00.500"},
        {21220, "90 00 0A 05", "SUBFIELDS:02/04"},
        // Three primary octets: 21 FRNs, all of known size.
        {21295, "81 01 80 0A 14", "SUBFIELDS:02/21"},
        // No summary: the record view's text stays.
        {21074, "40 00 00 00", "NOT_IMPLEMENTED"},
    };
    // EXPECT lets the loop go on after a mismatch, so the type and octets are printed to show
    // which row failed.
    for (const SummaryCase &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.expected) << c.type << " " << c.octets;
}

// The per-item views are called directly here, with items built by hand, because a view must check
// type, size and validity itself before it reads any data. A refusal is seen as an empty string.
TEST(Cat021Items, ViewsRefuseItemsOfOtherTypeOrSize)
{
    // Three octets are really there, so the item below that claims size 3 stays inside the buffer
    // and is refused for its size alone.
    const Octets data = hex("05 78 00");
    // Starts non-empty, so the empty string after the first call shows that the view itself
    // cleared the buffer.
    char buf[64] = "x";
    cat021_145_get_summary(buf, sizeof buf, qor_dataitem_t{data.data(), 3, 21145, true});
    EXPECT_STREQ(buf, "");
    // Right size, wrong type: 21140 is also two octets, but counts 6.25 ft steps instead of
    // quarter flight levels.
    cat021_145_get_summary(buf, sizeof buf, qor_dataitem_t{data.data(), 2, 21140, true});
    EXPECT_STREQ(buf, "");
    // Type and size fit; only the valid flag is false, and that must be enough to refuse.
    cat021_903_get_detail_html(buf, sizeof buf, qor_dataitem_t{data.data(), 2, 21903, false});
    EXPECT_STREQ(buf, "");
    // The older 16-bit rate must not pass through the 15-bit view, which would take its sign bit
    // for the range-exceeded flag.
    cat021_155_get_summary(buf, sizeof buf, qor_dataitem_t{data.data(), 2, 21908, true});
    EXPECT_STREQ(buf, "");
}

// Rows are looked up as substrings of the generated HTML, so the test pins names, values and bit
// ranges but neither the order of rows nor the markup around them.
TEST(Cat021Items, DetailRows)
{
    struct Case {
        uint32_t type;
        const char *octets;
        std::vector<std::string> rows;
    };
    // Several rows show one raw count in two units. 1400 quarters are FL 350, or 35000 ft x 0.3048
    // = 10668.00 m. For 21903, the second octet 28 is 001 01 000 in bits: address type 1, altitude
    // capability 1. For 21905, 60 is 01 10 00 00: status fields 1, 2 and 0.
    const Case cases[] = {
        {21020, "01", {"<td>1</td><td>Light aircraft &lt;= 7000 kg</td>"}},
        {21032, "80", {"<td>TOD_ACCURACY LSB=1/256S</td><td>128</td>", "<td>TOD_ACCURACY LSB=S</td><td>0.50</td>"}},
        {21140, "00 A0", {"<td>GEO_ALTITUDE LSB=6.25FT</td><td>160</td>", "<td>GEO_ALTITUDE LSB=M</td><td>304.80</td>"}},
        {21145, "05 78", {"<td>FLIGHT_LEVEL LSB=0.25FL</td><td>1400</td>", "<td>FLIGHT_LEVEL LSB=M</td><td>10668.00</td>"}},
        {21146,
         "9F FF",
         {"<td>Bit[0]</td><td>SOURCE_INFO_PROVIDED</td><td>1</td>", "<td>SOURCE_TYPE</td><td>UNKNOWN</td>",
          "<td>Bit[3-15]</td><td>FLIGHT_LEVEL LSB=0.25FL</td><td>-1</td>"}},
        {21146, "C1 18", {"<td>SOURCE_TYPE</td><td>FCU/MSP_SELECTED</td>"}},
        // 450 kt = 231.50 m/s = 833.40 km/h
        {21151, "01 C2", {"<td>TRUE_AIR_SPEED LSB=M/S</td><td>231.50</td>", "<td>TRUE_AIR_SPEED LSB=KM/H</td><td>833.40</td>"}},
        {21155, "80 40", {"<td>Bit[0]</td><td>RANGE_EXCEEDED</td><td>1</td>", "<td>VERTICAL_RATE LSB=6.25FT/M</td><td>64</td>"}},
        // 1137 x 0.113037109375 m/s and x 0.40693359375 km/h
        {21160,
         "04 71 40 00",
         {"<td>GROUND_SPEED LSB=KNOTS</td><td>249.83</td>", "<td>GROUND_SPEED LSB=M/S</td><td>128.52</td>",
          "<td>GROUND_SPEED LSB=KM/H</td><td>462.68</td>", "<td>Bit[16-31]</td><td>TRACK_ANGLE LSB=DEG</td><td>90.00</td>"}},
        {21903,
         "04 28",
         {"<td>SAA</td><td>SELECTED_ALTITUDE_CAPABILITY</td><td>1</td>", "<td>ADDRESS_TYPE</td><td>24-BIT_ICAO_ADDRESS</td>",
          "<td>ALTITUDE_REPORT_CAPABILITY</td><td>25FT</td>", "<td>GBS</td><td>FIXED_TRANSPONDER_REPORT</td><td>0</td>"}},
        {21903, "42 00", {"<td>NON_UNIQUE_ADDRESS</td>", "<td>ALTITUDE_REPORT_CAPABILITY</td><td>UNKNOWN</td>"}},
        {21905,
         "60 07",
         {"<td>ACAS_STATUS</td><td>NOT_OPERATIONAL</td>", "<td>MULTIPLE_NAVI_AIDS_STATUS</td><td>OPERATIONAL</td>",
          "<td>DIFFERENTIAL_CORRECTION_STATUS</td><td>UNKNOWN</td>", "<td>POSITION_ACCURACY</td><td>7</td>"}},
        {21906, "0A", {"<td>MDS</td><td>MODE_S</td><td>1</td>", "<td>UAT</td><td>UAT</td><td>0</td>", "<td>VDL</td><td>VDL_MODE_4</td><td>1</td>"}},
    };
    for (const Case &c : cases) {
        // Rendered once per case and searched for each row; the whole HTML goes into the failure
        // message, since a missing substring alone says little.
        const std::string html = detail(c.type, c.octets);
        for (const std::string &row : c.rows)
            EXPECT_NE(html.find(row), std::string::npos) << c.type << " " << c.octets << ": " << row << "\n" << html;
    }
    // The older forms' range-exceeded row appears only when the bit is set.
    EXPECT_EQ(detail(21160, "04 71 40 00").find("RANGE_EXCEEDED"), std::string::npos);
}

// Sizes are worked out from the octets alone. Framing depends on them: one wrong size shifts each
// item that follows in the record.
TEST(Cat021Items, Sizes)
{
    struct Case {
        uint32_t type;
        const char *octets;
        size_t size;
    };
    // Size 0 means that the item cannot be framed from the octets given. Octets after the item's
    // end are ignored, so 21907 with 00 FF is 1: the clear low bit of the first octet ends it.
    // Repetitive items take a count first, as in 21250: 1 + 1 x 8 = 9. For 21998 and 21999 the
    // length octet counts itself.
    const Case cases[] = {
        {21271, "00", 1},
        {21271, "01 FF", 2},
        {21271, "01", 0}, // extension announced, not there
        {21090, "01 01 01 00", 4},
        {21040, "01 01 00", 3},
        {21165, "00 10", 2},     // edition 2.1 track angle rate, bit 0x01 clear
        {21907, "01 00 FF", 2},  // the older rate of turn is FX-extended
        {21907, "00 FF", 1},
        {21071, "54 60 40", 3},
        {21074, "40 00 00 00", 4},
        {21076, "40 00 00 00", 4},
        {21152, "40 00", 2},
        {21260, "E2 00 00 00 00 00 00", 7},
        {21998, "03 AA BB", 3},
        {21999, "02 00", 2},
        {21250, "01 20 04 20 F1 CB 38 20 20", 9},
        {21220, "90 00 0A 05", 4},            // 1 + WS 2 + TRB 1
        {21220, "F0 00 0A 01 00 00 10 05", 8}, // all four
        {21295, "81 01 80 0A 14", 5},         // 3 + AOS + GVR
        {21110, "80 00", 2},                  // TIS only
        {21110, "40 01 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF", 17}, // TID, REP 1
        {21110, "40 02 11", 0},               // TID announces 2 x 15 octets
    };
    for (const Case &c : cases)
        EXPECT_EQ(size_of(c.type, c.octets), c.size) << c.type << " " << c.octets;
}

TEST(Cat021Items, NamesAndTheirWarnings)
{
    // Capture has to begin before the first lookup, because the test also asserts that known names
    // log nothing.
    LogCapture log;
    EXPECT_STREQ(qor_dataitem_get_name(21145), "Flight Level");
    EXPECT_STREQ(qor_dataitem_get_name(21902), "Position in WGS84 Coordinates (Version 0.24 ~ 0.26)");
    EXPECT_STREQ(qor_dataitem_get_name(21903), "Target Report Descriptor (Prior Version 0.26)");
    EXPECT_STREQ(qor_dataitem_get_name(21908), "Barometric Vertical Rate");
    EXPECT_STREQ(qor_dataitem_get_name(21074), "Time of Message Reception of Position-High Precision");
    EXPECT_STREQ(qor_dataitem_get_name(21999), "Special Purpose Field");
    EXPECT_TRUE(log.all().empty());

    // An unknown type still gets a printable name instead of null, plus one warning. The general
    // lookup and the category's own lookup are both tried and must behave alike; the two log lines
    // are then checked in call order.
    EXPECT_STREQ(qor_dataitem_get_name(21008), "Unknown CAT021 Dataitem");
    EXPECT_STREQ(cat021_get_item_name(21220), "Unknown CAT021 Dataitem");
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_WARNING, "Unknown dataitem name: I021/008."));
    EXPECT_EQ(log.all()[1], LogCapture::Line(QOR_LOG_WARNING, "Unknown dataitem name: I021/220."));
    // Types that stand for older layouts are printed with the item number of the standard, so
    // internal numbers such as 21907 do not show in the text.
    EXPECT_STREQ(qor_dataitem_type_to_str(21907), "I021/165");
    EXPECT_STREQ(qor_dataitem_type_to_str(21910), "I021/200");
}

// Asking for the size must stay silent, since it may be tried under profiles that do not match;
// the warnings about unknown subfields belong to decoding and display.
TEST(Cat021Items, TrajectoryIntentLogsUnknownSubfieldsWhenDecoded)
{
    LogCapture log;
    const Octets data = hex("80 00");
    // 80 is a primary octet with only the first subfield present and no extension; 00 is that
    // subfield's single octet. Together they make the size 2.
    EXPECT_EQ(qor_dataitem_get_size(data.data(), data.size(), 21110), 2u);
    EXPECT_TRUE(log.all().empty());
    char buf[64];
    // TIS is present; TID (repetitive) has no octets left to be sized on.
    EXPECT_STREQ(qor_dataitem_get_summary(buf, sizeof buf, qor_dataitem_decode(data.data(), 2, 21110)),
                 "SUBFIELDS:01/01");
    // One octet of primary subfield names FRNs 1 to 7; 3 to 7 are unknown.
    for (uint32_t code = 21110003; code <= 21110007; ++code)
        EXPECT_EQ(log.count("Unsupported Subfield type " + std::to_string(code)), 1u) << code;
}

// --- encoders -----------------------------------------------------------------

namespace {

// Keeps the verdict and the buffer side by side, so a test can check that a refused value wrote
// nothing as well as that it was refused.
struct Encoded {
    bool valid;
    std::string octets; // what the buffer holds afterwards (4 octets, 0xAA before)
};

// The value is passed as a bare address next to its type number, so the caller must pair each type
// with the struct that its encoder reads; the compiler cannot check this.
template <typename T>
Encoded encode(uint32_t type, const T &value, size_t len = 4)
{
    // 0xAA marks octets that were not written. A two-octet item must leave the last two as AA, and
    // a refused one all four.
    uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const qor_dataitem_t item = qor_dataitem_encode(buf, len, qor_dataitem_value_t{type, &value});
    // The whole buffer is dumped whatever len was, so octets written beyond the announced length
    // would show up too.
    return {item.valid, hex_of(buf, 4)};
}

// The argument is the raw count in quarters of a flight level: 1400 is FL 350.
qor_dataitem_flight_level_t level(int32_t quarters) { return {true, true, false, quarters}; }
// The octets are computed from the knots and degrees; the second member is left at 0 and has no
// effect on the expected results.
qor_dataitem_ground_vector_t vector(double knots, double degrees) { return {true, 0, knots, degrees}; }

} // namespace

TEST(Cat021Encoders, FlightLevelRange)
{
    // Both limits are inclusive: -60 quarters are FL -15, in two's complement FF C4, and 6000
    // quarters are FL 1500, 17 70.
    EXPECT_EQ(encode(21145, level(-60)).octets, "FF C4 AA AA");
    EXPECT_EQ(encode(21145, level(6000)).octets, "17 70 AA AA");
    EXPECT_EQ(encode(21145, level(1400)).octets, "05 78 AA AA");
    // One count beyond each limit. Both would fit in 16 bits, so the refusal comes from the item's
    // range and not from overflow.
    for (int32_t refused : {-61, 6001}) {
        const Encoded e = encode(21145, level(refused));
        EXPECT_FALSE(e.valid) << refused;
        EXPECT_EQ(e.octets, "AA AA AA AA") << refused;
    }
    qor_dataitem_flight_level_t invalid = level(100);
    // The value 100 is in range, so only the cleared flag can cause the refusal.
    invalid.valid = false;
    EXPECT_FALSE(encode(21145, invalid).valid);
    // One octet of room for a two-octet item: refused rather than written in part.
    EXPECT_FALSE(encode(21145, level(100), 1).valid);
}

TEST(Cat021Encoders, GroundVectorRange)
{
    // 250 / 0.2197265625 = 1137.8 -> 1137; 90 deg = 0x4000
    const Encoded ok = encode(21160, vector(250, 90));
    // The exact 90 degrees is 90 / 360 x 65536 = 16384, while the speed loses its fraction: both
    // fields are truncated, not rounded.
    EXPECT_TRUE(ok.valid);
    EXPECT_EQ(ok.octets, "04 71 40 00");
    // Just below 2 NM/s: raw 32767, the range-exceeded bit stays clear.
    EXPECT_EQ(encode(21160, vector(7199.9, 0)).octets, "7F FF 00 00");
    // 359.99 x 65536 / 360 = 65534.2, truncated to 0xFFFE. Truncation keeps angles just below 360
    // from rounding up to 65536, which does not fit in 16 bits.
    EXPECT_EQ(encode(21160, vector(0, 359.99)).octets, "00 00 FF FE");
    // Angles must be in [0, 360) and speeds in [0, 7200). 7200 kt is 2 NM/s, or raw 32768, which
    // would spill into the range-exceeded bit. NaN compares false with everything, so a check that
    // only looks for values outside the range would let it through; both fields are tried.
    const qor_dataitem_ground_vector_t refused[] = {
        vector(250, 360), vector(250, -0.1), vector(-1, 90), vector(7200, 90), vector(100000, 90),
        vector(NAN, 90),  vector(250, NAN),
    };
    for (const auto &v : refused) {
        const Encoded e = encode(21160, v);
        EXPECT_FALSE(e.valid) << v.speed << " " << v.angle;
        EXPECT_EQ(e.octets, "AA AA AA AA");
    }
    // The item needs four octets, so three are refused even for a value that encodes well.
    EXPECT_FALSE(encode(21160, vector(250, 90), 3).valid);
}

TEST(Cat021Encoders, OlderTargetReportDescriptor)
{
    // Zeroed first, so a flag that is not set below is written as 0.
    qor_dataitem_target_report_descriptor_t v{};
    v.valid = true;
    v.saa = true;
    v.atp = 1;
    v.arc = 1;
    // The flag is bit 0x04 of the first octet. The second holds the address type in its top three
    // bits and the altitude capability in the next two: 001 01 000 = 28.
    EXPECT_EQ(encode(21903, v).octets, "04 28 AA AA"); // the simulator's value
    // The first true is the valid flag; the other seven are the flags of the first octet, giving
    // 1111111 and a spare 0, so FE.
    v = {true, true, true, true, true, true, true, true, 5, 3};
    // ATP 4-7 and ARC 3 mean nothing to these editions: written as 0.
    const Encoded all = encode(21903, v);
    // An undefined code is not an error: the item stays valid and only the code is replaced by 0.
    // This differs from a value too wide for its field, which is refused further down.
    EXPECT_TRUE(all.valid);
    EXPECT_EQ(all.octets, "FE 00 AA AA");
    // The highest codes that are kept: 3 and 2 give 011 10 000 = 70.
    v = {true, false, false, false, false, false, false, false, 3, 2};
    EXPECT_EQ(encode(21903, v).octets, "00 70 AA AA");
    // Wider than the fields: refused.
    v.atp = 8;
    EXPECT_FALSE(encode(21903, v).valid);
    // Put back in range, so that the next refusal can come only from arc, whose 4 needs three bits
    // where the field has two.
    v.atp = 0;
    v.arc = 4;
    EXPECT_FALSE(encode(21903, v).valid);
}

// --- whole blocks, one per edition ----------------------------------------------

namespace {

// Edition 0.26 (the standard profile's CAT021): FSPEC F9 21 51 04 sets FRN
// 1-5, 10, 16, 18 and 27.
const char *const kBlock026 =
    "15 00 27 F9 21 51 04"
    " 19 03"                   // I021/010 SAC 25 SIC 3
    " 04 28"                   // I021/040 (older): SAA, ATP 1, ARC 1
    " 54 60 40"                // I021/030 12:00:00.500
    " 00 89 F4 9F FF F9 99 9A" // I021/130 (8 octets, 2^25)
    " 4C A1 F3"                // I021/080
    " 05 78"                   // I021/145 FL 350
    " 04 71 40 00"             // I021/160
    " 04 20 F1 CB 38 20"       // I021/170 ABC123
    " 0F C0";                  // I021/070 7700

// Edition 0.23: FSPEC FF AF F3 C8 sets FRN 1-8, 10, 12-18, 21-23 and 26.
const char *const kBlock023 =
    "15 00 39 FF AF F3 C8"
    " 19 03"              // 010
    " 04 28"              // 040 (older)
    " 54 60 40"           // 030
    " 22 7D 27 FE 66 67"  // 130, 6 octets (2^23)
    " 4C A1 F3"           // 080
    " 00 A0"              // 140: 1000 ft
    " 60 07"              // 090 figure of merit: AC 1, MN 2, PA 7
    " 0A"                 // 210 link technology: MDS, VDL
    " 05 78"              // 145
    " 01 C2"              // 151: 450 kt
    " 40 00"              // 152: 90 deg
    " FF FF"              // 155 (16 bits): -6.25 ft/min
    " FF F0"              // 157 (16 bits): -100 ft/min
    " 04 71 40 00"        // 160
    " 02"                 // 165 rate of turn, one octet
    " 04 20 F1 CB 38 20"  // 170
    " 03"                 // 200: minimum fuel
    " 10"                 // 020: parachutist
    " 90 00 0A 05"        // 220: wind speed 10 kt, turbulence 5
    " 80 00";             // 110: TIS only

// Edition 2.1: 37 items (FSPEC FF 3F 7F FF D3 FF 04).
const char *const kBlock21 =
    "15 00 70 FF 3F 7F FF D3 FF 04"
    " 19 03"                    // 1 010
    " 28"                       // 2 040: ATP 1, ARC 1, no extension
    " 00 2A"                    // 3 161: track 42
    " 05"                       // 4 015
    " 54 60 3F"                 // 5 071
    " 22 7D 27 FE 66 67"        // 6 130 (2^23)
    " 11 3E 93 E9 FF 33 33 34"  // 7 131 (2^30)
    " 01 C2"                    // 10 151: 450 kt
    " 4C A1 F3"                 // 11 080
    " 54 60 40"                 // 12 073: 12:00:00.500
    " 40 00 00 00"              // 13 074: FSI 1
    " 54 60 41"                 // 14 075
    " 00 A0"                    // 16 140: 1000 ft
    " 22"                       // 17 090: NACv 1, NIC 1
    " 12"                       // 18 210: VN 2, LTT 2
    " 0F C0"                    // 19 070: 7700
    " FF 9C"                    // 20 230: -1 deg
    " 05 78"                    // 21 145: FL 350
    " 40 00"                    // 22 152: 90 deg
    " 04"                       // 23 200: PS 1, general emergency
    " 7F FF"                    // 24 155: -6.25 ft/min (15 bits)
    " 00 40"                    // 25 157: 400 ft/min
    " 04 71 40 00"              // 26 160
    " 00 10"                    // 27 165: 16/32 = 0.5 deg/s
    " 54 60 42"                 // 28 077
    " 04 20 F1 CB 38 20"        // 29 170
    " 15"                       // 30 020
    " E1 18"                    // 32 146: SAS 1, source 3, 7000 ft
    " 0A"                       // 35 016
    " 00"                       // 36 008
    " 23 50"                    // 37 271: POA, IDENT, extension L+W 5
    " B0"                       // 38 132: -80 dBm
    " 01 20 04 20 F1 CB 38 20 20" // 39 250: one BDS 2,0 register
    " E2 00 00 00 00 00 00"     // 40 260: TYP 28, STYP 2
    " 07"                       // 41 400
    " 81 01 80 0A 14"           // 42 295: AOS 1.0 s, GVR 2.0 s
    " 02 00";                   // 48 RE: length 2, empty

// The vendor variant: FRN 27 is the high-resolution position, FRN 28
// I021/070 (FSPEC 81 01 01 06).
const char *const kBlockThales = "15 00 13 81 01 01 06 19 03 11 3E 93 E9 FF 33 33 34 0F C0";

} // namespace

TEST(Cat021Blocks, Edition026)
{
    // The smart decoder remembers which profile worked last, and other tests leave it in another
    // state; without this call the result could depend on test order.
    reset_smart_decoding();
    const Octets octets = hex(kBlock026);
    auto block = smart(octets);
    ASSERT_TRUE(block->complete);
    EXPECT_TRUE(same_uap(block->uap, QOR_UAP_STANDARD));
    ASSERT_EQ(block->record_count, 1u);
    const qor_datarecord_t &r = block->records[0];
    // The 8-octet position and the older descriptor must come out as 21902 and 21903, not as 21130
    // and 21040, or the wrong layout would be used to read them.
    EXPECT_EQ(types_of(r), (std::vector<uint32_t>{21010, 21903, 21030, 21902, 21080, 21145, 21160, 21170, 21070}));
    EXPECT_EQ(item_summary(r, 21010), "SAC:025 SIC:003");
    EXPECT_EQ(item_summary(r, 21903), "TARGET:NORMAL");
    EXPECT_EQ(item_summary(r, 21030), "TOD:12:00:00.500");
    EXPECT_EQ(item_summary(r, 21145), "LEVEL:350.00FL");
    EXPECT_EQ(item_summary(r, 21160), "SPD:249.83KT ANGLE:90.00DEG");

    const qor_sacsic_t sacsic = qor_datarecord_get_sacsic(r);
    EXPECT_TRUE(sacsic.valid);
    EXPECT_EQ(sacsic.sac, 25u);
    EXPECT_EQ(sacsic.sic, 3u);
    const qor_timeofday_t tod = qor_datarecord_get_timeofday(r);
    EXPECT_TRUE(tod.valid);
    // Folded into milliseconds so that one comparison covers all four parts: 12 h = 43200000 ms,
    // plus 500.
    EXPECT_EQ(tod.hour * 3600000 + tod.minute * 60000 + tod.second * 1000 + tod.millisecond, 43200500u);
    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 5u);
    EXPECT_FALSE(qor_datarecord_get_tracknum(r).valid);
    // Squawk codes are octal: the octets 0F C0 hold 4032, which is 07700.
    EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
    // The six octets hold eight 6-bit characters, A B C 1 2 3 and two spaces; the getter must drop
    // the trailing spaces.
    EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
    EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
    const qor_coordinate_t c = qor_datarecord_get_coordinate(r);
    EXPECT_TRUE(c.valid);
    // The tolerance is one step of the encoded position, because truncation loses less than one
    // step.
    EXPECT_NEAR(c.latitude, 48.5, 180.0 / (1 << 25));
    EXPECT_NEAR(c.longitude, -2.25, 180.0 / (1 << 25));
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 35000.0);
    // The 90 degrees in I021/160 are a track angle and must not be reported as a heading.
    EXPECT_FALSE(qor_datarecord_get_heading(r).valid);

    // Static, because 64 KiB would weigh on the stack.
    static char html[65536];
    qor_datarecord_get_detail_html(html, sizeof html, r);
    EXPECT_NE(std::string(html).find("Target Report Descriptor (Prior Version 0.26)"), std::string::npos);
    EXPECT_NE(std::string(html).find("LEVEL:350.00FL"), std::string::npos);
}

TEST(Cat021Blocks, Edition023)
{
    reset_smart_decoding();
    const Octets octets = hex(kBlock023);
    auto block = smart(octets);
    ASSERT_TRUE(block->complete);
    // The reset made the standard profile the first choice, so this shows that the decoder gave it
    // up and moved on to edition 0.23.
    EXPECT_TRUE(same_uap(block->uap, QOR_UAP_CAT021_VER023));
    const qor_datarecord_t &r = block->records[0];
    // Three layouts differ from later editions although the item numbers are the same: the 16-bit
    // rates are 21908 and 21909, the extensible turn rate 21907 and the whole-octet target status
    // 21910.
    EXPECT_EQ(types_of(r), (std::vector<uint32_t>{21010, 21903, 21030, 21130, 21080, 21140, 21905, 21906, 21145,
                                                  21151, 21152, 21908, 21909, 21160, 21907, 21170, 21910, 21020,
                                                  21220, 21110}));
    EXPECT_EQ(item_summary(r, 21140), "ALTITUDE:1000.00FT");
    EXPECT_EQ(item_summary(r, 21905), "FOM:PA=7");
    EXPECT_EQ(item_summary(r, 21906), "LINK: MODE_S VDL4");
    EXPECT_EQ(item_summary(r, 21908), "VR:-6.25FT/M");
    EXPECT_EQ(item_summary(r, 21909), "VR:-100.00FT/M");
    EXPECT_EQ(item_summary(r, 21910), "EMG:MINI_FUEL");
    EXPECT_EQ(item_summary(r, 21020), "EMITTER:PARACHUTIST");
    EXPECT_EQ(item_summary(r, 21220), "SUBFIELDS:02/04");
    const qor_coordinate_t c = qor_datarecord_get_coordinate(r); // from the 6-octet position
    // One step of the 6-octet layout, four times coarser than the 8-octet one of edition 0.26.
    EXPECT_NEAR(c.latitude, 48.5, 180.0 / (1 << 23));
    EXPECT_NEAR(c.longitude, -2.25, 180.0 / (1 << 23));
    EXPECT_EQ(qor_datarecord_get_timeofday(r).hour, 12u);
    EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
    EXPECT_FALSE(qor_datarecord_get_squawk(r).valid); // no I021/070 in 0.23
}

TEST(Cat021Blocks, Edition21)
{
    reset_smart_decoding();
    const Octets octets = hex(kBlock21);
    auto block = smart(octets);
    ASSERT_TRUE(block->complete);
    EXPECT_TRUE(same_uap(block->uap, QOR_UAP_CAT021_VER21));
    const qor_datarecord_t &r = block->records[0];
    // The seven FSPEC octets FF 3F 7F FF D3 FF 04 set 7 + 5 + 6 + 7 + 4 + 7 + 1 = 37 FRNs, not
    // counting extension bits. An item that is lost or split changes this count.
    EXPECT_EQ(r.item_count, 37u);
    EXPECT_EQ(item_summary(r, 21161), "TRACK_NUM:0042");
    EXPECT_EQ(item_summary(r, 21151), "TAS:450KT");
    EXPECT_EQ(item_summary(r, 21073), "TOD:12:00:00.500");
    EXPECT_EQ(item_summary(r, 21155), "VR:-6.25FT/M");
    EXPECT_EQ(item_summary(r, 21157), "VR:400.00FT/M");
    // The octet 04 depends on the edition: here bits 5-3 hold 1, a general emergency, while the
    // older layout would read the whole octet as 4, no communication.
    EXPECT_EQ(item_summary(r, 21200), "EMG:GENERAL");
    EXPECT_EQ(item_summary(r, 21132), "MAM:-80");
    EXPECT_EQ(item_summary(r, 21146), "SELECTED_ALTITUDE:70.00FL");
    EXPECT_EQ(item_summary(r, 21295), "SUBFIELDS:02/21");
    // These three sizes come from three rules: an extension bit set in the first octet, a plain
    // two-octet item, and a length octet of 2 that counts only itself and the octet after it.
    EXPECT_EQ(find(r, 21271).size, 2u);
    EXPECT_EQ(find(r, 21165).size, 2u);
    EXPECT_EQ(find(r, 21998).size, 2u);
    static char html[131072];
    qor_datarecord_get_detail_html(html, sizeof html, r);
    EXPECT_NE(std::string(html).find("Time of Message Reception of Position-High Precision"), std::string::npos);
    EXPECT_NE(std::string(html).find("VR:-6.25FT/M"), std::string::npos);

    // Getters: time from I021/073, position from I021/130 (first in FRN
    // order), the rest as in every edition; no track number getter.
    const qor_timeofday_t tod = qor_datarecord_get_timeofday(r);
    EXPECT_TRUE(tod.valid);
    // The times in the block are one count apart, so this value tells them apart: I021/073 holds
    // 5529664 / 128 = 43200.5 s, while I021/071 holds 5529663, about 8 ms earlier.
    EXPECT_EQ(tod.hour * 3600000 + tod.minute * 60000 + tod.second * 1000 + tod.millisecond, 43200500u);
    const qor_coordinate_t c = qor_datarecord_get_coordinate(r);
    EXPECT_NEAR(c.latitude, 48.5, 180.0 / (1 << 23));
    EXPECT_NEAR(c.longitude, -2.25, 180.0 / (1 << 23));
    EXPECT_FALSE(qor_datarecord_get_tracknum(r).valid);
    EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
    EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 35000.0);
    EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
}

TEST(Cat021Blocks, VendorVariantAndHighResolutionPosition)
{
    reset_smart_decoding();
    const Octets octets = hex(kBlockThales);
    auto block = smart(octets);
    ASSERT_TRUE(block->complete);
    // Reading FRN 27 as eight octets and FRN 28 as two fills the block exactly: 3 header + 4 FSPEC
    // + 2 + 8 + 2 = 19 = 0x13.
    EXPECT_TRUE(same_uap(block->uap, QOR_UAP_THALES));
    const qor_datarecord_t &r = block->records[0];
    EXPECT_EQ(types_of(r), (std::vector<uint32_t>{21010, 21131, 21070}));
    // Only the high-resolution position: the getter falls back to it.
    const qor_coordinate_t c = qor_datarecord_get_coordinate(r);
    EXPECT_TRUE(c.valid);
    // 180 / 2^30 is under 2e-7 degrees, so a position kept only at one of the coarser scales would
    // not pass.
    EXPECT_NEAR(c.latitude, 48.5, 180.0 / (1 << 30));
    EXPECT_NEAR(c.longitude, -2.25, 180.0 / (1 << 30));
}

TEST(Cat021Blocks, PositionGetterTakesTheFirstOfTheShortAndOlderPositions)
{
    // A hand-made record (standard profile) holding the 8-octet older
    // position (FRN 4) only, and a 2.1 record holding both 130 and 131:
    // the first named position wins, the 2^30 one only stands in.
    const Octets older = hex(std::string("90 19 03 ").append(kPos8).c_str());
    // A bare record has no category or length in front, so both category and profile are given by
    // hand. FSPEC 90 sets FRN 1 and FRN 4.
    const qor_datarecord_t r = qor_datarecord_decode(older.data(), older.size(), 21, QOR_UAP_STANDARD);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(qor_datarecord_get_coordinate(r).latitude, 48.5, 180.0 / (1 << 25));
    const Octets both = hex(std::string("06 ").append(kPos6).append(" ").append(kPosHires).c_str());
    // FSPEC 06 sets FRN 6 and 7, the two positions that follow each other in this edition.
    const qor_datarecord_t r21 = qor_datarecord_decode(both.data(), both.size(), 21, QOR_UAP_CAT021_VER21);
    ASSERT_TRUE(r21.valid);
    EXPECT_EQ(types_of(r21), (std::vector<uint32_t>{21130, 21131}));
    EXPECT_NEAR(qor_datarecord_get_coordinate(r21).latitude, 48.5, 180.0 / (1 << 23));
}

TEST(Cat021Blocks, RawRecordingFramesCompletely)
{
    QOR_REQUIRE_CAPTURE(path, "cat21_re.ast");
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f) << path;
    Octets data(4096);
    // Shrunk to what was really read, so the loop's end and the final position check use the
    // file's size rather than the buffer's.
    data.resize(std::fread(data.data(), 1, data.size(), f));
    std::fclose(f);
    reset_smart_decoding();
    size_t at = 0;
    int blocks = 0;
    // Three octets are the smallest header, one for the category and two for the length.
    while (at + 3 <= data.size()) {
        // The decoder gets everything that is left, not just one block, so it must stop at the
        // length in the block's own header.
        const Octets one(data.begin() + long(at), data.end());
        auto block = smart(one);
        // ASSERT and not EXPECT, because the step to the next block uses the decoded length, which
        // cannot be relied on when framing failed.
        ASSERT_TRUE(block->complete) << "block at " << at;
        EXPECT_TRUE(same_uap(block->uap, QOR_UAP_CAT021_VER21));
        for (size_t i = 0; i < block->record_count; ++i) {
            const qor_datarecord_t &r = block->records[i];
            // Time of reception 0x3841 76 -> 28802.921875 s, 08:00:02.921
            EXPECT_TRUE(qor_datarecord_get_timeofday(r).valid);
            EXPECT_EQ(qor_datarecord_get_timeofday(r).hour, 8u);
            EXPECT_TRUE(qor_datarecord_get_coordinate(r).valid);
            EXPECT_TRUE(find(r, 21074).valid);
            EXPECT_TRUE(find(r, 21998).valid);
        }
        at += block->length;
        ++blocks;
    }
    // Also catches one or two stray octets at the end, which the loop condition would pass over in
    // silence.
    EXPECT_EQ(at, data.size());
    EXPECT_EQ(blocks, 2);
}

// --- encoding round trip, each edition ----------------------------------------------

namespace {

// One set of inputs for all editions, so differences between the encoded blocks come from the
// profile alone. Defaults are valid; a test changes a single member to provoke a refusal.
struct Values {
    qor_sacsic_t sacsic{true, 25, 3};
    qor_dataitem_target_report_descriptor_t trd{true, false, false, false, false, false, true, false, 1, 1};
    qor_dataitem_time_of_day_t tod{true, 0, 12, 0, 0, 500};
    qor_dataitem_wgs84_t pos{true, 0, 0, 48.5, -2.25};
    qor_icaoaddr_t address{true, 0x4CA1F3};
    qor_dataitem_flight_level_t level{true, true, false, 1400};
    qor_dataitem_ground_vector_t vector{true, 0, 250.0, 90.0};
    qor_callsign_t callsign{true, "ABC123"};
    qor_dataitem_mode3a_t squawk{true, true, false, false, false, 07700};

    // The simulator's item list: every type any edition may carry.
    qor_datarecord_values_t request(qor_uap_t uap) const
    {
        // The list below stores addresses of this object's members, so the Values object must
        // outlive the returned request. A temporary passed straight to encode_block does, since it
        // lives until the full expression ends.
        qor_datarecord_values_t v{};
        v.category = 21;
        v.uap = uap;
        // The order is deliberately not FRN order, and one position is offered under three types;
        // the encoder has to sort the items and pick the layouts that the profile knows.
        const qor_dataitem_value_t list[] = {
            {21010, &sacsic}, {21030, &tod},     {21903, &trd},   {21070, &squawk}, {21080, &address}, {21130, &pos},
            {21131, &pos},    {21902, &pos},     {21145, &level}, {21160, &vector}, {21170, &callsign},
        };
        // count starts at 0 through the empty initializer and serves as both write index and final
        // size, 11 here.
        for (const auto &value : list)
            v.values[v.count++] = value;
        return v;
    }
};

// What one edition must make of the shared request: which types survive, in which order, and how
// exact the position is that the getter returns.
struct Edition {
    const char *name;
    qor_uap_t uap;
    std::vector<uint32_t> types; // in FRN order
    double position_lsb;
};

std::vector<Edition> editions()
{
    // Types without a place in an edition are left out without failing the block: 0.23 drops
    // 21070, and 2.1 drops 21903 and 21030. For 2.1 the step is that of 2^23 although 21131 is
    // also sent, because the getter prefers 21130.
    return {
        {"0.23", QOR_UAP_CAT021_VER023, {21010, 21903, 21030, 21130, 21080, 21145, 21160, 21170}, 180.0 / (1 << 23)},
        {"0.26", QOR_UAP_CAT021_VER026, {21010, 21903, 21030, 21902, 21080, 21145, 21160, 21170, 21070},
         180.0 / (1 << 25)},
        {"2.1", QOR_UAP_CAT021_VER21, {21010, 21130, 21131, 21080, 21070, 21145, 21160, 21170}, 180.0 / (1 << 23)},
    };
}

Octets encode_block(const Values &values, qor_uap_t uap)
{
    Octets buf(512);
    auto block = std::make_unique<qor_datablock_t>();
    *block = qor_datablock_encode(buf.data(), buf.size(), values.request(uap));
    // An empty result stands for failure, so callers must check for it before decoding.
    if (!block->complete)
        return {};
    // Cut to the encoded length, so that the smart decoder and tshark see no padding behind the
    // block.
    buf.resize(block->length);
    return buf;
}

} // namespace

TEST(Cat021RoundTrip, EveryEdition)
{
    const Values in;
    for (const Edition &e : editions()) {
        // Adds the edition's name to each failure inside this pass of the loop.
        SCOPED_TRACE(e.name);
        // Needed in each pass: the edition decoded just before would otherwise be tried first for
        // the next one.
        reset_smart_decoding();
        const Octets octets = encode_block(in, e.uap);
        ASSERT_FALSE(octets.empty());
        auto block = smart(octets);
        ASSERT_TRUE(block->complete);
        // An edition 0.26 block frames under the standard profile, which is tried first and has
        // the same CAT021 layout, so that is the profile reported rather than the one it was
        // encoded with.
        EXPECT_TRUE(same_uap(block->uap, same_uap(e.uap, QOR_UAP_CAT021_VER026) ? QOR_UAP_STANDARD : e.uap))
            << hex_of(octets.data(), octets.size());
        const qor_datarecord_t &r = block->records[0];
        EXPECT_EQ(types_of(r), e.types);

        EXPECT_EQ(qor_datarecord_get_sacsic(r).sac, 25u);
        EXPECT_EQ(qor_datarecord_get_sacsic(r).sic, 3u);
        EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
        EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 35000.0);
        EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
        const qor_coordinate_t c = qor_datarecord_get_coordinate(r);
        EXPECT_NEAR(c.latitude, 48.5, e.position_lsb);
        EXPECT_NEAR(c.longitude, -2.25, e.position_lsb);
        const qor_dataitem_ground_vector_t gv = cat021_160_decode(find(r, 21160));
        // The raw count is compared because the speed does not survive exactly: 250 kt is
        // truncated to 1137 counts, which read back as 249.83 kt.
        EXPECT_EQ(gv.raw_speed, 1137);
        EXPECT_DOUBLE_EQ(gv.angle, 90.0);
        // This check and the ones below apply only where the edition carries the item. A lost item
        // cannot slip through here, since the type list above has already fixed which are present.
        if (find(r, 21903).valid) {
            const qor_dataitem_target_report_descriptor_t trd = cat021_903_decode(find(r, 21903));
            EXPECT_TRUE(trd.saa);
            EXPECT_EQ(trd.atp, 1u);
            EXPECT_EQ(trd.arc, 1u);
        }
        if (find(r, 21030).valid) {
            // 43200.5 s x 128 counts per second. The input left raw at 0, so the count was derived
            // from the hours, minutes, seconds and milliseconds.
            EXPECT_EQ(qor_dataitem_time_of_day_decode(find(r, 21030)).raw, 5529664u);
        }
        if (find(r, 21070).valid) {
            EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
        }
        if (find(r, 21131).valid) {
            const qor_dataitem_wgs84_t hires = wgs84_hires_decode(find(r, 21131));
            EXPECT_NEAR(hires.latitude, 48.5, 180.0 / (1 << 30));
            // The tolerance above would accept a neighbouring count; the exact octets pin the
            // truncation toward zero for both signs.
            EXPECT_EQ(hex_of(find(r, 21131).data, 8), "11 3E 93 E9 FF 33 33 34");
        }
    }
}

TEST(Cat021RoundTrip, RefusedValueFailsTheBlock)
{
    Values in;
    // 8000 / 0.2197265625 is about 36409 counts, more than the 32767 that fit below the
    // range-exceeded bit.
    in.vector.speed = 8000; // beyond 2 NM/s
    // A value that the edition carries but cannot encode fails the whole block, unlike a type it
    // does not know, which is just left out.
    EXPECT_TRUE(encode_block(in, QOR_UAP_CAT021_VER21).empty());
}

// --- tshark as the outside decoder -------------------------------------------------------

namespace {

using Row = std::map<std::string, std::string>;

void expect_near(const Row &row, const std::string &field, double expected, double tolerance)
{
    // The failure is reported at this line for each caller, so the field name is what identifies
    // the check. A tolerance of 0 asks for an exact match.
    EXPECT_NEAR(adsb_test::number(row, field), expected, tolerance) << field;
}

} // namespace

TEST(Cat021Tshark, Edition023BlocksAgree)
{
    if (!adsb_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    // The temporary Values lives until this statement ends, and by then the octets have been
    // written into their own buffer.
    const Octets encoded = encode_block(Values(), QOR_UAP_CAT021_VER023);
    const Octets hand = hex(kBlock023);
    ASSERT_FALSE(encoded.empty());
    const std::string p = "asterix.021_V0_23_";
    const std::vector<std::string> fields = {
        p + "010_SAC", p + "010_SIC", p + "030_VALUE", p + "130_LAT", p + "130_LON", p + "080_VALUE",
        p + "145_VALUE", p + "160_GS", p + "160_TA", p + "170_VALUE", p + "040_SAA", p + "040_ATP", p + "040_ARC",
        p + "140_VALUE", p + "090_PA", p + "090_AC", p + "210_MDS", p + "210_VDL", p + "151_VALUE", p + "152_VALUE",
        p + "155_VALUE", p + "157_VALUE", p + "200_VALUE", p + "020_VALUE", p + "220_WS_VALUE", p + "220_TRB_VALUE",
    };
    // The block header holds only category and length, so the edition has to be given to tshark as
    // a preference. The result has one row per block, in the order passed: encoded first,
    // hand-made second.
    const auto rows = adsb_test::tshark_fields({encoded, hand}, fields, "asterix.i021_version:Version 0.23");
    ASSERT_EQ(rows.size(), 2u);
    for (const Row &row : rows) {
        // What both blocks carry, decoded by us above.
        expect_near(row, p + "010_SAC", 25, 0);
        expect_near(row, p + "010_SIC", 3, 0);
        expect_near(row, p + "030_VALUE", 43200.5, 1e-9);
        expect_near(row, p + "130_LAT", 48.5, 180.0 / (1 << 23));
        expect_near(row, p + "130_LON", -2.25, 180.0 / (1 << 23));
        expect_near(row, p + "080_VALUE", 0x4CA1F3, 0);
        expect_near(row, p + "145_VALUE", 350.0, 1e-9);
        // tshark gives the speed in NM/s, 1137 / 2^14; times 3600 this is the 249.83 kt seen in
        // our own summaries.
        expect_near(row, p + "160_GS", 1137.0 / 16384, 1e-9); // NM/s
        expect_near(row, p + "160_TA", 90.0, 1e-9);
        // Only the six letters and digits are compared, so padding after the callsign does not
        // matter.
        EXPECT_EQ(row.at(p + "170_VALUE").substr(0, 6), "ABC123");
        expect_near(row, p + "040_SAA", 1, 0);
        expect_near(row, p + "040_ATP", 1, 0);
        expect_near(row, p + "040_ARC", 1, 0);
    }
    // The remaining items are only in the hand-made block; the encoder's request does not offer
    // them.
    const Row &h = rows[1];
    expect_near(h, p + "140_VALUE", 1000.0, 1e-9);
    expect_near(h, p + "090_AC", 1, 0);
    expect_near(h, p + "090_PA", 7, 0);
    expect_near(h, p + "210_MDS", 1, 0);
    expect_near(h, p + "210_VDL", 1, 0);
    expect_near(h, p + "151_VALUE", 450, 1e-9);
    expect_near(h, p + "152_VALUE", 90.0, 1e-9);
    expect_near(h, p + "155_VALUE", -6.25, 1e-9);
    expect_near(h, p + "157_VALUE", -100.0, 1e-9);
    expect_near(h, p + "200_VALUE", 3, 0);
    // The octet 10 as a plain number, where our summary prints PARACHUTIST.
    expect_near(h, p + "020_VALUE", 16, 0);
    expect_near(h, p + "220_WS_VALUE", 10, 1e-9);
    expect_near(h, p + "220_TRB_VALUE", 5, 0);
}

TEST(Cat021Tshark, Edition21BlocksAgreeOnItemsUnchangedIn24)
{
    if (!adsb_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const Octets encoded = encode_block(Values(), QOR_UAP_CAT021_VER21);
    const Octets hand = hex(kBlock21);
    ASSERT_FALSE(encoded.empty());
    const std::string p = "asterix.021_V2_4_";
    // Limited to fields that both editions lay out alike, because the blocks are edition 2.1 but
    // are read here by the rules of 2.4.
    const std::vector<std::string> fields = {
        p + "010_SAC",   p + "010_SIC",     p + "130_LAT",   p + "130_LON",   p + "131_LAT",  p + "131_LON",
        p + "080_VALUE", p + "070_MODE3A",  p + "145_VALUE", p + "160_GS",    p + "160_TA",   p + "170_VALUE",
        p + "161_TRNUM", p + "015_VALUE",   p + "071_VALUE", p + "073_VALUE", p + "074_FSI",  p + "075_VALUE",
        p + "077_VALUE", p + "151_TAS",     p + "151_RE",    p + "140_VALUE", p + "230_VALUE", p + "152_VALUE",
        p + "200_PS",    p + "155_BVR",     p + "157_GVR",   p + "165_TAR",   p + "020_VALUE", p + "146_ALT",
        p + "146_S",     p + "132_VALUE",   p + "040_ATP",   p + "040_ARC",   p + "210_VN",   p + "210_LTT",
        p + "271_LW",    p + "295_AOS_VALUE", p + "295_GVR_VALUE", p + "260_TYP",
    };
    const auto rows = adsb_test::tshark_fields({encoded, hand}, fields, "asterix.i021_version:Version 2.4");
    ASSERT_EQ(rows.size(), 2u);
    for (const Row &row : rows) {
        expect_near(row, p + "010_SAC", 25, 0);
        expect_near(row, p + "010_SIC", 3, 0);
        expect_near(row, p + "130_LAT", 48.5, 180.0 / (1 << 23));
        expect_near(row, p + "130_LON", -2.25, 180.0 / (1 << 23));
        // The tight tolerance shows that I021/131 was read at its own scale and not at that of
        // I021/130.
        expect_near(row, p + "131_LAT", 48.5, 180.0 / (1 << 30));
        expect_near(row, p + "131_LON", -2.25, 180.0 / (1 << 30));
        expect_near(row, p + "080_VALUE", 0x4CA1F3, 0);
        // Written in octal like the code itself; the number compared is 4032.
        expect_near(row, p + "070_MODE3A", 07700, 0);
        expect_near(row, p + "145_VALUE", 350.0, 1e-9);
        expect_near(row, p + "160_GS", 1137.0 / 16384, 1e-9);
        expect_near(row, p + "160_TA", 90.0, 1e-9);
        EXPECT_EQ(row.at(p + "170_VALUE").substr(0, 6), "ABC123");
    }
    const Row &h = rows[1];
    expect_near(h, p + "161_TRNUM", 42, 0);
    expect_near(h, p + "015_VALUE", 5, 0);
    // The times differ by one count of 1/128 s, about 0.0078 s, far above the tolerance, so a swap
    // of two time items would be noticed.
    expect_near(h, p + "071_VALUE", 5529663 / 128.0, 1e-9);
    expect_near(h, p + "073_VALUE", 43200.5, 1e-9);
    expect_near(h, p + "074_FSI", 1, 0);
    expect_near(h, p + "075_VALUE", 5529665 / 128.0, 1e-9);
    expect_near(h, p + "077_VALUE", 5529666 / 128.0, 1e-9);
    expect_near(h, p + "151_TAS", 450, 1e-9);
    expect_near(h, p + "151_RE", 0, 0);
    expect_near(h, p + "140_VALUE", 1000.0, 1e-9);
    expect_near(h, p + "230_VALUE", -1.0, 1e-9);
    expect_near(h, p + "152_VALUE", 90.0, 1e-9);
    // The octet 04 shifted right by two bits: the status field sits above the two lowest bits.
    expect_near(h, p + "200_PS", 1, 0);
    expect_near(h, p + "155_BVR", -6.25, 1e-9);
    expect_near(h, p + "157_GVR", 400.0, 1e-9);
    expect_near(h, p + "165_TAR", 0.5, 1e-9);
    expect_near(h, p + "020_VALUE", 21, 0);
    // tshark reports feet, 280 x 25 = 7000, where our summary shows the same count as FL 70.
    expect_near(h, p + "146_ALT", 7000.0, 1e-9);
    expect_near(h, p + "146_S", 3, 0);
    expect_near(h, p + "132_VALUE", -80, 1e-9);
    expect_near(h, p + "040_ATP", 1, 0);
    expect_near(h, p + "040_ARC", 1, 0);
    expect_near(h, p + "210_VN", 2, 0);
    expect_near(h, p + "210_LTT", 2, 0);
    expect_near(h, p + "271_LW", 5, 0);
    // Both subfields count tenths of a second: 0A is 10 and 14 is 20. Getting both right also
    // shows that the three primary octets were skipped properly.
    expect_near(h, p + "295_AOS_VALUE", 1.0, 1e-9);
    expect_near(h, p + "295_GVR_VALUE", 2.0, 1e-9);
    // E2 is 11100 010 in bits: type 28 in the upper five, subtype 2 in the lower three.
    expect_near(h, p + "260_TYP", 28, 0);
}
