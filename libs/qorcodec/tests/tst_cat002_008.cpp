// CAT002 service messages and CAT008 weather messages. Expected values are
// worked out by hand from the item layouts.
#include "cat002.h"
#include "cat008.h"
#include "tst_radar_util.h"

#include <gtest/gtest.h>

using namespace radar_test;

namespace {

// The octets add up to 0x0B = 11: 3 of header, 1 of FSPEC, then 2 + 1 + 1 + 3. A sector count is
// 360/256 deg, so 0x40 = 64 gives 90. The time counts 1/128 s: 0x546040 = 5529664 gives 43200.5 s,
// half a second past noon.
TEST(Cat002, SectorCrossingBlock)
{
    // FSPEC F0: 010 19 03, 000 02, 020 40 (90 deg), 030 54 60 40.
    const Octets octets = hex("02 00 0B F0 19 03 02 40 54 60 40");
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    // Summaries are compared letter by letter, so the spelling here has to follow the codec's own
    // strings.
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "MSG_TYPE:SECTOR_CORSSING", "SECTOR:090DEG",
                                                      "TOD:12:00:00.500"}));
    // The getter returns the raw value of I002/000, while the keyword turns it into a word.
    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 2u);
    EXPECT_EQ(keyword(r, QOR_KEYWORD_TYPE), "Sector");
    EXPECT_EQ(keyword(r, QOR_KEYWORD_TIMESTAMP), "12:00:00.500");
    EXPECT_EQ(keyword(r, QOR_KEYWORD_SACSIC), "025/003");
    // No item of this record holds a track number or a code, so both getters must say so and not
    // return a valid 0.
    EXPECT_FALSE(qor_datarecord_get_tracknum(r).valid);
    EXPECT_FALSE(qor_datarecord_get_squawk(r).valid);
}

TEST(Cat002, RealSectorCrossing)
{
    // From cat_001_002.pcap: sector 50 (80*360/256 = 112.5 deg, rounds away
    // from zero) and time 59 81 17 (5865751/128 s = 12:43:46, 23/128 s).
    const Octets octets = hex("02 00 0B F0 19 C9 02 50 59 81 17");
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    // The two values treat fractions differently: the sector is rounded to whole degrees, while
    // 23/128 s = 179.69 ms is cut to 179.
    EXPECT_EQ(summaries(block->records[0]), (std::vector<std::string>{"SAC:025 SIC:201", "MSG_TYPE:SECTOR_CORSSING",
                                                                      "SECTOR:113DEG", "TOD:12:43:46.179"}));
    const qor_timeofday_t tod = qor_datarecord_get_timeofday(block->records[0]);
    EXPECT_EQ(tod.hour, 12u);
    EXPECT_EQ(tod.minute, 43u);
    EXPECT_EQ(tod.second, 46u);
    EXPECT_EQ(tod.millisecond, 179u);
}

TEST(Cat002, MessageTypes)
{
    // getter_valid is kept apart from the summary because the two differ: the summary also names
    // types 3, 8 and 9, but the getter accepts just 1 and 2 of the values tried here.
    struct Case {
        uint8_t value;
        const char *summary;
        bool getter_valid;
    };
    const Case cases[] = {
        {1, "MSG_TYPE:NORTH_MARKER", true},     {2, "MSG_TYPE:SECTOR_CORSSING", true},
        {3, "MSG_TYPE:SOUTH_MARKER", false},    {8, "MSG_TYPE:BLIND_ZONE_START", false},
        {9, "MSG_TYPE:BLIND_ZONE_STOP", false}, {4, "MSG_TYPE:UNDEFINED", false},
    };
    for (const Case &c : cases) {
        // FSPEC C0: 010 and 000.
        const Octets octets = {2, 0, 7, 0xC0, 0x19, 0x03, c.value};
        auto block = decode_block(octets);
        ASSERT_TRUE(block->complete);
        // Items are stored in FRN order, so index 1 is I002/000, behind the data source at index
        // 0.
        EXPECT_EQ(summary(block->records[0].items[1]), c.summary);
        const qor_msgtype_t m = qor_datarecord_get_msgtype(block->records[0]);
        EXPECT_EQ(m.valid, c.getter_valid) << int(c.value);
        // A rejected type must come back as 0, so that the raw value does not leak out next to
        // valid = false.
        EXPECT_EQ(m.type, c.getter_valid ? c.value : 0u);
    }
}

TEST(Cat002, OtherItemsAndRecordsThatDoNotDecode)
{
    // The lowest bit of each octet says whether another one follows. 81 continues and 02 ends,
    // giving 2 octets; in 81 83 02 the first two continue, giving 3.
    const Octets two = hex("81 02");
    const Octets three = hex("81 83 02");
    EXPECT_EQ(qor_dataitem_get_size(two.data(), two.size(), 2050), 2u);
    EXPECT_EQ(qor_dataitem_get_size(three.data(), three.size(), 2050), 3u);
    EXPECT_EQ(summary(2050, two), "BIN:10000001 00000010");
    // Having a size and a name does not imply a summary: I002/041 is located and named, but its
    // content is not shown.
    EXPECT_EQ(summary(2041, "01 00"), "NOT_IMPLEMENTED");
    EXPECT_STREQ(qor_dataitem_get_name(2041), "Antenna Rotation Speed");
    EXPECT_STREQ(cat002_get_item_name(2070), "Unknown CAT002 Dataitem");
    LogCapture log;
    // FSPEC 81 80: 010 and FRN 8 (I002/070).
    const Octets octets = hex("02 00 09 81 80 19 03 00 00");
    EXPECT_FALSE(decode_block(octets)->complete);
}

