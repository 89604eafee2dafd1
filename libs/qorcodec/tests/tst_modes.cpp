// Mode S MB data and the Comm-B registers, from hand-built 56-bit messages.
// Each message's comment gives the fields it was packed from (MB bit 1 is
// the top bit of the first octet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "modes.h"
#include "qorcodec.h"

namespace {

// Runs one detail function on an item and returns its output up to the terminator.
std::string html_of(void (*fn)(char *, size_t, qor_dataitem_t), qor_dataitem_t item)
{
    // The fill contains no terminator, so a function with nothing to show must still write an
    // empty string. In a zeroed buffer, a function that wrote nothing would look the same as one
    // that did.
    std::vector<char> buf(32768, 'X');
    fn(buf.data(), buf.size(), item);
    return buf.data();
}

// Builds the end of a table row: the cells side by side, then the closing row tag. A search for it
// succeeds only if these cells are adjacent and the last in their row, so an extra cell after the
// value is noticed.
std::string row(std::initializer_list<const char *> cells)
{
    std::string s;
    for (const char *c : cells)
        s += std::string("<td>") + c + "</td>";
    return s + "</tr>";
}

// BDS 4,0: MCP 1 + 1500 (24000 ft) | FMS 1 + 1500 | baro 1 + 2132 (1013.2 mb) |
// reserved 0 | mode status 1, VNAV 1, ALT 0, APP 0 | 00 | source status 1, 3.
const char kBds40[] = "AE E5 77 30 A8 01 87";
// BDS 5,0: roll 1 + 57 (10.02) | track 1 + -512 (-90 -> 270) | GS 1 + 225 (450 kt) |
// rate 0 + 0 | TAS 1 + 230 (460 kt).
const char kBds50[] = "87 3C 01 38 40 04 E6";
// BDS 6,0: heading 1 + 512 (90) | IAS 1 + 250 | Mach 1 + 195 (0.78) |
// baro rate 1 + -32 (-1024) | IVV 1 + -32 (-1024).
const char kBds60[] = "A0 09 F5 30 FF 07 E0";
// BDS 2,0: 0x20, then A B C 1 2 3 blank blank in six bits each.
const char kBds20[] = "20 04 20 F1 CB 38 20";
// BDS 3,0: ARA bit 9 | RAC 0 | RAT 0 | MTE 0 | TTI 01 | threat 4C A1 F3 | 00.
const char kBds30[] = "30 80 00 05 32 87 CC";
// BDS 1,0: 0x10 | CF 1, bits 10-15 0, TCAS 1 | version 3, enhanced 1 |
// specific services 1, UELM 1, DELM 9 | AIC 1, SCS 0, SIC 1, GICB 0 | 0 0.
const char kBds10[] = "10 81 07 99 A0 00 00";

// Wraps the octets with a register code, which is not taken from the message. The item points into
// mb, so mb must outlive it, and it has to be made anew after mb is assigned.
qor_dataitem_t reg(const std::vector<uint8_t> &mb, uint32_t code)
{
    return bds_register_make(mb.data(), mb.size(), code);
}

} // namespace

