// Category 062 system tracks: item table, views, compound subfields, the
// composed track number, record getters and keywords; real captures and a
// differential run against tshark's ASTERIX dissector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cat062.h"
#include "dispatch.h"
#include "qorcodec.h"
#include "log_capture.h"
#include "pcap_tshark.h"

namespace {

using Octets = std::vector<uint8_t>;

// A CAT062 data block of one record: CAT, LEN, then the chunks in order.
Octets block62(std::initializer_list<const char *> chunks)
{
    // The two zero octets hold the place of LEN, which is known once the chunks are appended.
    Octets out = {62, 0, 0};
    for (const char *chunk : chunks) {
        const Octets o = hex(chunk);
        out.insert(out.end(), o.begin(), o.end());
    }
    // LEN is big-endian and counts the three header octets too, so it is taken from the whole
    // vector. A block of 36 octets gets 00 24. The octets are written as given, so a wrong FSPEC
    // or item in a chunk reaches the decoder unchanged.
    out[1] = uint8_t(out.size() >> 8);
    out[2] = uint8_t(out.size());
    return out;
}

// Turns the text the codec returns into a std::string, which copies it before the local buffer
// goes out of scope.
std::string summary_of(qor_dataitem_t item)
{
    char buf[512];
    return qor_dataitem_get_summary(buf, sizeof buf, item);
}

// The 64 KiB buffer is static and is overwritten by the next call. The returned string is a copy,
// so a test can hold the details of several items at once, as the track status test does with mono
// and multi.
std::string detail_of(qor_dataitem_t item)
{
    static char buf[65536];
    qor_dataitem_get_detail_html(buf, sizeof buf, item);
    return buf;
}

// Decodes one item from hex text and gives its summary. An item carries a pointer to its octets,
// so the vector is a named local that lives until the text has been made.
std::string summary(uint32_t type, const char *octets)
{
    const Octets o = hex(octets);
    return summary_of(qor_dataitem_decode(o.data(), o.size(), type));
}

// The HTML counterpart of summary(), with the same rule that the octets outlive the item that
// points at them.
std::string detail(uint32_t type, const char *octets)
{
    const Octets o = hex(octets);
    return detail_of(qor_dataitem_decode(o.data(), o.size(), type));
}

// Calls the summary function registered for one subfield, the way a user of the descriptor table
// would. The code is the item type times 1000 plus the FRN: 62295 and FRN 1 give 62295001.
std::string subfield_summary(qor_dataitem_t item, uint32_t frn)
{
    const uint32_t code = item.type * 1000 + frn;
    const qor_subfield_desc_t desc = get_subfield_desc(code);
    // The buffer starts with a marker, so a summary function that returns without writing shows up
    // as "untouched" and can't pass for an empty text.
    char buf[256] = "untouched";
    if (!desc.summary)
        return "(no summary function)";
    desc.summary(buf, sizeof buf, item, code);
    return buf;
}

// Same lookup as subfield_summary(), but an item without a detail function gives an empty string,
// so callers can't tell "no function" from "function wrote nothing". The static buffer is cleared
// first because it still holds the text of the previous call.
std::string subfield_detail(qor_dataitem_t item, uint32_t frn)
{
    const uint32_t code = item.type * 1000 + frn;
    const qor_subfield_desc_t desc = get_subfield_desc(code);
    static char buf[8192];
    buf[0] = '\0';
    if (desc.detail)
        desc.detail(buf, sizeof buf, item, code);
    return buf;
}

// A data row of three cells as the HTML helpers write it (parity aside).
std::string cells(const char *a, const char *b, const char *c)
{
    // The opening row tag is left out of the expected text, so a match doesn't depend on whether
    // the row is an odd or an even one in its table.
    return std::string("<td>") + a + "</td><td>" + b + "</td><td>" + c + "</td></tr>";
}

// --- item table ---------------------------------------------------------------

TEST(Cat062Items, NamesOfEveryItemAndTheUnknownOnes)
{
    // The names are compared exactly, both through the general lookup and through the category's
    // own function, so a name changed in the codec has to be changed here as well.
    const std::map<uint32_t, std::string> names = {
        {62010, "Data Source Identifier"},
        {62015, "Service Identification"},
        {62040, "Track Number"},
        {62060, "Track Mode 3/A Code"},
        {62070, "Time of Track Information"},
        {62080, "Track Status"},
        {62100, "Calculated Track Position (Cartesian)"},
        {62105, "Calculated Position in WGS84 Coordinates"},
        {62120, "Track Mode 2 Code"},
        {62130, "Calculated Track Geometric Altitude"},
        {62135, "Calculated Track Barometric Altitude"},
        {62136, "Measured Flight Level"},
        {62185, "Calculated Track Velocity (Cartesian)"},
        {62200, "Mode of Movement"},
        {62210, "Calculated Acceleration (Cartesian)"},
        {62220, "Calculated Rate of Climb/Descent"},
        {62245, "Target Identification"},
        {62290, "System Track Update Ages"},
        {62295, "Track Data Age"},
        {62340, "Measured Information"},
        {62380, "Aircraft Derived Data"},
        {62390, "Flight Plan Related Data"},
        {62500, "Estimated Accuracies"},
        {62510, "Composed Track Number"},
        {62998, "Reserved Expansion Field"},
        {62999, "Reserved For Special Purpose Indicator"},
    };
    for (const auto &n : names) {
        EXPECT_EQ(n.second, qor_dataitem_get_name(n.first)) << n.first;
        EXPECT_EQ(n.second, cat062_get_item_name(n.first)) << n.first;
    }
    // The three UAP items the codec has no codec for are not in the dispatch.
    for (uint32_t type : {62270u, 62300u, 62110u}) {
        // A new capture for each type, so a warning logged for one type can't satisfy the check
        // for the next.
        LogCapture log;
        EXPECT_EQ(std::string("UNKNOWN NAME"), qor_dataitem_get_name(type)) << type;
        EXPECT_EQ(std::string("Unknown CAT062 Dataitem"), cat062_get_item_name(type));
        bool warned = false;
        // Other lines may be logged too, so the results are combined with OR and one line of the
        // right level and exact text is enough.
        for (const auto &line : log.all())
            warned |= line.first == QOR_LOG_WARNING &&
                      line.second == std::string("Unknown dataitem name: ") + qor_dataitem_type_to_str(type) + ".";
        EXPECT_TRUE(warned) << type;
    }
}

// Checks how many octets an item takes at the start of a buffer. The buffer may be longer than the
// item, as with 62010, where the third octet belongs to whatever follows. Size 0 is the answer
// when the item can't be located within the octets given.
TEST(Cat062Items, SizeRules)
{
    struct Case {
        uint32_t type;
        const char *octets;
        size_t size;
    };
    // Compound sizes are the primary octets plus the subfields they announce. For 62290, F8
    // announces FRN 1 to 5, so 1 + 1 + 1 + 1 + 1 + 2 = 7. For 62340, C0 announces two subfields of
    // 2 and 4 octets, so 1 + 2 + 4 = 7. Repetitive subfields add a REP octet: two TID entries
    // after two primary octets take 2 + 1 + 30 = 33.
    const Case cases[] = {
        {62010, "19 03 FF", 2},
        {62070, "54 60", 0},
        {62105, "00 89 F4 9F FF F9 99 9A", 8},
        {62080, "80 FF", 1},
        {62080, "81 01 01 00", 4},
        // Newer editions add octets: located by the whole chain.
        {62080, "81 01 01 01 01 00 77", 6},
        {62080, "81 01", 0},                   // chain runs past the buffer
        {62510, "01 00 03 02 00 04", 6},       // two parts
        {62510, "01 00 02 02 00 04", 3},       // FX clear after the first
        {62510, "01 00 03", 0},                // FX set, next part missing
        {62510, "01 00 03 02 00", 0},          // next part cut short
        {62510, "01 00", 0},
        {62998, "03 AA BB", 3},
        {62998, "05 AA BB", 0},
        {62999, "01", 1},
        {62290, "80 05", 2},
        {62290, "F8 01 02 03 04 05 06", 7},    // ADS is 2 octets
        {62295, "80 0A", 2},
        {62340, "C0 19 03 19 00 40 00", 7},
        {62500, "80 00 01 00 01", 5},
        {62380, "80 3C 65 0A", 4},
        // TID (FRN 9): REP 0, REP 2 (1 + 2 * 15), REP 2 with one octet missing.
        {62380, "01 40 00", 3},
        {62380, "01 40 02 000102030405060708090A0B0C0D0E 101112131415161718191A1B1C1D1E", 33},
        {62380, "01 40 02 000102030405060708090A0B0C0D0E 101112131415161718191A1B1C1D", 0},
        // TIS (FRN 8) by its FX chain.
        {62380, "01 80 C1 81 40", 5},
        {62380, "01 80 C1", 0},
        // MB (FRN 25): REP 3 (1 + 3 * 8).
        {62380, "01 01 01 10 03 0102030405060740 1112131415161760 2122232425262750", 29},
        // TOD (FRN 12 of I062/390): REP 3 (1 + 3 * 4).
        {62390, "01 08 03 080E1E05 100F2D85 18000000", 15},
        {62390, "01 08 02 080E1E05 100F2D", 0},
        // A fifth primary octet announces subfields the item does not have.
        {62380, "01 01 01 01 80 00", 0},
    };
    // The failure message carries the type and the hex text, since a size alone wouldn't tell
    // which of several cases for one item went wrong.
    for (const Case &c : cases) {
        const Octets o = hex(c.octets);
        EXPECT_EQ(c.size, qor_dataitem_get_size(o.data(), o.size(), c.type)) << c.type << " " << c.octets;
    }
    // A null pointer gives size 0 even when the length claims a whole composed track number.
    EXPECT_EQ(0u, cat062_510_get_size(nullptr, 6));
}

// --- simple items ---------------------------------------------------------------

TEST(Cat062Items, Summaries)
{
    struct Case {
        uint32_t type;
        const char *octets;
        const char *text;
    };
    // The expected texts pin scaling and sign extension. In 62100 the 24-bit FF FF FF is -1, times
    // 0.5 m gives -0.5. In 62185 FF FC is -4, times 0.25 gives -1.00. In 62070 54 60 40 is
    // 5529664, divided by 128 gives 43200.5 s, half a second past noon. In 62135 the top bit is
    // the QNH flag, so the sign sits in the next bit and 40 00 is -16384.
    const Case cases[] = {
        {62010, "19 03", "SAC:025 SIC:003"},
        {62015, "07", "SVC_ID:007"},
        {62040, "C0 01", "TRACK_NUM:49153"},                   // all 16 bits
        {62060, "2F C0", "MODE_3/A:7700 CHANGED"},
        {62070, "54 60 40", "TOD:12:00:00.500"},
        {62080, "80", "TRACK_STS:MONO"},
        {62080, "3C", "TRACK_STS:MULTI"},
        {62100, "FF FF FF 00 00 03", "X:-0.5 Y:1.5 LSB:M"},
        {62185, "FF FC 00 04", "VX:-1.00 VY:1.00 LSB:M/S"},
        {62130, "FF FF", "LEVEL:-6.25 LSB:FT"},
        {62130, "00 10", "LEVEL:100.00 LSB:FT"},
        {62135, "FF FF", "ALTITUDE:-25 LSB:FT QNH"},          // QNH, -1 quarter FL
        {62135, "40 00", "ALTITUDE:-409600 LSB:FT"},          // -16384 * 25
        {62135, "00 10", "ALTITUDE:400 LSB:FT"},
        {62136, "FF FF", "LEVEL:-25 LSB:FT"},
        {62136, "80 00", "LEVEL:-819200 LSB:FT"},
        {62136, "05 78", "LEVEL:35000 LSB:FT"},               // 1400 quarter FL
        {62200, "54", "T:RIGHT L:ACCE V:CLIMB"},
        {62200, "00", "T:CONSTANT L:CONSTANT V:LEVEL"},
        {62200, "A8", "T:LEFT L:DEACCE V:DESCENT"},
        {62200, "FE", "T:UND L:UND V:UND"},
        {62210, "FF 04", "AX:-0.25 AY:1.00 LSB:M/S2"},
        {62210, "80 7F", "AX:-32.00 AY:31.75 LSB:M/S2"},
        {62220, "FF FF", "VH:-6.25 LSB:FT/MIN"},
        {62220, "01 00", "VH:1600.00 LSB:FT/MIN"},
        // CAT062's STI: 1 a callsign, 2 a registration (not downlinked).
        {62245, "40 04 20 F1 CB 38 20", "CALLSIGN:ABC123  "},
        {62245, "80 04 20 F1 CB 38 20", "REGISTRATION:ABC123  "},
        {62245, "C0 04 20 F1 CB 38 20", "TARGET_ID:UNDIFINED"},
        {62510, "01 00 03 02 00 04", "NUM_TRACKS:2"},
        {62510, "01 00 02", "NUM_TRACKS:1"},
        {62998, "02 00", "RESERVED_EXPANSION"},
        {62999, "02 00", "NOT_IMPLEMENTED"},
        {62120, "01 02", "NOT_IMPLEMENTED"},
        {62290, "80 05", "SUBFIELDS:01/07"},
        {62380, "80 3C 65 0A", "SUBFIELDS:01/07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, summary(c.type, c.octets)) << c.type << " " << c.octets;
}

// Calls the view functions directly with items assembled by hand, since an item with a wrong size
// or type might not come out of the decoder at all. A view has to check type, size and validity
// itself and write an empty text on a mismatch.
TEST(Cat062Items, ViewsRefuseItemsOfAnotherTypeOrSize)
{
    const Octets o = hex("05 78 00 00");
    using Fn = void (*)(char *, size_t, qor_dataitem_t);
    struct Case {
        Fn fn;
        uint32_t type;
        size_t size;
    };
    // Each row breaks the type, the size or both. 48090 is a two-octet item of another category,
    // and 62510 is given sizes 4 and 5, which are not multiples of its three-octet part.
    const Case cases[] = {
        {cat062_136_get_summary, 62136, 3},   {cat062_136_get_summary, 48090, 2},
        {cat062_136_get_detail_html, 62136, 1}, {cat062_135_get_summary, 62135, 4},
        {cat062_130_get_detail_html, 62130, 3}, {cat062_210_get_summary, 62220, 2},
        {cat062_220_get_summary, 62220, 1},   {cat062_200_get_summary, 62200, 2},
        {cat062_200_get_detail_html, 62210, 1}, {cat062_080_get_summary, 62200, 1},
        {cat062_080_get_detail_html, 62080, 0}, {cat062_510_get_summary, 62510, 4},
        {cat062_510_get_detail_html, 62510, 5},
    };
    for (const Case &c : cases) {
        // The marker shows that the function really wrote the terminator, because leaving the
        // buffer alone would fail the comparison.
        char buf[64] = "untouched";
        c.fn(buf, sizeof buf, qor_dataitem_t{o.data(), c.size, c.type, true});
        EXPECT_STREQ("", buf) << c.type << "/" << c.size;
        std::strcpy(buf, "untouched");
        // For the 62136 summary, type and size are right here and the valid flag alone has to make
        // it refuse. The other functions see a foreign type as well.
        c.fn(buf, sizeof buf, qor_dataitem_t{o.data(), 2, 62136, false}); // not valid
        EXPECT_STREQ("", buf);
    }
    EXPECT_FALSE(cat062_200_decode(qor_dataitem_t{o.data(), 2, 62200, true}).valid);
    // With size 1 the view reads the first octet alone. 0x05 is 00 00 01 01 in two-bit groups:
    // TRANS, LONG and VERT are the first three, and the last group is not reported.
    const qor_cat062_mode_of_movement_t m = cat062_200_decode(qor_dataitem_t{o.data(), 1, 62200, true});
    EXPECT_TRUE(m.valid); // 0x05: TRANS 0, LONG 0, VERT 1
    EXPECT_EQ(0u, m.TRANS);
    EXPECT_EQ(0u, m.LONG);
    EXPECT_EQ(1u, m.VERT);
}

TEST(Cat062Items, TrackStatusDetail)
{
    // 0x80 sets just the top bit, so the remaining fields show their zero values. This fixes both
    // the bit numbering, with Bit[0] the most significant, and the text chosen for zero.
    const std::string mono = detail(62080, "80");
    EXPECT_NE(std::string::npos, mono.find("<th>Bit</th><th>Item</th><th>Value</th>"));
    for (const std::string &row :
         {cells("Bit[0]", "TRACK_TYPE", "MONO_SENSOR_TRACK"), cells("Bit[1]", "SPI", "0"),
          cells("Bit[2]", "MORE_RELIABLE_HEIGHT", "BAROMETRIC_ALTITUDE"),
          cells("Bit[3-5]", "ALTITUDE_SOURCE", "NO_SOURCE"), cells("Bit[6]", "TENTATIVE", "0"),
          cells("Bit[7]", "FX", "0")})
        EXPECT_NE(std::string::npos, mono.find(row)) << row;

    // MRH set, SRC 7; a second octet makes FX 1.
    const std::string multi = detail(62080, "7F 00");
    for (const std::string &row :
         {cells("Bit[0]", "TRACK_TYPE", "MULTI_SENSOR_TRACK"), cells("Bit[1]", "SPI", "1"),
          cells("Bit[2]", "MORE_RELIABLE_HEIGHT", "GEOMETRIC_ALTITUDE"),
          cells("Bit[3-5]", "ALTITUDE_SOURCE", "MULTILATERATION"), cells("Bit[6]", "TENTATIVE", "1"),
          cells("Bit[7]", "FX", "1")})
        EXPECT_NE(std::string::npos, multi.find(row)) << row;
    // SRC 2 (0x08) and 5 (0x14).
    EXPECT_NE(std::string::npos, detail(62080, "08").find(">3D_RADAR<"));
    // The altitude source is the three bits under mask 0x1C: 0x14 shifted right by two is 5. The
    // angle brackets in the search tie it to the whole cell, so a longer name that contains this
    // one would not match.
    EXPECT_NE(std::string::npos, detail(62080, "14").find(">SPEED_LOOKUP_TABLE<"));
}

// The detail cells hold at most nine characters and longer numbers are cut, not rounded. -32768 *
// 7.62 is -249692.16, which shows as -249692.1 where rounding would give .2. -62423.04 is exactly
// nine characters and stays whole.
TEST(Cat062Items, LevelAndRateDetailsCutValuesToNineCharacters)
{
    struct Case {
        uint32_t type;
        const char *octets;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // -32768 * 6.25 = -204800.00 and * 1.905 = -62423.04.
        {62130, "80 00",
         {cells("Bit[0-15]", "LEVEL LSB:FT", "-204800.0"), cells("Bit[0-15]", "LEVEL LSB:M", "-62423.04")}},
        // QNH set, 15 bits 0x0001: 25 ft, 7.62 m.
        {62135, "80 01",
         {cells("Bit[0]", "QNH_CORRECTION", "1"), cells("Bit[1-15]", "ALTITUDE LSB:FT", "25"),
          cells("Bit[1-15]", "ALTITUDE LSB:M", "7.62")}},
        // -16384 * 25 = -409600 ft, * 7.62 = -124846.08 m.
        {62135, "40 00",
         {cells("Bit[0]", "QNH_CORRECTION", "0"), cells("Bit[1-15]", "ALTITUDE LSB:FT", "-409600"),
          cells("Bit[1-15]", "ALTITUDE LSB:M", "-124846.0")}},
        {62136, "80 00",
         {cells("Bit[0-15]", "LEVEL LSB:FT", "-819200"), cells("Bit[0-15]", "LEVEL LSB:M", "-249692.1")}},
        {62136, "05 78",
         {cells("Bit[0-15]", "LEVEL LSB:FT", "35000"), cells("Bit[0-15]", "LEVEL LSB:M", "10668.00")}},
        {62210, "80 7F",
         {cells("Octect[0]", "ACCERATION_X LSB:M/S^2", "-32.00"),
          cells("Octect[1]", "ACCERATION_Y LSB:M/S^2", "31.75")}},
        {62220, "FF FF",
         {cells("Bit[0-15]", "CLIMB_DESCENT_RATE LSB:FT/MIN", "-6.25"),
          cells("Bit[0-15]", "CLIMB_DESCENT_RATE LSB:M/MIN", "-1.905")}},
        {62200, "54",
         {cells("Bit[0-1]", "TRANSVERSAL_ACCELERATION", "RIGHT_TURN"),
          cells("Bit[2-3]", "LONGITUDINAL_ACCELERATION", "INCREASING_GROUNDSPEED"),
          cells("Bit[4-5]", "VERTICAL_RATE", "CLIMB")}},
    };
    for (const Case &c : cases) {
        const std::string html = detail(c.type, c.octets);
        // Position 0 is required, so nothing may come before the table and its header row.
        EXPECT_EQ(0u, html.find("<table class=\"detail_table\"><tr><th>Bit</th><th>Item</th><th>Value</th></tr>"))
            << html;
        // Rows are searched one by one, so their order and any further rows are not checked here.
        for (const std::string &row : c.rows)
            EXPECT_NE(std::string::npos, html.find(row)) << c.type << " " << row << "\n" << html;
    }
}

TEST(Cat062Items, ComposedTrackNumber)
{
    const Octets two = hex("01 00 03 02 00 04");
    const qor_dataitem_t item = qor_dataitem_decode(two.data(), two.size(), 62510);
    // Each part is a unit octet and two octets with 15 bits of track number and the FX bit lowest.
    // 00 03 is therefore track 1 with another part to follow, and 00 04 is track 2 as the last
    // part.
    const qor_cat062_composed_track_number_t v = cat062_510_decode(item);
    ASSERT_TRUE(v.valid);
    ASSERT_EQ(2u, v.count);
    EXPECT_EQ(1u, v.unit[0]);
    EXPECT_EQ(1u, v.track[0]);
    EXPECT_EQ(2u, v.unit[1]);
    EXPECT_EQ(2u, v.track[1]);
    const std::string html = detail_of(item);
    EXPECT_NE(std::string::npos, html.find("<th>Octets</th><th>Unit ID</th><th>Track Number</th>"));
    EXPECT_NE(std::string::npos, html.find(cells("Octet[0-2]", "0x01 - 1", "1")));
    EXPECT_NE(std::string::npos, html.find(cells("Octet[3-5]", "0x02 - 2", "2")));

    // Unit 0xFF with the largest 15-bit track number 32767.
    EXPECT_NE(std::string::npos, detail(62510, "FF FF FE").find(cells("Octet[0-2]", "0xFF - 255", "32767")));

    // Seventeen chained parts: located whole, too many to show.
    Octets chain;
    // FX is set in the first sixteen parts and clear in the last one, so the chain ends exactly at
    // 17 * 3 = 51 octets.
    for (int i = 0; i < 17; ++i)
        chain.insert(chain.end(), {uint8_t(i), 0x00, uint8_t(i < 16 ? 0x03 : 0x02)});
    const qor_dataitem_t long_item = qor_dataitem_decode(chain.data(), chain.size(), 62510);
    // The item stays valid with its full size although it can't be displayed. Items that follow it
    // in a record are found by that size, so giving up on the text must not lose the position.
    EXPECT_TRUE(long_item.valid);
    EXPECT_EQ(51u, long_item.size);
    // A chain that exceeds what the view takes gives an empty text, not a list cut off after some
    // parts.
    EXPECT_EQ("", summary_of(long_item));
    EXPECT_EQ("", detail_of(long_item));
}

// --- compound items ----------------------------------------------------------------

TEST(Cat062Compound, SubfieldNames)
{
    struct Case {
        uint32_t code;
        const char *short_name;
        const char *long_name;
    };
    // Long names are compared letter for letter as the codec spells them. The last two rows use a
    // known item with an FRN past its subfields, which still has to give a descriptor with usable
    // name functions.
    const Case cases[] = {
        {62290005, "ADS", "ADS-C age"},
        {62290010, "MLT", "Multilateration age"},
        {62295022, "VUN", "Velocity Uncertanty age"},
        {62295031, "BPS", "Barometric Pressure Setting Data age"},
        {62340003, "HEI", "Measured 3-D Height"},
        {62380008, "TIS", "Trajectory Intent Status"},
        {62380012, "ACS", "ACAS Resolution Avisory Report"},
        {62380013, "BVR", "Brometric Vertical Rate"},
        {62380025, "MB", "Mode-S MB Data"},
        {62390012, "TOD", "Time of Departure / Arrival"},
        {62390018, "PEC", "Pre-emergency Callsign"},
        {62500008, "ARC", "Estimated Accuracy Of Rate Of Climb/Descent"},
        {62290015, "---", "UNKNOWN_SUBFIELD_NAME"},
        {62380029, "---", "UNKNOWN_SUBFIELD_NAME"},
    };
    for (const Case &c : cases) {
        const qor_subfield_desc_t desc = get_subfield_desc(c.code);
        // The pointers are checked before the calls below, since a null one would end the whole
        // test program and not just this test.
        ASSERT_TRUE(desc.short_name && desc.long_name) << c.code;
        EXPECT_STREQ(c.short_name, desc.short_name(c.code)) << c.code;
        EXPECT_STREQ(c.long_name, desc.long_name(c.code)) << c.code;
    }
}

// The age octet counts quarter seconds: 0x0A is 10, shown as 2.50 s. Subfields announced as absent
// give empty texts, which keeps them apart from subfields that are present but have no view.
TEST(Cat062Compound, TrackDataAges)
{
    const Octets o = hex("80 0A");
    const qor_dataitem_t item = qor_dataitem_decode(o.data(), o.size(), 62295);
    EXPECT_EQ("SUBFIELDS:01/07", summary_of(item));
    EXPECT_EQ("2.50 SEC", subfield_summary(item, 1));
    for (uint32_t frn = 2; frn <= 7; ++frn)
        EXPECT_EQ("", subfield_summary(item, frn)) << frn;
    const std::string html = subfield_detail(item, 1);
    EXPECT_NE(std::string::npos, html.find("<th>Octet</th><th>Item</th><th>Value</th>"));
    EXPECT_NE(std::string::npos, html.find(cells("Octet[0]", "AGE LSB:1/4 SEC", "10")));
    EXPECT_NE(std::string::npos, html.find(cells("Octet[0]", "AGE LSB:SEC", "2.50")));
    EXPECT_EQ("", subfield_detail(item, 2));

    // MFL and BPS (FRN 31, fifth primary octet).
    const Octets all = hex("81 01 01 01 20 FF 04");
    const qor_cat062_track_data_ages_t v =
        cat062_295_decode(qor_dataitem_decode(all.data(), all.size(), 62295));
    ASSERT_TRUE(v.valid);
    // The arrays are indexed by FRN minus 1, so FRN 31 is found at index 30.
    EXPECT_TRUE(v.present[0]);
    EXPECT_EQ(255u, v.age[0]);
    EXPECT_TRUE(v.present[30]);
    EXPECT_EQ(4u, v.age[30]);
    EXPECT_FALSE(v.present[1]);
    // The same octets decode as an item of type 62290 as well, and the 62295 decoder has to refuse
    // it by type.
    EXPECT_FALSE(cat062_295_decode(qor_dataitem_decode(o.data(), o.size(), 62290)).valid);
}

// For these items the codec locates the subfields but has no view for them. NOT_IMPLEMENTED then
// means present without a view, and an empty text means absent.
TEST(Cat062Compound, NotImplementedSubfieldsOf290_340_500)
{
    const Octets ages = hex("F8 01 02 03 04 05 06"); // TRK, PSR, SSR, MDS, ADS (2)
    const qor_dataitem_t i290 = qor_dataitem_decode(ages.data(), ages.size(), 62290);
    EXPECT_EQ("SUBFIELDS:05/07", summary_of(i290));
    for (uint32_t frn = 1; frn <= 7; ++frn)
        EXPECT_EQ(frn <= 5 ? "NOT_IMPLEMENTED" : "", subfield_summary(i290, frn)) << frn;
    EXPECT_TRUE(cat062_290_decode(i290).valid);

    const Octets measured = hex("C0 19 03 19 00 40 00");
    const qor_dataitem_t i340 = qor_dataitem_decode(measured.data(), measured.size(), 62340);
    // The second figure is the number of subfields the primary octets can announce, seven per
    // octet but no more than the item has. 62340 has six, so one primary octet gives 06 here and
    // 07 for 62290.
    EXPECT_EQ("SUBFIELDS:02/06", summary_of(i340));
    EXPECT_EQ("NOT_IMPLEMENTED", subfield_summary(i340, 1));
    EXPECT_EQ("NOT_IMPLEMENTED", subfield_summary(i340, 2));
    EXPECT_EQ("", subfield_summary(i340, 3));
    // The decoder named after 62500 accepts an item of type 62340 as well. The last line of this
    // test shows that it still refuses 62290.
    EXPECT_TRUE(cat062_500_decode(i340).valid);

    const Octets accuracies = hex("80 00 01 00 01");
    const qor_dataitem_t i500 = qor_dataitem_decode(accuracies.data(), accuracies.size(), 62500);
    EXPECT_EQ("SUBFIELDS:01/07", summary_of(i500));
    EXPECT_EQ("NOT_IMPLEMENTED", subfield_summary(i500, 1));
    EXPECT_EQ("", subfield_detail(i500, 1));
    EXPECT_TRUE(cat062_500_decode(i500).valid);
    EXPECT_FALSE(cat062_500_decode(i290).valid);
}

// E0 announces FRN 1, 2 and 3, so the item takes 1 + 3 + 6 + 2 = 12 octets. FRN 1 and 2 are shown
// as text, FRN 3 is present without a view and FRN 4 is absent.
TEST(Cat062Compound, AircraftDerivedData)
{
    // ADR 3C650A, ID ABC123 and two blanks, MHG.
    const Octets o = hex("E0 3C 65 0A 04 20 F1 CB 38 20 12 34");
    const qor_dataitem_t item = qor_dataitem_decode(o.data(), o.size(), 62380);
    ASSERT_EQ(o.size(), item.size);
    EXPECT_EQ("3C650A", subfield_summary(item, 1));
    // The two trailing blanks are kept in the subfield text. The record getter for the callsign is
    // the one that drops them, as the hand-built track test shows.
    EXPECT_EQ("ABC123  ", subfield_summary(item, 2));
    EXPECT_EQ("NOT_IMPLEMENTED", subfield_summary(item, 3));
    EXPECT_EQ("", subfield_summary(item, 4));
    EXPECT_EQ("", subfield_detail(item, 1));
    const qor_cat062_aircraft_derived_data_t v = cat062_380_decode(item);
    ASSERT_TRUE(v.valid);
    EXPECT_TRUE(v.adr_present);
    EXPECT_EQ(0x3C, v.adr[0]);
    EXPECT_EQ(0x0A, v.adr[2]);
    EXPECT_TRUE(v.id_present);
    EXPECT_STREQ("ABC123  ", v.id);

    // A six-bit code with no character ends the text: 'A', then code 0.
    const Octets cut = hex("40 04 00 00 00 00 00");
    // 04 00 holds the six-bit codes 1 and 0. Code 1 is the letter A, and the text stops before the
    // second character and does not show a placeholder.
    EXPECT_EQ("A", subfield_summary(qor_dataitem_decode(cut.data(), cut.size(), 62380), 2));
}

// Goes through the subfields of 62390 that have a view, first all in one item and then one by one
// with unusual values. 53 88 announces FRN 2, 4, 7 in the first octet and 8, 12 in the second.
TEST(Cat062Compound, FlightPlanRelatedData)
{
    // CSN, FCT, DEP / DST, TOD: 2 + 7 + 1 + 4 + 4 + 5 octets.
    const Octets o = hex("53 88 42 41 57 31 32 33 20 54 45 47 4C 4C 4B 4A 46 4B 01 08 0E 1E 05");
    const qor_dataitem_t item = qor_dataitem_decode(o.data(), o.size(), 62390);
    ASSERT_EQ(23u, item.size);
    EXPECT_EQ("SUBFIELDS:05/14", summary_of(item));
    EXPECT_EQ("BAW123 ", subfield_summary(item, 2));
    // The flight category octet 0x54 is 01 01 01 0 0: GAT, VFR, RVSM approved, and no HPR. A part
    // without a word of its own is left out of the text.
    EXPECT_EQ("GAT VFR RVSM", subfield_summary(item, 4));
    EXPECT_EQ("EGLL", subfield_summary(item, 7));
    EXPECT_EQ("KJFK", subfield_summary(item, 8));
    // The first TOD octet holds the type in its upper five bits and the day in the two after them.
    // 0x08 is type 1, day 0. The hour 0E is 14, the minute 1E is 30.
    EXPECT_EQ("EOBT TODAY 14:30:05", subfield_summary(item, 12));
    EXPECT_EQ("", subfield_summary(item, 1));

    const std::string csn = subfield_detail(item, 2);
    EXPECT_EQ(0u, csn.find("<p>Callsign: BAW123 </p>")) << csn;
    EXPECT_NE(std::string::npos, csn.find("<th>Octet</th><th>Hex</th><th>Dec</th><th>ASCII</th>"));
    // The decimal column is padded to three digits and the octets are numbered from 1.
    EXPECT_NE(std::string::npos, csn.find("<td>Octet[1]</td><td>0x42</td><td>066</td><td>B</td>"));
    EXPECT_NE(std::string::npos, csn.find("<td>Octet[7]</td><td>0x20</td><td>032</td><td> </td>"));
    EXPECT_EQ("", subfield_detail(item, 4));

    const qor_cat062_flight_plan_data_t v = cat062_390_decode(item);
    ASSERT_TRUE(v.valid);
    EXPECT_STREQ("BAW123 ", v.csn);
    EXPECT_EQ(1u, v.gat_oat);
    EXPECT_EQ(1u, v.fr1_fr2);
    EXPECT_EQ(1u, v.rvsm);
    EXPECT_FALSE(v.hpr);
    EXPECT_STREQ("EGLL", v.dep);
    EXPECT_STREQ("KJFK", v.dst);
    EXPECT_FALSE(v.tac_present);
    EXPECT_TRUE(v.tod_present);
    // The tod_ fields describe a time of departure with its parts split up, and tod_count says how
    // many repetitions the subfield has. A second repetition is visible in the summary text.
    EXPECT_EQ(1u, v.tod_count);
    EXPECT_EQ(1u, v.tod_typ);
    EXPECT_EQ(0u, v.tod_day);
    EXPECT_EQ(14u, v.tod_hor);
    EXPECT_EQ(30u, v.tod_min);
    // This flag is the opposite of the AVS bit in the data: AVS clear means the seconds can be
    // used, AVS set drops them from the summary.
    EXPECT_TRUE(v.tod_seconds_available);
    EXPECT_EQ(5u, v.tod_sec);

    struct Case {
        const char *octets;
        uint32_t frn;
        const char *text;
    };
    // The flight category cases cover values with no word. C0 is GAT/OAT 3 with FR1/FR2 0 and
    // leaves just IFR, while 20 sets FR1/FR2 to 2 and leaves nothing. In the time cases 12 is type
    // 2, day 1, and 0E is type 1 with day 3, which prints no day word. 85 is five seconds with the
    // AVS bit on top, so the text ends after the minutes.
    const Case cases[] = {
        {"10 20", 4, ""},                           // FR1/FR2 2 only
        {"10 82", 4, "OAT IFR HPR"},
        {"10 C0", 4, "IFR"},                        // GAT/OAT 3 names neither
        {"10 F0", 4, "CVFR"},
        {"10 0C", 4, "IFR"},                        // RVSM 3
        {"08 41 33 32 30", 5, "A320"},
        {"04 4D", 6, "M"},
        {"01 20 05 78", 10, "00350 FL"},            // 1400 quarter FL
        {"01 08 01 08 0E 1E 85", 12, "EOBT TODAY 14:30"}, // AVS set
        {"01 08 01 12 00 05 3B", 12, "UNKNOWN_TYPE YESTERDAY 00:05:59"},
        {"01 08 01 0C 17 3B 00", 12, "EOBT TOMORROW 23:59:00"},
        {"01 08 01 0E 01 02 03", 12, "EOBT 01:02:03"},   // DAY 3
        // Every repetition is shown.
        {"01 08 02 08 0E 1E 05 10 0F 2D 85", 12, "EOBT TODAY 14:30:05; UNKNOWN_TYPE TODAY 15:45"},
        {"01 08 00", 12, ""},
        {"80 19 03", 1, "NOT_IMPLEMENTED"},
    };
    for (const Case &c : cases) {
        const Octets b = hex(c.octets);
        const qor_dataitem_t i = qor_dataitem_decode(b.data(), b.size(), 62390);
        // Requires that the item uses all the octets, so a mistake in the test data fails here and
        // not as a puzzling text below.
        ASSERT_EQ(b.size(), i.size) << c.octets;
        EXPECT_EQ(c.text, subfield_summary(i, c.frn)) << c.octets;
    }
}

TEST(Cat062Compound, FlightPlanTextsAreEscapedInHtml)
{
    // CSN "A<B&C> " straight from the data.
    const Octets o = hex("40 41 3C 42 26 43 3E 20");
    // The callsign octets are plain ASCII and can hold characters that have a meaning in HTML. The
    // summary is plain text and keeps them, while the detail has to replace them in the heading
    // and in the table cells alike.
    const qor_dataitem_t item = qor_dataitem_decode(o.data(), o.size(), 62390);
    EXPECT_EQ("A<B&C> ", subfield_summary(item, 2)); // plain text stays as it is
    const std::string html = subfield_detail(item, 2);
    EXPECT_NE(std::string::npos, html.find("<p>Callsign: A&lt;B&amp;C&gt; </p>")) << html;
    EXPECT_NE(std::string::npos, html.find("<td>Octet[2]</td><td>0x3C</td><td>060</td><td>&lt;</td>"));
    // Besides finding the escaped form, the test makes sure that the raw form doesn't appear a
    // second time elsewhere in the view.
    EXPECT_EQ(std::string::npos, html.find("A<B"));
    // The item's whole detail (subfield table, then the CSN view) never
    // carries the text unescaped.
    const std::string whole = detail_of(item);
    EXPECT_NE(std::string::npos, whole.find("Callsign: A&lt;B&amp;C&gt; "));
    EXPECT_EQ(std::string::npos, whole.find("A<B"));
}

// The subfield functions get either an item whose valid flag is off or one of another category.
// The same code 62295001 is passed to all of them, so they have to look at the item and not rely
// on the code.
TEST(Cat062Compound, InvalidOrForeignItemsGiveEmptyTexts)
{
    const Octets o = hex("80 0A");
    using Fn = void (*)(char *, size_t, qor_dataitem_t, uint32_t);
    const qor_dataitem_t invalid = {o.data(), 2, 62295, false};
    const qor_dataitem_t foreign = {o.data(), 2, 48130, true};
    for (Fn fn : {cat062_295_subfield_get_summary, cat062_295_subfield_get_detail_html,
                  cat062_290_subfield_get_summary, cat062_380_subfield_get_summary,
                  cat062_390_subfield_get_summary, cat062_390_subfield_get_detail_html,
                  cat062_subfield_get_summary_present}) {
        for (const qor_dataitem_t &item : {invalid, foreign}) {
            // As in the item views, the marker proves that an empty text was written and the
            // buffer was not just left alone.
            char buf[32] = "untouched";
            fn(buf, sizeof buf, item, 62295001);
            EXPECT_STREQ("", buf);
        }
    }
    EXPECT_FALSE(cat062_380_decode(invalid).valid);
    EXPECT_FALSE(cat062_390_decode(invalid).valid);
}

// --- whole blocks, getters and keywords -------------------------------------------------------

std::string keyword(const qor_datarecord_t &record, qor_keyword_t kind)
{
    char buf[64] = "";
    if (!qor_datarecord_get_keyword(buf, sizeof buf, record, kind))
        return "(none)";
    return buf;
}

// Follows one record through the whole codec: block, items, typed getters and the keywords shown
// to a user. 0x99 is FRN 1, 4, 5 plus FX, 0x5D is FRN 9, 11, 12, 13 plus FX, and 0x20 is FRN 17.
TEST(Cat062Block, HandBuiltTrackDecodesWithGettersAndKeywords)
{
    // FSPEC 99 5D 20: FRN 1, 4, 5 / 9, 11, 12, 13 / 17.
    const Octets b = block62({"99 5D 20",
                              "19 03",                   // 010 SAC 25 SIC 3
                              "54 60 40",                // 070 12:00:00.500
                              "00 89 F4 9F FF F9 99 9A", // 105 48.5 N, 2.25 W
                              "0F C0",                   // 060 7700
                              "C0 4C A1 F3 04 20 F1 CB 38 20", // 380 ADR, ID ABC123
                              "00 2A",                   // 040 42
                              "80",                      // 080 mono
                              "05 78"});                 // 136 FL350
    // 3 header and 3 FSPEC octets, then 2 + 3 + 8 + 2 + 10 + 2 + 1 + 2 octets of items, make 36.
    // The count guards the test data itself.
    ASSERT_EQ(0x24u, b.size());
    const qor_datablock_t block = qor_datablock_decode(b.data(), b.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    ASSERT_EQ(1u, block.record_count);
    // A reference into block.records, so the block has to stay in scope for the rest of the test.
    const qor_datarecord_t &r = block.records[0];
    ASSERT_TRUE(r.valid);
    ASSERT_EQ(8u, r.item_count);
    // The items come in FSPEC order, so this table is compared by position.
    const char *expected[][2] = {
        {"I062/010", "SAC:025 SIC:003"},   {"I062/070", "TOD:12:00:00.500"},
        {"I062/105", "WGS84:483000N0021500W"}, {"I062/060", "MODE_3/A:7700"},
        {"I062/380", "SUBFIELDS:02/07"},   {"I062/040", "TRACK_NUM:0042"},
        {"I062/080", "TRACK_STS:MONO"},    {"I062/136", "LEVEL:35000 LSB:FT"},
    };
    for (size_t i = 0; i < r.item_count; ++i) {
        EXPECT_STREQ(expected[i][0], qor_dataitem_type_to_str(r.items[i].type));
        EXPECT_EQ(expected[i][1], summary_of(r.items[i])) << i;
    }

    EXPECT_EQ(25u, qor_datarecord_get_sacsic(r).sac);
    EXPECT_EQ(3u, qor_datarecord_get_sacsic(r).sic);
    const qor_msgtype_t type = qor_datarecord_get_msgtype(r);
    EXPECT_TRUE(type.valid);
    EXPECT_EQ(4u, type.type);
    EXPECT_EQ(42u, qor_datarecord_get_tracknum(r).number);
    const qor_squawk_t squawk = qor_datarecord_get_squawk(r);
    EXPECT_TRUE(squawk.valid);
    // The code is held as a number whose octal digits are the squawk, which is why the literal is
    // written in octal. 7700 is 4032 in decimal.
    EXPECT_EQ(07700u, squawk.code);
    EXPECT_FALSE(squawk.smoothed);
    // The getter returns the callsign without the two blanks that fill the eight characters of the
    // ID subfield.
    EXPECT_STREQ("ABC123", qor_datarecord_get_callsign(r).text);
    EXPECT_EQ(0x4CA1F3u, qor_datarecord_get_icaoaddr(r).address);
    const qor_coordinate_t pos = qor_datarecord_get_coordinate(r);
    ASSERT_TRUE(pos.valid);
    // The allowed error is one unit of the position item, 180 / 2^25 or about 0.0000054 degrees.
    EXPECT_NEAR(48.5, pos.latitude, 180.0 / (1 << 25));
    EXPECT_NEAR(-2.25, pos.longitude, 180.0 / (1 << 25));
    const qor_flightlevel_t fl = qor_datarecord_get_flightlevel(r);
    EXPECT_TRUE(fl.valid);
    // Compared exactly, because 1400 quarter levels times 25 ft is a whole number that a double
    // holds without rounding.
    EXPECT_EQ(35000.0, fl.altitude);
    // This record has no source for a polar position or a heading. The getters report that through
    // the valid flag, and the keywords below give "(none)".
    EXPECT_FALSE(qor_datarecord_get_polarcoord(r).valid);
    EXPECT_FALSE(qor_datarecord_get_heading(r).valid);

    // Keyword texts have their own format: the flight level is padded to four digits, the track
    // number is not padded, and the address is six hex digits.
    const std::map<qor_keyword_t, std::string> keywords = {
        {QOR_KEYWORD_SACSIC, "025/003"},      {QOR_KEYWORD_TIMESTAMP, "12:00:00.500"},
        {QOR_KEYWORD_TYPE, "Track"},          {QOR_KEYWORD_TRACKNUM, "42"},
        {QOR_KEYWORD_SQUAWK, "7700"},         {QOR_KEYWORD_FLIGHTLEVEL, "0350"},
        {QOR_KEYWORD_CALLSIGN, "ABC123"},     {QOR_KEYWORD_ICAOADDR, "4CA1F3"},
        {QOR_KEYWORD_POLARCOORD, "(none)"},   {QOR_KEYWORD_COORDINATE, "483000N0021500W"},
        {QOR_KEYWORD_HEADING, "(none)"},
    };
    for (const auto &k : keywords)
        EXPECT_EQ(k.second, keyword(r, k.first)) << k.first;
    // With false as the last argument, lower case abc123 matches ABC123, and 350 below matches a
    // level that is shown as 0350.
    EXPECT_TRUE(qor_datarecord_match_keyword(r, QOR_KEYWORD_CALLSIGN, "abc123", false));
    EXPECT_TRUE(qor_datarecord_match_keyword(r, QOR_KEYWORD_SQUAWK, "7700", false));
    EXPECT_TRUE(qor_datarecord_match_keyword(r, QOR_KEYWORD_FLIGHTLEVEL, "350", false));
    EXPECT_TRUE(qor_datarecord_match_keyword(r, QOR_KEYWORD_TRACKNUM, "42", false));
    EXPECT_TRUE(qor_datarecord_contain_keyword(r, QOR_KEYWORD_ICAOADDR));
}

// An item that is measured wrongly shifts everything after it, so this record puts items behind
// subfields of variable length. If TID, MB or TOD lost a repetition, the track number and the
// flight level would be read from the wrong octets.
TEST(Cat062Block, RepetitiveSubfieldsKeepLaterItemsInPlace)
{
    // FSPEC 81 19 23 08: FRN 1 / 11, 12 / 17, 21 / 26.
    const Octets b = block62({
        "81 19 23 08",
        "19 03",                                          // 010
        // 380: ADR, TIS (two octets), TID (REP 2), MB (REP 2)
        "81 C1 01 10", "3C 65 0A", "C1 80",
        "02 0102030405060708090A0B0C0D0E0F 1112131415161718191A1B1C1D1E1F",
        "02 A1A2A3A4A5A6A7 40 B1B2B3B4B5B6B7 60",
        "12 34",                                          // 040 4660
        "FF FF",                                          // 136 -25 ft
        // 390: CSN, TOD (REP 2)
        "41 08", "42 41 57 31 32 33 20", "02 08 0E 1E 05 10 0F 2D 85",
        "01 00 03 02 00 04",                              // 510: two parts
    });
    // 3 + 4 + 2 + 57 + 2 + 2 + 18 + 6 octets. The sizes of the items are checked separately below.
    ASSERT_EQ(94u, b.size());
    const qor_datablock_t block = qor_datablock_decode(b.data(), b.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    const qor_datarecord_t &r = block.records[0];
    ASSERT_EQ(6u, r.item_count);
    // 57 is four primary octets, then 3 for ADR, 2 for TIS, 1 + 2 * 15 for TID and 1 + 2 * 8 for
    // MB. 18 is two primary octets, 7 for the callsign and 1 + 2 * 4 for the times.
    const size_t sizes[] = {2, 57, 2, 2, 18, 6};
    const char *texts[] = {"SAC:025 SIC:003", "SUBFIELDS:04/28", "TRACK_NUM:4660",
                           "LEVEL:-25 LSB:FT", "SUBFIELDS:02/14", "NUM_TRACKS:2"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sizes[i], r.items[i].size) << i;
        EXPECT_EQ(texts[i], summary_of(r.items[i])) << i;
    }
    const qor_dataitem_t adr = r.items[1];
    // A subfield's size includes its REP octet, so 31 and 17 here. Code that counts repetitions
    // has to take off that one octet first.
    EXPECT_EQ(2u, compound_find(adr, 8).size);
    EXPECT_EQ(31u, compound_find(adr, 9).size);
    EXPECT_EQ(17u, compound_find(adr, 25).size);
    EXPECT_EQ("3C650A", subfield_summary(adr, 1));
    EXPECT_EQ("NOT_IMPLEMENTED", subfield_summary(adr, 9));
    // The detail shows every octet of every repetition.
    const std::string html = detail_of(adr);
    // TID and MB have no view of their own, but the detail of the whole item still lists them
    // octet by octet. The last octet of each, number 31 and number 17, proves that the second
    // repetition is included.
    EXPECT_NE(std::string::npos, html.find("Subfield #9 - Trajectory Intent Data"));
    EXPECT_NE(std::string::npos, html.find("Octet 31 - 1F"));
    EXPECT_NE(std::string::npos, html.find("Subfield #25 - Mode-S MB Data"));
    EXPECT_NE(std::string::npos, html.find("Octet 17 - 60"));

    const qor_dataitem_t fpl = r.items[4];
    EXPECT_EQ("BAW123 ", subfield_summary(fpl, 2));
    EXPECT_EQ("EOBT TODAY 14:30:05; UNKNOWN_TYPE TODAY 15:45", subfield_summary(fpl, 12));
    EXPECT_EQ(2u, cat062_390_decode(fpl).tod_count);

    EXPECT_EQ(0x3C650Au, qor_datarecord_get_icaoaddr(r).address);
    // The callsign getter reads the ID subfield of 62380. The callsign in the flight plan item is
    // present in this record and is not used in its place.
    EXPECT_FALSE(qor_datarecord_get_callsign(r).valid); // no ID subfield
    EXPECT_EQ(-25.0, qor_datarecord_get_flightlevel(r).altitude);
    EXPECT_EQ(4660u, qor_datarecord_get_tracknum(r).number);
}

// Fixes where a getter takes its value when several items could supply it, and what it gives when
// none does.
TEST(Cat062Block, GetterSourcesAndFallbacks)
{
    struct Case {
        const char *what;
        Octets block;
        bool fl_valid;
        double feet;
        bool callsign_valid;
    };
    // The flight level comes from 136 first and falls back to 135, with or without the QNH flag.
    // 80 10 still gives 16 * 25 = 400 ft since the top bit is not part of the value. The callsign
    // comes from the ID subfield of 380, and 245 is not used for it even when it stands alone.
    const Case cases[] = {
        // FRN 19 (135) only, without QNH, 16 quarter FL.
        {"135 only", block62({"01 01 08", "00 10"}), true, 400.0, false},
        {"135 with QNH", block62({"01 01 08", "80 10"}), true, 400.0, false},
        {"136 before 135", block62({"01 01 28", "05 78", "00 10"}), true, 35000.0, false},
        // FRN 10 (245) and FRN 11 (380 with ADR only): no callsign.
        {"245 without 380 ID", block62({"01 30", "40 04 20 F1 CB 38 20", "80 3C 65 0A"}), false, 0.0, false},
        {"245 alone", block62({"01 20", "40 04 20 F1 CB 38 20"}), false, 0.0, false},
        {"380 ID", block62({"01 10", "40 04 20 F1 CB 38 20"}), false, 0.0, true},
    };
    for (const Case &c : cases) {
        const qor_datablock_t block = qor_datablock_decode(c.block.data(), c.block.size(), QOR_UAP_STANDARD);
        ASSERT_TRUE(block.complete) << c.what;
        const qor_datarecord_t &r = block.records[0];
        const qor_flightlevel_t fl = qor_datarecord_get_flightlevel(r);
        EXPECT_EQ(c.fl_valid, fl.valid) << c.what;
        // The altitude is compared for the invalid cases too, where it has to be 0.0.
        EXPECT_EQ(c.feet, fl.altitude) << c.what;
        EXPECT_EQ(c.callsign_valid, qor_datarecord_get_callsign(r).valid) << c.what;
        // Absent items keep the documented defaults.
        EXPECT_EQ(0xFFFFFFFFu, qor_datarecord_get_tracknum(r).number) << c.what;
        // Numbers without a source are 0xFFFFFFFF. Zero can't serve for this, because it is a
        // possible squawk or SAC.
        EXPECT_EQ(0xFFFFFFFFu, qor_datarecord_get_squawk(r).code) << c.what;
        EXPECT_EQ(0xFFFFFFFFu, qor_datarecord_get_sacsic(r).sac) << c.what;
        EXPECT_FALSE(qor_datarecord_get_coordinate(r).valid) << c.what;
        EXPECT_FALSE(qor_datarecord_get_timeofday(r).valid) << c.what;
        // The message type is valid even without any item that would carry one, here in records
        // with just one or two items.
        EXPECT_TRUE(qor_datarecord_get_msgtype(r).valid) << c.what;
    }
    // FRN 9 (060) with V, G and the change bit set, code 0777.
    const Octets b = block62({"01 40", "E1 FF"});
    const qor_datablock_t block = qor_datablock_decode(b.data(), b.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    // E1 FF is 111 0 0001 1111 1111: the three flags, an unused bit and the twelve code bits, 0777
    // in octal. The code stays valid with the V flag set, and the smoothed field reflects the
    // change bit. The keyword text then adds G and S behind the digits.
    const qor_squawk_t squawk = qor_datarecord_get_squawk(block.records[0]);
    EXPECT_TRUE(squawk.valid);
    EXPECT_EQ(0777u, squawk.code);
    EXPECT_TRUE(squawk.garbled);
    EXPECT_TRUE(squawk.smoothed);
    EXPECT_EQ("0777GS", keyword(block.records[0], QOR_KEYWORD_SQUAWK));
}

// Without a descriptor the length of an item is unknown, and so is the start of whatever follows.
// The block is therefore reported as incomplete.
TEST(Cat062Block, RecordsWithItemsWithoutCodecDoNotDecode)
{
    // FRN 1 plus FRN 22 (270), 23 (300) or 24 (110): no descriptor.
    for (const char *fspec : {"81 01 01 80", "81 01 01 40", "81 01 01 20"}) {
        const Octets b = block62({fspec, "19 03", "00 00"});
        const qor_datablock_t block = qor_datablock_decode(b.data(), b.size(), QOR_UAP_STANDARD);
        EXPECT_FALSE(block.complete) << fspec;
    }
    // FRN 25 (120, Mode 2) and FRN 35 (SP) decode.
    const Octets b = block62({"81 01 01 11 02", "19 03", "0A BC", "02 FF"});
    const qor_datablock_t block = qor_datablock_decode(b.data(), b.size(), QOR_UAP_STANDARD);
    ASSERT_TRUE(block.complete);
    EXPECT_EQ(3u, block.records[0].item_count);
}

// --- captures and the tshark oracle ---------------------------------------------------------

using pcap_test::testdata;

// Every CAT062 record of every block of a datagram, in order.
std::vector<qor_datarecord_t> cat062_records(const Octets &payload, bool *all_complete = nullptr)
{
    // The records are copied out of the shared block, but an item carries a pointer to its octets,
    // so callers keep the payload alive while they use the result.
    std::vector<qor_datarecord_t> out;
    static qor_datablock_t block; // large: kept off the stack
    size_t pos = 0;
    bool complete = true;
    // A block needs at least its three header octets. The subtraction is unsigned, so the loop
    // depends on block.length staying within the octets handed to the decoder.
    while (payload.size() - pos >= 3) {
        block = qor_datablock_decode(payload.data() + pos, payload.size() - pos, QOR_UAP_STANDARD);
        // A length of 0 would leave pos where it is and repeat forever, so it ends the walk.
        if (block.length == 0)
            break;
        // Blocks of other categories are stepped over by their length and don't affect the
        // complete flag. A datagram without any CAT062 block thus counts as complete with no
        // records.
        if (block.category == 62) {
            complete = complete && block.complete;
            for (size_t i = 0; i < block.record_count; ++i)
                out.push_back(block.records[i]);
        }
        pos += block.length;
    }
    if (all_complete)
        *all_complete = complete;
    return out;
}

// One column per field, one line per packet; a field's occurrences in a
// packet joined by '|'.
using Column = std::vector<std::string>;
using Row = std::vector<Column>;

std::vector<Row> tshark_fields(const std::string &pcap, const std::vector<std::string> &fields)
{
    // The quotes keep a shell from taking the separator for a pipe. With occurrence=a a field that
    // appears in several records or repetitions gives one value for each.
    std::string options = "-T fields -E occurrence=a -E aggregator='|'";
    for (const std::string &f : fields)
        options += " -e " + f;
    std::vector<Row> rows;
    std::stringstream lines(pcap_test::tshark_output(pcap, options));
    std::string line;
    while (std::getline(lines, line)) {
        Row row;
        std::stringstream columns(line);
        std::string column;
        // An empty column yields no values, since reading from an empty stream fails at once. That
        // is how a field tshark did not find ends up as an empty Column, to be matched with a
        // codec that pushed nothing.
        while (std::getline(columns, column, '\t')) {
            Column values;
            std::stringstream parts(column);
            std::string v;
            while (std::getline(parts, v, '|'))
                values.push_back(v);
            row.push_back(values);
        }
        // Reading up to the tab drops an empty column at the end of the line, and an empty line
        // gives no columns at all. Filling up to the number of fields lets callers index any field
        // without a check.
        row.resize(fields.size());
        rows.push_back(row);
    }
    return rows;
}

// Removes trailing blanks, which the two programs needn't agree on in fixed-width texts.
std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Twelve significant digits keep whole numbers of up to twelve digits exact, enough for a 24-bit
// address, and a longitude to about nine decimals, well below one unit of the position item.
std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

// An item the record doesn't have gives an empty string, which the table entries below read as "no
// value to add".
std::string item_summary(const qor_datarecord_t &r, uint32_t type)
{
    const qor_dataitem_t item = record_find_item(r, type);
    return item.valid ? summary_of(item) : std::string();
}

// How one tshark field is compared with what the codec shows for it.
enum class Kind { Number, Text, Count };
// One row of the comparison. ours appends zero or more values for one record to the column. The
// number of values counts as much as their content, so an item that is absent must add nothing,
// not a zero.
struct Field {
    const char *name;
    Kind kind;
    double tolerance; // Number: within the item's LSB
    void (*ours)(const qor_datarecord_t &, Column &);
};

// Values read back from the codec's own texts (summaries) wherever it
// shows them, else from its decoders.
void summary_numbers(const qor_datarecord_t &r, uint32_t type, const char *format, int count, int index,
                     Column &out)
{
    // sscanf returns the number of values it converted, so count has to equal the number of %lf in
    // the format, at most two, and index has to be below it. "X:-0.5 Y:1.5 LSB:M" converts two,
    // and index 1 picks 1.5. Text behind the last conversion doesn't change the result, so it
    // isn't checked here.
    const std::string s = item_summary(r, type);
    double v[2] = {0, 0};
    if (!s.empty() && std::sscanf(s.c_str(), format, &v[0], &v[1]) == count)
        out.push_back(num(v[index]));
}

// The lambda captures nothing and so converts to the plain function pointer in Field. The helpers
// below get their parameters as template arguments, which a format string literal can't be.
#define SUMMARY_NUMBERS(type, format, count, index) \
    [](const qor_datarecord_t &r, Column &out) { summary_numbers(r, type, format, count, index, out); }

// One field of a record getter's value, when the value is valid.
template <auto Getter, auto Field>
void getter_field(const qor_datarecord_t &r, Column &out)
{
    // The getter and the member are both template arguments, so each combination becomes a
    // function of its own with the signature Field needs. The structure has to have a valid
    // member.
    const auto v = Getter(r);
    if (v.valid)
        out.push_back(num(v.*Field));
}

// A subfield of a compound item as its summary shows it.
template <uint32_t Type, uint32_t Frn>
void subfield_text(const qor_datarecord_t &r, Column &out)
{
    // If the record has no such item, this relies on compound_find() reporting the subfield as not
    // present. A subfield that is present with an empty text still adds one value.
    const qor_dataitem_t item = record_find_item(r, Type);
    if (compound_find(item, Frn).present)
        out.push_back(subfield_summary(item, Frn));
}

// One entry per repetition of a repetitive I062/380 subfield of Each octets.
template <uint32_t Frn, size_t Each>
void repetitions_380(const qor_datarecord_t &r, Column &out)
{
    // The first octet is REP, so a TID of 31 octets gives 30 / 15 = 2 entries. present is tested
    // first in the loop, because the size of an absent subfield can't have one taken off. The
    // entries are empty as just their number is compared.
    const qor_subfield_t sf = compound_find(record_find_item(r, 62380), Frn);
    for (size_t i = 0; sf.present && i < (sf.size - 1) / Each; ++i)
        out.push_back("");
}

template <auto Field>
void movement(const qor_datarecord_t &r, Column &out)
{
    // The decoder checks validity itself, so a record without the item simply adds nothing.
    const qor_cat062_mode_of_movement_t m = cat062_200_decode(record_find_item(r, 62200));
    if (m.valid)
        out.push_back(num(m.*Field));
}

template <auto Field>
void flight_category(const qor_datarecord_t &r, Column &out)
{
    const qor_cat062_flight_plan_data_t v = cat062_390_decode(record_find_item(r, 62390));
    // The presence flag is tested and not the validity of the item, since a flight plan item can
    // be valid without the category subfield.
    if (v.fct_present)
        out.push_back(num(v.*Field));
}

// The hour (0) or minute (1) of every TOD repetition of I062/390, as the
// summary shows them: "[EOBT|UNKNOWN_TYPE] [day] HH:MM[:SS]; ...".
template <int Index>
void departure_clock(const qor_datarecord_t &r, Column &out)
{
    const qor_dataitem_t item = record_find_item(r, 62390);
    if (!compound_find(item, 12).present)
        return;
    // The text is split at blanks and a word counts if it starts like a clock. "14:30:05;"
    // converts two numbers and the rest is ignored, while "EOBT" and "TODAY" convert none. Both
    // the seconds and the separator can therefore stay in the word.
    std::stringstream reps(subfield_summary(item, 12));
    std::string word;
    unsigned hm[2];
    while (reps >> word)
        if (std::sscanf(word.c_str(), "%u:%u", &hm[0], &hm[1]) == 2)
            out.push_back(num(hm[Index]));
}

// One unit of the WGS84 position in degrees. tshark's rounding and the codec's may differ within
// it.
const double kLsb105 = 180.0 / (1 << 25);

// The order of the rows decides the order of the columns asked of tshark, and the comparison pairs
// them by index. A new row needs nothing else, as long as its function adds values in the same
// order and number as tshark does.
const Field kFields[] = {
    {"asterix.062_010_SAC", Kind::Number, 0, getter_field<qor_datarecord_get_sacsic, &qor_sacsic_t::sac>},
    {"asterix.062_010_SIC", Kind::Number, 0, getter_field<qor_datarecord_get_sacsic, &qor_sacsic_t::sic>},
    {"asterix.062_015_VALUE", Kind::Number, 0, SUMMARY_NUMBERS(62015, "SVC_ID:%lf", 1, 0)},
    {"asterix.062_070_VALUE", Kind::Number, 1.0 / 128,
     [](const qor_datarecord_t &r, Column &out) {
         // The milliseconds are read as a whole number, which works because the summary prints
         // three digits: ".398" is 398. The text is cut to milliseconds, so it can differ from the
         // raw value by up to 0.001 s, well within the tolerance of 1/128 s.
         unsigned h, m, s, ms;
         const std::string text = item_summary(r, 62070);
         if (std::sscanf(text.c_str(), "TOD:%u:%u:%u.%u", &h, &m, &s, &ms) == 4)
             out.push_back(num(h * 3600.0 + m * 60.0 + s + ms / 1000.0));
     }},
    {"asterix.062_105_LAT", Kind::Number, kLsb105,
     getter_field<qor_datarecord_get_coordinate, &qor_coordinate_t::latitude>},
    {"asterix.062_105_LON", Kind::Number, kLsb105,
     getter_field<qor_datarecord_get_coordinate, &qor_coordinate_t::longitude>},
    {"asterix.062_100_X", Kind::Number, 0.5, SUMMARY_NUMBERS(62100, "X:%lf Y:%lf LSB:M", 2, 0)},
    {"asterix.062_100_Y", Kind::Number, 0.5, SUMMARY_NUMBERS(62100, "X:%lf Y:%lf LSB:M", 2, 1)},
    {"asterix.062_185_VX", Kind::Number, 0.25, SUMMARY_NUMBERS(62185, "VX:%lf VY:%lf LSB:M/S", 2, 0)},
    {"asterix.062_185_VY", Kind::Number, 0.25, SUMMARY_NUMBERS(62185, "VX:%lf VY:%lf LSB:M/S", 2, 1)},
    {"asterix.062_210_AX", Kind::Number, 0.25, SUMMARY_NUMBERS(62210, "AX:%lf AY:%lf", 2, 0)},
    {"asterix.062_210_AY", Kind::Number, 0.25, SUMMARY_NUMBERS(62210, "AX:%lf AY:%lf", 2, 1)},
    {"asterix.062_060_MODE3A", Kind::Number, 0, getter_field<qor_datarecord_get_squawk, &qor_squawk_t::code>},
    {"asterix.062_060_G", Kind::Number, 0, getter_field<qor_datarecord_get_squawk, &qor_squawk_t::garbled>},
    {"asterix.062_060_CH", Kind::Number, 0, getter_field<qor_datarecord_get_squawk, &qor_squawk_t::smoothed>},
    {"asterix.062_245_STI", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const std::string s = item_summary(r, 62245);
         if (s.empty())
             return;
         const std::string kind = s.substr(0, s.find(':'));
         // The full text for kind 3 has to be compared first, because its part before the colon is
         // also TARGET_ID and would otherwise be taken for kind 0.
         out.push_back(s == "TARGET_ID:UNDIFINED" ? "3"
                       : kind == "TARGET_ID"      ? "0"
                       : kind == "CALLSIGN"       ? "1"
                       : kind == "REGISTRATION"   ? "2"
                                                  : "?");
     }},
    {"asterix.062_245_CHR", Kind::Text, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const std::string s = item_summary(r, 62245);
         // Cuts the text behind the first colon, so the same code works for the different labels.
         if (!s.empty())
             out.push_back(s.substr(s.find(':') + 1));
     }},
    {"asterix.062_380_ADR_VALUE", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const qor_dataitem_t item = record_find_item(r, 62380);
         // The summary shows the address as hex digits without a prefix, so base 16 is given
         // explicitly. It is then passed on as a decimal number like the other values.
         if (item.valid && compound_find(item, 1).present)
             out.push_back(num(double(std::strtoul(subfield_summary(item, 1).c_str(), nullptr, 16))));
     }},
    {"asterix.062_380_ID_VALUE", Kind::Text, 0, subfield_text<62380, 2>},
    // Every repetition of TID and MB is located.
    {"asterix.062_380_TID_TCPN", Kind::Count, 0, repetitions_380<9, 15>},
    {"asterix.062_380_MB_VALUE", Kind::Count, 0, repetitions_380<25, 8>},
    {"asterix.062_040_VALUE", Kind::Number, 0, SUMMARY_NUMBERS(62040, "TRACK_NUM:%lf", 1, 0)},
    {"asterix.062_080_MON", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const std::string s = item_summary(r, 62080);
         if (!s.empty())
             out.push_back(s == "TRACK_STS:MONO" ? "1" : "0");
     }},
    {"asterix.062_200_TRANS", Kind::Number, 0, movement<&qor_cat062_mode_of_movement_t::TRANS>},
    {"asterix.062_200_LONG", Kind::Number, 0, movement<&qor_cat062_mode_of_movement_t::LONG>},
    {"asterix.062_200_VERT", Kind::Number, 0, movement<&qor_cat062_mode_of_movement_t::VERT>},
    // Flight levels: tshark in FL, the codec in feet.
    {"asterix.062_136_VALUE", Kind::Number, 0.25,
     [](const qor_datarecord_t &r, Column &out) {
         int ft;
         // Dividing by 100 turns feet into levels, 35000 into 350. The division is in floating
         // point because a quarter level, 25 ft, would be lost in whole numbers.
         if (std::sscanf(item_summary(r, 62136).c_str(), "LEVEL:%d LSB:FT", &ft) == 1)
             out.push_back(num(ft / 100.0));
     }},
    {"asterix.062_135_CTB", Kind::Number, 0.25,
     [](const qor_datarecord_t &r, Column &out) {
         int ft;
         if (std::sscanf(item_summary(r, 62135).c_str(), "ALTITUDE:%d LSB:FT", &ft) == 1)
             out.push_back(num(ft / 100.0));
     }},
    {"asterix.062_135_QNH", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const std::string s = item_summary(r, 62135);
         // The flag is visible in the summary just as a word at the end, so its absence from a
         // text that isn't empty means 0.
         if (!s.empty())
             out.push_back(s.find(" QNH") != std::string::npos ? "1" : "0");
     }},
    {"asterix.062_130_VALUE", Kind::Number, 6.25, SUMMARY_NUMBERS(62130, "LEVEL:%lf LSB:FT", 1, 0)},
    {"asterix.062_220_VALUE", Kind::Number, 6.25, SUMMARY_NUMBERS(62220, "VH:%lf LSB:FT/MIN", 1, 0)},
    {"asterix.062_390_CS_VALUE", Kind::Text, 0, subfield_text<62390, 2>},
    {"asterix.062_390_TAC_VALUE", Kind::Text, 0, subfield_text<62390, 5>},
    {"asterix.062_390_WTC_VALUE", Kind::Text, 0, subfield_text<62390, 6>},
    {"asterix.062_390_DEP_VALUE", Kind::Text, 0, subfield_text<62390, 7>},
    {"asterix.062_390_DST_VALUE", Kind::Text, 0, subfield_text<62390, 8>},
    // The summary shows whole flight levels ("%05d FL"); tshark keeps the quarters.
    {"asterix.062_390_CFL_VALUE", Kind::Number, 0.75,
     [](const qor_datarecord_t &r, Column &out) {
         const qor_dataitem_t item = record_find_item(r, 62390);
         int fl;
         // %d reads "00350" as decimal 350 in spite of the leading zeros.
         if (compound_find(item, 10).present &&
             std::sscanf(subfield_summary(item, 10).c_str(), "%d FL", &fl) == 1)
             out.push_back(num(fl + 0.375)); // the middle of the level's quarters
     }},
    {"asterix.062_390_FCT_GATOAT", Kind::Number, 0, flight_category<&qor_cat062_flight_plan_data_t::gat_oat>},
    {"asterix.062_390_FCT_FR1FR2", Kind::Number, 0, flight_category<&qor_cat062_flight_plan_data_t::fr1_fr2>},
    {"asterix.062_390_FCT_RVSM", Kind::Number, 0, flight_category<&qor_cat062_flight_plan_data_t::rvsm>},
    {"asterix.062_390_FCT_HPR", Kind::Number, 0, flight_category<&qor_cat062_flight_plan_data_t::hpr>},
    // TOD: every repetition of the summary, "[EOBT|UNKNOWN_TYPE] [day] HH:MM[:SS]".
    {"asterix.062_390_TOD_DAY", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const qor_dataitem_t item = record_find_item(r, 62390);
         if (!compound_find(item, 12).present)
             return;
         const std::string text = subfield_summary(item, 12);
         size_t start = 0;
         // Repetitions are separated by "; " and are looked at one at a time, since the day
         // belongs to its own repetition. For the last one end is the length of the text, so start
         // moves past it and the loop stops.
         while (start < text.size()) {
             size_t end = text.find("; ", start);
             if (end == std::string::npos)
                 end = text.size();
             const std::string rep = text.substr(start, end - start);
             // The blanks around the words make sure that a whole word is meant. A repetition
             // without a day word stands for the fourth value, 3, for which the summary prints
             // none.
             out.push_back(rep.find(" TODAY ") != std::string::npos       ? "0"
                           : rep.find(" YESTERDAY ") != std::string::npos ? "1"
                           : rep.find(" TOMORROW ") != std::string::npos  ? "2"
                                                                          : "3");
             start = end + 2;
         }
     }},
    {"asterix.062_390_TOD_HOR", Kind::Number, 0, departure_clock<0>},
    {"asterix.062_390_TOD_MIN", Kind::Number, 0, departure_clock<1>},
    {"asterix.062_390_TOD_AVS", Kind::Number, 0,
     [](const qor_datarecord_t &r, Column &out) {
         const qor_dataitem_t item = record_find_item(r, 62390);
         if (!compound_find(item, 12).present)
             return;
         std::stringstream reps(subfield_summary(item, 12));
         std::string word;
         unsigned h, m, s;
         while (reps >> word) {
             // The summary leaves the seconds out when AVS is set. Three numbers therefore mean
             // AVS 0 and two mean AVS 1, while words that aren't a clock convert fewer than two
             // and are passed over.
             const int n = std::sscanf(word.c_str(), "%u:%u:%u", &h, &m, &s);
             if (n >= 2)
                 out.push_back(n == 3 ? "0" : "1");
         }
     }},
};
#undef SUMMARY_NUMBERS

