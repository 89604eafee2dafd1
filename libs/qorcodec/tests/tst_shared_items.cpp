// Shared item codecs: summaries, decoded values, detail rows and encoders,
// each case worked out by hand from the item layout (the comment says how).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dispatch.h"
#include "log_capture.h"
#include "pcap_tshark.h"
#include "modes.h"
#include "qorcodec.h"
#include "shared_items.h"

namespace {

// The item only borrows the vector's memory: data points into octets, so the vector must outlive
// the item and must not be reassigned between building the item and using it. Tests that reuse one
// vector therefore build a new item after each change. The valid flag is set here; tests of
// refused items clear it or fill the struct by hand.
qor_dataitem_t item_of(const std::vector<uint8_t> &octets, uint32_t type)
{
    return {octets.data(), octets.size(), type, true};
}

// The buffer starts full of 'X', so a function that writes nothing cannot pass for one that writes
// an empty text. The result is read up to the first NUL, which fn must place within len.
std::string text_of(qor_dataitem_summary_fn_t fn, qor_dataitem_t item, size_t len = 512)
{
    std::vector<char> buf(len, 'X');
    fn(buf.data(), buf.size(), item);
    return buf.data();
}

// Six octets hold eight 6-bit characters, so a six-character name is followed by two blanks. They
// are kept in the expected text because the summaries do not trim them.
const char kBlank2[] = "  ";

} // namespace

// --- summaries --------------------------------------------------------------

struct SummaryCase {
    qor_dataitem_summary_fn_t fn;
    // Category times 1000 plus item number: 48010 is item 010 of category 48, 1161 is item 161 of
    // category 1. Several functions choose their bit width, scale or wording by it.
    uint32_t type;
    const char *octets;
    std::string expected;
};

// The type column matters as much as the octets: C0 01 reads as 49153 for type 1161, but as 1 for
// 48161, where the top four bits are dropped. An empty expected text means that the function has
// no summary for that type, even though the item is valid.
TEST(SharedItems, SummariesFromHandWorkedOctets)
{
    const std::string abc = std::string("ABC123") + kBlank2;
    // Quarter flight levels are cut toward zero: 3F FB is -5, and -5 / 4 gives -001, while 3F FF
    // is -1 and gives 0000 without a sign. Other scales can be traced the same way: height FF 9C
    // is -100 * 6.25 = -625 ft, and Cartesian velocity FF FC is -4 * 0.25 = -1 m/s.
    const SummaryCase cases[] = {
        {sacsic_get_summary, 48010, "19 03", "SAC:025 SIC:003"},
        {service_id_get_summary, 62015, "07", "SVC_ID:007"},
        // 0x546040 = 5529664 = 43200 s + 64/128 s
        {time_of_day_get_summary, 48140, "54 60 40", "TOD:12:00:00.500"},
        // 2^24-1: 131071 s = 36 h 24 min 31 s, 127 * 1000 / 128 = 992 ms; no modulo 24
        {time_of_day_get_summary, 2030, "FF FF FF", "TOD:36:24:31.992"},
        {time_of_day_get_summary, 62070, "00 00 7F", "TOD:00:00:00.992"},
        // 16 bits for I001/161 and I062/040, 12 for the others
        {track_number_get_summary, 1161, "C0 01", "TRACK_NUM:49153"},
        {track_number_get_summary, 62040, "C0 01", "TRACK_NUM:49153"},
        {track_number_get_summary, 48161, "C0 01", "TRACK_NUM:0001"},
        {track_number_get_summary, 20161, "0F FF", "TRACK_NUM:4095"},
        {target_address_get_summary, 21080, "4C A1 F3", "ADDR:4CA1F3"},
        {target_address_get_summary, 48220, "00 00 0A", "ADDR:00000A"},
        // 000001 000010 000011 110001 110010 110011 100000 100000 = A B C 1 2 3 blank blank
        {aircraft_id_get_summary, 48240, "04 20 F1 CB 38 20", "ACID:" + abc},
        // code 0 in character 4 ends the text: 000001 000010 000011 000000 ...
        {aircraft_id_get_summary, 21170, "04 20 C0 00 00 00", "ACID:ABC"},
        // STI in the top two bits of octet 1
        {target_id_get_summary, 20245, "00 04 20 F1 CB 38 20", "TARGET_ID:" + abc},
        {target_id_get_summary, 20245, "40 04 20 F1 CB 38 20", "REGISTRATION:" + abc},
        {target_id_get_summary, 20245, "80 04 20 F1 CB 38 20", "CALLSIGN:" + abc},
        {target_id_get_summary, 20245, "C0 04 20 F1 CB 38 20", "TARGET_ID:UNDIFINED"},
        // CAT062: 1 = callsign not downlinked, 2 = registration not downlinked
        {target_id_get_summary, 62245, "40 04 20 F1 CB 38 20", "CALLSIGN:" + abc},
        {target_id_get_summary, 62245, "80 04 20 F1 CB 38 20", "REGISTRATION:" + abc},
        {target_id_get_summary, 62245, "C0 04 20 F1 CB 38 20", "TARGET_ID:UNDIFINED"},
        // raw * 360 / 256, rounded half away from zero: 5 -> 7.03, 16 -> 22.5, 255 -> 358.59
        {sector_number_get_summary, 2020, "40", "SECTOR:090DEG"},
        {sector_number_get_summary, 34020, "05", "SECTOR:007DEG"},
        {sector_number_get_summary, 34020, "10", "SECTOR:023DEG"},
        {sector_number_get_summary, 2020, "FF", "SECTOR:359DEG"},
        {reserved_expansion_get_summary, 62998, "02 AA", "RESERVED_EXPANSION"},
        {reserved_expansion_get_summary, 20998, "02 AA", ""},
        {special_purpose_get_summary, 48999, "01", "SPECIAL_PURPOSE"},
        {special_purpose_get_summary, 34999, "01", ""},
        // V G L spare | A4 A2 A1 B4 | B2 B1 C4 C2 C1 D4 D2 D1
        {mode3a_get_summary, 48070, "0F C0", "MODE_3/A:7700"},
        {mode3a_get_summary, 48070, "02 9C", "MODE_3/A:1234"},
        {mode3a_get_summary, 48070, "E0 00", "MODE_3/A:0000 NOT_VALIDATED GARBLED SMOOTHED"},
        {mode3a_get_summary, 62060, "E0 00", "MODE_3/A:0000 NOT_VALIDATED GARBLED CHANGED"},
        {mode3a_get_summary, 62060, "10 00", "MODE_3/A:0000"}, // spare bit only
        // quality bits QA4 QA2 QA1 QB4 | QB2 QB1 QC4 QC2 QC1 QD4 QD2 QD1
        {mode3a_confidence_get_summary, 48080, "00 00", "QTY:ABCD"},
        {mode3a_confidence_get_summary, 48080, "01 00", "QTY:AbCD"},
        {mode3a_confidence_get_summary, 1080, "00 01", "QTY:ABCd"},
        {mode3a_confidence_get_summary, 48080, "0F FF", "QTY:abcd"},
        {mode3a_confidence_get_summary, 48080, "F0 00", "QTY:ABCD"}, // spare bits
        // 14-bit two's complement in 1/4 FL; divided by 4 except for I001/090
        {flight_level_get_summary, 48090, "04 D8", "MODE_C:0310"},
        {flight_level_get_summary, 1090, "04 D8", "MODE_C:1240"},
        {flight_level_get_summary, 48090, "3F FB", "MODE_C:-001"},
        {flight_level_get_summary, 48090, "3F FF", "MODE_C:0000"},
        {flight_level_get_summary, 20090, "C4 D8", "MODE_C:0310 NOT_VALIDATED GARBLED"},
        // pulses: C1 A1 C2 A2 in octet 1, C4 A4 B1 D1 B2 D2 B4 D4 in octet 2
        {mode_c_confidence_get_summary, 48100, "00 40 00 40", "CODE:4000 QTY:aBCD"},
        {mode_c_confidence_get_summary, 48100, "80 40 00 40", "CODE:4000 QTY:aBCD NOT_VALIDATED"},
        {mode_c_confidence_get_summary, 1100, "48 01 00 10", "CODE:0014 QTY:ABCd GARBLED"}, // C1, D4; QD1
        {mode_c_confidence_get_summary, 1100, "04 22 01 00", "CODE:1500 QTY:aBCD"},   // A1, B1, B4; QA2
        {height_get_summary, 20105, "FF 9C", "H:-625.00 LSB:FT"},
        {height_get_summary, 20110, "80 00", "H:-204800.00 LSB:FT"},
        {vertical_rate_get_summary, 21155, "FF FF", "VR:-6.25FT/M"},
        {vertical_rate_get_summary, 21157, "00 10", "VR:100.00FT/M"},
        // 0x471 = 1137 * 0.2197265625 kt; 0x4000 * 360 / 65536
        {polar_velocity_get_summary, 48200, "04 71 40 00", "SPD:249.83 HDG:90.00"},
        {cartesian_position_get_summary, 20042, "00 00 02 FF FF FE", "X:1.0 Y:-1.0 LSB:M"},
        {cartesian_position_get_summary, 62100, "80 00 00 7F FF FF", "X:-4194304.0 Y:4194303.5 LSB:M"},
        {cartesian_velocity_get_summary, 62185, "FF FC 00 04", "VX:-1.00 VY:1.00 LSB:M/S"},
        {binary_get_summary, 1130, "81 02", "BIN:10000001 00000010"},
        {binary_get_summary, 2050, "FF", "BIN:11111111"},
        // 2^22 and -2^23 at 180/2^25: 22.5 N, 45 W
        {wgs84_get_summary, 20041, "00 40 00 00 FF 80 00 00", "WGS84:223000N0450000W"},
        // western longitude stays west for CAT062 too
        {wgs84_get_summary, 62105, "00 40 00 00 FF 80 00 00", "WGS84:223000N0450000W"},
        // 2^21 and -2^20 at 180/2^23: 45 N, 22.5 W
        {wgs84_short_get_summary, 21130, "20 00 00 F0 00 00", "WGS84:450000N0223000W"},
        // 2^28 and -2^29 at 180/2^30: 45 N, 90 W (the same octets read as 1440 at 180/2^25)
        {wgs84_hires_get_summary, 21131, "10 00 00 00 E0 00 00 00", "WGS84:450000N0900000W"},
        {wgs84_get_summary, 21131, "10 00 00 00 E0 00 00 00", "WGS84:450000N0900000W"},
        {wgs84_get_summary, 21902, "00 40 00 00 FF 80 00 00", "WGS84:223000N0450000W"},
    };
    for (const SummaryCase &c : cases) {
        std::vector<uint8_t> octets = hex(c.octets);
        // One loop covers the whole table, so the message carries type and octets to identify the
        // row. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(text_of(c.fn, item_of(octets, c.type)), c.expected) << c.type << " " << c.octets;
    }
}

