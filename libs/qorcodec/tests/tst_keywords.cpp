// Record getters and keywords, on hand-made records of the shared items.
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Octets = std::vector<uint8_t>;

// B48: CAT048, FSPEC DD D0 = FRNs 1 2 4 5 6 8 9 11 = 010 140 040 070 090 220
// 240 161. 010 SAC 25 SIC 3; 140 raw 0x546040 = 43200.5 s; 040 rho
// 0x0A00/256 = 10 NM, theta 0x4000*360/65536 = 90; 070 0x0FC0 = 07700;
// 090 0x04D8 = 1240 quarter FL = 31000 ft; 220 4CA1F3; 240 "ABC123  ";
// 161 0xC001, low 12 bits = 1.
const Octets kB48 = {0x30, 0x00, 0x1D, 0xDD, 0xD0, 0x19, 0x03, 0x54, 0x60, 0x40, 0x0A, 0x00, 0x40, 0x00, 0x0F,
                     0xC0, 0x04, 0xD8, 0x4C, 0xA1, 0xF3, 0x04, 0x20, 0xF1, 0xCB, 0x38, 0x20, 0xC0, 0x01};

// Zeros: CAT048 FSPEC 8C = 010, 070, 090, all octets 0 (SAC 0, SIC 0, code
// 0000, FL 0).
const Octets kZeros = {0x30, 0x00, 0x0A, 0x8C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Holds decoded blocks on the heap: a block is large.
struct Decoded {
    // The octets are copied into data first and decoded from that copy, so a braced list passed as
    // a temporary may end with the statement. Initialisation follows declaration order: with block
    // declared above data, decoding would read a vector not yet built.
    explicit Decoded(const Octets &octets, qor_uap_t uap = QOR_UAP_STANDARD)
        : data(octets), block(new qor_datablock_t(qor_datablock_decode(data.data(), data.size(), uap)))
    {
    }
    // Reads records[0] without looking at block->complete. The reference is good only while this
    // Decoded lives.
    const qor_datarecord_t &record() const { return block->records[0]; }
    // Own copy of the input; it must stay declared before block, whose initialiser reads it.
    Octets data;
    // Sole owner of the block. The unique_ptr also makes Decoded uncopyable, so tables of cases
    // hold pointers to it.
    std::unique_ptr<qor_datablock_t> block;
};

// Folds the return value and the buffer into one string, so a single comparison checks both. A
// refused call that leaves the buffer alone gives "<false:unchanged>"; one that fails after
// writing shows what it wrote.
std::string keyword(const qor_datarecord_t &record, qor_keyword_t kind, bool *answer = nullptr)
{
    char buf[64];
    // The marker makes a write by a failing call visible; without it the buffer would hold
    // indeterminate characters.
    strcpy(buf, "unchanged");
    bool ok = qor_datarecord_get_keyword(buf, sizeof buf, record, kind);
    if (answer)
        *answer = ok;
    return ok ? std::string(buf) : "<false:" + std::string(buf) + ">";
}

// Runs one record through every getter. Items the FSPEC leaves out, here position and heading,
// must come back invalid although the record itself is valid.
TEST(Getters, AllElevenOnACat048Record)
{
    Decoded b48(kB48);
    // An assertion that stops the test, because everything below reads the record.
    ASSERT_TRUE(b48.block->complete);
    const qor_datarecord_t &r = b48.record();

    qor_sacsic_t sacsic = qor_datarecord_get_sacsic(r);
    EXPECT_TRUE(sacsic.valid);
    EXPECT_EQ(sacsic.sac, 25u);
    EXPECT_EQ(sacsic.sic, 3u);

    // Raw 0x546040 is 5529664, in steps of 1/128 s: 43200.5 s. 43200 s is 12 h exactly, and the
    // half second left over becomes 500 ms.
    qor_timeofday_t tod = qor_datarecord_get_timeofday(r);
    EXPECT_TRUE(tod.valid);
    EXPECT_EQ(tod.hour, 12u);
    EXPECT_EQ(tod.minute, 0u);
    EXPECT_EQ(tod.second, 0u);
    EXPECT_EQ(tod.millisecond, 500u);

    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 4u); // I048/161 present: a track
    EXPECT_EQ(qor_datarecord_get_tracknum(r).number, 1u);

    qor_squawk_t squawk = qor_datarecord_get_squawk(r);
    EXPECT_TRUE(squawk.valid);
    // The expected code is an octal literal: 0x0FC0 is 4032 in decimal and 07700 in octal, and the
    // getter returns that number, not its digits as text.
    EXPECT_EQ(squawk.code, 07700u);
    EXPECT_FALSE(squawk.garbled);
    EXPECT_FALSE(squawk.smoothed);

    qor_callsign_t callsign = qor_datarecord_get_callsign(r);
    EXPECT_TRUE(callsign.valid);
    // The item carries eight characters, two of them trailing blanks, which the getter drops.
    EXPECT_STREQ(callsign.text, "ABC123");

    EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
    EXPECT_FALSE(qor_datarecord_get_coordinate(r).valid);
    // The altitude is in feet, not in levels: 1240 quarter levels of 25 ft each make 31000.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 31000.0);

    qor_polarcoord_t polar = qor_datarecord_get_polarcoord(r);
    EXPECT_TRUE(polar.valid);
    EXPECT_DOUBLE_EQ(polar.rho, 10.0);
    EXPECT_DOUBLE_EQ(polar.theta, 90.0);

    // Without item 250 there is no heading source. Both angles then hold -1, which cannot be
    // confused with a real heading of 0.
    qor_heading_t heading = qor_datarecord_get_heading(r);
    EXPECT_FALSE(heading.valid);
    EXPECT_EQ(heading.magnetic_heading, -1.0);
    EXPECT_EQ(heading.true_track, -1.0);
}