// Decimal, or 0x... hexadecimal (SAC/SIC, track numbers, addresses).
double tshark_number(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

// Compares the codec's values with tshark's for every packet of a capture;
// returns the number of values compared.
size_t compare_with_tshark(const std::string &pcap, const std::vector<Octets> &payloads)
{
    // tshark's own malformed marker is asked for first. Field f of the table is therefore in
    // column f + 1.
    std::vector<std::string> names = {"_ws.malformed"};
    for (const Field &f : kFields)
        names.push_back(f.name);
    const std::vector<Row> rows = tshark_fields(pcap, names);
    // Not fatal, so the packets both sides have are still compared. The loop below stops at the
    // shorter of the two.
    EXPECT_EQ(payloads.size(), rows.size());
    size_t compared = 0;
    for (size_t p = 0; p < rows.size() && p < payloads.size(); ++p) {
        EXPECT_TRUE(rows[p][0].empty()) << "tshark: packet " << p + 1 << " malformed";
        bool complete = false;
        const std::vector<qor_datarecord_t> records = cat062_records(payloads[p], &complete);
        EXPECT_TRUE(complete) << "packet " << p + 1;
        for (size_t f = 0; f < std::size(kFields); ++f) {
            const Field &field = kFields[f];
            Column ours;
            // tshark's columns cover the whole packet, so the values of all its records are
            // gathered in one list in their order of appearance.
            for (const qor_datarecord_t &r : records)
                field.ours(r, ours);
            const Column &theirs = rows[p][f + 1];
            // With different counts the pairs would be shifted and give misleading errors, so this
            // field is reported once and skipped for the packet.
            if (ours.size() != theirs.size()) {
                ADD_FAILURE() << "packet " << p + 1 << " " << field.name << ": " << ours.size()
                              << " values, tshark " << theirs.size();
                continue;
            }
            // The counter is part of the loop header, so values that leave the body early with
            // continue are counted as well.
            for (size_t i = 0; i < ours.size(); ++i, ++compared) {
                if (field.kind == Kind::Count)
                    continue;
                if (field.kind == Kind::Text) {
                    EXPECT_EQ(rtrim(theirs[i]), rtrim(ours[i])) << "packet " << p + 1 << " " << field.name;
                    continue;
                }
                const double a = std::strtod(ours[i].c_str(), nullptr);
                const double b = tshark_number(theirs[i]);
                // The small extra allowance covers rounding in the decimal texts for the fields
                // whose tolerance is zero.
                EXPECT_LE(std::fabs(a - b), field.tolerance + 1e-9)
                    << "packet " << p + 1 << " " << field.name << ": codec " << ours[i] << ", tshark "
                    << theirs[i];
            }
        }
    }
    // Callers demand a minimum, because two sides that both find nothing would agree on
    // everything.
    return compared;
}

TEST(Cat062Captures, RealCaptureDecodesComplete)
{
    QOR_REQUIRE_CAPTURE(path, "cat_062_065.pcap");
    const std::vector<Octets> payloads = pcap_test::read_udp_payloads(path);
    ASSERT_EQ(1u, payloads.size());
    bool complete = false;
    // The payload vector stays in scope for the whole test, as the items of these records point
    // into it.
    const std::vector<qor_datarecord_t> records = cat062_records(payloads[0], &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(2u, records.size());
    // Values as tshark 4.0 shows them for this capture.
    const qor_datarecord_t &r = records[0];
    EXPECT_EQ(0x19u, qor_datarecord_get_sacsic(r).sac);
    EXPECT_EQ(0x64u, qor_datarecord_get_sacsic(r).sic);
    EXPECT_EQ(0x1269u, qor_datarecord_get_tracknum(r).number);
    // tshark shows the code's twelve bits as a decimal number: 701 is 01275.
    EXPECT_EQ(701u, qor_datarecord_get_squawk(r).code);
    EXPECT_EQ("MODE_3/A:1275", item_summary(r, 62060));
    EXPECT_STREQ("RYR174C", qor_datarecord_get_callsign(r).text);
    EXPECT_EQ(0x4CA7A8u, qor_datarecord_get_icaoaddr(r).address);
    // Far tighter than one unit of the item, so the raw integer has to be exactly right and not
    // merely close.
    EXPECT_NEAR(41.1671233177185, qor_datarecord_get_coordinate(r).latitude, 1e-9);
    EXPECT_NEAR(15.7088667154312, qor_datarecord_get_coordinate(r).longitude, 1e-9);
    EXPECT_EQ(39000.0, qor_datarecord_get_flightlevel(r).altitude);
    EXPECT_EQ("TOD:12:43:47.398", item_summary(r, 62070)); // 45827.3984375 s
    EXPECT_EQ("LEVEL:36481.25 LSB:FT", item_summary(r, 62130));
    // 135 is checked in its own right, since the flight level getter prefers 136 when a record has
    // both.
    EXPECT_EQ("ALTITUDE:39000 LSB:FT", item_summary(r, 62135));
    EXPECT_EQ("VX:228.75 VY:-47.25 LSB:M/S", item_summary(r, 62185));
    EXPECT_EQ("X:-29514.5 Y:-507088.0 LSB:M", item_summary(r, 62100));
    EXPECT_EQ("TRACK_STS:MULTI", item_summary(r, 62080));
    EXPECT_EQ(4u, record_find_item(r, 62080).size); // four octets in this edition
    EXPECT_STREQ("ISS2007", qor_datarecord_get_callsign(records[1]).text);
    EXPECT_EQ(0x1AAFu, qor_datarecord_get_tracknum(records[1]).number);
    EXPECT_EQ(2173u, qor_datarecord_get_squawk(records[1]).code);
    // Every item has a summary and a detail that can be rendered.
    for (const qor_datarecord_t &rec : records)
        for (size_t i = 0; i < rec.item_count; ++i) {
            EXPECT_FALSE(summary_of(rec.items[i]).empty()) << rec.items[i].type;
            // The result is dropped on purpose: what counts is that building the HTML runs through
            // for each item, whatever it contains.
            detail_of(rec.items[i]);
        }

    // The checks above don't need tshark, so they have already counted when the test is skipped
    // here.
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    EXPECT_GT(compare_with_tshark(path, payloads), 50u);
}

// Feeds the codec a capture in which many blocks don't fit the item lengths it knows. Nothing is
// expected of the values, just that every view and getter runs on what was decoded and that broken
// blocks are reported as incomplete.
TEST(Cat062Captures, OldEditionCaptureNeverCrashesAndReportsMalformedBlocks)
{
    QOR_REQUIRE_CAPTURE(path, "asterix.pcap");
    const std::vector<Octets> payloads = pcap_test::read_udp_payloads(path);
    ASSERT_EQ(100u, payloads.size());
    // The result per packet is kept, since the comparison with tshark below runs in a second pass.
    std::vector<bool> complete(payloads.size());
    size_t incomplete = 0;
    static char html[1 << 16];
    for (size_t p = 0; p < payloads.size(); ++p) {
        bool ok = false;
        const std::vector<qor_datarecord_t> records = cat062_records(payloads[p], &ok);
        complete[p] = ok;
        incomplete += ok ? 0 : 1;
        for (const qor_datarecord_t &r : records) {
            // Records that were decoded from an incomplete block are rendered too, because these
            // are the ones where an item could be in an unusual state.
            qor_datarecord_get_detail_html(html, sizeof html, r);
            for (size_t i = 0; i < r.item_count; ++i)
                detail_of(r.items[i]);
            char text[64];
            // Walks the keyword kinds by number from 0 up to QOR_KEYWORD_HEADING, so a kind added
            // after that one needs a new upper limit here.
            for (qor_keyword_t k = 0; k <= QOR_KEYWORD_HEADING; ++k)
                qor_datarecord_get_keyword(text, sizeof text, r, k);
        }
        // The decoder that picks the settings itself is run on the same octets, with no claim
        // about its result.
        const qor_datablock_t smart = qor_datablock_smart_decode(payloads[p].data(), payloads[p].size());
        (void)smart;
    }
    // Both limits are needed: a decoder that rejects everything and one that accepts everything
    // would each pass one of them.
    EXPECT_GT(incomplete, 0u);
    EXPECT_LT(incomplete, payloads.size());

    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    const std::vector<Row> rows = tshark_fields(path, {"_ws.malformed"});
    ASSERT_EQ(payloads.size(), rows.size());
    size_t malformed = 0;
    for (size_t p = 0; p < rows.size(); ++p) {
        if (rows[p][0].empty())
            continue;
        ++malformed;
        // The rule goes one way. What tshark calls malformed must not be complete here, but the
        // codec may reject a packet that tshark accepts.
        EXPECT_FALSE(complete[p]) << "packet " << p + 1 << " is malformed for tshark";
    }
    // An exact count, so a tshark that judges this capture differently is noticed and doesn't
    // quietly weaken the check above.
    EXPECT_EQ(64u, malformed);
}

// --- random blocks against tshark --------------------------------------------------------------

class Generator {
public:
    // A fixed seed repeats the same blocks from run to run with one standard library. The
    // distributions are not specified down to their values, so another library may draw different
    // blocks, and checks can't rely on particular ones.
    explicit Generator(uint32_t seed) : rng_(seed) {}

    // Both limits are included.
    uint32_t u(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng_); }
    bool coin(double p = 0.5) { return std::bernoulli_distribution(p)(rng_); }
    void octets(Octets &o, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            o.push_back(uint8_t(u(0, 255)));
    }
    void chars(Octets &o, size_t n, const char *alphabet, bool blank_tail)
    {
        const size_t len = std::strlen(alphabet);
        // At least one character is from the alphabet, so a text is never entirely blank. Without
        // a blank tail all n are.
        const size_t letters = blank_tail ? u(1, uint32_t(n)) : n;
        for (size_t i = 0; i < n; ++i)
            o.push_back(uint8_t(i < letters ? alphabet[u(0, uint32_t(len - 1))] : ' '));
    }
    // Eight ICAO six-bit characters, letters and digits then blanks.
    void icao6(Octets &o)
    {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        Octets text;
        chars(text, 8, kAlphabet, true);
        uint64_t bits = 0;
        // A to Z become 1 to 26, while digits and the blank keep their ASCII codes, 48 to 57 and
        // 32, which already fit in six bits. Eight characters make 48 bits.
        for (uint8_t c : text)
            bits = bits << 6 | (c >= 'A' && c <= 'Z' ? c - 'A' + 1 : c);
        // Written from the highest octet down. "ABC123" and two blanks give 04 20 F1 CB 38 20, the
        // octets used in the tests above.
        for (int i = 5; i >= 0; --i)
            o.push_back(uint8_t(bits >> (8 * i)));
    }
    // An FSPEC or primary subfield for the FRNs.
    static Octets fspec(const std::vector<uint32_t> &frns)
    {
        // FRNs count from 1. Starting at 1 gives at least one octet even for an empty list.
        uint32_t max = 1;
        for (uint32_t f : frns)
            max = std::max(max, f);
        Octets o((max + 6) / 7, 0);
        // Seven FRNs per octet, the first in the top bit. FRN 25 goes to octet 24 / 7 = 3, bit
        // 0x80 >> 3 = 0x10.
        for (uint32_t f : frns)
            o[(f - 1) / 7] |= uint8_t(0x80 >> ((f - 1) % 7));
        // The lowest bit of an octet says that another follows, so it is set in all but the last.
        // Octets with no FRN of their own get it too, or the chain would end before the later
        // ones.
        for (size_t i = 0; i + 1 < o.size(); ++i)
            o[i] |= 0x01;
        return o;
    }
    // A compound item: some of its FRNs 1..count, each written by make.
    template <typename Make>
    Octets compound(uint32_t count, Make make)
    {
        // Collected in ascending order, which is also the order in which the data has to follow
        // the primary octets.
        std::vector<uint32_t> frns;
        for (uint32_t f = 1; f <= count; ++f)
            if (coin(0.4))
                frns.push_back(f);
        // An item that announces no subfield is avoided by picking one at random.
        if (frns.empty())
            frns.push_back(u(1, count));
        Octets o = fspec(frns);
        // make has to append exactly the octets of the subfield. One too many or too few shifts
        // everything behind it in the record.
        for (uint32_t f : frns)
            make(f, o);
        return o;
    }
    // An FX chain of n octets.
    void fx_chain(Octets &o, size_t n)
    {
        // Seven random bits per octet, with the lowest set on all but the last so that the chain
        // is exactly n long.
        for (size_t i = 0; i < n; ++i)
            o.push_back(uint8_t((u(0, 255) & 0xFE) | (i + 1 < n ? 1 : 0)));
    }

    Octets record()
    {
        // FRN 22 to 24 are left out as well, because the codec has no descriptor for them and a
        // record that contains one doesn't decode.
        std::vector<uint32_t> frns;
        // Not I062/510 (FRN 26): tshark 4.0 reports every composed track
        // number as malformed, so it is checked by hand-built cases only.
        for (uint32_t f : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u,
                           20u, 21u, 25u, 27u, 28u, 35u})
            if (coin(0.6))
                frns.push_back(f);
        if (frns.empty())
            frns.push_back(1);
        // The FSPEC has to come first and is built from the full list. The items then follow in
        // the same ascending order.
        Octets o = fspec(frns);
        for (uint32_t f : frns)
            item(f, o);
        return o;
    }

private:
    // Appends one item to the record. Values are random where any pattern is acceptable to both
    // programs, and limited where a field has a range or unused bits. An FRN without a case would
    // be announced but add nothing, so the list in record() and the cases here have to agree.
    void item(uint32_t frn, Octets &o)
    {
        static const char kAlnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        static const char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        switch (frn) {
        case 1: octets(o, 2); break;                            // 010
        case 3: octets(o, 1); break;                            // 015
        case 4: {                                               // 070
            // The time counts 1/128 s and stays below one day. The largest value, 11059199, fits
            // into 24 bits.
            const uint32_t raw = u(0, 86400 * 128 - 1);
            o.insert(o.end(), {uint8_t(raw >> 16), uint8_t(raw >> 8), uint8_t(raw)});
            break;
        }
        case 5: {                                               // 105, signs both ways
            // Latitude covers -2^24 to 2^24 units, which is -90 to 90 degrees, both included.
            // Longitude below runs from -180 degrees to one unit short of 180.
            const int32_t lat = int32_t(u(0, 1u << 25)) - (1 << 24);
            const int32_t lon = int32_t(u(0, (1u << 26) - 1)) - (1 << 25);
            for (int32_t v : {lat, lon})
                for (int i = 3; i >= 0; --i)
                    o.push_back(uint8_t(uint32_t(v) >> (8 * i)));
            break;
        }
        case 6: octets(o, 6); break;                            // 100
        case 7: octets(o, 4); break;                            // 185
        case 8: octets(o, 2); break;                            // 210
        case 9: {                                               // 060: V, G, CH, code
            const uint32_t code = u(0, 07777);
            // The three flags take the top bits and the upper four bits of the code the lowest
            // ones. The bit between them stays 0.
            o.push_back(uint8_t((u(0, 7) << 5) | (code >> 8)));
            o.push_back(uint8_t(code));
            break;
        }
        case 10:                                                // 245: STI 0..2
            // Value 3 is not drawn: the summary then shows UNDIFINED where the characters would
            // be, and the text column could not agree with tshark.
            o.push_back(uint8_t(u(0, 2) << 6));
            icao6(o);
            break;
        case 11:                                                // 380
            o_append(o, compound(28, [this](uint32_t f, Octets &c) { sub380(f, c); }));
            break;
        case 12: octets(o, 2); break;                           // 040
        case 13: fx_chain(o, u(1, 6)); break;                   // 080, up to edition 1.19's six octets
        case 14:                                                // 290
            // Each age takes one octet except FRN 5, which takes two, as in the size table at the
            // top.
            o_append(o, compound(10, [this](uint32_t f, Octets &c) { octets(c, f == 5 ? 2 : 1); }));
            break;
        // The lowest bit is not part of the movement fields and stays clear.
        case 15: o.push_back(uint8_t(u(0, 255) & 0xFE)); break; // 200
        case 16:                                                // 295
            o_append(o, compound(31, [this](uint32_t, Octets &c) { octets(c, 1); }));
            break;
        case 17: case 18: case 19: case 20: octets(o, 2); break; // 136, 130, 135, 220
        case 21:                                                // 390
            o_append(o, compound(18, [this](uint32_t f, Octets &c) {
                switch (f) {
                case 2: case 15: case 16: case 18: chars(c, 7, kAlnum, true); break;
                // The lowest bit lies outside the four fields of the flight category and is kept
                // at 0.
                case 4: c.push_back(uint8_t(u(0, 255) & 0xFE)); break;
                case 5: chars(c, 4, kAlnum, false); break;
                case 6: chars(c, 1, "LMHJ", false); break;
                case 7: case 8: chars(c, 4, kUpper, false); break;
                case 9:
                    chars(c, 2, "0123456789", false);
                    chars(c, 1, "LRC", false);
                    break;
                case 12: {
                    const uint32_t reps = u(1, 3);
                    c.push_back(uint8_t(reps));
                    for (uint32_t i = 0; i < reps; ++i) {
                        // Types other than 1 print as UNKNOWN_TYPE, and the day covers its four
                        // values. Hours, minutes and seconds stay within a real clock.
                        c.push_back(uint8_t(u(0, 31) << 3 | u(0, 3) << 1));
                        c.push_back(uint8_t(u(0, 23)));
                        c.push_back(uint8_t(u(0, 59)));
                        // The top bit is AVS. The seconds are filled in even when it is set, so
                        // the codec has to leave them out because of the flag and not because they
                        // are zero.
                        c.push_back(uint8_t(u(0, 1) << 7 | u(0, 59)));
                    }
                    break;
                }
                case 13: chars(c, 6, kAlnum, true); break;
                case 14: c.push_back(uint8_t(u(0, 255) & 0xF0)); break;
                // The index counts from the end because c already holds the primary octets and
                // earlier subfields. Of the two octets just added, the first keeps its lower five
                // bits.
                case 17: octets(c, 2); c[c.size() - 2] &= 0x1F; break;
                // FRN 1, 3, 10 and 11 are the ones that get here, with 2, 4, 2 and 2 octets.
                default: octets(c, f == 3 ? 4 : f == 1 || f == 10 || f == 11 ? 2 : 0); break;
                }
            }));
            break;
        // The code has twelve bits, so the upper half of the first of the two new octets is
        // cleared.
        case 25: octets(o, 2); o[o.size() - 2] &= 0x0F; break; // 120
        case 27:                                               // 500
            o_append(o, compound(8, [this](uint32_t f, Octets &c) {
                // Sizes by FRN. FRNs start at 1, so entry 0 is a filler.
                static const size_t kSize[] = {0, 4, 2, 4, 1, 1, 2, 2, 1};
                octets(c, kSize[f]);
            }));
            break;
        case 28:                                               // 340
            o_append(o, compound(6, [this](uint32_t f, Octets &c) {
                static const size_t kSize[] = {0, 2, 4, 2, 2, 2, 1};
                octets(c, kSize[f]);
                if (f == 6)
                    c.back() &= 0xFC;
            }));
            break;
        case 35: {                                             // SP
            const uint32_t n = u(1, 5);
            // The length octet counts itself, so n - 1 octets follow, and none at all for n = 1.
            o.push_back(uint8_t(n));
            octets(o, n - 1);
            break;
        }
        }
    }

    void sub380(uint32_t frn, Octets &c)
    {
        // Sizes by FRN with a filler at 0. The zeros at 8, 9 and 25 belong to subfields of
        // variable length, which have cases of their own below. A zero used by the default branch
        // would announce a subfield and write nothing.
        static const size_t kFixed[] = {0, 3, 6, 2, 2, 2, 2, 2, 0, 0, 2, 2, 7, 2, 2,
                                        2, 2, 2, 2, 1, 8, 1, 6, 2, 1, 0, 2, 2, 2};
        switch (frn) {
        case 2: icao6(c); break;
        case 8: fx_chain(c, u(1, 3)); break;               // TIS
        case 9: {                                          // TID
            const uint32_t reps = u(1, 3);
            c.push_back(uint8_t(reps));
            // REP counts groups of 15 octets, so with three of them the subfield takes 1 + 45
            // octets.
            octets(c, 15 * reps);
            break;
        }
        case 25: {                                         // MB
            const uint32_t reps = u(1, 3);
            c.push_back(uint8_t(reps));
            octets(c, 8 * reps);
            break;
        }
        default: octets(c, kFixed[frn]); break;
        }
    }

    static void o_append(Octets &o, const Octets &more) { o.insert(o.end(), more.begin(), more.end()); }

    // The single source of randomness for the whole run. One more draw anywhere changes all the
    // blocks after it.
    std::mt19937 rng_;
};