// Each function is called three times: right size but not valid, valid but one octet too long,
// then valid and right. The last call is the control, since a function that printed nothing at all
// would pass the first two.
TEST(SharedItems, SummariesAndDetailsAreEmptyForInvalidOrMissizedItems)
{
    struct Fn {
        qor_dataitem_summary_fn_t fn;
        // The one item length the function accepts, in octets.
        size_t size;
    };
    // Summary and detail functions share one signature, so a single table holds both. The target
    // address detail cannot join it: without a country callback it gives an empty text even for a
    // good item.
    const Fn fns[] = {
        {sacsic_get_summary, 2},         {sacsic_get_detail_html, 2},
        {service_id_get_summary, 1},     {time_of_day_get_summary, 3},
        {time_of_day_get_detail_html, 3}, {track_number_get_summary, 2},
        {target_address_get_summary, 3}, {aircraft_id_get_summary, 6},
        {aircraft_id_get_detail_html, 6}, {target_id_get_summary, 7},
        {target_id_get_detail_html, 7},  {sector_number_get_summary, 1},
        {sector_number_get_detail_html, 1}, {mode3a_get_summary, 2},
        {mode3a_get_detail_html, 2},     {mode3a_confidence_get_summary, 2},
        {mode3a_confidence_get_detail_html, 2}, {flight_level_get_summary, 2},
        {flight_level_get_detail_html, 2}, {mode_c_confidence_get_summary, 4},
        {mode_c_confidence_get_detail_html, 4}, {height_get_summary, 2},
        {height_get_detail_html, 2},     {wgs84_get_summary, 8},
        {wgs84_get_detail_html, 8},      {wgs84_hires_get_summary, 8},
        {wgs84_short_get_summary, 6},    {wgs84_short_get_detail_html, 6},
        {cartesian_position_get_summary, 6}, {cartesian_velocity_get_summary, 4},
        {polar_velocity_get_summary, 4}, {polar_velocity_get_detail_html, 4},
        {vertical_rate_get_summary, 2},  {vertical_rate_get_detail_html, 2},
    };
    // Sixteen octets are more than the longest item plus one (8 + 1), so the oversized items still
    // lie inside the vector.
    std::vector<uint8_t> octets(16, 0x41);
    for (const Fn &f : fns) {
        // The same type is used for functions that belong to quite different items, so the outcome
        // here rests on the flag and the size alone.
        qor_dataitem_t item = {octets.data(), f.size, 48010, false};
        EXPECT_EQ(text_of(f.fn, item), "") << "not valid, size " << f.size;
        item = {octets.data(), f.size + 1, 48010, true};
        EXPECT_EQ(text_of(f.fn, item), "") << "size " << f.size + 1;
        item = {octets.data(), f.size, 48010, true};
        EXPECT_NE(text_of(f.fn, item), "") << "size " << f.size;
    }
    // The binary dump has no fixed size (items of one, two and three octets are printed in these
    // tests), so only the valid flag is tried on it.
    qor_dataitem_t item = {octets.data(), 2, 1130, false};
    EXPECT_EQ(text_of(binary_get_summary, item), "");
}

TEST(SharedItems, SummariesAreCutToTheBuffer)
{
    std::vector<uint8_t> octets = hex("81 02 03");
    // Larger than the size passed to the functions, so a write beyond that size lands in an octet
    // the test can inspect.
    char buf[10];
    memset(buf, 'X', sizeof buf);
    // A size of 8 leaves room for seven characters and the NUL: "BIN:10000001 ..." is cut to
    // "BIN:100", the NUL goes to buf[7], and buf[8] must keep its 'X'.
    binary_get_summary(buf, 8, item_of(octets, 1130));
    EXPECT_STREQ(buf, "BIN:100");
    EXPECT_EQ(buf[8], 'X');
    octets = hex("54 60 40");
    // The buffer still holds the text of the first call, so "TOD:" compares equal only if the NUL
    // is really written at buf[4], the last octet allowed by size 5.
    time_of_day_get_summary(buf, 5, item_of(octets, 48140));
    EXPECT_STREQ(buf, "TOD:");
}

// --- decoded values ------------------------------------------------------------

TEST(SharedItems, DecodersGiveTheFieldValues)
{
    std::vector<uint8_t> o = hex("FF FF FF");
    qor_dataitem_time_of_day_t t = qor_dataitem_time_of_day_decode(item_of(o, 34030));
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.raw, 16777215u);
    EXPECT_EQ(t.hour, 36u);
    EXPECT_EQ(t.minute, 24u);
    EXPECT_EQ(t.second, 31u);
    EXPECT_EQ(t.millisecond, 992u);
    o = hex("00 00 00");
    t = qor_dataitem_time_of_day_decode(item_of(o, 2030));
    EXPECT_TRUE(t.valid);
    // One check for five fields. Midnight has zero in each of them and is still valid, so a zero
    // time must not be taken for a missing one.
    EXPECT_EQ(t.raw + t.hour + t.minute + t.second + t.millisecond, 0u);
    // One octet too many is refused outright; the decoder does not fall back to reading the first
    // three.
    o = hex("00 00 00 00");
    t = qor_dataitem_time_of_day_decode(item_of(o, 2030));
    EXPECT_FALSE(t.valid);

    o = hex("80");
    qor_dataitem_sector_number_t s = qor_dataitem_sector_number_decode(item_of(o, 34020));
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.raw, 128u);
    // 128 * 360 / 256 is exactly 180, so no tolerance is needed.
    EXPECT_DOUBLE_EQ(s.azimuth, 180.0);
    o = hex("80 00");
    // A refused item leaves raw and azimuth at zero, which is also a legal reading (north).
    // Callers have to look at valid to tell the two apart.
    s = qor_dataitem_sector_number_decode(item_of(o, 34020));
    EXPECT_FALSE(s.valid);
    EXPECT_EQ(s.raw, 0u);
    EXPECT_EQ(s.azimuth, 0.0);

    o = hex("02");
    qor_dataitem_message_type_t m = qor_dataitem_message_type_decode(item_of(o, 34000));
    EXPECT_TRUE(m.valid);
    EXPECT_EQ(m.value, 2u);
    // Service identification comes back in the same struct as the message type, since both are a
    // single octet with a plain value.
    m = qor_dataitem_service_id_decode(item_of(o, 21015));
    EXPECT_EQ(m.value, 2u);
    // The size is right here, so the cleared flag alone must make the decoder refuse and return
    // value 0.
    qor_dataitem_t invalid = item_of(o, 2000);
    invalid.valid = false;
    m = qor_dataitem_message_type_decode(invalid);
    EXPECT_FALSE(m.valid);
    EXPECT_EQ(m.value, 0u);

    o = hex("19 03");
    qor_sacsic_t ss = qor_dataitem_data_source_identifier_decode(item_of(o, 48010));
    EXPECT_TRUE(ss.valid);
    EXPECT_EQ(ss.sac, 25u);
    EXPECT_EQ(ss.sic, 3u);

    // Flight level: 14-bit two's complement.
    const struct {
        const char *octets;
        int32_t level;
    } levels[] = {{"3F FF", -1}, {"20 00", -8192}, {"1F FF", 8191}, {"C0 00", 0}};
    // Only the low 14 bits form the level, counted in quarters of a flight level. 20 00 sets just
    // the sign bit: 8192 - 16384 = -8192. 1F FF is the largest, 8191. C0 00 sets only the two flag
    // bits above the level, so the level stays 0.
    for (const auto &c : levels) {
        o = hex(c.octets);
        qor_dataitem_flight_level_t fl = flight_level_decode(item_of(o, 48090));
        EXPECT_TRUE(fl.valid);
        EXPECT_EQ(fl.level, c.level) << c.octets;
    }
    o = hex("C0 00");
    qor_dataitem_flight_level_t fl = flight_level_decode(item_of(o, 48090));
    // The top bit means "not validated", so the field is its inverse: with C0 00 both flag bits
    // are set, giving validated false and garbled true.
    EXPECT_FALSE(fl.validated);
    EXPECT_TRUE(fl.garbled);

    o = hex("A2 9C");
    // 0xA29C is 101 0 001 010 011 100 in bits: the flags 1, 0, 1, a spare bit, then the octal
    // digits 1 2 3 4. The third flag fills smoothed and changed alike, because its meaning depends
    // on the item; the reader picks the field that fits the type.
    qor_dataitem_mode3a_t m3 = mode3a_decode(item_of(o, 62060));
    EXPECT_TRUE(m3.valid);
    EXPECT_FALSE(m3.validated);
    EXPECT_FALSE(m3.garbled);
    EXPECT_TRUE(m3.smoothed);
    EXPECT_TRUE(m3.changed);
    EXPECT_EQ(m3.code, 01234u);
    // A one-octet item is refused, yet validated comes out true: the fields are those of an
    // all-zero item, and a clear top bit means validated. So valid has to be tested before
    // validated is believed.
    o = hex("00");
    m3 = mode3a_decode(item_of(o, 48070));
    EXPECT_FALSE(m3.valid);
    EXPECT_TRUE(m3.validated);
    EXPECT_EQ(m3.code, 0u);

    o = hex("04 22 01 00"); // A1 | B1 B4; QA2
    qor_dataitem_mode_c_confidence_t mc = mode_c_confidence_decode(item_of(o, 48100));
    EXPECT_TRUE(mc.valid);
    EXPECT_EQ(mc.code, 01500u);
    // Both arrays follow the bit order of the code (A4 A2 A1 B4 B2 B1 C4 C2 C1 D4 D2 D1), not the
    // pulse order of the first two octets. Pulses A1, B4 and B1 are therefore entries 2, 3 and 5,
    // which matches octal 1500 = 001 101 000 000. The low quality of A2 is entry 1.
    const bool pulses[12] = {false, false, true, true, false, true, false, false, false, false, false, false};
    const bool quality[12] = {false, true, false, false, false, false, false, false, false, false, false, false};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(mc.pulse[i], pulses[i]) << i;
        EXPECT_EQ(mc.low_quality[i], quality[i]) << i;
    }

    o = hex("C0 01");
    // The same octets under two types: all 16 bits give 0xC001 = 49153, the low 12 bits give 1.
    EXPECT_EQ(track_number_decode(item_of(o, 1161)).number, 49153u);
    EXPECT_EQ(track_number_decode(item_of(o, 21161)).number, 1u);
    o = hex("4C A1 F3");
    EXPECT_EQ(target_address_decode(item_of(o, 20220)).address, 0x4CA1F3u);

    // 0xC4 is 11 000100: the top two bits give the type value 3, and the spare bit set below them
    // must not leak into it or into the text.
    o = hex("C4 04 20 F1 CB 38 20");
    qor_dataitem_target_id_t id = target_id_decode(item_of(o, 20245));
    EXPECT_TRUE(id.valid);
    EXPECT_EQ(id.sti, 3u);
    EXPECT_STREQ(id.text, "ABC123  ");
    o = hex("00 00");
    id = target_id_decode(item_of(o, 20245));
    EXPECT_FALSE(id.valid);
    // A refused identification reports 3, the value the summaries print as UNDIFINED, and not 0,
    // which is a real kind of identification.
    EXPECT_EQ(id.sti, 3u);
    EXPECT_STREQ(id.text, "");

    // This decoder takes a bare pointer and so cannot check a size. It refuses null; otherwise the
    // caller has to make sure the item's six octets are there.
    EXPECT_FALSE(decode_icao6_callsign(nullptr).valid);
}