// Takes away item 161, which made the other record a track: the type falls from 4 to 3, and the
// track number becomes invalid. The getter and the keyword must agree on where the callsign ends.
TEST(Getters, PlotWithoutTrackNumberAndCallsignCutAtItsBlank)
{
    // CAT048 FSPEC 81 40 = 010 and 240; 240 = "ABC12" and three blanks:
    // 000001 000010 000011 110001 110010 100000 100000 100000.
    Decoded plot({0x30, 0x00, 0x0D, 0x81, 0x40, 0x00, 0x01, 0x04, 0x20, 0xF1, 0xCA, 0x08, 0x20});
    ASSERT_TRUE(plot.block->complete);
    EXPECT_EQ(qor_datarecord_get_msgtype(plot.record()).type, 3u);
    EXPECT_FALSE(qor_datarecord_get_tracknum(plot.record()).valid);
    EXPECT_STREQ(qor_datarecord_get_callsign(plot.record()).text, "ABC12");
    EXPECT_EQ(keyword(plot.record(), QOR_KEYWORD_TYPE), "Plot");
    EXPECT_EQ(keyword(plot.record(), QOR_KEYWORD_CALLSIGN), "ABC12");
}

// The three records keep all the items of B48, so only the valid flag or the category can make the
// getters refuse. Each getter must then give its default instead of what the octets hold.
TEST(Getters, DefaultsWithoutATableOrAValidRecord)
{
    Decoded b48(kB48);
    // A copy is changed, so b48 stays as decoded for the two copies made after it.
    qor_datarecord_t invalid = b48.record();
    invalid.valid = false;

    // A valid record of a category without getters (CAT034) and one of no
    // known category.
    qor_datarecord_t cat034 = b48.record();
    cat034.category = 34;
    qor_datarecord_t cat240 = b48.record();
    cat240.category = 240;

    for (const qor_datarecord_t &r : {invalid, cat034, cat240}) {
        qor_sacsic_t sacsic = qor_datarecord_get_sacsic(r);
        EXPECT_FALSE(sacsic.valid);
        // All bits set stands for "no value", because 0 is a real SAC or SIC, as in the kZeros
        // record.
        EXPECT_EQ(sacsic.sac, 0xFFFFFFFFu);
        EXPECT_EQ(sacsic.sic, 0xFFFFFFFFu);
        EXPECT_FALSE(qor_datarecord_get_timeofday(r).valid);
        EXPECT_FALSE(qor_datarecord_get_msgtype(r).valid);
        EXPECT_EQ(qor_datarecord_get_tracknum(r).number, 0xFFFFFFFFu);
        EXPECT_EQ(qor_datarecord_get_squawk(r).code, 0xFFFFFFFFu);
        EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "");
        EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0xFFFFFFFFu);
        EXPECT_FALSE(qor_datarecord_get_coordinate(r).valid);
        EXPECT_FALSE(qor_datarecord_get_flightlevel(r).valid);
        EXPECT_FALSE(qor_datarecord_get_polarcoord(r).valid);
        qor_heading_t heading = qor_datarecord_get_heading(r);
        EXPECT_FALSE(heading.valid || heading.mag_valid || heading.tt_valid);
        EXPECT_EQ(heading.magnetic_heading, -1.0);
        // The kinds run from 0 to 11; 12 is the first number past them and must be refused in the
        // same way.
        for (qor_keyword_t kind = 0; kind <= 12; ++kind) {
            EXPECT_EQ(keyword(r, kind), "<false:unchanged>") << kind;
            EXPECT_FALSE(qor_datarecord_contain_keyword(r, kind));
            // "25003" is the search that matches SAC 25, SIC 3 in the unchanged record, so the
            // refusal comes from the record's state and not from the text.
            EXPECT_FALSE(qor_datarecord_match_keyword(r, kind, "25003", false));
        }
    }
}