TEST(Cat002, EncoderWritesSacSicAndTime)
{
    const qor_sacsic_t sacsic = {true, 25, 3};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    // The raw field is in 1/128 s, the same noon value as in the decoding test, and is written as
    // three octets.
    tod.raw = 0x546040;
    // The time is given first on purpose: the output must still start with the data source, FRN 1.
    const Encoded e = encode_block(2, {{2030, &tod}, {2010, &sacsic}}, 32);
    ASSERT_TRUE(e.block->complete);
    EXPECT_EQ(e.octets, hex("02 00 09 90 19 03 54 60 40")); // FRN 1, 4
}

TEST(Cat008, StartOfPictureBlock)
{
    // FSPEC C8: 010 19 03, 000 FE, 034 with REP 1 (01 10 20 30 40).
    const Octets octets = hex("08 00 0C C8 19 03 FE 01 10 20 30 40");
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "MSG_TYPE:START_OF_PICTURE",
                                                      "NOT_IMPLEMENTED"}));
    // CAT008 answers no getter.
    EXPECT_FALSE(qor_datarecord_get_sacsic(r).valid);
    EXPECT_FALSE(qor_datarecord_get_msgtype(r).valid);
}

TEST(Cat008, ItemsAndMessageTypes)
{
    struct Case {
        uint32_t type;
        const char *octets;
        const char *summary;
    };
    // I008/120 uses just the lower 12 bits: the leading F of F1 23 must not reach the number.
    const Case cases[] = {
        {8000, "01", "MSG_TYPE:POLAR_VECTOR"},          {8000, "02", "MSG_TYPE:CARTESIAN_POINT_LENGTH"},
        {8000, "03", "MSG_TYPE:CONTOUR"},               {8000, "04", "MSG_TYPE:CARTESIAN_POINT_POINT"},
        {8000, "FE", "MSG_TYPE:START_OF_PICTURE"},      {8000, "FF", "MSG_TYPE:END_OF_PICTURE"},
        {8000, "05", "MSG_TYPE:UNDEFINED"},             {8120, "F1 23", "NUM:291"}, // 0x123
        {8090, "54 60 40", "TOD:12:00:00.500"},         {8100, "00 00 00", "NOT_IMPLEMENTED"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.summary) << c.type << " " << c.octets;

    // REP 2 gives 1 + 2 * 4 = 9 octets.
    const Octets rep2 = hex("02 01 02 03 04 05 06 07 08");
    EXPECT_EQ(qor_dataitem_get_size(rep2.data(), rep2.size(), 8034), 9u);
    // The set lowest bit of 01 extends the item by one octet.
    const Octets vq = hex("01 00");
    EXPECT_EQ(qor_dataitem_get_size(vq.data(), vq.size(), 8020), 2u);

    // Names are asked of the category's own table, which also has entries for items that the other
    // tests do not decode. I008/036 has none and gets the fallback text.
    EXPECT_STREQ(cat008_get_item_name(8038), "Sequence of Weather Vectors in SPF Notation");
    EXPECT_STREQ(cat008_get_item_name(8040), "Contour Identifier");
    EXPECT_STREQ(cat008_get_item_name(8050), "Sequence of Contour Points in SPF Notation");
    EXPECT_STREQ(cat008_get_item_name(8110), "Station Configuration Status");
    EXPECT_STREQ(cat008_get_item_name(8036), "Unknown CAT008 Dataitem");
    EXPECT_STREQ(qor_dataitem_get_name(8120), "Total Number of Items Constituting One Weather Picture");

    LogCapture log;
    // FSPEC 90: 010 and FRN 4 (I008/036).
    const Octets octets = hex("08 00 0A 90 19 03 01 00 00 00");
    EXPECT_FALSE(decode_block(octets)->complete);
}

// The same time item sits at FRN 8 here and not at FRN 4 as in CAT002, so the FSPEC needs a second
// octet: 81 sets FRN 1 and FX, 80 sets FRN 8. That makes the block one octet longer, 0x0A.
TEST(Cat008, EncoderWritesSacSicAndTime)
{
    const qor_sacsic_t sacsic = {true, 25, 3};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    tod.raw = 0x546040;
    const Encoded e = encode_block(8, {{8090, &tod}, {8010, &sacsic}}, 32);
    ASSERT_TRUE(e.block->complete);
    EXPECT_EQ(e.octets, hex("08 00 0A 81 80 19 03 54 60 40")); // FRN 1, 8
}

} // namespace