TEST(SharedItems, Wgs84DecodersAreTwosComplementAtTheirLsb)
{
    // One LSB south and west of 0, 0 for every type, CAT062 included.
    std::vector<uint8_t> o = hex("FF FF FF FF FF FF FF FF");
    // All ones is -1 in two's complement. Checking the raw values as well as the degrees separates
    // a sign error from a wrong scale.
    for (uint32_t type : {20041u, 21902u, 62105u}) {
        qor_dataitem_wgs84_t p = wgs84_decode(item_of(o, type));
        EXPECT_TRUE(p.valid);
        EXPECT_EQ(p.raw_latitude, -1);
        EXPECT_EQ(p.raw_longitude, -1);
        EXPECT_DOUBLE_EQ(p.latitude, -180.0 / (1 << 25));
        EXPECT_DOUBLE_EQ(p.longitude, -180.0 / (1 << 25));
    }
    qor_dataitem_wgs84_t p = wgs84_hires_decode(item_of(o, 21131));
    EXPECT_DOUBLE_EQ(p.longitude, -180.0 / (1 << 30));
    // 80 00 00 is -8388608, and times 180 / 2^23 that is -180. The decoder passes this latitude on
    // as it stands: the range check of 90 degrees belongs to the encoders, so readers of decoded
    // positions must expect such values.
    o = hex("80 00 00 7F FF FF");
    p = wgs84_short_decode(item_of(o, 21130));
    EXPECT_EQ(p.raw_latitude, -8388608);
    EXPECT_EQ(p.raw_longitude, 8388607);
    EXPECT_DOUBLE_EQ(p.latitude, -180.0);
    // Seven octets match neither the six-octet nor the eight-octet form, so the position is
    // refused and the degrees stay at 0.
    o = hex("00 00 00 00 00 00 00");
    p = wgs84_decode(item_of(o, 20041));
    EXPECT_FALSE(p.valid);
    EXPECT_EQ(p.latitude, 0.0);
}

// --- detail views ------------------------------------------------------------------