TEST(Keywords, NamesAndDisplayTexts)
{
    // Indexed by the numeric value of the kind, so a name's place in this list is part of the
    // check. A new kind needs its name at its own number and a higher loop bound.
    const char *names[] = {"SAC/SIC",  "Time Stamp",   "Type",         "Track Number",
                           "Mode 3/A", "Flight Level", "Callsign",     "ICAO Address",
                           "Polar Coordinates", "WGS84 Coordinates", "Speed", "Heading"};
    char buf[32];
    for (qor_keyword_t kind = 0; kind < 12; ++kind) {
        qor_keyword_to_str(buf, sizeof buf, kind);
        EXPECT_STREQ(buf, names[kind]);
    }
    // The buffer still holds "Heading" from the last turn of the loop, so an unknown kind has to
    // write the empty string, not just return.
    qor_keyword_to_str(buf, sizeof buf, 12);
    EXPECT_STREQ(buf, "");
    // Size 4 counts the terminator: three characters fit, and the result is still terminated.
    qor_keyword_to_str(buf, 4, QOR_KEYWORD_HEADING);
    EXPECT_STREQ(buf, "Hea");

    Decoded b48(kB48);
    // The text and contained columns are independent: SAC/SIC, time, type and polar position have
    // a text but are not reported as contained. The text column holds what keyword() returns,
    // refusals included.
    const struct {
        qor_keyword_t kind;
        const char *text;
        bool contained;
    } cases[] = {
        {QOR_KEYWORD_SACSIC, "025/003", false},
        {QOR_KEYWORD_TIMESTAMP, "12:00:00.500", false},
        {QOR_KEYWORD_TYPE, "Track", false},
        {QOR_KEYWORD_TRACKNUM, "1", true},
        {QOR_KEYWORD_SQUAWK, "7700", true},
        {QOR_KEYWORD_FLIGHTLEVEL, "0310", true},
        {QOR_KEYWORD_CALLSIGN, "ABC123", true},
        {QOR_KEYWORD_ICAOADDR, "4CA1F3", true},
        {QOR_KEYWORD_POLARCOORD, "R:010.0000 T:090.00", false},
        {QOR_KEYWORD_COORDINATE, "<false:unchanged>", false},
        {QOR_KEYWORD_SPEED, "<false:unchanged>", false},
        {QOR_KEYWORD_HEADING, "<false:unchanged>", false},
        {12, "<false:unchanged>", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyword(b48.record(), c.kind), c.text) << c.kind;
        EXPECT_EQ(qor_datarecord_contain_keyword(b48.record(), c.kind), c.contained) << c.kind;
    }

    // A null or empty buffer is refused and left alone.
    EXPECT_FALSE(qor_datarecord_get_keyword(nullptr, 10, b48.record(), QOR_KEYWORD_SACSIC));
    // With size 0 there is not even room for a terminator, so writing an empty string would
    // already change the x.
    buf[0] = 'x';
    EXPECT_FALSE(qor_datarecord_get_keyword(buf, 0, b48.record(), QOR_KEYWORD_SACSIC));
    EXPECT_EQ(buf[0], 'x');
}

