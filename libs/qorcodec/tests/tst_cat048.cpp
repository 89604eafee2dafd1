// CAT048 monoradar target reports: item views, compound subfields, getters,
// and real radar data. Expected values are worked out by hand from the item
// layouts (the comments say how).
#include "cat048.h"
#include "pcap_tshark.h"
#include "tst_radar_util.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace radar_test;

namespace {

// FSPEC FD F3 02: FRN 1-6 | 8-11, 14 | 21.
//   010 19 03 | 140 54 60 40 (5529664/128 s = 12:00:00.500) | 020 A0 (TYP 5)
//   040 19 00 40 00 (6400/256 = 25 NM, 16384*360/65536 = 90 deg)
//   070 0F C0 (7700) | 090 04 D8 (1240/4 = FL310) | 220 4C A1 F3
//   240 04 20 F1 CB 38 20 (ABC123 and two blanks)
//   250 01 + BDS 6,0 MB A0 00 .. 00 60 (status 1, heading 512*90/512 = 90 deg)
//   161 00 2A (42) | 170 4C (RAD 2, MAH, CDM 2) | 230 20 80 (COM 1, STAT 0)
const char *kTrackBlock =
    "30 00 2B FD F3 02 19 03 54 60 40 A0 19 00 40 00 0F C0 04 D8 4C A1 F3 04 20 F1 CB 38 20"
    " 01 A0 00 00 00 00 00 00 60 00 2A 4C 20 80";

// FSPEC F3 09 4E: FRN 1-4, 7 | 12 | 16, 19, 20, 21.
//   010 19 03 | 140 54 60 40 | 020 24 (TYP 1, SPI) | 040 0C 80 40 00 (12.5 NM)
//   130 E0 20 05 B0 (SRL 32*360/8192 = 1.41 deg, SRR 5, SAM B0 = -80 dBm)
//   042 FF FF 00 80 (X -1/128 NM, Y 1 NM) | 030 17 20 (codes 11 and 16)
//   110 3F FF (-1 * 25 ft)
//   120 C0 00 0A 02 + 12 octets (CAL 10, RDS with two repetitions)
//   230 20 80
const char *kPlotBlock =
    "30 00 2E F3 09 4E 19 03 54 60 40 24 0C 80 40 00 E0 20 05 B0 FF FF 00 80 17 20 3F FF"
    " C0 00 0A 02 11 11 11 11 11 11 22 22 22 22 22 22 20 80";

// One track record is followed through the three ways of reading it: item summaries, typed getters
// and keyword texts. The three must agree on the values but differ in form, as with the call sign
// and the flight level.
TEST(Cat048, TrackRecordDecodesWithSummariesGettersAndKeywords)
{
    const Octets octets = hex(kTrackBlock);
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 1u);
    const qor_datarecord_t &r = block->records[0];
    // The order follows the FRN and not the item number, which is why I048/140 comes second and
    // I048/161 stands behind I048/250.
    EXPECT_EQ(item_types(r), (std::vector<uint32_t>{48010, 48140, 48020, 48040, 48070, 48090, 48220, 48240, 48250,
                                                    48161, 48170, 48230}));
    // The ACID summary keeps the two blanks that pad the call sign to eight characters. The getter
    // and the keyword below give it without them.
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "TOD:12:00:00.500", "TYPE:ROLL_CALL CHN1",
                                                      "RHO:25.0 THETA:90.0", "MODE_3/A:7700", "MODE_C:0310",
                                                      "ADDR:4CA1F3", "ACID:ABC123  ", "BDS:6,0", "TRACK_NUM:0042",
                                                      "TYPE:SSR", "FS:AIR"}));

    const qor_sacsic_t sacsic = qor_datarecord_get_sacsic(r);
    EXPECT_TRUE(sacsic.valid);
    EXPECT_EQ(sacsic.sac, 25u);
    EXPECT_EQ(sacsic.sic, 3u);
    const qor_timeofday_t tod = qor_datarecord_get_timeofday(r);
    EXPECT_TRUE(tod.valid);
    // The four time fields are folded into milliseconds so that one comparison covers them:
    // 12*3600000 + 500 = 43200500.
    EXPECT_EQ(tod.hour * 3600000 + tod.minute * 60000 + tod.second * 1000 + tod.millisecond, 43200500u);
    // The message type is 4 for this record, which the keyword shows as Track; the plot record in
    // the next test gives 3.
    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 4u);
    EXPECT_EQ(qor_datarecord_get_tracknum(r).number, 42u);
    const qor_squawk_t squawk = qor_datarecord_get_squawk(r);
    // The code is held as a plain number whose octal digits are the squawk, hence the octal
    // literal. 07700 equals 0x0FC0, the two octets of I048/070.
    EXPECT_EQ(squawk.code, 07700u);
    EXPECT_FALSE(squawk.garbled);
    EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
    EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
    EXPECT_FALSE(qor_datarecord_get_coordinate(r).valid);
    // The getter answers in feet: 1240/4 = 310 flight levels, times 100. The summary and the
    // keyword show the flight level itself.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 31000.0);
    const qor_polarcoord_t polar = qor_datarecord_get_polarcoord(r);
    EXPECT_DOUBLE_EQ(polar.rho, 25.0);
    EXPECT_DOUBLE_EQ(polar.theta, 90.0);
    // The heading comes from the BDS 6,0 register in I048/250. Its first octets A0 00 are status
    // 1, sign 0 and the value 512. The register brings no true track, so that part has its own
    // flag and holds -1.0; test tt_valid before using true_track.
    const qor_heading_t heading = qor_datarecord_get_heading(r);
    EXPECT_TRUE(heading.valid);
    EXPECT_TRUE(heading.mag_valid);
    EXPECT_DOUBLE_EQ(heading.magnetic_heading, 90.0);
    EXPECT_FALSE(heading.tt_valid);
    EXPECT_DOUBLE_EQ(heading.true_track, -1.0);

    const std::pair<qor_keyword_t, const char *> keywords[] = {
        {QOR_KEYWORD_SACSIC, "025/003"},   {QOR_KEYWORD_TIMESTAMP, "12:00:00.500"},
        {QOR_KEYWORD_TYPE, "Track"},       {QOR_KEYWORD_TRACKNUM, "42"},
        {QOR_KEYWORD_SQUAWK, "7700"},      {QOR_KEYWORD_FLIGHTLEVEL, "0310"},
        {QOR_KEYWORD_CALLSIGN, "ABC123"},  {QOR_KEYWORD_ICAOADDR, "4CA1F3"},
        {QOR_KEYWORD_POLARCOORD, "R:025.0000 T:090.00"}, {QOR_KEYWORD_HEADING, "M:090.00"},
        {QOR_KEYWORD_COORDINATE, "<none>"},
    };
    for (const auto &k : keywords)
        EXPECT_EQ(keyword(r, k.first), k.second) << "keyword " << k.first;
}