// Every field has a status bit in front of it, and the three mode flags share one. The first
// message sets all statuses; the second sets only the last, to show that each row follows its own
// status.
TEST(ModeS, Bds40SelectedVerticalIntention)
{
    std::vector<uint8_t> mb = hex(kBds40);
    qor_bds40_t v = bds40_decode(reg(mb, 0x40));
    ASSERT_TRUE(v.valid);
    EXPECT_TRUE(v.mcp_status);
    // The 12-bit count is in steps of 16 ft: 1500 * 16 = 24000.
    EXPECT_EQ(v.mcp_altitude, 24000u);
    EXPECT_TRUE(v.fms_status);
    EXPECT_EQ(v.fms_altitude, 24000u);
    EXPECT_TRUE(v.baro_status);
    // The setting is 800 mb plus tenths: 800 + 2132 * 0.1 = 1013.2. A tolerance is needed because
    // 0.1 has no exact binary form.
    EXPECT_NEAR(v.baro_setting, 1013.2, 1e-9);
    EXPECT_TRUE(v.mode_status);
    EXPECT_TRUE(v.vnav);
    // The flag is 0 but its status is set, so the table below must show "valid" with 0, not "--".
    EXPECT_FALSE(v.alt_hold);
    EXPECT_FALSE(v.approach);
    EXPECT_TRUE(v.source_status);
    EXPECT_EQ(v.source, 3u);
    std::string html = html_of(bds40_get_detail_html, reg(mb, 0x40));
    for (const std::string &r :
         {row({"MCP/FCU Selected Altitude", "valid", "24000 FT"}), row({"FMS Selected Altitude", "valid", "24000 FT"}),
          row({"Barometric Pressure Setting", "valid", "1013.2 MB"}), row({"Vnav Mode", "valid", "1"}),
          row({"Alt Hold Mode", "valid", "0"}), row({"Approach Mode", "valid", "0"}),
          row({"Target Altitude Source", "valid", "FMS Selected Altitude"})})
        EXPECT_NE(html.find(r), std::string::npos) << r;
    EXPECT_NE(html.find("<th>Item</th><th>Status</th><th>Value</th>"), std::string::npos);

    // Only the source status with source 2; everything else invalid.
    mb = hex("00 00 00 00 00 00 06");
    // The last octet 06 is 00000110 in binary: status bit 54 is set, and bits 55 and 56 give
    // source 2.
    html = html_of(bds40_get_detail_html, reg(mb, 0x40));
    EXPECT_NE(html.find(row({"Target Altitude Source", "valid", "FCU/MCP Selected Altitude"})), std::string::npos);
    // With the status clear, the value cell shows dashes, not the 0 that the bits hold.
    EXPECT_NE(html.find(row({"MCP/FCU Selected Altitude", "invalid", "--"})), std::string::npos);
    EXPECT_NE(html.find(row({"Approach Mode", "invalid", "--"})), std::string::npos);
}

// Signed fields are two's complement, with the sign bit between the status and the value bits. The
// track is then brought into the range from 0 up to 360, while roll and track rate keep their
// sign.
TEST(ModeS, Bds50TrackAndTurn)
{
    std::vector<uint8_t> mb = hex(kBds50);
    qor_bds50_t v = bds50_decode(reg(mb, 0x50));
    ASSERT_TRUE(v.valid);
    EXPECT_TRUE(v.roll_status);
    EXPECT_FALSE(v.roll_sign);
    EXPECT_DOUBLE_EQ(v.roll, 57 * 45.0 / 256);
    EXPECT_TRUE(v.track_status);
    EXPECT_TRUE(v.track_sign);
    // Sign bit and value together are 512 - 1024 = -512; times 90/512 that is -90, and adding 360
    // gives 270.
    EXPECT_DOUBLE_EQ(v.true_track, 270.0);
    // The speeds count in steps of 2 kt: 225 * 2 here and 230 * 2 for the true airspeed.
    EXPECT_DOUBLE_EQ(v.ground_speed, 450.0);
    EXPECT_FALSE(v.rate_status);
    EXPECT_EQ(v.true_airspeed, 460u);
    std::string html = html_of(bds50_get_detail_html, reg(mb, 0x50));
    // Units and decimals are part of the text: ground speed is printed with two decimals and KNOT,
    // true airspeed as a whole number with KNOTS.
    for (const std::string &r :
         {row({"Roll Angle", "valid", "10.02 DEG"}), row({"True Track Angle", "valid", "270.00 DEG"}),
          row({"Ground Speed", "valid", "450.00 KNOT"}), row({"Track Angle Rate", "invalid", "--"}),
          row({"True Airspeed", "valid", "460 KNOTS"})})
        EXPECT_NE(html.find(r), std::string::npos) << r;

    // Roll bits 2-11 all set: -1 LSB. Track: status and sign only: -1024 LSB = -180 -> 180.
    // Track rate: status 35, bits 36-45 = 1000000000 -> -512 * 8/256 = -16.
    mb = hex("FF F8 00 00 30 00 00");
    v = bds50_decode(reg(mb, 0x50));
    // The nine value bits are all ones too: 511 - 512 = -1 unit. Read as sign and magnitude, the
    // same bits would be -511 units.
    EXPECT_TRUE(v.roll_sign);
    EXPECT_DOUBLE_EQ(v.roll, -45.0 / 256);
    // With the sign bit set and the value 0, sign and magnitude would give 0 degrees; two's
    // complement gives -180, which turns into 180.
    EXPECT_DOUBLE_EQ(v.true_track, 180.0);
    EXPECT_TRUE(v.rate_status);
    EXPECT_DOUBLE_EQ(v.track_rate, -16.0);
    html = html_of(bds50_get_detail_html, reg(mb, 0x50));
    EXPECT_NE(html.find(row({"Roll Angle", "valid", "-0.18 DEG"})), std::string::npos);
    EXPECT_NE(html.find(row({"True Track Angle", "valid", "180.00 DEG"})), std::string::npos);
    EXPECT_NE(html.find(row({"Track Angle Rate", "valid", "-16.00 DEG/SEC"})), std::string::npos);
}