// Covers the flag bits that share the two octets with the code, and a level below zero, where the
// getter keeps the sign and the display text loses it.
TEST(Keywords, SquawkFlagsAndNegativeModeC)
{
    // CAT048 FSPEC 0C = 070 and 090. 070 = 0x6F 0xC0: G (0x40), L (0x20),
    // code 07700. 090 = 3F FF: sign bit 0x20 and every value bit, -1
    // quarter FL, -25 ft, which is FL 0 after truncation.
    Decoded r({0x30, 0x00, 0x08, 0x0C, 0x6F, 0xC0, 0x3F, 0xFF});
    ASSERT_TRUE(r.block->complete);
    qor_squawk_t squawk = qor_datarecord_get_squawk(r.record());
    EXPECT_TRUE(squawk.garbled);
    EXPECT_TRUE(squawk.smoothed);
    // The flags follow the four digits as letters, G for garbled and then S for smoothed.
    EXPECT_EQ(keyword(r.record(), QOR_KEYWORD_SQUAWK), "7700GS");
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r.record()).altitude, -25.0);
    // -25 ft is -0.25 of a level; cutting toward zero gives 0, so no minus sign appears.
    EXPECT_EQ(keyword(r.record(), QOR_KEYWORD_FLIGHTLEVEL), "0000");
}

// Each kind reads the search text in its own way before comparing. The second record has 0 in
// every item, so a search without digits that was taken as 0 would match there and be noticed.
TEST(Keywords, MatchRules)
{
    // "025/003", the display text of this record, reads as 25 because the slash ends the number,
    // while the record stands for 25 * 1000 + 3 = 25003. Display text is therefore not a usable
    // search for SAC/SIC.
    Decoded b48(kB48);
    Decoded zeros(kZeros);
    ASSERT_TRUE(zeros.block->complete);
    const struct {
        // Points at b48 or zeros above, which outlive the table.
        const Decoded *record;
        qor_keyword_t kind;
        const char *search;
        bool case_sensitive;
        bool match;
    } cases[] = {
        // SAC/SIC as SAC * 1000 + SIC; reading stops at the first non-digit.
        {&b48, QOR_KEYWORD_SACSIC, "25003", false, true},
        {&b48, QOR_KEYWORD_SACSIC, "  +25003", false, true},
        {&b48, QOR_KEYWORD_SACSIC, "025/003", false, false},
        {&b48, QOR_KEYWORD_TRACKNUM, "1", false, true},
        {&b48, QOR_KEYWORD_TRACKNUM, "1 and more", false, true},
        {&b48, QOR_KEYWORD_TRACKNUM, "10", false, false},
        // Mode 3/A read in octal: the same code, however written.
        {&b48, QOR_KEYWORD_SQUAWK, "7700", false, true},
        {&b48, QOR_KEYWORD_SQUAWK, "07700", false, true},
        {&b48, QOR_KEYWORD_SQUAWK, "4032", false, false}, // the decimal value is no alias
        {&b48, QOR_KEYWORD_SQUAWK, "7701", false, false},
        {&b48, QOR_KEYWORD_SQUAWK, "77", false, false},   // no partial numbers
        // Flight level: whole levels only, exactly.
        {&b48, QOR_KEYWORD_FLIGHTLEVEL, "310", false, true},
        {&b48, QOR_KEYWORD_FLIGHTLEVEL, "0310", false, true},
        {&b48, QOR_KEYWORD_FLIGHTLEVEL, "310.0", false, true},
        {&b48, QOR_KEYWORD_FLIGHTLEVEL, "310.5", false, false},
        {&b48, QOR_KEYWORD_FLIGHTLEVEL, "31", false, false},
        // Callsign: first word, case as asked.
        {&b48, QOR_KEYWORD_CALLSIGN, "abc123", false, true},
        {&b48, QOR_KEYWORD_CALLSIGN, " ABC123 tail", true, true},
        {&b48, QOR_KEYWORD_CALLSIGN, "abc123", true, false},
        {&b48, QOR_KEYWORD_CALLSIGN, "ABC1", false, false},
        {&b48, QOR_KEYWORD_CALLSIGN, "ABC1234", false, false},
        // No match rule for these kinds.
        {&b48, QOR_KEYWORD_ICAOADDR, "4CA1F3", false, false},
        {&b48, QOR_KEYWORD_TIMESTAMP, "12:00:00.500", false, false},
        // Without a digit a search is no number: it never stands for 0.
        {&zeros, QOR_KEYWORD_SACSIC, "", false, false},
        {&zeros, QOR_KEYWORD_SACSIC, "abc", false, false},
        {&zeros, QOR_KEYWORD_SACSIC, "0", false, true},
        {&zeros, QOR_KEYWORD_SQUAWK, "", false, false},
        {&zeros, QOR_KEYWORD_SQUAWK, "ssr", false, false},
        {&zeros, QOR_KEYWORD_SQUAWK, " -", false, false},
        {&zeros, QOR_KEYWORD_SQUAWK, "0000", false, true},
        {&zeros, QOR_KEYWORD_FLIGHTLEVEL, "", false, false},
        {&zeros, QOR_KEYWORD_FLIGHTLEVEL, ".", false, false},
        {&zeros, QOR_KEYWORD_FLIGHTLEVEL, "0", false, true},
        {&zeros, QOR_KEYWORD_FLIGHTLEVEL, ".0", false, true},
    };
    for (const auto &c : cases) {
        // The search is printed in quotes so that a failing case with blanks or an empty string
        // can be told apart.
        EXPECT_EQ(qor_datarecord_match_keyword(c.record->record(), c.kind, c.search, c.case_sensitive), c.match)
            << c.kind << " '" << c.search << "'";
    }
    // Kept out of the table, whose failure message streams the search text: streaming a null char
    // pointer is undefined.
    EXPECT_FALSE(qor_datarecord_match_keyword(b48.record(), QOR_KEYWORD_SACSIC, nullptr, false));
}