// The Doppler item has a variable length and stands just before I048/230. A wrong size for it
// would make the last item start in the wrong place, so a complete block with ten items proves the
// size rule.
TEST(Cat048, PlotRecordWithCompoundsAndLongDopplerStaysAligned)
{
    const Octets octets = hex(kPlotBlock);
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete) << "the raw Doppler speed is 1 + 2 x 6 octets";
    const qor_datarecord_t &r = block->records[0];
    EXPECT_EQ(item_types(r),
              (std::vector<uint32_t>{48010, 48140, 48020, 48040, 48130, 48042, 48030, 48110, 48120, 48230}));
    // X is -1/128 NM, and -1852/128 = -14.47 m, shown with one decimal. The plus sign after error
    // code 11 says that more codes follow. Primary octet E0 of I048/130 has three of seven
    // subfields, hence 03/07.
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "TOD:12:00:00.500", "TYPE:PSR CHN1 SPI",
                                                      "RHO:12.5 THETA:90.0", "SUBFIELDS:03/07",
                                                      "X:-14.5 Y:1852.0 LSB:M", "ERRCODE:11+", "H:-25 LSB:FT",
                                                      "SUBFIELDS:02/02", "FS:AIR"}));
    // Primary octet 1, CAL 2, repetition octet 1 and two repetitions of 6 make 16.
    EXPECT_EQ(r.items[8].size, 16u);
    EXPECT_EQ(qor_datarecord_get_msgtype(r).type, 3u);
    // The record has neither I048/161 nor I048/250, so track number and heading have no source.
    EXPECT_FALSE(qor_datarecord_get_tracknum(r).valid);
    EXPECT_FALSE(qor_datarecord_get_heading(r).valid);
    // No I048/090: the 3D height stands in.
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, -25.0);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_polarcoord(r).rho, 12.5);
}