// Heading is coded like the true track in BDS 5,0, and both vertical rates are signed counts of 32
// ft/min. The second message checks the heading at the lowest value its bits can hold.
TEST(ModeS, Bds60HeadingAndSpeed)
{
    std::vector<uint8_t> mb = hex(kBds60);
    qor_bds60_t v = bds60_decode(reg(mb, 0x60));
    ASSERT_TRUE(v.valid);
    EXPECT_DOUBLE_EQ(v.magnetic_heading, 90.0);
    EXPECT_FALSE(v.heading_sign);
    EXPECT_EQ(v.ias, 250u);
    // 195 steps of 0.004 make 0.78, which is not exact in binary, hence the tolerance.
    EXPECT_NEAR(v.mach, 0.78, 1e-12);
    // -32 * 32 ft/min = -1024, a value that doubles hold exactly.
    EXPECT_DOUBLE_EQ(v.baro_rate, -1024.0);
    EXPECT_DOUBLE_EQ(v.inertial_vv, -1024.0);
    EXPECT_TRUE(v.heading_status && v.ias_status && v.mach_status && v.baro_rate_status && v.ivv_status);
    std::string html = html_of(bds60_get_detail_html, reg(mb, 0x60));
    for (const std::string &r :
         {row({"Magnetic Heading", "valid", "90.00 DEG"}), row({"Indicated Airspeed", "valid", "250 KNOT"}),
          row({"Mach", "valid", "0.78 MACH"}), row({"Barometric Altitude Rate", "valid", "-1024.00 FEET/MIN"}),
          row({"Intertial Vertical Velocity", "valid", "-1024.00 FEET/MIN"})})
        EXPECT_NE(html.find(r), std::string::npos) << r;

    // Heading status + sign + 10 zero bits: -1024 LSB = -180 -> 180; IAS status, IAS 0.
    mb = hex("C0 08 00 00 00 00 00");
    // C0 sets bits 1 and 2, the heading's status and sign. In the second octet, 08 sets bit 13,
    // the status of the airspeed, while its value stays 0.
    v = bds60_decode(reg(mb, 0x60));
    EXPECT_TRUE(v.heading_sign);
    EXPECT_DOUBLE_EQ(v.magnetic_heading, 180.0);
    html = html_of(bds60_get_detail_html, reg(mb, 0x60));
    EXPECT_NE(html.find(row({"Indicated Airspeed", "valid", " KNOT"})), std::string::npos) << html;
    EXPECT_NE(html.find(row({"Mach", "invalid", "--"})), std::string::npos);
}