// The comparison behind callsign searches, on plain strings. Leading blanks are skipped on both
// sides, the first word of each is taken, and the two must be equal in full: "ABC12" matches
// neither "ABC1" nor "ABC12X". Two sides without a word count as equal.
TEST(Keywords, WordComparison)
{
    const struct {
        const char *value;
        const char *search;
        bool case_sensitive;
        bool match;
    } cases[] = {
        {"ABC12", " abc12 x", false, true}, {" ABC12", "abc12", false, true}, {"ABC12", "ABC1", false, false},
        {"ABC12", "abc12", true, false},    {"ABC12 X", "ABC12", true, true}, {"ABC12", "ABC12X", false, false},
        {"", "", false, true},              {"", " ", false, true},           {"", "A", false, false},
        {"A", "", false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qor_keyword_match(c.value, c.search, c.case_sensitive), c.match)
            << "'" << c.value << "' '" << c.search << "'";
    // A null on either side is no match, unlike an empty string, which equals another empty one.
    EXPECT_FALSE(qor_keyword_match(nullptr, "A", false));
    EXPECT_FALSE(qor_keyword_match("A", nullptr, false));
}

// Heading is not an item of its own in these records: the getter looks through the registers in
// item 250 and takes the magnetic heading from BDS 6,0 and the true track from BDS 5,0. Either one
// is enough to make the result valid.
TEST(Getters, HeadingFromModeSRegisters)
{
    // FSPEC 81 20 = 010 and 250 (FRN 10). BDS 6,0 MB A0 00.. : status bit 1,
    // sign 0, ten bits 1000000000 = 512 * 90/512 = 90 degrees. BDS 5,0 MB
    // 00 12 00..: true-track status bit 12, bits 14-23 = 256 * 90/512 = 45.
    const Octets bds60 = {0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60};
    // As in bds60, seven message octets come first and the eighth is the register code.
    const Octets bds50 = {0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50};
    // Builds a whole CAT048 block around the given registers, so each case differs only in the
    // content of item 250.
    auto block = [](std::vector<Octets> registers) {
        // The two length octets start as 0, because the size is known only once the registers are
        // appended. The last octet here is the repetition count.
        Octets octets = {0x30, 0x00, 0x00, 0x81, 0x20, 0x00, 0x01, uint8_t(registers.size())};
        for (const Octets &r : registers)
            octets.insert(octets.end(), r.begin(), r.end());
        // Only the low length octet is set. One register gives 8 + 8 = 16 octets and two give 24;
        // from 31 registers on, the length would reach 256 and no longer fit.
        octets[2] = uint8_t(octets.size());
        return octets;
    };
    const struct {
        std::vector<Octets> registers;
        const char *text;
    } cases[] = {
        {{bds60}, "M:090.00"},
        {{bds50}, "T:045.00"},
        {{bds60, bds50}, "M:090.00 T:045.00"},
    };
    for (const auto &c : cases) {
        Decoded r(block(c.registers));
        ASSERT_TRUE(r.block->complete);
        EXPECT_EQ(keyword(r.record(), QOR_KEYWORD_HEADING), c.text);
        qor_heading_t heading = qor_datarecord_get_heading(r.record());
        EXPECT_TRUE(heading.valid);
        // The expected angle follows the record's own flags; it is the text compared above that
        // fixes which of them must be set. The missing angle stays at -1.
        EXPECT_EQ(heading.magnetic_heading, heading.mag_valid ? 90.0 : -1.0);
        EXPECT_EQ(heading.true_track, heading.tt_valid ? 45.0 : -1.0);
    }
}

// The same level rules as for CAT048, reached through another category: 1400 quarter levels * 25
// ft = 35000 ft, and the text shows 35000 / 100 in four digits.
TEST(Getters, Cat001LevelInQuarterFlightLevels)
{
    // CAT001 FSPEC 81 80 = FRN 1 (010) and FRN 8 (090). 090 = 05 78, 1400
    // quarter FL: FL350, 35000 ft. 3F FF is -1 quarter FL, -25 ft.
    Decoded fl350({0x01, 0x00, 0x09, 0x81, 0x80, 0x00, 0x01, 0x05, 0x78});
    ASSERT_TRUE(fl350.block->complete);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(fl350.record()).altitude, 35000.0);
    EXPECT_EQ(keyword(fl350.record(), QOR_KEYWORD_FLIGHTLEVEL), "0350");
    EXPECT_TRUE(qor_datarecord_match_keyword(fl350.record(), QOR_KEYWORD_FLIGHTLEVEL, "350", false));
    EXPECT_EQ(keyword(fl350.record(), QOR_KEYWORD_TYPE), "Plot");

    // All 14 value bits set mean 16383 - 16384 = -1, so the sign must be extended from bit 0x20 of
    // the first octet.
    Decoded minus({0x01, 0x00, 0x09, 0x81, 0x80, 0x00, 0x01, 0x3F, 0xFF});
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(minus.record()).altitude, -25.0);
}