namespace {

std::string detail(qor_dataitem_detail_fn_t fn, const char *octets, uint32_t type)
{
    std::vector<uint8_t> o = hex(octets);
    // Large enough that a whole detail page fits, so a row that is not found is really absent and
    // not just cut off. The 'X' fill serves the same purpose as in text_of.
    std::vector<char> buf(16384, 'X');
    fn(buf.data(), buf.size(), item_of(o, type));
    return buf.data();
}

// Joins the cells with nothing between them and adds no row tags, so the result matches
// neighbouring cells of one row wherever they stand. The closing tag of each cell is included:
// looking for "9448.8" would not match a cell holding "9448.80".
std::string row(std::initializer_list<const char *> cells)
{
    std::string s;
    for (const char *c : cells)
        s += std::string("<td>") + c + "</td>";
    return s;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct DetailCase {
    qor_dataitem_detail_fn_t fn;
    uint32_t type;
    const char *octets;
    // Fragments that must all occur in the page. Their order, and whatever else the page shows, is
    // not checked.
    std::vector<std::string> rows;
};

} // namespace

TEST(SharedItems, DetailViewsShowTheFieldRows)
{
    // Traces for the less obvious rows: sector octet 40 is 64, so 64 * 32 / 256 = 08 and 64 * 16 /
    // 256 = 04. Vertical rate FF F6 is -10, times 6.25 is -62.50 ft, times 0.3048 is -19.05 m. The
    // confidence view numbers its bits from 1 (QD1 is Bit[16]), while most other views here start
    // at Bit[0].
    const DetailCase cases[] = {
        {time_of_day_get_detail_html, 48140, "54 60 40",
         {row({"TIME LSB=1/128S", "5529664"}), row({"TIME LSB=1S", "43200"}), row({"HOUR", "12"}),
          row({"MINUTE", " 0"}), row({"SECOND", " 0"}), row({"MILLISECOND", "500"}), "<th>Name</th><th>Value</th>"}},
        {sector_number_get_detail_html, 2020, "40",
         {row({"ANTENNA AZIMUTH LSB~=1.41DEG", "64"}), row({"ANTENNA AZIMUTH LSB=1DEG", "90.0000"}),
          row({"SECTOR NUMBER LSB=1/32", "08"}), row({"SECTOR NUMBER LSB=1/16", "04"})}},
        {mode3a_get_detail_html, 48070, "A2 9C",
         {row({"Bit[0]", "NOT_VALIDATED", "1"}), row({"Bit[1]", "GARBLED", "0"}), row({"Bit[2]", "SMOOTHED", "1"}),
          row({"Bit[3]", "SPARE", "0"}), row({"Bit[4-6]", "CODE-A", "1"}), row({"Bit[7-9]", "CODE-B", "2"}),
          row({"Bit[10-12]", "CODE-C", "3"}), row({"Bit[13-15]", "CODE-D", "4"})}},
        {mode3a_get_detail_html, 62060, "A2 9C",
         {row({"Bit[0-1]", "SPARE", "0"}), row({"Bit[2]", "CHANGED", "1"}), row({"Bit[13-15]", "CODE-D", "4"})}},
        {mode3a_confidence_get_detail_html, 48080, "08 01",
         {row({"Bit[1-4]", "UNUSED", "---"}), row({"Bit[5]", "QA4", "LOW"}), row({"Bit[6]", "QA2", "---"}),
          row({"Bit[16]", "QD1", "LOW"})}},
        // 1240 quarter FL = FL 310 = 31000 ft = 9448.80 m; detail in 1/4 FL for I001/090 too
        {flight_level_get_detail_html, 1090, "84 D8",
         {row({"Bit[0]", "NOT_VALIDATED", "1"}), row({"Bit[1]", "GARBLED", "0"}),
          row({"Bit[2-15]", "FLIGHT_LEVEL (LSB=1/4FL)", "1240"}), row({"Bit[2-15]", "FLIGHT_LEVEL (LSB=FL)", "310.00"}),
          row({"Bit[2-15]", "FLIGHT_LEVEL (LSB=FT)", "31000.00"}), row({"Bit[2-15]", "FLIGHT_LEVEL (LSB=M)", "9448.80"})}},
        // -8192 * 25 = -204800.00 ft: ten characters, cut to the cell's nine
        {flight_level_get_detail_html, 48090, "20 00", {row({"Bit[2-15]", "FLIGHT_LEVEL (LSB=FT)", "-204800.0"})}},
        {mode_c_confidence_get_detail_html, 48100, "40 40 00 40",
         {row({"Bit[0]", "NOT_VALIDATED", "0"}), row({"Bit[1]", "GARBLED", "1"}), "<p></p>",
          "<th>Name</th><th>Pulse</th><th>Quality</th>", row({"A4", "1", "LOW"}), row({"A2", "0", "---"}),
          row({"D1", "0", "---"})}},
        {height_get_detail_html, 20105, "FF 9C",
         {row({"Bit[0-15]", "HEIGHT LSB=6.25FT", "-100"}), row({"Bit[0-15]", "HEIGHT LSB=FT", "-625.00"}),
          row({"Bit[0-15]", "HEIGHT LSB=M", "-190.50"})}},
        {vertical_rate_get_detail_html, 21155, "FF F6",
         {row({"Bit[0-15]", "VERTICAL_RATE LSB=6.25FT/M", "-10"}), row({"Bit[0-15]", "VERTICAL_RATE LSB=FT/M", "-62.50"}),
          row({"Bit[0-15]", "VERTICAL_RATE LSB=METER/M", "-19.05"})}},
        // 0x0471 = 1137: 1137 / 16384 NM/s, * 0.113037109375 m/s, ...
        {polar_velocity_get_detail_html, 48200, "04 71 40 00",
         {row({"Octet[1-2]", "GROUND_SPEED LSB:NM/S", "0.069397"}), row({"Octet[1-2]", "GROUND_SPEED LSB:M/S", "128.52"}),
          row({"Octet[1-2]", "GROUND_SPEED LSB:KNOT", "249.83"}), row({"Octet[1-2]", "GROUND_SPEED LSB:KM/H", "462.68"}),
          row({"Octet[3-4]", "HEADING LSB:DEG", "90.00"})}},
        {aircraft_id_get_detail_html, 48240, "04 20 F1 CB 38 20",
         {"<th>Bit</th><th>Item</th><th>Value</th>", row({"Bit[0-5]", "CHAR_1", "A"}), row({"Bit[30-25]", "CHAR_6", "3"}),
          row({"Bit[42-47]", "CHAR_8", " "})}},
        {target_id_get_detail_html, 20245, "40 04 20 F1 CB 38 20",
         {row({"Bit[0-1]", "TARGET_ID_TYPE", "REGISTRATION"}), row({"Bit[2-7]", "SPARE", "0"}),
          row({"Bit[8-13]", "CHAR_1", "A"}), row({"Bit[50-55]", "CHAR_8", " "})}},
        {target_id_get_detail_html, 62245, "40 04 20 F1 CB 38 20", {row({"Bit[0-1]", "TARGET_ID_TYPE", "CALLSIGN"})}},
        {target_id_get_detail_html, 62245, "00 04 20 F1 CB 38 20",
         {row({"Bit[0-1]", "TARGET_ID_TYPE", "CALLSIGN_OR_REGISTRATION"})}},
        {target_id_get_detail_html, 20245, "FF 04 20 F1 CB 38 20", {row({"Bit[0-1]", "TARGET_ID_TYPE", "UNDIFINED"})}},
        {wgs84_get_detail_html, 20041, "00 40 00 00 FF 80 00 00", {"<h4>Location 223000N0450000W</h4>"}},
    };
    for (const DetailCase &c : cases) {
        std::string html = detail(c.fn, c.octets, c.type);
        for (const std::string &r : c.rows)
            EXPECT_NE(html.find(r), std::string::npos) << c.type << " " << c.octets << " lacks " << r << "\n" << html;
    }
    // Without a map-URL callback the position view is the location heading only.
    EXPECT_EQ(detail(wgs84_short_get_detail_html, "20 00 00 F0 00 00", 21130), "<h4>Location 450000N0223000W</h4>");
}

namespace {

// The invalid entry sits between two valid ones, so a view that stopped at the first invalid entry
// would lose the French row. The angle brackets in the region name are there to test HTML
// escaping.
qor_sac_info_list_t two_sac_entries(uint32_t)
{
    qor_sac_info_list_t list{};
    list.count = 3;
    list.entries[0] = {true, 25, "EU", "Europe", "DE", "DEU", "Germany", "Federal Republic of Germany"};
    list.entries[1] = {false, 25, "XX", "Skipped", "XX", "XXX", "Skipped", "Skipped"};
    list.entries[2] = {true, 25, "EU", "Europe <west>", "FR", "FRA", "France", "French Republic"};
    return list;
}

// A count beyond the list's capacity must not be read past the array.
qor_sac_info_list_t overlong_sac_list(uint32_t)
{
    qor_sac_info_list_t list{};
    list.count = 1000;
    // Fills each slot the array has, so the number of rows shown equals the capacity when the view
    // limits the count properly.
    for (auto &e : list.entries)
        e = {true, 25, "EU", "Europe", "DE", "DEU", "Germany", "Germany"};
    return list;
}

// Lives at namespace scope because one_sensor stores only a pointer to its characters. A string
// local to that function would be gone by the time the view reads the list.
const std::string kLongDescription(150, 'd');

// Returns the codes it was asked for. The type is longer than its cell allows and the name holds
// an ampersand, so one entry covers both cutting and escaping.
qor_sensor_info_list_t one_sensor(uint32_t sac, uint32_t sic)
{
    qor_sensor_info_list_t list{};
    list.count = 1;
    list.entries[0] = {true, sac, sic, "Radar & Co", "DEU", "Germany", "MSSR-LONG-TYPE", "Maker", "M1",
                       kLongDescription.c_str()};
    return list;
}

// The callbacks are plain function pointers and cannot capture anything, so what they observe is
// kept in globals. A test resets the counter before it relies on it.
int flag_calls = 0;
std::string flag_asked;
const char *flag_of(const char *iso2)
{
    ++flag_calls;
    // Copies the text, so the check after the call does not depend on how long the caller's
    // pointer stays good.
    flag_asked = iso2;
    return "flag.png";
}
_qor_country_t germany(uint32_t) { return {true, "DE", "DEU", "Germany", "Germany"}; }
// The name pointers are null along with the cleared flag, so a view that used them before testing
// valid would fail here.
_qor_country_t nowhere(uint32_t) { return {false, nullptr, nullptr, nullptr, nullptr}; }

class SharedItemCallbacks : public ::testing::Test {
protected:
    // Registered callbacks outlive the test that set them. Clearing them after each test, failed
    // ones included, keeps results independent of test order: other tests expect the texts shown
    // with no callback registered.
    void TearDown() override
    {
        qor_reg_callback_sac_get_info(nullptr);
        qor_reg_callback_sacsic_get_sensor(nullptr);
        qor_reg_callback_icao_addr_get_country(nullptr);
        qor_reg_callback_get_national_flag(nullptr);
    }
};

} // namespace

TEST_F(SharedItemCallbacks, SacSicDetailWithoutCallbacksShowsUnknownRows)
{
    std::string html = detail(sacsic_get_detail_html, "19 03", 48010);
    EXPECT_EQ(count_of(html, "<h4>System Area Code (SAC)</h4>"), 1u);
    EXPECT_NE(html.find("<th>Octet</th><th>Name</th><th>Hex</th><th>Dec</th><th>Region</th><th>Country</th>"),
              std::string::npos);
    // Octet 19 is SAC 25 and octet 03 is SIC 3, shown as two hex digits and as three zero-padded
    // decimal digits. With no callbacks the view still gives both rows, with placeholders in place
    // of names.
    EXPECT_NE(html.find(row({"Octet[1]", "SAC", "0x19", "025", "Unknown Region", "Unknown Country"})), std::string::npos);
    EXPECT_NE(html.find(row({"Octet[2]", "SIC", "0x03", "003", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
                             "Unknown System"})),
              std::string::npos);
}

TEST_F(SharedItemCallbacks, SacSicDetailListsValidEntriesCutAndEscaped)
{
    qor_reg_callback_sac_get_info(two_sac_entries);
    qor_reg_callback_sacsic_get_sensor(one_sensor);
    std::string html = detail(sacsic_get_detail_html, "19 03", 48010);
    // The placeholder rows are a fallback only: once a callback supplies a valid entry, no
    // "Unknown" may remain beside it.
    EXPECT_EQ(html.find("Unknown"), std::string::npos);
    EXPECT_EQ(html.find("Skipped"), std::string::npos);
    EXPECT_NE(html.find(row({"Octet[1]", "SAC", "0x19", "025", "Europe", "Germany [DEU]"})), std::string::npos);
    EXPECT_NE(html.find(row({"Octet[1]", "SAC", "0x19", "025", "Europe &lt;west&gt;", "France [FRA]"})),
              std::string::npos);
    // type cut to 9, description to 99 characters; the name escaped
    EXPECT_NE(html.find(row({"Octet[2]", "SIC", "0x03", "003", "Germany [DEU]", "Radar &amp; Co", "MSSR-LONG", "Maker",
                             "M1", kLongDescription.substr(0, 99).c_str()})),
              std::string::npos)
        << html;

    qor_reg_callback_sac_get_info(overlong_sac_list);
    html = detail(sacsic_get_detail_html, "19 03", 48010);
    // The fragment includes the end of the row. The country is the last cell of an SAC row, while
    // in the SIC row more cells follow it, so the sensor's "Germany [DEU]" is not counted.
    EXPECT_EQ(count_of(html, "Germany [DEU]</td></tr>"), 6u); // six SAC rows, the capacity
}

TEST_F(SharedItemCallbacks, TargetAddressDetailAsksTheCountryCallback)
{
    // Three outcomes are kept apart: no callback gives an empty view, a callback answering "not
    // valid" gives the unknown-country sentence, and a valid answer names the country.
    EXPECT_EQ(detail(target_address_get_detail_html, "4C A1 F3", 21080), "");
    qor_reg_callback_icao_addr_get_country(nowhere);
    EXPECT_EQ(detail(target_address_get_detail_html, "4C A1 F3", 21080),
              "<p>This ICAO 24-bit address 4CA1F3 is allocated to unknown country/region.</p>");
    qor_reg_callback_icao_addr_get_country(germany);
    qor_reg_callback_get_national_flag(flag_of);
    flag_calls = 0;
    EXPECT_EQ(detail(target_address_get_detail_html, "3C 66 0C", 48220),
              "<p>This ICAO 24-bit address 3C660C is allocated to Germany (DE).</p>");
    // The flag callback must be asked exactly once, and with the two-letter code rather than the
    // three-letter one.
    EXPECT_EQ(flag_calls, 1);
    EXPECT_EQ(flag_asked, "DE");
}

// --- encoders ------------------------------------------------------------------------------

namespace {

struct EncodeCase {
    qor_dataitem_encode_fn_t fn;
    uint32_t type;
    // Untyped, so the compiler cannot check that it matches fn. Each row must pair an encoder with
    // a pointer to the struct that encoder reads.
    const void *value;
    const char *expected; // nullptr: refused
    const char *why;
};

// A raw value other than zero takes precedence in the encoder and the clock fields are then
// ignored; with raw 0 the time is computed from the fields. Raw 0 with all fields 0 is midnight
// either way.
qor_dataitem_time_of_day_t tod(uint32_t raw, uint32_t h, uint32_t m, uint32_t s, uint32_t ms)
{
    return {true, raw, h, m, s, ms};
}

// Copies exactly n characters over a zeroed text, so a shorter n leaves a NUL behind, while nine
// characters leave none. n must not exceed the size of the text array.
qor_callsign_t callsign(const char *text, size_t n)
{
    qor_callsign_t c{true, {0}};
    memcpy(c.text, text, n);
    return c;
}

} // namespace

TEST(SharedItems, EncodersWriteExactOctetsOrNothing)
{
    const qor_sacsic_t sac255 = {true, 255, 0}, sac256 = {true, 256, 0}, sic256 = {true, 1, 256},
                       sac_invalid = {false, 1, 1};
    // h36 is what the decoder shows for FF FF FF, but it encodes to FF FF FE: the decoder cut
    // 992.19 ms to 992, and the encoder cuts 16777214.976 to a whole unit. Only the raw value is
    // sure to survive a round trip; the clock fields may lose one unit.
    const qor_dataitem_time_of_day_t noon = tod(0, 12, 0, 0, 500), last = tod(0, 23, 59, 59, 999),
                                     raw100 = tod(100, 5, 5, 5, 5), midnight = tod(0, 0, 0, 0, 0),
                                     one_ms = tod(0, 0, 0, 0, 1), max_raw = tod(0xFFFFFF, 0, 0, 0, 0),
                                     over_raw = tod(0x1000000, 0, 0, 0, 0), h36 = tod(0, 36, 24, 31, 992),
                                     h37 = tod(0, 37, 0, 0, 0);
    const qor_icaoaddr_t addr = {true, 0x4CA1F3}, addr0 = {true, 0}, addr_max = {true, 0xFFFFFF},
                         addr_over = {true, 0x1000000};
    const qor_callsign_t abc = callsign("ABC123", 6), nine = callsign("ABCDEFGHI", 9), empty = callsign("", 0),
                         lower = callsign("ab", 2);
    // Field order is valid, validated, garbled, smoothed, changed, code, with the code in octal.
    // 07777 is the largest code that fits 12 bits and 010000 the first that does not. The value
    // with bit 31 set would look negative to a signed comparison and slip under an upper limit.
    const qor_dataitem_mode3a_t sq7700 = {true, true, false, false, false, 07700},
                                flags = {true, false, true, true, false, 01234},
                                changed = {true, true, false, false, true, 0},
                                vg = {true, false, true, false, false, 0},
                                too_big = {true, true, false, false, false, 010000},
                                bit31 = {true, true, false, false, false, 0x80000000u},
                                max_code = {true, true, false, false, false, 07777};
    // Comparisons with NaN are false, so a check written as "below -90 or above 90" would accept
    // it. The encoder has to refuse it all the same.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Field order is valid, raw latitude, raw longitude, latitude, longitude. The raw values are
    // left at 0, since the encoders work from the degrees.
    const qor_dataitem_wgs84_t pos = {true, 0, 0, 48.5, -2.25}, lat_over = {true, 0, 0, 90.0001, 0},
                               corner = {true, 0, 0, 90.0, -180.0}, lon_180 = {true, 0, 0, 0.0, 180.0},
                               lon_over = {true, 0, 0, 0.0, -180.0001}, not_a_number = {true, 0, 0, nan, 0.0},
                               hires = {true, 0, 0, 45.0, -90.0};
    // -2.25 / 180 * 2^25 is -419430.4, cut toward zero to -419430 = FF F9 99 9A; rounding down
    // would end in 99. A longitude of +180 in the short form is 2^23, one more than a signed
    // 24-bit field can hold, so its bits read back as -180.
    const EncodeCase cases[] = {
        {sacsic_encode, 48010, &sac255, "FF 00", "SAC 255"},
        {sacsic_encode, 48010, &sac256, nullptr, "SAC 256"},
        {sacsic_encode, 34010, &sic256, nullptr, "SIC 256"},
        {sacsic_encode, 34010, &sac_invalid, nullptr, "value not valid"},
        // (h*3600000 + m*60000 + s*1000 + ms) * 128 / 1000, truncated
        {time_of_day_encode, 21030, &noon, "54 60 40", "12:00:00.500"},
        {time_of_day_encode, 21030, &last, "A8 BF FF", "23:59:59.999 = 11059199.872"},
        {time_of_day_encode, 48140, &raw100, "00 00 64", "raw wins"},
        {time_of_day_encode, 48140, &midnight, "00 00 00", "midnight"},
        {time_of_day_encode, 48140, &one_ms, "00 00 00", "0.128 truncated"},
        {time_of_day_encode, 2030, &max_raw, "FF FF FF", "2^24 - 1"},
        {time_of_day_encode, 2030, &over_raw, nullptr, "raw 2^24"},
        {time_of_day_encode, 2030, &h36, "FF FF FE", "36:24:31.992 = 16777214.976"},
        {time_of_day_encode, 2030, &h37, nullptr, "37 h = 17049600 units"},
        {target_address_encode, 21080, &addr, "4C A1 F3", "address"},
        {target_address_encode, 21080, &addr_max, "FF FF FF", "largest address"},
        {target_address_encode, 21080, &addr0, nullptr, "address 0"},
        {target_address_encode, 21080, &addr_over, nullptr, "above 24 bits"},
        {aircraft_id_encode, 21170, &abc, "04 20 F1 CB 38 20", "ABC123 and two blanks"},
        // A..H = 1..8; the ninth character is not read
        {aircraft_id_encode, 21170, &nine, "04 20 C4 14 61 C8", "nine characters, no NUL"},
        {aircraft_id_encode, 21170, &empty, "82 08 20 82 08 20", "eight blanks"},
        {aircraft_id_encode, 21170, &lower, "04 28 20 82 08 20", "small letters as capitals"},
        {mode3a_encode, 21070, &sq7700, "0F C0", "7700"},
        {mode3a_encode, 48070, &flags, "E2 9C", "V G L and 1234"},
        {mode3a_encode, 62060, &changed, "20 00", "changed"},
        {mode3a_encode, 1070, &vg, "C0 00", "not validated, garbled"},
        {mode3a_encode, 1070, &max_code, "0F FF", "7777"},
        {mode3a_encode, 20070, &too_big, nullptr, "code 010000"},
        {mode3a_encode, 20070, &bit31, nullptr, "bit 31"},
        // degrees / 180 * 2^25, truncated toward zero
        {wgs84_encode, 21902, &pos, "00 89 F4 9F FF F9 99 9A", "48.5 -2.25"},
        {wgs84_encode, 21902, &corner, "01 00 00 00 FE 00 00 00", "90 -180"},
        {wgs84_encode, 21902, &lat_over, nullptr, "latitude 90.0001"},
        {wgs84_encode, 21902, &lon_over, nullptr, "longitude -180.0001"},
        {wgs84_encode, 21902, &not_a_number, nullptr, "NaN"},
        // 2^30 for edition 2.1 I021/131: 2^28 and -2^29; 48.5 -> 289313769, -2.25 -> -13421772
        {wgs84_hires_encode, 21131, &hires, "10 00 00 00 E0 00 00 00", "45 -90"},
        {wgs84_hires_encode, 21131, &pos, "11 3E 93 E9 FF 33 33 34", "48.5 -2.25"},
        {wgs84_encode, 21131, &pos, "11 3E 93 E9 FF 33 33 34", "through the 8-octet encoder"},
        {wgs84_hires_encode, 21131, &lat_over, nullptr, "latitude 90.0001"},
        {wgs84_short_encode, 21130, &pos, "22 7D 27 FE 66 67", "48.5 -2.25"},
        {wgs84_short_encode, 21130, &lon_180, "00 00 00 80 00 00", "180 wraps to the -180 meridian"},
        {wgs84_short_encode, 21130, &corner, "40 00 00 80 00 00", "90 -180"},
        {wgs84_short_encode, 21130, &lat_over, nullptr, "latitude 90.0001"},
    };
    for (const EncodeCase &c : cases) {
        uint8_t buf[12];
        // The fill value makes untouched octets recognisable, both behind a written item and in
        // the whole buffer after a refusal.
        memset(buf, 0xEE, sizeof buf);
        qor_dataitem_t out = c.fn(buf, sizeof buf, {c.type, c.value});
        // The data pointer and the type are set on refusal as well, so neither tells whether
        // encoding worked; only valid does.
        EXPECT_EQ(out.data, buf) << c.why;
        EXPECT_EQ(out.type, c.type) << c.why;
        if (c.expected) {
            EXPECT_TRUE(out.valid) << c.why;
            EXPECT_EQ(hex_of(buf, out.size), c.expected) << c.why;
            // The octet right after the item must be untouched. An encoder that wrote a full
            // machine word for a three-octet item would be caught here.
            EXPECT_EQ(buf[out.size], 0xEE) << c.why;
        } else {
            EXPECT_FALSE(out.valid) << c.why;
            // A refused value must leave the buffer as it was, which means an encoder has to
            // finish its checks before it writes the first octet.
            EXPECT_EQ(hex_of(buf, 8), "EE EE EE EE EE EE EE EE") << c.why;
        }
    }
}

TEST(SharedItems, EncodersRefuseNullValueNullBufferAndShortBuffer)
{
    const qor_sacsic_t sacsic = {true, 1, 2};
    const qor_dataitem_time_of_day_t time = tod(100, 0, 0, 0, 0);
    const qor_icaoaddr_t addr = {true, 1};
    const qor_callsign_t cs = callsign("A", 1);
    const qor_dataitem_mode3a_t m3 = {true, true, false, false, false, 1};
    const qor_dataitem_wgs84_t pos = {true, 0, 0, 1.0, 1.0};
    const struct {
        qor_dataitem_encode_fn_t fn;
        const void *value;
        // The exact number of octets the encoder writes; one less must be refused and exactly this
        // many must do.
        size_t size;
    } encoders[] = {{sacsic_encode, &sacsic, 2},     {time_of_day_encode, &time, 3}, {target_address_encode, &addr, 3},
                    {aircraft_id_encode, &cs, 6},    {mode3a_encode, &m3, 2},        {wgs84_encode, &pos, 8},
                    {wgs84_hires_encode, &pos, 8},   {wgs84_short_encode, &pos, 6}};
    for (const auto &e : encoders) {
        uint8_t buf[9];
        memset(buf, 0xEE, sizeof buf);
        // Type 1 belongs to none of these items, yet the last call of the loop succeeds with it.
        // The encoders do not check that the type suits them, so pairing the two correctly is up
        // to the caller.
        EXPECT_FALSE(e.fn(buf, sizeof buf, {1, nullptr}).valid) << e.size;
        // The size claims nine octets, so the refusal has to come from the null pointer itself.
        EXPECT_FALSE(e.fn(nullptr, 9, {1, e.value}).valid) << e.size;
        qor_dataitem_t out = e.fn(buf, e.size - 1, {1, e.value});
        EXPECT_FALSE(out.valid) << e.size;
        // Code that advances by the returned size stays where it was after a refusal.
        EXPECT_EQ(out.size, 0u) << "a refused item never reaches past the buffer";
        // Has to come before the successful call below, which overwrites the buffer.
        EXPECT_EQ(hex_of(buf, 9), "EE EE EE EE EE EE EE EE EE") << e.size;
        out = e.fn(buf, e.size, {1, e.value});
        EXPECT_TRUE(out.valid) << e.size;
        EXPECT_EQ(out.size, e.size);
    }
}

TEST(SharedItems, EncodedItemsDecodeBack)
{
    const qor_callsign_t abc = callsign("ABC123", 6);
    uint8_t buf[8];
    // The returned item points into buf, and the next encoder call reuses buf, so this result must
    // be checked before then.
    qor_dataitem_t out = aircraft_id_encode(buf, sizeof buf, {21170, &abc});
    EXPECT_STREQ(decode_icao6_callsign(out.data).text, "ABC123  ");
    const qor_dataitem_time_of_day_t noon = tod(0, 12, 0, 0, 500);
    out = time_of_day_encode(buf, sizeof buf, {21030, &noon});
    // The encoder's result goes straight into the decoder. That works only if its size is the
    // three octets written and not the eight of the buffer, since the decoder refuses other
    // lengths.
    qor_dataitem_time_of_day_t t = qor_dataitem_time_of_day_decode(out);
    // 43200.5 s * 128 is exactly 5529664, so the half second comes back as 500 ms with nothing
    // lost.
    EXPECT_EQ(t.raw, 5529664u);
    EXPECT_EQ(t.millisecond, 500u);
}

// --- explicit length ---------------------------------------------------------------------------

TEST(SharedItems, ExplicitLengthSizeRule)
{
    // The first octet gives the length and counts itself, so 01 is a complete item with no
    // content. Spare octets behind the item are left out: 03 with four available gives 3. A length
    // of 0, or one beyond what is available (05 with four), gives 0.
    const struct {
        const char *octets;
        size_t available;
        size_t size;
    } cases[] = {{"03 AA BB", 3, 3}, {"03 AA BB CC", 4, 3}, {"00 AA", 2, 0}, {"05 AA BB CC", 4, 0}, {"01", 1, 1}, {"", 0, 0}};
    for (const auto &c : cases) {
        std::vector<uint8_t> o = hex(c.octets);
        EXPECT_EQ(explicit_length_get_size(o.data(), c.available), c.size) << c.octets;
    }
    // A count above zero does not make a null pointer readable; the answer is 0, as for other
    // unusable input.
    EXPECT_EQ(explicit_length_get_size(nullptr, 4), 0u);
}

// --- the exported decoders ---------------------------------------------------------------------

#ifdef QOR_CODEC_SO
TEST(SharedItems, SharedLibraryExportsTheItemDecoders)
{
    // RTLD_NOW resolves the library's undefined symbols at once, so a missing one shows up here
    // and not at a later call. RTLD_LOCAL keeps its symbols from being used to resolve those of
    // other libraries.
    void *lib = dlopen(QOR_CODEC_SO, RTLD_NOW | RTLD_LOCAL);
    // The test must stop here on failure: with glibc, dlsym on a null handle searches the running
    // program, so the lookups below could find symbols that are not the library's.
    ASSERT_NE(lib, nullptr) << dlerror();
    // The names are looked up unmangled, so this also requires that these functions have C
    // linkage.
    for (const char *name : {"qor_dataitem_message_type_decode", "qor_dataitem_service_id_decode",
                             "qor_dataitem_sector_number_decode", "qor_dataitem_time_of_day_decode",
                             "qor_dataitem_data_source_identifier_decode"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Internal codecs stay hidden.
    EXPECT_EQ(dlsym(lib, "_Z13mode3a_decode14qor_dataitem_t"), nullptr);
    using TodFn = qor_dataitem_time_of_day_t (*)(qor_dataitem_t);
    // The cast is unchecked: TodFn has to match the declared signature by hand, including the item
    // and the result being passed by value.
    auto tod_fn = reinterpret_cast<TodFn>(dlsym(lib, "qor_dataitem_time_of_day_decode"));
    ASSERT_NE(tod_fn, nullptr);
    std::vector<uint8_t> o = hex("54 60 40");
    qor_dataitem_time_of_day_t t = tod_fn(item_of(o, 34030));
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.hour, 12u);
    EXPECT_EQ(t.millisecond, 500u);
    // Stays last, because tod_fn points into the library. The decoded struct was returned by value
    // and does not depend on it.
    dlclose(lib);
}
#endif

// --- differential checks against tshark's ASTERIX dissector ------------------------------------
//
// Real captures are decoded by both sides and every item value compared
// within the item's LSB; encoder output (seeded random values) is wrapped in
// a capture, handed to tshark, and its reading compared with the values.

namespace {

// A small JSON reader, enough for tshark's -T json output. Numbers and
// literals are kept as their text.
struct Json {
    // Scalar is the default, so a fresh Json has no members and no text. tshark_frames uses one to
    // stand for a frame without the layer.
    enum Kind { Scalar, Array, Object } kind = Scalar;
    std::string text;
    std::vector<Json> items;
    // A plain list keeps the members in document order and accepts repeated keys; get then returns
    // the first.
    std::vector<std::pair<std::string, Json>> members;

    // Returns null if the key is absent, and also for arrays and scalars, whose member list is
    // empty. The pointer refers into this object, so it is good only while the object lives
    // unchanged.
    const Json *get(const std::string &key) const
    {
        for (const auto &m : members)
            if (m.first == key)
                return &m.second;
        return nullptr;
    }
    // An object stands for itself; an array for its elements (tshark merges
    // repeated keys into arrays).
    std::vector<const Json *> each() const
    {
        // Lets callers loop without asking whether tshark printed one element or several. An empty
        // array yields nothing to loop over, and a scalar yields itself.
        std::vector<const Json *> out;
        if (kind == Array)
            for (const Json &j : items)
                out.push_back(&j);
        else
            out.push_back(this);
        return out;
    }
    // A missing key and a non-scalar member both give an empty text, which the number helpers
    // below turn into 0. A test that must tell "absent" from 0 has to check the group first.
    std::string value(const std::string &key) const
    {
        const Json *j = get(key);
        return j && j->kind == Scalar ? j->text : std::string();
    }
};

// A recursive reader that walks forward through the text. It holds only a reference, so the text
// must be a named string that outlives the reader. It accepts more than strict JSON, as bare words
// are taken without checking.
class JsonReader {
public:
    explicit JsonReader(const std::string &text) : s_(text) {}
    // Reads one value and leaves the position just behind it. The caller must pass a fresh Json,
    // because elements are appended and a scalar relies on the default kind. On false, out may be
    // partly filled.
    bool read(Json &out)
    {
        ws();
        if (pos_ >= s_.size())
            return false;
        char c = s_[pos_];
        if (c == '{') {
            out.kind = Json::Object;
            ++pos_;
            ws();
            // An empty object needs its own exit, since the loop below insists on a key.
            if (peek('}'))
                return true;
            for (;;) {
                Json key, value;
                ws();
                // The comma operator skips blanks between key and colon inside the condition. The
                // short circuit matters: the value may only be read once key and colon have been
                // consumed.
                if (!string(key.text) || (ws(), !peek(':')) || !read(value))
                    return false;
                out.members.emplace_back(key.text, std::move(value));
                ws();
                if (peek('}'))
                    return true;
                if (!peek(','))
                    return false;
            }
        }
        if (c == '[') {
            out.kind = Json::Array;
            ++pos_;
            ws();
            if (peek(']'))
                return true;
            for (;;) {
                Json value;
                if (!read(value))
                    return false;
                out.items.push_back(std::move(value));
                ws();
                if (peek(']'))
                    return true;
                if (!peek(','))
                    return false;
            }
        }
        // The kind is left at Scalar, so a quoted "48" and a bare 48 look the same to callers.
        if (c == '"')
            return string(out.text);
        // Numbers, true, false and null run to the next separator and are kept as text. strchr
        // also finds its own terminator, so a NUL in the text ends the word too.
        size_t start = pos_;
        while (pos_ < s_.size() && !strchr(",]} \t\r\n", s_[pos_]))
            ++pos_;
        out.text = s_.substr(start, pos_ - start);
        // No progress means a separator stood where a value was due, as in [,]. Reporting failure
        // keeps it from being stored as an empty value.
        return pos_ > start;
    }

private:
    void ws()
    {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // from UTF-8 text can have.
        while (pos_ < s_.size() && isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }
    // Despite its name it consumes the character when it matches; on a mismatch the position stays
    // put, so callers can try alternatives in turn.
    bool peek(char c)
    {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Reads a quoted text. An escaped quote or backslash falls through and keeps the character
    // after the backslash. False means that either quote is missing, including text that ends too
    // early.
    bool string(std::string &out)
    {
        if (!peek('"'))
            return false;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            char c = s_[pos_++];
            if (c == '\\' && pos_ < s_.size()) {
                c = s_[pos_++];
                if (c == 'u') {
                    // The four hex digits are skipped and one '?' takes their place, so such
                    // characters are not recovered. The bounds tests that follow cope with a
                    // position moved beyond the end.
                    pos_ += 4;
                    c = '?';
                } else if (c == 'n') {
                    c = '\n';
                } else if (c == 't') {
                    c = '\t';
                }
            }
            out += c;
        }
        return peek('"');
    }
    const std::string &s_;
    size_t pos_ = 0;
};

// The asterix layer of each frame, in frame order.
std::vector<Json> tshark_frames(const std::string &pcap, const std::string &options = "")
{
    // The full output is held here because the reader refers to it while parsing; the resulting
    // tree owns copies of what it needs.
    const std::string text = pcap_test::tshark_output(pcap, options + " -T json --no-duplicate-keys -J asterix");
    Json root;
    JsonReader reader(text);
    std::vector<Json> frames;
    // Unreadable output gives an empty list instead of an error. The callers notice it through
    // their exact record counts.
    if (!reader.read(root))
        return frames;
    for (const Json *frame : root.each()) {
        const Json *source = frame->get("_source");
        const Json *layers = source ? source->get("layers") : nullptr;
        const Json *asterix = layers ? layers->get("asterix") : nullptr;
        // A frame without the layer gets an empty Json, so the index in the result still equals
        // the frame number; tshark_records then finds no messages in it.
        frames.push_back(asterix ? *asterix : Json());
    }
    return frames;
}

// One record as tshark sees it, with its category.
struct TsharkRecord {
    uint32_t category;
    // Points into the frames passed to tshark_records, so those must stay alive and unmoved as
    // long as the records are used.
    const Json *fields;
};

std::vector<TsharkRecord> tshark_records(const std::vector<Json> &frames)
{
    std::vector<TsharkRecord> out;
    for (const Json &frame : frames)
        for (const Json *block : frame.each()) {
            const Json *messages = block->get("asterix.message");
            if (!messages)
                continue;
            // The category is printed once per block and not per record, so it is copied to each
            // record of that block.
            uint32_t category = static_cast<uint32_t>(atoi(block->value("asterix.category").c_str()));
            for (const Json *record : messages->each())
                out.push_back({category, record});
        }
    return out;
}

// Base 0 lets the prefix decide: 0x means hex, a leading 0 octal, anything else decimal. A Mode
// 3/A text of 01234 thus becomes 668, the same number as the decoder's octal code. Empty text
// gives 0.
uint32_t get_u32(const std::string &text) { return static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 0)); }
double get_double(const std::string &text) { return strtod(text.c_str(), nullptr); }

// Our records of every data block of every payload.
struct OurRecords {
    // Must be complete before decoding starts and stay unchanged afterwards, or the records would
    // point at freed memory.
    std::vector<std::vector<uint8_t>> payloads; // owned: records point into them
    std::vector<qor_datarecord_t> records;
};

void decode_payloads(OurRecords &ours)
{
    // A payload may hold several blocks back to back. Three octets are the minimum for the
    // category and the two-octet length, so a shorter tail ends the loop.
    for (const auto &payload : ours.payloads)
        for (size_t at = 0; at + 3 <= payload.size();) {
            size_t len = (size_t(payload[at + 1]) << 8) | payload[at + 2];
            // The length includes its own three header octets. Accepting a smaller one could stall
            // the loop (length 0 would never advance), and a larger one than remains would read
            // past the payload. Only the rest of this payload is given up.
            if (len < 3 || at + len > payload.size())
                break;
            // The block structure is large: keep it off the stack.
            std::unique_ptr<qor_datablock_t> block(new qor_datablock_t(qor_datablock_decode(payload.data() + at, len, QOR_UAP_STANDARD)));
            // The records are copied out because the block is freed at the end of each pass.
            for (size_t i = 0; i < block->record_count; ++i)
                ours.records.push_back(block->records[i]);
            at += len;
        }
}

// Compares the items of one record both sides decoded; returns the number
// of values compared.
int compare_record(const qor_datarecord_t &record, const TsharkRecord &theirs)
{
    int compared = 0;
    const Json &t = *theirs.fields;
    char key[32];
    // Builds names such as asterix.048_010. Null means that tshark did not show the item in this
    // record.
    auto group = [&](uint32_t item) -> const Json * {
        snprintf(key, sizeof key, "asterix.%03u_%03u", theirs.category, item);
        return t.get(key);
    };
    // An absent item or field gives an empty text, and so 0 as a number. This is why the
    // comparisons below are guarded by both().
    auto field = [&](uint32_t item, const char *name) {
        const Json *g = group(item);
        char name_key[48];
        snprintf(name_key, sizeof name_key, "asterix.%03u_%03u_%s", theirs.category, item, name);
        return g ? g->value(name_key) : std::string();
    };
    auto item_of_type = [&](uint32_t item) { return record_find_item(record, theirs.category * 1000 + item); };
    // An item seen by only one side is a failure and not a reason to skip it quietly. The result
    // is true only if both have the item, so the values are never compared against a missing
    // partner.
    auto both = [&](uint32_t item, const char *what) {
        bool ours = item_of_type(item).valid, theirs_has = group(item) != nullptr;
        EXPECT_EQ(ours, theirs_has) << what;
        return ours && theirs_has;
    };

    if (both(10, "data source identifier")) {
        qor_sacsic_t v = qor_dataitem_data_source_identifier_decode(item_of_type(10));
        EXPECT_EQ(v.sac, get_u32(field(10, "SAC")));
        EXPECT_EQ(v.sic, get_u32(field(10, "SIC")));
        compared += 2;
    }
    // Time of day: I034/030, I048/140, I062/070 (seconds, LSB 1/128 s).
    const uint32_t time_item = theirs.category == 34 ? 30 : theirs.category == 48 ? 140 : 70;
    if (both(time_item, "time of day")) {
        qor_dataitem_time_of_day_t v = qor_dataitem_time_of_day_decode(item_of_type(time_item));
        double seconds = get_double(field(time_item, "VALUE"));
        EXPECT_NEAR(v.raw / 128.0, seconds, 1.0 / 128);
        // Rebuilding the whole seconds checks the split into hours, minutes and seconds. The cast
        // drops the fraction, just as the decoder keeps it apart in milliseconds.
        EXPECT_EQ(v.hour * 3600 + v.minute * 60 + v.second, static_cast<uint32_t>(seconds));
        compared += 2;
    }
    if (theirs.category == 34) {
        if (both(20, "sector number")) {
            qor_dataitem_sector_number_t v = qor_dataitem_sector_number_decode(item_of_type(20));
            EXPECT_NEAR(v.azimuth, get_double(field(20, "VALUE")), 360.0 / 256);
            ++compared;
        }
        if (both(0, "message type")) {
            EXPECT_EQ(qor_dataitem_message_type_decode(item_of_type(0)).value, get_u32(field(0, "VALUE")));
            ++compared;
        }
    }
    if (theirs.category == 48) {
        if (both(70, "Mode 3/A")) {
            qor_dataitem_mode3a_t v = mode3a_decode(item_of_type(70));
            EXPECT_EQ(v.code, get_u32(field(70, "MODE3A")));
            // The transmitted bit says "not validated", so our field is negated before comparing.
            EXPECT_EQ(!v.validated, get_u32(field(70, "V")) == 1);
            EXPECT_EQ(v.garbled, get_u32(field(70, "G")) == 1);
            EXPECT_EQ(v.smoothed, get_u32(field(70, "L")) == 1);
            compared += 4;
        }
        if (both(90, "flight level")) {
            qor_dataitem_flight_level_t v = flight_level_decode(item_of_type(90));
            // tshark 4.0 reads the 14-bit level unsigned (FL -1 shows as 4095):
            // compare the 14 bits.
            int32_t theirs_quarters = static_cast<int32_t>(std::lround(get_double(field(90, "FL")) * 4));
            EXPECT_EQ(v.level & 0x3FFF, theirs_quarters & 0x3FFF);
            EXPECT_EQ(!v.validated, get_u32(field(90, "V")) == 1);
            compared += 2;
        }
        if (both(220, "target address")) {
            EXPECT_EQ(target_address_decode(item_of_type(220)).address, get_u32(field(220, "VALUE")));
            ++compared;
        }
        if (both(240, "aircraft identification")) {
            // A code without a character (0) ends our text; tshark shows it as a blank.
            std::string theirs_text = field(240, "VALUE");
            // For a text of blanks only, find_last_not_of returns npos; npos + 1 wraps to 0 and
            // the whole text is erased, which is the result wanted.
            theirs_text.erase(theirs_text.find_last_not_of(' ') + 1);
            std::string ours_text = decode_icao6_callsign(item_of_type(240).data).text;
            ours_text.erase(ours_text.find_last_not_of(' ') + 1);
            EXPECT_EQ(ours_text, theirs_text);
            ++compared;
        }
        if (both(161, "track number")) {
            EXPECT_EQ(track_number_decode(item_of_type(161)).number, get_u32(field(161, "TRN")));
            ++compared;
        }
        if (both(200, "polar velocity")) {
            char text[64];
            double speed = 0, heading = 0;
            // The values are read back out of the summary text, so this checks the printed form
            // along with the scaling. sscanf must find both numbers, or the zeros set above would
            // be compared.
            polar_velocity_get_summary(text, sizeof text, item_of_type(200));
            EXPECT_EQ(sscanf(text, "SPD:%lf HDG:%lf", &speed, &heading), 2) << text;
            // knots from NM/s; the summary prints two decimals
            EXPECT_NEAR(speed, get_double(field(200, "GSP")) * 3600, 0.22);
            // The summary rounds to two decimals, which can move the value by 0.005; the tolerance
            // sits just above that.
            EXPECT_NEAR(heading, get_double(field(200, "HDG")), 0.006);
            compared += 2;
        }
        if (both(250, "Mode S MB data")) {
            qor_dataitem_modes_mb_data_t v = modes_mb_data_decode(item_of_type(250));
            EXPECT_TRUE(v.valid);
            const Json *outer = group(250);
            EXPECT_EQ(v.count, get_u32(outer->value("asterix.counter")));
            const Json *entries = outer->get("asterix.048_250");
            size_t i = 0;
            // An item without entries gives an empty list, and the check after the loop then fails
            // unless our count is 0 too.
            for (const Json *e : entries ? entries->each() : std::vector<const Json *>()) {
                // Guards the index into our registers in case tshark lists more entries than we
                // decoded.
                if (i >= v.count)
                    break;
                const qor_dataitem_t &reg = v.registers[i++];
                // The register number is two hex digits sent as separate 4-bit values: 4 and 0
                // give 4 * 16 + 0 = 0x40.
                EXPECT_EQ(reg.type, get_u32(e->value("asterix.048_250_BDS1")) * 16 + get_u32(e->value("asterix.048_250_BDS2")));
                uint64_t mb = 0;
                // Packs the seven data octets, first one highest, into 56 bits so that they
                // compare as one number with tshark's hex text.
                for (size_t k = 0; k < 7; ++k)
                    mb = (mb << 8) | reg.data[k];
                EXPECT_EQ(mb, strtoull(e->value("asterix.048_250_MBDATA").c_str(), nullptr, 16));
                compared += 2;
            }
            // Requires a tshark entry for each of our registers; fewer entries would otherwise end
            // the loop without a complaint.
            EXPECT_EQ(i, v.count);
        }
    }
    if (theirs.category == 62) {
        if (both(60, "Mode 3/A")) {
            qor_dataitem_mode3a_t v = mode3a_decode(item_of_type(60));
            EXPECT_EQ(v.code, get_u32(field(60, "MODE3A")));
            EXPECT_EQ(v.changed, get_u32(field(60, "CH")) == 1);
            compared += 2;
        }
        if (both(40, "track number")) {
            EXPECT_EQ(track_number_decode(item_of_type(40)).number, get_u32(field(40, "VALUE")));
            ++compared;
        }
        if (both(105, "WGS-84 position")) {
            qor_dataitem_wgs84_t v = wgs84_decode(item_of_type(105));
            // One unit of the item's own scale is allowed, which leaves room for the decimal
            // rounding of tshark's output but not for a wrong scale.
            EXPECT_NEAR(v.latitude, get_double(field(105, "LAT")), 180.0 / (1 << 25));
            EXPECT_NEAR(v.longitude, get_double(field(105, "LON")), 180.0 / (1 << 25));
            compared += 2;
        }
        if (both(100, "Cartesian position")) {
            char text[64];
            double x = 0, y = 0;
            // As with the polar velocity, the numbers are parsed from the summary. The tolerances
            // here and for the velocity below equal one unit of each item: 0.5 m and 0.25 m/s.
            cartesian_position_get_summary(text, sizeof text, item_of_type(100));
            EXPECT_EQ(sscanf(text, "X:%lf Y:%lf", &x, &y), 2) << text;
            EXPECT_NEAR(x, get_double(field(100, "X")), 0.5);
            EXPECT_NEAR(y, get_double(field(100, "Y")), 0.5);
            compared += 2;
        }
        if (both(185, "Cartesian velocity")) {
            char text[64];
            double vx = 0, vy = 0;
            cartesian_velocity_get_summary(text, sizeof text, item_of_type(185));
            EXPECT_EQ(sscanf(text, "VX:%lf VY:%lf", &vx, &vy), 2) << text;
            EXPECT_NEAR(vx, get_double(field(185, "VX")), 0.25);
            EXPECT_NEAR(vy, get_double(field(185, "VY")), 0.25);
            compared += 2;
        }
        if (both(15, "service identification")) {
            EXPECT_EQ(qor_dataitem_service_id_decode(item_of_type(15)).value, get_u32(field(15, "VALUE")));
            ++compared;
        }
    }
    return compared;
}

// Pairs the records by position. ASSERT and GTEST_SKIP return from this function only and not from
// the test, so it has to return void and be the last thing a test calls.
void compare_capture(const char *file, size_t expected_records)
{
    QOR_REQUIRE_CAPTURE(path, file);
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    OurRecords ours;
    ours.payloads = pcap_test::read_udp_payloads(path);
    ASSERT_FALSE(ours.payloads.empty()) << path;
    decode_payloads(ours);
    // Kept in a named variable because the records gathered from it point into it.
    std::vector<Json> frames = tshark_frames(path);
    std::vector<TsharkRecord> theirs = tshark_records(frames);
    // Only the categories both sides know are compared record by record.
    std::vector<TsharkRecord> wanted;
    for (const TsharkRecord &r : theirs)
        if (r.category == 34 || r.category == 48 || r.category == 62)
            wanted.push_back(r);
    std::vector<qor_datarecord_t> mine;
    // Must use the same categories as the filter above; a difference would shift the pairs against
    // each other.
    for (const qor_datarecord_t &r : ours.records)
        if (r.category == 34 || r.category == 48 || r.category == 62)
            mine.push_back(r);
    // The caller states the count, so records lost by both sides alike cannot go unnoticed. The
    // next check makes it possible to index both lists with i.
    ASSERT_EQ(wanted.size(), expected_records);
    ASSERT_EQ(mine.size(), wanted.size());
    int compared = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        // Stops at the first category mismatch, since the pairs after a shift would only produce
        // misleading failures.
        ASSERT_EQ(mine[i].category, wanted[i].category) << "record " << i;
        EXPECT_TRUE(mine[i].valid) << "record " << i;
        // Adds the record number to failures raised inside compare_record, which does not know it.
        SCOPED_TRACE("record " + std::to_string(i));
        compared += compare_record(mine[i], wanted[i]);
    }
    // Demands more than one compared value per record on average. Without it, a run in which few
    // items were recognised on either side would still pass.
    EXPECT_GT(compared, static_cast<int>(expected_records));
}

} // namespace