// These three registers carry their own code in the first octet. Their detail tables have two
// columns, name and value, without the status column of the others.
TEST(ModeS, Bds20And30And10)
{
    std::vector<uint8_t> mb = hex(kBds20);
    qor_callsign_t cs = bds20_decode(reg(mb, 0x20));
    EXPECT_TRUE(cs.valid);
    // All eight characters are kept here, trailing blanks included, so CHAR_7 and CHAR_8 still
    // have rows.
    EXPECT_STREQ(cs.text, "ABC123  ");
    std::string html = html_of(bds20_get_detail_html, reg(mb, 0x20));
    EXPECT_NE(html.find(row({"CHAR_1", "A"})), std::string::npos);
    EXPECT_NE(html.find(row({"CHAR_6", "3"})), std::string::npos);
    EXPECT_NE(html.find(row({"CHAR_8", " "})), std::string::npos);
    // The register code passed to reg() stays 0x20, so the refusal comes from the first octet
    // alone. The item is made again below from the changed octets.
    mb[0] = 0x21; // not a BDS 2,0 message
    EXPECT_FALSE(bds20_decode(reg(mb, 0x20)).valid);
    EXPECT_EQ(html_of(bds20_get_detail_html, reg(mb, 0x20)), "");

    mb = hex(kBds30);
    qor_bds30_t ra = bds30_decode(reg(mb, 0x30));
    ASSERT_TRUE(ra.valid);
    EXPECT_TRUE(ra.ara_active);
    EXPECT_FALSE(ra.rac_active || ra.rat || ra.mte);
    EXPECT_EQ(ra.tti, 1u);
    // The address starts at bit 31, so each of its octets is put together from two of the message:
    // the last two bits of 05, 01, and the top six of 32, 001100, give 01001100 = 0x4C.
    EXPECT_EQ(ra.threat_address[0], 0x4C);
    EXPECT_EQ(ra.threat_address[1], 0xA1);
    EXPECT_EQ(ra.threat_address[2], 0xF3);
    html = html_of(bds30_get_detail_html, reg(mb, 0x30));
    for (const std::string &r : {row({"Active Resolution Advisories (ARA)", "TRUE"}),
                                 row({"Resolution Advisory Complements (RAC)", "FALSE"}),
                                 row({"Resolution Advisory Terminated Indicator (RAT)", "FALSE"}),
                                 row({"Multiple Threat Encounter (MTE)", "FALSE"}),
                                 row({"Threat Type Indicator (TTI)", "MODE-S"}), row({"Threat Mode-S Address", "4CA1F3"})})
        EXPECT_NE(html.find(r), std::string::npos) << r;
    // RAC bit 23, RAT, MTE, TTI 10: no threat address.
    mb = hex("30 00 02 38 FF FF FF");
    // Octet 38 is 00111000 in binary: bits 27 and 28 are RAT and MTE, and bits 29 and 30 give TTI
    // 2.
    ra = bds30_decode(reg(mb, 0x30));
    EXPECT_FALSE(ra.ara_active);
    EXPECT_TRUE(ra.rac_active && ra.rat && ra.mte);
    EXPECT_EQ(ra.tti, 2u);
    // Read as an address, these bits would start with 00 and six ones, 0x3F. The 0 shows that the
    // field is filled only for a TTI that announces an address.
    EXPECT_EQ(ra.threat_address[0], 0);
    html = html_of(bds30_get_detail_html, reg(mb, 0x30));
    // The value cell holds 9 characters.
    EXPECT_NE(html.find(row({"Threat Type Indicator (TTI)", "NON MODE-"})), std::string::npos);
    // The address row is left out altogether, not shown as zeros.
    EXPECT_EQ(html.find("Threat Mode-S Address"), std::string::npos);

    mb = hex(kBds10);
    // Octet 07 holds version 3 in its upper seven bits and the enhanced protocol bit at the
    // bottom. 99 is 1 001 1001: services 1, UELM 1, DELM 9.
    html = html_of(bds10_get_detail_html, reg(mb, 0x10));
    for (const std::string &r :
         {row({"Continuation Flag", "1"}), row({"TCAS Interface Operational", "1"}),
          row({"Mode-S Subnetwork Version Number", "ICAO(ANNEX10 2002)"}),
          row({"Transponder Enhanced Protocol Indicator", "LEVEL 5"}), row({"Mode-S Specific Services Capability", "1"}),
          row({"Uplink ELM Average Throughput Capability", "16 UELM SEGMENTS IN 1 SEC)"}),
          row({"Downlink ELM Throughput Capability", "UNASSIGNED"}), row({"Aircraft Identification Capability", "1"}),
          row({"Squitter Capability Subfield (SCS)", "0"}), row({"Surveillance Identifier Code (SIC)", "1"}),
          row({"Common Usage GICB Capability Report", "0"})})
        EXPECT_NE(html.find(r), std::string::npos) << r;
    // Version 4, level 2-4, UELM 7, DELM 3.
    mb = hex("10 00 08 73 00 00 00");
    // 08 is version 4 with the lowest bit clear, hence level 2-4. 73 is 0 111 0011: services 0,
    // UELM 7, DELM 3.
    html = html_of(bds10_get_detail_html, reg(mb, 0x10));
    EXPECT_NE(html.find(row({"Mode-S Subnetwork Version Number",
                             "ICAO(ANNEX10 2007, DOC9871 ED1) RTCA(DO-181D) EUROCAE(ED-73C)"})),
              std::string::npos);
    EXPECT_NE(html.find(row({"Transponder Enhanced Protocol Indicator", "LEVEL 2-4"})), std::string::npos);
    // Codes without a text of their own give UNASSIGNED; DELM 9 in the message above takes the
    // same path.
    EXPECT_NE(html.find(row({"Uplink ELM Average Throughput Capability", "UNASSIGNED"})), std::string::npos);
    EXPECT_NE(html.find(row({"Downlink ELM Throughput Capability", "16 DELM SEGMENTS IN 1 SEC"})), std::string::npos);
}