// Both angles lie just below a whole minute, so rounding the seconds gives 60. The text must carry
// that into the minutes instead of printing 60 seconds.
TEST(Getters, Cat021PositionTextCarriesRoundedSeconds)
{
    // CAT021 edition 0.26, FSPEC 91 = FRN 1 (010) and FRN 4 (21902, 8-octet
    // position). Latitude 0x0089F49F * 180/2^25 = 48.4999985 (48 29' 59.99"),
    // longitude 0xFFF9999A = -419430 * 180/2^25 = -2.2499979.
    Decoded r({0x15, 0x00, 0x0E, 0x90, 0x19, 0x03, 0x00, 0x89, 0xF4, 0x9F, 0xFF, 0xF9, 0x99, 0x9A},
              QOR_UAP_CAT021_VER026);
    ASSERT_TRUE(r.block->complete);
    qor_coordinate_t position = qor_datarecord_get_coordinate(r.record());
    // One step of the coded angle is 180/2^25, about 5.4e-6 degrees, so this tolerance catches an
    // error of a single unit.
    EXPECT_NEAR(position.latitude, 48.49999845, 1e-7);
    EXPECT_NEAR(position.longitude, -2.24999785, 1e-7);
    // The latitude's 29' 59.99" becomes 30' 00", and the longitude's 14' 59.99" becomes 15' 00".
    // Degrees take two digits for latitude and three for longitude, and the sign turns into the
    // letter.
    EXPECT_EQ(keyword(r.record(), QOR_KEYWORD_COORDINATE), "483000N0021500W");
    EXPECT_EQ(keyword(r.record(), QOR_KEYWORD_TYPE), "ADS-B");
    // The record carries only its source and position, so the other getters stay invalid although
    // the category is known.
    EXPECT_FALSE(qor_datarecord_get_tracknum(r.record()).valid);
    EXPECT_FALSE(qor_datarecord_get_squawk(r.record()).valid);
}

} // namespace