TEST(SharedItemsVsTshark, RadarCaptureAgrees) { compare_capture("cat_034_048.pcap", 162); }

TEST(SharedItemsVsTshark, SystemTrackCaptureAgrees) { compare_capture("cat_062_065.pcap", 2); }

namespace {

// Appends one data block: CAT, LEN, the FSPEC octets and items written by
// our encoders.
class BlockWriter {
public:
    // The two zeros hold the place of the length, which append_to fills in. The caller supplies
    // the FSPEC and must then add the items in exactly the order its bits announce, because
    // nothing here checks that.
    BlockWriter(uint8_t category, std::initializer_list<uint8_t> fspec) : octets_{category, 0, 0}
    {
        octets_.insert(octets_.end(), fspec);
    }
    void add(qor_dataitem_encode_fn_t encoder, uint32_t type, const void *value)
    {
        uint8_t buf[16];
        qor_dataitem_t item = encoder(buf, sizeof buf, {type, value});
        EXPECT_TRUE(item.valid) << type;
        // A refused item adds no octets. The test has already failed at that point, but the block
        // then lacks an item its FSPEC promises.
        octets_.insert(octets_.end(), buf, buf + (item.valid ? item.size : 0));
    }
    // To be called after the last add, since the length covers the whole block with its header.
    // For the CAT020 block below that is 3 + 1 + 2 + 8 = 14, written as 00 0E.
    void append_to(std::vector<uint8_t> &payload)
    {
        octets_[1] = static_cast<uint8_t>(octets_.size() >> 8);
        octets_[2] = static_cast<uint8_t>(octets_.size());
        payload.insert(payload.end(), octets_.begin(), octets_.end());
    }

private:
    std::vector<uint8_t> octets_;
};

struct Sample {
    qor_sacsic_t sacsic;
    qor_dataitem_time_of_day_t time;
    // Computed from the input and not from encoder output, so it is independent of the code under
    // test.
    double seconds; // what the time should read
    qor_dataitem_mode3a_t squawk;
    qor_icaoaddr_t address;
    qor_callsign_t callsign;
    std::string callsign_text; // padded to 8 with blanks
    qor_dataitem_wgs84_t position;
};

Sample random_sample(std::mt19937 &rng, int index)
{
    // The draws happen in source order, also within braces, so one seed gives the same samples on
    // each run. Adding or moving a draw changes the samples that follow.
    auto uniform = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    Sample s{};
    s.sacsic = {true, uniform(0, 255), uniform(0, 255)};
    // Odd samples go through the raw value, even ones through the clock fields, so both paths of
    // the time encoder are used.
    if (index % 2) {
        s.time = {true, uniform(0, (1u << 24) - 1), 0, 0, 0, 0};
        s.seconds = s.time.raw / 128.0;
    } else {
        // The hour stops at 35 so that encoding cannot fail: 35:59:59.999 is below the 131072 s a
        // 24-bit count of 1/128 s can hold, while 36:59:59 would be above it.
        s.time = {true, 0, uniform(0, 35), uniform(0, 59), uniform(0, 59), uniform(0, 999)};
        s.seconds = s.time.hour * 3600.0 + s.time.minute * 60.0 + s.time.second + s.time.millisecond / 1000.0;
    }
    s.squawk = {true, uniform(0, 1) == 1, uniform(0, 1) == 1, uniform(0, 1) == 1, false, uniform(0, 07777)};
    // Starts at 1 because the address encoder refuses 0.
    s.address = {true, uniform(1, 0xFFFFFF)};
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    s.callsign = {true, {0}};
    size_t n = uniform(1, 8);
    // At most eight characters are set, so the zeroed text keeps a NUL behind them and can be read
    // as a string below. Index 35 is the last digit and leaves out the terminator of kChars.
    for (size_t i = 0; i < n; ++i)
        s.callsign.text[i] = kChars[uniform(0, 35)];
    s.callsign_text = std::string(s.callsign.text) + std::string(8 - n, ' ');
    // The first samples sit on the edges of the ranges.
    const double edges[][2] = {{90.0, -180.0}, {-90.0, 179.999}, {0.0, 0.0}, {-0.00001, -0.00001}};
    // The eastern edge is 179.999, since 180 would read back as -180 in the short form. The tiny
    // negative pair tests the cut toward zero: -0.00001 degrees is about -0.47 units at 180/2^23
    // and becomes 0, but about -1.86 units at 180/2^25 and becomes -1.
    if (index < 4)
        s.position = {true, 0, 0, edges[index][0], edges[index][1]};
    else
        s.position = {true, 0, 0, real(-90.0, 90.0), real(-180.0, 180.0)};
    return s;
}

} // namespace