// The octets of BDS 5,0 do not name their register, so the decoder relies on the code attached to
// the item. A mismatch must give an invalid value and an empty table instead of numbers read from
// the wrong fields.
TEST(ModeS, RegistersOfAnotherCodeOrSizeDoNotDecode)
{
    std::vector<uint8_t> mb = hex(kBds50);
    EXPECT_FALSE(bds50_decode(reg(mb, 0x60)).valid);
    EXPECT_FALSE(bds60_decode(reg(mb, 0x50)).valid);
    EXPECT_EQ(html_of(bds60_get_detail_html, reg(mb, 0x50)), "");
    EXPECT_EQ(html_of(bds10_get_detail_html, reg(mb, 0x50)), "");
    // A register is exactly seven octets, 56 bits. One octet less gives an invalid item, and the
    // decoder passes that on even though the code is right.
    qor_dataitem_t short_reg = bds_register_make(mb.data(), 6, 0x50);
    EXPECT_FALSE(short_reg.valid);
    EXPECT_FALSE(bds50_decode(short_reg).valid);
    EXPECT_FALSE(bds_register_make(nullptr, 7, 0x50).valid);
    // A good register borrows the octets: data is the caller's own pointer, so nothing is copied
    // and the caller must keep them alive.
    qor_dataitem_t r = reg(mb, 0x50);
    EXPECT_EQ(r.size, 7u);
    EXPECT_EQ(r.type, 0x50u);
    EXPECT_EQ(r.data, mb.data());
}

// The two hex digits of the code are the two halves of the register number: 0x40 is 4,0 and 0xE1
// is E,1. A code without a name still gets its number as text.
TEST(ModeS, NamesAndCodeTexts)
{
    const struct {
        uint32_t code;
        const char *name;
        const char *bds;
        const char *code_text;
    } cases[] = {{0x10, "Data Link Capability Report", "BDS 1,0", "1,0"},
                 {0x17, "Common Usage GICB Capability Report", "BDS 1,7", "1,7"},
                 {0x20, "Aircraft Identification", "BDS 2,0", "2,0"},
                 {0x30, "TCAS/ACAS Active Resolution Advisory", "BDS 3,0", "3,0"},
                 {0x40, "Selected Vertical Intention", "BDS 4,0", "4,0"},
                 {0x50, "Track and Turn Report", "BDS 5,0", "5,0"},
                 {0x60, "Heading and Speed Report", "BDS 6,0", "6,0"},
                 {0xE1, "Reserved for Mode S BITE", "BDS E,1", "E,1"},
                 {0x99, "UNKNOWN NAME", "BDS 9,9", "9,9"}};
    for (const auto &c : cases) {
        EXPECT_STREQ(bds_get_name(c.code), c.name);
        EXPECT_STREQ(bds_to_str(c.code), c.bds);
        EXPECT_STREQ(bds_code_to_str(c.code), c.code_text);
    }
}