// Builds 400 blocks of one record each, decodes them on their own and then compares the values
// with tshark's through a capture file. The first part also runs where tshark is not installed.
TEST(Cat062Captures, RandomBlocksDecodeLikeTshark)
{
    Generator gen(62062);
    std::vector<Octets> payloads;
    for (int i = 0; i < 400; ++i) {
        Octets b = {62, 0, 0};
        const Octets r = gen.record();
        b.insert(b.end(), r.begin(), r.end());
        // The length is set once the record is in place and includes the three header octets, as
        // in block62().
        b[1] = uint8_t(b.size() >> 8);
        b[2] = uint8_t(b.size());
        payloads.push_back(b);
        bool complete = false;
        // A fatal check, so the run stops at the first block that doesn't decode. The number
        // printed is its position, which a rerun with the same seed and library reproduces.
        ASSERT_EQ(1u, cat062_records(b, &complete).size()) << i;
        ASSERT_TRUE(complete) << i;
    }
    if (!pcap_test::tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    // The directory is created after the possible skip, so a skipped test leaves nothing behind.
    const std::string dir = pcap_test::temp_dir("tst_cat062");
    ASSERT_FALSE(dir.empty());
    const std::string pcap = dir + "/random.pcap";
    ASSERT_TRUE(pcap_test::write_udp_payloads(pcap, payloads));
    // The writer round-trips through the reader.
    EXPECT_EQ(payloads, pcap_test::read_udp_payloads(pcap));
    // A floor on the number of values, so an empty answer from tshark or a table that no longer
    // matches its field names can't count as agreement.
    EXPECT_GT(compare_with_tshark(pcap, payloads), 4000u);
    // On failure the capture is left in place and its path printed, so the packet numbers in the
    // messages can be looked up in it.
    if (HasFailure()) {
        std::printf("kept for inspection: %s\n", pcap.c_str());
        return;
    }
    // The file goes first because rmdir removes just empty directories.
    std::remove(pcap.c_str());
    rmdir(dir.c_str());
}

} // namespace