TEST(SharedItemsVsTshark, EncodedItemsReadBackTheSame)
{
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    // A fixed seed makes a failure repeatable; the sample number in the trace then leads to the
    // same values again.
    std::mt19937 rng(20240611);
    std::vector<Sample> samples;
    std::vector<std::vector<uint8_t>> payloads;
    for (int i = 0; i < 40; ++i) {
        samples.push_back(random_sample(rng, i));
        // Refers into the vector, so it must not be used after the next push_back; it is fetched
        // anew in each pass.
        const Sample &s = samples.back();
        std::vector<uint8_t> payload;
        // CAT048: FRN 1 (010), 2 (140), 5 (070) | FRN 8 (220), 9 (240).
        BlockWriter cat048(48, {0xC9, 0xC0});
        // The items must follow the FSPEC bits: 0xC9 is 1100 1001, fields 1, 2 and 5 plus the
        // extension bit, and 0xC0 in the next octet means fields 8 and 9. The time (140) therefore
        // comes before Mode 3/A (070).
        cat048.add(sacsic_encode, 48010, &s.sacsic);
        cat048.add(time_of_day_encode, 48140, &s.time);
        cat048.add(mode3a_encode, 48070, &s.squawk);
        cat048.add(target_address_encode, 48220, &s.address);
        cat048.add(aircraft_id_encode, 48240, &s.callsign);
        cat048.append_to(payload);
        // CAT021 edition 2.x: FRN 1 (010), 6 (130), 7 (131) | 11 (080) | 19 (070) | - | 29 (170).
        qor_dataitem_mode3a_t plain = s.squawk;
        plain.validated = true; // edition 2.x has no V, G, L bits
        plain.garbled = plain.smoothed = false;
        // The lowest bit of each FSPEC octet says that another one follows. 0x87 gives fields 1, 6
        // and 7, 0x11 gives 11, 0x09 gives 19, 0x01 holds only the extension bit, and 0x80 gives
        // 29.
        BlockWriter cat021(21, {0x87, 0x11, 0x09, 0x01, 0x80});
        cat021.add(sacsic_encode, 21010, &s.sacsic);
        cat021.add(wgs84_short_encode, 21130, &s.position);
        cat021.add(wgs84_hires_encode, 21131, &s.position);
        cat021.add(target_address_encode, 21080, &s.address);
        cat021.add(mode3a_encode, 21070, &plain);
        cat021.add(aircraft_id_encode, 21170, &s.callsign);
        cat021.append_to(payload);
        // CAT020: FRN 1 (010), 4 (041).
        BlockWriter cat020(20, {0x90});
        cat020.add(sacsic_encode, 20010, &s.sacsic);
        cat020.add(wgs84_encode, 20041, &s.position);
        cat020.append_to(payload);
        // Each payload carries three blocks of one record, in the order 48, 21, 20. The checks
        // below index the records on that basis.
        payloads.push_back(payload);
    }
    std::string dir = pcap_test::temp_dir("tst_shared_items");
    ASSERT_FALSE(dir.empty());
    std::string path = dir + "/encoded.pcap";
    ASSERT_TRUE(pcap_test::write_udp_payloads(path, payloads));
    std::vector<Json> frames = tshark_frames(path); // the records point into it
    std::vector<TsharkRecord> theirs = tshark_records(frames);
    // Removed before the first check on the results, so that a failing ASSERT does not leave the
    // files behind. tshark has finished with the capture by then.
    remove(path.c_str());
    rmdir(dir.c_str());
    // Must hold before the loop: a missing record would shift the 3 * i indexing and could run
    // past the end.
    ASSERT_EQ(theirs.size(), samples.size() * 3);

    // A missing item gives "(absent)", which shows up plainly in text comparisons; as a number it
    // reads as 0.
    auto value = [](const TsharkRecord &r, const char *item, const char *name) {
        const Json *g = r.fields->get(std::string("asterix.") + item);
        return g ? g->value(std::string("asterix.") + item + "_" + name) : std::string("(absent)");
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample &s = samples[i];
        SCOPED_TRACE("sample " + std::to_string(i));
        const TsharkRecord &r48 = theirs[3 * i], &r21 = theirs[3 * i + 1], &r20 = theirs[3 * i + 2];
        ASSERT_EQ(r48.category, 48u);
        ASSERT_EQ(r21.category, 21u);
        ASSERT_EQ(r20.category, 20u);
        for (const TsharkRecord *r : {&r48, &r21, &r20}) {
            // The field names start with the category, so the prefix has to follow the record
            // being checked.
            const std::string item = r == &r48 ? "048_010" : r == &r21 ? "021_010" : "020_010";
            EXPECT_EQ(get_u32(value(*r, item.c_str(), "SAC")), s.sacsic.sac);
            EXPECT_EQ(get_u32(value(*r, item.c_str(), "SIC")), s.sacsic.sic);
        }
        // The encoder cuts to whole units of 1/128 s, so the reading may lie up to one unit below
        // the exact time.
        EXPECT_NEAR(get_double(value(r48, "048_140", "VALUE")), s.seconds, 1.0 / 128);
        EXPECT_EQ(get_u32(value(r48, "048_070", "MODE3A")), s.squawk.code);
        // The validated flag is sent inverted: a validated code must read back as V = 0.
        EXPECT_EQ(get_u32(value(r48, "048_070", "V")), s.squawk.validated ? 0u : 1u);
        EXPECT_EQ(get_u32(value(r48, "048_070", "G")), s.squawk.garbled ? 1u : 0u);
        EXPECT_EQ(get_u32(value(r48, "048_070", "L")), s.squawk.smoothed ? 1u : 0u);
        EXPECT_EQ(get_u32(value(r48, "048_220", "VALUE")), s.address.address);
        EXPECT_EQ(value(r48, "048_240", "VALUE"), s.callsign_text);

        // Each tolerance is one unit of that item's own scale, because the encoders cut off less
        // than one unit. The same position is checked at three scales, so mixing up two encoders
        // would exceed the finer tolerance.
        EXPECT_NEAR(get_double(value(r21, "021_130", "LAT")), s.position.latitude, 180.0 / (1 << 23));
        EXPECT_NEAR(get_double(value(r21, "021_130", "LON")), s.position.longitude, 180.0 / (1 << 23));
        EXPECT_NEAR(get_double(value(r21, "021_131", "LAT")), s.position.latitude, 180.0 / (1 << 30));
        EXPECT_NEAR(get_double(value(r21, "021_131", "LON")), s.position.longitude, 180.0 / (1 << 30));
        EXPECT_EQ(get_u32(value(r21, "021_080", "VALUE")), s.address.address);
        // Compared with the original code: the copy sent in this block differs from it only in the
        // flags.
        EXPECT_EQ(get_u32(value(r21, "021_070", "MODE3A")), s.squawk.code);
        EXPECT_EQ(value(r21, "021_170", "VALUE"), s.callsign_text);

        EXPECT_NEAR(get_double(value(r20, "020_041", "LAT")), s.position.latitude, 180.0 / (1 << 25));
        EXPECT_NEAR(get_double(value(r20, "020_041", "LON")), s.position.longitude, 180.0 / (1 << 25));
    }
}