namespace {
// GoogleTest builds a new fixture for each test, so the captured lines are those of that test
// alone.
class ModeSMbData : public ::testing::Test {
protected:
    LogCapture log;
};

// Summarises octets as a valid item of the given type. The buffer is not cleared beforehand, so
// the function must write a terminator even when it has no summary to give.
std::string summary_of(const std::vector<uint8_t> &octets, uint32_t type)
{
    char buf[256];
    modes_mb_data_get_summary(buf, sizeof buf, {octets.data(), octets.size(), type, true});
    return buf;
}
} // namespace

// The item is a count followed by groups of eight octets, seven of message and one of register
// code. Decoding splits it into register items that the BDS decoders take as they are, and the
// detail output runs each through the table for its code.
TEST_F(ModeSMbData, ItemListsItsRegisters)
{
    std::vector<uint8_t> item = hex("03 | AE E5 77 30 A8 01 87 40 | 87 3C 01 38 40 04 E6 50 | A0 09 F5 30 FF 07 E0 60");
    // 1 + 3 * 8 = 25: this guards the hand-written octets before anything is decoded from them.
    ASSERT_EQ(item.size(), 25u);
    EXPECT_EQ(summary_of(item, 48250), "BDS:4,0 5,0 6,0");
    qor_dataitem_modes_mb_data_t v = modes_mb_data_decode({item.data(), item.size(), 48250, true});
    ASSERT_TRUE(v.valid);
    EXPECT_EQ(v.count, 3u);
    EXPECT_EQ(v.registers[1].type, 0x50u);
    // The second register starts after the count and one group, 1 + 8 = 9, and points into the
    // item's own octets.
    EXPECT_EQ(v.registers[1].data, item.data() + 9);
    EXPECT_DOUBLE_EQ(bds50_decode(v.registers[1]).true_track, 270.0);
    EXPECT_DOUBLE_EQ(bds60_decode(v.registers[2]).magnetic_heading, 90.0);

    // The registers in v pointed into the old content of item and must not be read after this
    // assignment.
    item = hex("01 | AE E5 77 30 A8 01 87 40");
    EXPECT_EQ(summary_of(item, 21250), "BDS:4,0");
    std::string html = html_of(modes_mb_data_get_detail_html, {item.data(), item.size(), 20250, true});
    EXPECT_EQ(html.find("<h4>BDS List</h4>"), 0u);
    EXPECT_NE(html.find(row({"BDS 4,0", "Selected Vertical Intention"})), std::string::npos);
    // Each search starts where the one before ended, so the order is checked as well: heading, bit
    // table, empty paragraph, value table.
    size_t section = html.find("<h4>BDS 4,0 - Selected Vertical Intention</h4>");
    ASSERT_NE(section, std::string::npos);
    size_t bits = html.find("<table class=\"bin_table\">", section);
    size_t para = html.find("<p></p>", bits);
    size_t table = html.find(row({"MCP/FCU Selected Altitude", "valid", "24000 FT"}), para);
    // Checking once at the end is enough, since a search that starts from npos finds nothing and
    // returns npos again.
    EXPECT_TRUE(bits != std::string::npos && para != std::string::npos && table != std::string::npos) << html;
    EXPECT_TRUE(log.all().empty());
}

// BDS 1,7 has a name but no table, and 9,9 has neither. Both must still be listed and get their
// heading and bits; only the value table is missing.
TEST_F(ModeSMbData, UnsupportedRegisterGetsNoTableAndAWarning)
{
    std::vector<uint8_t> item = hex("02 | 00 11 22 33 44 55 66 17 | 00 00 00 00 00 00 00 99");
    EXPECT_EQ(summary_of(item, 48250), "BDS:1,7 9,9");
    std::string html = html_of(modes_mb_data_get_detail_html, {item.data(), item.size(), 48250, true});
    EXPECT_NE(html.find(row({"BDS 1,7", "Common Usage GICB Capability Report"})), std::string::npos);
    EXPECT_NE(html.find(row({"BDS 9,9", "UNKNOWN NAME"})), std::string::npos);
    EXPECT_NE(html.find("<h4>BDS 1,7 - Common Usage GICB Capability Report</h4>"), std::string::npos);
    // Each section ends with its empty paragraph: nothing after the last one.
    EXPECT_EQ(html.size() - html.rfind("<p></p>"), std::string("<p></p>").size());
    // Two lines for two registers, although the summary was built as well: only the detail output
    // warns. The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_WARNING, "Unsupported BDS 1,7"));
    EXPECT_EQ(log.all()[1], LogCapture::Line(QOR_LOG_WARNING, "Unsupported BDS 9,9"));
}