// When both items are present the flight level wins: 31000 ft and not the -25 ft of the 3D height.
// The second FSPEC octet, 01, carries just its FX bit, so it adds no item but must still be read
// to reach FRN 19.
TEST(Cat048, FlightLevelComesBeforeHeight)
{
    // FSPEC 05 01 08: FRN 6 (090 04 D8, FL310) and FRN 19 (110 3F FF, -25 ft).
    const Octets octets = hex("30 00 0A 05 01 08 04 D8 3F FF");
    // The record has no SAC/SIC and no time; the block still counts as complete, since
    // completeness concerns the framing and not which items are there.
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(block->records[0]).altitude, 31000.0);
}

TEST(Cat048, ItemSummaries)
{
    struct Case {
        uint32_t type;
        const char *octets;
        const char *summary;
    };
    // The rows aim at field edges. FF FF in I048/040 is just below 256 NM and 360 degrees and
    // rounds up to them. I048/110 is a signed 14-bit value, so 20 00 is its lowest. In I048/161
    // the top four bits are dropped, which leaves track 1 of C0 01. For I048/200, 0x0471 is 1137,
    // and 1137*3600/16384 = 249.83 knots.
    const Case cases[] = {
        {48020, "20", "TYPE:PSR CHN1"},
        {48020, "00", "TYPE:NO_DETECTION CHN1"},
        {48020, "A1 02", "TYPE:ROLL_CALL CHN1target_friend"},        // TYP 5, FOE/FRI 1
        {48020, "F9 98", "TYPE:PSR+ROLL_CALL SIM CHN2 TST ME MI"},    // every flag but SPI, RAB
        {48020, "46", "TYPE:SSR CHN1 SPI RAB"},
        {48030, "17 20", "ERRCODE:11+"},                              // 0x17 >> 1 = 11
        {48030, "C8", "ERRCODE:100"},
        {48040, "FF FF FF FF", "RHO:256.0 THETA:360.0"},              // 65535/256, 65535*360/65536
        {48042, "FF FF 00 80", "X:-14.5 Y:1852.0 LSB:M"},
        {48110, "3F FF", "H:-25 LSB:FT"},
        {48110, "20 00", "H:-204800 LSB:FT"},                         // -8192 * 25
        {48110, "C0 00", "H:0 LSB:FT"},                               // spare bits ignored
        {48170, "4C", "TYPE:SSR"},
        {48170, "01 00", "TYPE:CMB"},
        {48170, "E0", "TYPE:INVALID"},
        {48230, "20 80", "FS:AIR"},
        {48230, "14 00", "FS:SPI"},                                   // STAT 5
        {48230, "18 00", "FS:UNDEFINED"},                             // STAT 6
        {48260, "30 80 00 05 32 87 CC", "BDS:3,0"},
        {48999, "01", "SPECIAL_PURPOSE"},
        {48161, "C0 01", "TRACK_NUM:0001"},                           // 12 bits
        {48090, "04 D8", "MODE_C:0310"},
        {48200, "04 71 40 00", "SPD:249.83 HDG:90.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.summary) << c.type << " " << c.octets;
}

TEST(Cat048, TargetReportDescriptorDetail)
{
    // Bits are numbered from 0 at the most significant bit of the first octet. 20 is 001 0 0 0 0
    // 0: the type in bits 0 to 2, four flags and FX, which makes six rows.
    const auto one = data_rows(detail(48020, "20"));
    ASSERT_EQ(one.size(), 6u);
    EXPECT_EQ(one[0], (std::vector<std::string>{"Bit[0-2]", "TARGET_TYPE", "PSR"}));
    EXPECT_EQ(one[5], (std::vector<std::string>{"Bit[7]", "FX", "0"}));

    // A1 has FX set, so the second octet adds five rows to the six. Its bits carry on the
    // numbering at 8; in 02 the bits 13 and 14 read 01, and the closing FX is 0.
    const auto two = data_rows(detail(48020, "A1 02"));
    ASSERT_EQ(two.size(), 11u);
    EXPECT_EQ(two[0][2], "MODE-S ROLL CALL");
    EXPECT_EQ(two[5][2], "1");
    EXPECT_EQ(two[9], (std::vector<std::string>{"Bit[13-14]", "FRIEND_OR_ENEMY", "1"}));
    EXPECT_EQ(two[10], (std::vector<std::string>{"Bit[15]", "FX", "0"}));
    EXPECT_EQ(header_row(detail(48020, "20")), (std::vector<std::string>{"Bit", "Item", "Value"}));
}

// Newer editions extend I048/020 past two octets: the whole FX chain is the
// item, the record stays aligned and the view says the chain goes on.
TEST(Cat048, LongerTargetReportDescriptorKeepsTheRecordAligned)
{
    // FSPEC E0: 010, 140, 020 with three octets A1 03 00.
    const Octets octets = hex("30 00 0C E0 19 03 54 60 40 A1 03 00");
    // The item is A1, 03, 00: the first two octets have FX set and the third ends the chain.
    // Stopping after two octets would leave 00 over behind the last item of the record.
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    ASSERT_EQ(r.items[2].size, 3u);
    EXPECT_EQ(summary(r.items[2]), "TYPE:ROLL_CALL CHN1target_friend");
    const Octets item(r.items[2].data, r.items[2].data + 3);
    // The rows stop after the second octet. The last one shows FX as 1, which tells the reader
    // that more octets follow than are displayed.
    EXPECT_EQ(data_rows(detail(48020, item)).back(), (std::vector<std::string>{"Bit[15]", "FX", "1"}));
}

TEST(Cat048, OtherItemDetails)
{
    // Each octet holds a seven-bit code and the FX bit: 17 is code 11 with FX set, 20 is code 16
    // with FX clear. A code without a text, such as 100, still gets a row.
    const auto errors = data_rows(detail(48030, "17 20"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (std::vector<std::string>{"11", "Non-Matching Mode-3/A Code"}));
    EXPECT_EQ(errors[1], (std::vector<std::string>{"16", "Duplicated or Illegal Mode S Aircraft Address"}));
    EXPECT_EQ(data_rows(detail(48030, "C8"))[0], (std::vector<std::string>{"100", "Not defined; unknown"}));

    const auto polar = data_rows(detail(48040, "0C 80 40 00"));
    EXPECT_EQ(polar[0], (std::vector<std::string>{"Octet[1-2]", "RHO LSB:NM", "12.50"}));
    EXPECT_EQ(polar[1], (std::vector<std::string>{"Octet[2-3]", "THETA LSB:DEG", "90.00"}));

    // There are three rows per axis, X first: the raw count, nautical miles and metres. For X
    // these are -1, -1/128 = -0.01 and -14.47.
    const auto cart = data_rows(detail(48042, "FF FF 00 80"));
    ASSERT_EQ(cart.size(), 6u);
    std::vector<std::string> values;
    for (const auto &row : cart)
        values.push_back(row[2]);
    EXPECT_EQ(values, (std::vector<std::string>{"-1", "-0.01", "-14.47", "128", "1.00", "1852.00"}));
    // 80 00 is the lowest value of a signed 16-bit field, so it shows the sign is extended from
    // the top bit.
    EXPECT_EQ(data_rows(detail(48042, "80 00 00 00"))[0][2], "-32768");

    const auto height = data_rows(detail(48110, "3F FF"));
    ASSERT_EQ(height.size(), 3u);
    EXPECT_EQ(height[0][2], "-1");
    EXPECT_EQ(height[1][2], "-25");
    EXPECT_EQ(height[2][2], "-7"); // -7.62 m truncated toward zero

    // 4C is 0 10 0 1 10 0, so RAD is 2, the manoeuvre flag is 1 and CDM is 2. These rows have four
    // columns with the value at index 3, unlike the three-column tables above.
    const auto status = data_rows(detail(48170, "4C"));
    ASSERT_EQ(status.size(), 6u);
    EXPECT_EQ(status[1], (std::vector<std::string>{"Bit[1-2]", "RAD", "TRACK_TYPE", "SSR"}));
    EXPECT_EQ(status[3], (std::vector<std::string>{"Bit[4]", "MAN", "HORIZONTIAL_MANOEUVRE", "1"}));
    EXPECT_EQ(status[4], (std::vector<std::string>{"Bit[5-6]", "CDM", "VERTICAL_MANOEUVRE", "DESCENDING"}));
    EXPECT_EQ(status[5][3], "0");
    // Row 5 is the FX bit of the first octet, here 1 because a second octet follows.
    EXPECT_EQ(data_rows(detail(48170, "01 00"))[5][3], "1");

    // COM 1, STAT 0; MSSC, ARC, AIC, B1A set, B1B 5.
    const auto comms = data_rows(detail(48230, "20 F5"));
    ASSERT_EQ(comms.size(), 8u);
    std::vector<std::string> cv;
    for (const auto &row : comms)
        cv.push_back(row[3]);
    EXPECT_EQ(cv, (std::vector<std::string>{"COMM-A COMM-B", "AIRBONE", "", "1", "25FT", "1", "00000001",
                                            "00000101"}));

    // The address fills 24 of the last 26 bits of the item, followed by two zero bits: 0x13287CC
    // shifted right by 2 is 4CA1F3.
    const std::string ra = detail(48260, "30 80 00 05 32 87 CC");
    EXPECT_NE(ra.find("<h4>BDS 3,0 - TCAS/ACAS Active Resolution Advisory</h4>"), std::string::npos);
    EXPECT_NE(ra.find("<td>Threat Mode-S Address</td><td>4CA1F3</td>"), std::string::npos);

    // Wrong sizes and types show nothing.
    EXPECT_EQ(detail(48260, "30 80 00"), "");
    qor_dataitem_t item = qor_dataitem_decode(hex("20 80").data(), 2, 48230);
    item.type = 48110;
    // The buffer starts out non-empty, so the empty string at the end shows that the view wrote a
    // terminator and did not just return.
    char buf[64] = "x";
    cat048_230_get_summary(buf, sizeof buf, item);
    EXPECT_STREQ(buf, "");
}

// Codes without a meaning must be visible in the view and leave a warning in the log as well. The
// capture has to exist before the first view is called, and its counts add up over the whole test.
TEST(Cat048, UnassignedCommsCodesAreShownAndLogged)
{
    LogCapture log;
    // A0 is 101 000 00: COM 5 and STAT 0.
    const Octets com5 = hex("A0 00");
    EXPECT_EQ(data_rows(detail(48230, com5))[0][3], "UNDEFINED");
    EXPECT_EQ(log.count("I048/230: Communication Capability Unknown."), 1u);
    summary(48230, com5);
    // The summary displays the flight status only, yet it reports the unknown COM code as well.
    // Each view of the item therefore logs once more.
    EXPECT_EQ(log.count("I048/230: Communication Capability Unknown."), 2u);
    // 18 is 000 110 00: COM 0 and STAT 6, so this time the flight status is the unknown one.
    summary(48230, "18 00");
    EXPECT_EQ(log.count("I048/230: Flight Status Unknown."), 1u);
    EXPECT_EQ(log.all()[0].first, QOR_LOG_WARNING);
}

TEST(Cat048, PlotCharacteristicsSubfields)
{
    // Primary octet E0 announces positions 1 to 3, and one octet follows for each: 20 is
    // 32*360/8192 = 1.41 degrees, 05 is five replies, and B0 is 176 - 256 = -80.
    const Octets item = hex("E0 20 05 B0");
    EXPECT_EQ(qor_dataitem_get_size(item.data(), item.size(), 48130), 4u);
    EXPECT_EQ(subfield_summary(48130, item, 1), "1.41 LSB=DEG");
    EXPECT_EQ(subfield_summary(48130, item, 2), "5");
    EXPECT_EQ(subfield_summary(48130, item, 3), "-80 LSB=DBM"); // signed octet
    EXPECT_EQ(subfield_summary(48130, item, 4), "");             // absent
    // With primary octet 20 the amplitude directly follows the primary octet, while in the item
    // above it is the third subfield octet. Its place depends on which earlier positions are
    // present.
    EXPECT_EQ(subfield_summary(48130, hex("20 05"), 3), "5 LSB=DBM");
    // A present subfield without a view says NOT_IMPLEMENTED; an absent one gives an empty text.
    EXPECT_EQ(subfield_summary(48130, hex("10 07"), 4), "NOT_IMPLEMENTED");

    // Unknown positions get fixed placeholder texts and no null pointer, so the names can be
    // printed as they are.
    const qor_subfield_desc_t desc = get_subfield_desc(48130003);
    EXPECT_STREQ(desc.short_name(48130003), "SAM");
    EXPECT_STREQ(desc.long_name(48130005), "Amplitude of Primary Plot ");
    EXPECT_STREQ(desc.short_name(48130009), "---");
    EXPECT_STREQ(desc.long_name(48130009), "UNKNOWN_SUBFIELD_NAME");

    // The detail of a compound item has one headed part per subfield, and the value there reads
    // the same as the subfield summary.
    const std::string html = detail(48130, item);
    EXPECT_NE(html.find("<h4>Subfield #3 - Amplitude of (M)SSR Reply</h4>"), std::string::npos);
    EXPECT_NE(html.find("<td>-80 LSB=DBM</td>"), std::string::npos);
}

TEST(Cat048, RadialDopplerSpeedIsRepetitive)
{
    struct Case {
        const char *octets;
        size_t size;
    };
    // The size is 1 for the primary octet, plus 2 for CAL if present, plus 1 + 6*REP for RDS if
    // present. With REP 2 that is 1 + 1 + 12 = 14. One octet less gives 0, the failure answer, and
    // not a shortened size.
    const Case cases[] = {
        {"80 00 0A", 3},                                               // CAL only
        {"40 00", 2},                                                  // RDS, REP 0
        {"40 01 11 11 11 11 11 11", 8},                                // RDS, REP 1
        {"40 02 11 11 11 11 11 11 22 22 22 22 22 22", 14},             // RDS, REP 2
        {"40 02 11 11 11 11 11 11 22 22 22 22 22", 0},                 // one octet short
    };
    for (const Case &c : cases) {
        const Octets o = hex(c.octets);
        EXPECT_EQ(qor_dataitem_get_size(o.data(), o.size(), 48120), c.size) << c.octets;
    }
    const qor_subfield_desc_t desc = get_subfield_desc(48120002);
    EXPECT_STREQ(desc.short_name(48120002), "RDS");
    EXPECT_STREQ(desc.long_name(48120001), "Calculated Doppler Speed");
    // CAL is present here, yet its summary is empty: the subfields of I048/120 have sizes and
    // names but no text view.
    EXPECT_EQ(subfield_summary(48120, hex("80 00 0A"), 1), "");
}

TEST(Cat048, NamesAndPositionsWithoutEntry)
{
    EXPECT_STREQ(qor_dataitem_get_name(48200), "Calculated Track Velocity in Ploar Co-ordinates");
    EXPECT_STREQ(qor_dataitem_get_name(48130), "Radar Plot Characteristics");
    // The name list of the category knows the expansion field, but the general lookup below does
    // not find it. A name in that list does not mean the item can be decoded.
    EXPECT_STREQ(cat048_get_item_name(48998), "Reserved Expansion Field");
    EXPECT_STREQ(cat048_get_item_name(48999), "Special Purpose Field");
    EXPECT_STREQ(cat048_get_item_name(48055), "Unknown CAT048 Dataitem");
    LogCapture log;
    EXPECT_STREQ(qor_dataitem_get_name(48998), "UNKNOWN NAME");
    // FRN 15 (I048/210) and FRN 28 (RE) have no size rule: no decoding.
    const Octets frn15 = hex("30 00 0C 81 01 80 19 03 11 22 33 44");
    // The fourth FSPEC octet 02 is FRN 28, behind two octets that carry only FX. Both blocks have
    // a header length that matches their octets, so they fail for want of a size rule alone.
    const Octets frn28 = hex("30 00 0B 81 01 01 02 19 03 02 00");
    EXPECT_FALSE(decode_block(frn15)->complete);
    EXPECT_FALSE(decode_block(frn28)->complete);
}

// Every record of the real capture frames completely, and every item that
// has a summary gives one.
TEST(Cat048, RealCaptureDecodesComplete)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    size_t records = 0;
    for (const Octets &octets : capture_blocks("cat_034_048.pcap", 48)) {
        auto block = decode_block(octets);
        ASSERT_TRUE(block->complete);
        records += block->record_count;
        for (size_t i = 0; i < block->record_count; ++i) {
            const qor_datarecord_t &r = block->records[i];
            // The real target reports must each have a source and a time, the two values the
            // playback rewrite changes.
            EXPECT_TRUE(qor_datarecord_get_sacsic(r).valid);
            EXPECT_TRUE(qor_datarecord_get_timeofday(r).valid);
            for (const std::string &s : summaries(r)) {
                EXPECT_NE(s, "");
                // No item is exempt here, unlike in the CAT034 test of the same capture, so an
                // item type new to the capture needs a view before this passes.
                EXPECT_NE(s, "NOT_IMPLEMENTED");
            }
        }
    }
    // The total fails if no blocks were found or a record was lost, cases the checks inside the
    // loop would not notice.
    EXPECT_EQ(records, 128u); // tshark counts 128 CAT048 records in this capture
}

// The playback rewrite: SAC/SIC and time of day in every record of a block
// (the track record and the plot record above, one after the other), every
// other octet untouched.
TEST(Cat048, ModifyRewritesOnlySacSicAndTimeOfDay)
{
    // The two records differ in length and item set, 40 and 43 octets, so the second one tests
    // that the rewrite finds its items by decoding and not at a fixed offset. With the header the
    // block has 86 octets.
    Octets source = block_of(48, {records_of(hex(kTrackBlock)), records_of(hex(kPlotBlock))});
    auto block = decode_block(source);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 2u);

    const qor_sacsic_t sacsic = {true, 7, 9};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    // Only the clock field is set and raw stays zero, so the rewrite must convert: 3600 s * 128 =
    // 460800.
    tod.hour = 1; // raw 460800 = 07 08 00
    qor_datarecord_values_t values = {};
    values.values[0] = {48010, &sacsic};
    values.values[1] = {48140, &tod};
    values.count = 2;

    // The output has 16 octets more than needed, filled with EE. A write past the end of the block
    // changes the first of them, which is checked below.
    Octets out(source.size() + 16, 0xEE);
    auto modified = std::unique_ptr<qor_datablock_t>(
        new qor_datablock_t(qor_datablock_modify(out.data(), out.size(), *block, values)));
    ASSERT_TRUE(modified->complete);
    // The length is that of the block and not of the larger output buffer.
    ASSERT_EQ(modified->length, source.size());

    Octets expected = source;
    for (size_t i = 0; i < block->record_count; ++i) {
        const qor_datarecord_t &r = block->records[i];
        for (size_t k = 0; k < r.item_count; ++k) {
            // Items point into source, so the difference is the offset of the item in the block,
            // and the same offset holds in the copy.
            const size_t at = size_t(r.items[k].data - source.data());
            if (r.items[k].type == 48010) {
                expected[at] = 7;
                expected[at + 1] = 9;
            } else if (r.items[k].type == 48140) {
                expected[at] = 0x07;
                expected[at + 1] = 0x08;
                expected[at + 2] = 0x00;
            }
        }
    }
    EXPECT_EQ(Octets(out.begin(), out.begin() + source.size()), expected);
    EXPECT_EQ(out[source.size()], 0xEE);

    // The padding is cut off first, as the EE octets do not belong to the block. The copy must
    // live as long as the block decoded from it.
    const Octets written(out.begin(), out.begin() + source.size());
    auto again = decode_block(written);
    ASSERT_TRUE(again->complete);
    for (size_t i = 0; i < again->record_count; ++i) {
        EXPECT_EQ(qor_datarecord_get_sacsic(again->records[i]).sic, 9u);
        EXPECT_EQ(qor_datarecord_get_timeofday(again->records[i]).hour, 1u);
        // The plot record has no track number, so for it this compares the answers for a missing
        // item.
        EXPECT_EQ(qor_datarecord_get_tracknum(again->records[i]).number,
                  qor_datarecord_get_tracknum(block->records[i]).number);
    }
}

// The items are passed with I048/070 first but must come out in FRN order. The length is 3 + 1 + 2
// + 3 + 2 = 11 = 0x0B.
TEST(Cat048, EncodersWriteTheSharedItems)
{
    const qor_sacsic_t sacsic = {true, 25, 3};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    tod.raw = 0x546040;
    qor_dataitem_mode3a_t code = {};
    code.valid = true;
    // A validated code leaves the flag bits above the twelve code bits at zero, so 07700 is
    // written as plain 0F C0.
    code.validated = true;
    code.code = 07700;
    const Encoded e = encode_block(48, {{48070, &code}, {48010, &sacsic}, {48140, &tod}}, 64);
    ASSERT_TRUE(e.block->complete);
    // FSPEC C8: FRN 1, 2, 5.
    EXPECT_EQ(e.octets, hex("30 00 0B C8 19 03 54 60 40 0F C0"));
}

} // namespace