// A valid item has 1 + 8 * REP octets and at least one register. The cases are no register at all,
// one octet short, a count too high, a count too low, and one octet over.
TEST_F(ModeSMbData, ItemsThatDoNotMatchTheirCountAreNotDecoded)
{
    const struct {
        size_t size;
        uint8_t rep;
    } cases[] = {{1, 0}, {8, 1}, {9, 2}, {17, 1}, {10, 1}};
    for (const auto &c : cases) {
        // Filling with 0x40 gives every group a supported register code, so only the size can be
        // the reason for the refusal.
        std::vector<uint8_t> item(c.size, 0x40);
        item[0] = c.rep;
        qor_dataitem_t it = {item.data(), item.size(), 48250, true};
        EXPECT_FALSE(modes_mb_data_decode(it).valid) << c.size;
        EXPECT_EQ(summary_of(item, 48250), "") << c.size;
        EXPECT_EQ(html_of(modes_mb_data_get_detail_html, it), "") << c.size;
    }
    std::vector<uint8_t> item = hex("01 | AE E5 77 30 A8 01 87 40");
    // The octets are the ones accepted further up; the valid flag alone makes the difference.
    EXPECT_FALSE(modes_mb_data_decode({item.data(), item.size(), 48250, false}).valid);
}

TEST_F(ModeSMbData, MoreRegistersThanTheValueHoldsAreRefused)
{
    // REP 9: 73 octets, one register more than the value holds.
    std::vector<uint8_t> item(1 + 9 * 8, 0);
    // The count agrees with the 73 octets, so the refusal comes from the limit of eight and not
    // from a size mismatch.
    item[0] = 9;
    for (int i = 0; i < 9; ++i)
        item[1 + i * 8 + 7] = 0x60;
    qor_dataitem_t it = {item.data(), item.size(), 48250, true};
    qor_dataitem_modes_mb_data_t v = modes_mb_data_decode(it);
    // A refused item can still have a count above 0, so callers have to go by valid.
    EXPECT_FALSE(v.valid);
    EXPECT_EQ(v.count, 8u) << "count never exceeds the registers held";
    EXPECT_EQ(summary_of(item, 48250), "");
    EXPECT_EQ(html_of(modes_mb_data_get_detail_html, it), "");
    // Eight fit.
    item.resize(1 + 8 * 8);
    // Count and size change together: 65 octets with a count of 9 would be refused for the
    // mismatch and say nothing about the limit.
    item[0] = 8;
    v = modes_mb_data_decode({item.data(), item.size(), 48250, true});
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.count, 8u);
    EXPECT_EQ(summary_of(item, 48250), "BDS:6,0 6,0 6,0 6,0 6,0 6,0 6,0 6,0");
}

// Callers with a register of any kind go through this table, which picks the detail function by
// the item's code. The result must be the same as from calling that function directly.
TEST(ModeS, RegisterDetailThroughTheCodeTable)
{
    std::vector<uint8_t> mb = hex(kBds60);
    EXPECT_EQ(bds_get_detail_fn(0x60), &bds60_get_detail_html);
    EXPECT_EQ(bds_get_detail_fn(0x10), &bds10_get_detail_html);
    std::string via_table = html_of(bds_get_detail_html, reg(mb, 0x60));
    EXPECT_EQ(via_table, html_of(bds60_get_detail_html, reg(mb, 0x60)));
    qor_dataitem_t invalid = reg(mb, 0x60);
    // The code still has an entry in the table, so the empty output comes from the valid flag.
    invalid.valid = false;
    EXPECT_EQ(html_of(bds_get_detail_html, invalid), "");
}
