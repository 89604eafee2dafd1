// CAT034 monoradar service messages: item views, the two compound items,
// message counts, real data and the playback rewrite. Expected values are
// worked out by hand from the item layouts.
#include "cat034.h"
#include "pcap_tshark.h"
#include "tst_radar_util.h"

#include <gtest/gtest.h>

using namespace radar_test;

namespace {

// FSPEC FF 92: FRN 1-8, 11, 14.
//   010 19 03 | 000 02 | 030 54 60 40 | 020 40 (64*360/256 = 90 deg)
//   041 01 00 (256/128 = 2 s) | 050 88 40 20 (COM 40: chain 2; SSR 20: channel A)
//   060 80 14 (COM: RED-RDP 1, RED-XMT 2) | 070 01 08 05 (TYP 1, COUNTER 5)
//   120 eight octets | 999 02 AA
const char *kBlock = "22 00 20 FF 92 19 03 02 54 60 40 40 01 00 88 40 20 80 14 01 08 05"
                     " 00 30 00 00 00 00 00 00 02 AA";

// A CAT034 record carries SAC/SIC, a time and a message type, yet the record getters and keywords
// answer nothing for it. The values are reached through the item summaries and the item decoders
// only, so code that uses the getters passes over service messages.
TEST(Cat034, NorthMarkerBlockAnswersNoGetter)
{
    // FSPEC F0: 010, 000, 030, 020.
    const Octets octets = hex("22 00 0B F0 19 03 01 54 60 40 00");
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "MSG_TYPE:NORTH_MARKER", "TOD:12:00:00.500",
                                                      "SECTOR:000DEG"}));
    EXPECT_FALSE(qor_datarecord_get_sacsic(r).valid);
    EXPECT_FALSE(qor_datarecord_get_timeofday(r).valid);
    EXPECT_FALSE(qor_datarecord_get_msgtype(r).valid);
    // The loop goes by keyword value from SACSIC up to HEADING. A keyword numbered outside that
    // range is not checked here, so a new one needs the upper bound moved.
    for (qor_keyword_t k = QOR_KEYWORD_SACSIC; k <= QOR_KEYWORD_HEADING; ++k) {
        EXPECT_EQ(keyword(r, k), "<none>");
        EXPECT_FALSE(qor_datarecord_contain_keyword(r, k));
    }
    // The analysis tools read north markers through the shared decoders.
    EXPECT_EQ(qor_dataitem_message_type_decode(r.items[1]).value, 1u);
    // Items stand in FSPEC order, not in order of item number: with FSPEC F0, index 1 is I034/000
    // and index 3 is I034/020.
    EXPECT_TRUE(qor_dataitem_sector_number_decode(r.items[3]).valid);
}

// The block holds one record of 29 octets after the three header octets, 32 = 0x20 in all. An item
// sized wrongly would shift each item behind it, so the type list checks the framing before the
// texts are compared.
TEST(Cat034, FullBlockDecodesWithSummaries)
{
    const Octets octets = hex(kBlock);
    auto block = decode_block(octets);
    ASSERT_TRUE(block->complete);
    const qor_datarecord_t &r = block->records[0];
    // An item type is the category times 1000 plus the item number, so I034/010 is 34010. The
    // special purpose field takes number 999.
    EXPECT_EQ(item_types(r), (std::vector<uint32_t>{34010, 34000, 34030, 34020, 34041, 34050, 34060, 34070, 34120,
                                                    34999}));
    // SUBFIELDS gives present over defined subfields. I034/050 has primary octet 88, which sets
    // positions 1 and 5, hence 02/04; I034/060 has 80, hence 01/04. Spare positions do not count
    // in the total.
    EXPECT_EQ(summaries(r), (std::vector<std::string>{"SAC:025 SIC:003", "MSG_TYPE:SECTOR_CORSSING",
                                                      "TOD:12:00:00.500", "SECTOR:090DEG", "ROT:2.00",
                                                      "SUBFIELDS:02/04", "SUBFIELDS:01/04", "COUNTERS:1",
                                                      "NOT_IMPLEMENTED", "NOT_IMPLEMENTED"}));
    EXPECT_STREQ(qor_dataitem_get_name(34050), "Station Configuration & Status");
    EXPECT_STREQ(qor_dataitem_get_name(34120), "3D-Position Of Data Source");
    EXPECT_STREQ(cat034_get_item_name(34100), "Unknown CAT034 Dataitem");
}

TEST(Cat034, MessageTypeAndRotationSummaries)
{
    struct Case {
        uint32_t type;
        const char *octets;
        const char *summary;
    };
    // Message types 00 and 05 lie on either side of the named codes 1 to 4 and both give
    // UNDEFINED. Sector 80 is 128*360/256 = 180 degrees. I034/090 has no view, which shows as
    // NOT_IMPLEMENTED and not as an empty text.
    const Case cases[] = {
        {34000, "00", "MSG_TYPE:UNDEFINED"},     {34000, "01", "MSG_TYPE:NORTH_MARKER"},
        {34000, "02", "MSG_TYPE:SECTOR_CORSSING"}, {34000, "03", "MSG_TYPE:GEO_FILTERING"},
        {34000, "04", "MSG_TYPE:JAMMING_STROBE"}, {34000, "05", "MSG_TYPE:UNDEFINED"},
        {34041, "01 00", "ROT:2.00"},            {34041, "02 79", "ROT:4.95"}, // 633/128 = 4.945
        {34020, "80", "SECTOR:180DEG"},          {34090, "12 34", "NOT_IMPLEMENTED"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.type, c.octets), c.summary) << c.type << " " << c.octets;
}

TEST(Cat034, StationStatusSubfields)
{
    // Primary octet 88 announces positions 1 (COM) and 5 (SSR), and their octets follow in that
    // order: 40 for COM, 20 for SSR. The size is therefore 1 + 1 + 1 = 3.
    const Octets item = hex("88 40 20");
    EXPECT_EQ(qor_dataitem_get_size(item.data(), item.size(), 34050), 3u);
    EXPECT_EQ(subfield_summary(34050, item, 1), "CHN2");
    EXPECT_EQ(subfield_summary(34050, item, 5), "ANT1 CHN1");
    EXPECT_EQ(subfield_summary(34050, item, 4), ""); // absent

    std::vector<std::string> com;
    // Column 2 of a detail row is the value; the header row is not among the data rows.
    for (const auto &row : data_rows(subfield_detail(34050, item, 1)))
        com.push_back(row[2]);
    // In COM 40 only the second bit is set, which selects chain 2. The remaining flags are zero,
    // and zero means the good state: operational, connected, valid. The last row is the spare bit
    // and has an empty value.
    EXPECT_EQ(com, (std::vector<std::string>{"OPERATIONAL", "CHANNEL_2", "NO", "NO", "NO", "CONNECTED", "VALID", ""}));

    std::vector<std::string> ssr;
    for (const auto &row : data_rows(subfield_detail(34050, item, 5)))
        ssr.push_back(row[2]);
    EXPECT_EQ(ssr, (std::vector<std::string>{"ANTENNA_1", "CHANNLE_A_ONLY", "NO", "CONNECTED", ""}));

    // COM FE: NOGO, chain 2, reset, both overloads, monitor lost, time invalid.
    // SSR F8: antenna 2, channels A and B, overload, monitor lost.
    const Octets flags = hex("88 FE F8");
    std::vector<std::string> com2;
    for (const auto &row : data_rows(subfield_detail(34050, flags, 1)))
        com2.push_back(row[2]);
    EXPECT_EQ(com2, (std::vector<std::string>{"NOGO!", "CHANNEL_2", "YES", "YES", "YES", "DISCONNECTED", "INVALID",
                                              ""}));
    EXPECT_EQ(subfield_summary(34050, flags, 5), "ANT2 CHN_INVALID");
    // The decoder takes the whole item and finds the SSR octet F8 behind the COM octet. F8 is 1 11
    // 1 1 000: antenna 2, channel bits 3, overload set, monitor bit set. The monitor field has the
    // opposite sense of its bit, so a set bit gives ssr_msc_connected false.
    const cat034_station_status_t v = cat034_050_decode(qor_dataitem_decode(flags.data(), flags.size(), 34050));
    EXPECT_TRUE(v.ssr_ovl);
    EXPECT_FALSE(v.ssr_msc_connected);
    EXPECT_EQ(v.ch_ab, 3u);

    // MDS takes two octets; PSR one, shown as not implemented.
    const Octets mds = hex("04 12 34");
    // Primary octet 04 sets position 6 alone, so the size is 1 + 2 = 3.
    EXPECT_EQ(qor_dataitem_get_size(mds.data(), mds.size(), 34050), 3u);
    EXPECT_EQ(subfield_summary(34050, mds, 6), "NOT_IMPLEMENTED");
    EXPECT_EQ(subfield_detail(34050, hex("10 55"), 4), "");
    // A set spare subfield has no size: the item cannot be placed.
    const Octets spare = hex("40 00 00");
    // Size 0 is the failure answer. The length of a spare subfield is not known, so the start of
    // whatever follows cannot be worked out.
    EXPECT_EQ(qor_dataitem_get_size(spare.data(), spare.size(), 34050), 0u);

    // A subfield type is the item type times 1000 plus the position: 34050006 is position 6 of
    // I034/050. Position 8 has no name because the eighth bit of the primary octet is the FX bit.
    const qor_subfield_desc_t desc = get_subfield_desc(34050006);
    EXPECT_STREQ(desc.short_name(34050006), "MDS");
    EXPECT_STREQ(desc.long_name(34050006), "MODE-S Sensor Specific Status Information");
    EXPECT_STREQ(desc.long_name(34050002), "Spare");
    EXPECT_STREQ(desc.long_name(34050008), "UNKNOWN_SUBFIELD_NAME");
}

TEST(Cat034, ProcessingModeSubfields)
{
    // COM octet 14 is 0 001 010 0: a spare bit, step 1, step 2 and a spare bit. That makes the
    // four detail rows asserted below, with the two reductions at indexes 1 and 2.
    const Octets item = hex("80 14");
    EXPECT_EQ(subfield_summary(34060, item, 1), "RED-RAD:1 RED-XMP:2");
    const auto rows = data_rows(subfield_detail(34060, item, 1));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Bit[1-3]", "RED-REP", "REDUCTION_STEP1_ACTIVE"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Bit[4-6]", "RED-XMT", "REDUCTION_STEP2_ACTIVE"}));
    EXPECT_EQ(data_rows(subfield_detail(34060, hex("80 00"), 1))[1][2], "NO_REDUCTION_ACTIVE");

    // PSR A4 (POL 1, RED-RAD 2, STC 1), SSR E0 (7), MDS A0 (5, autonomous).
    const Octets all = hex("1C A4 E0 A0");
    // Primary octet 1C sets positions 4, 5 and 6, one octet each, so 1 + 3 = 4. MDS is one octet
    // here but two in I034/050; the two items cannot share a size table.
    EXPECT_EQ(qor_dataitem_get_size(all.data(), all.size(), 34060), 4u);
    const cat034_processing_mode_t v = cat034_060_decode(qor_dataitem_decode(all.data(), all.size(), 34060));
    ASSERT_TRUE(v.valid);
    // The present flag tells a missing COM subfield from one whose values are zero.
    EXPECT_FALSE(v.com_present);
    EXPECT_EQ(v.psr_pol, 1u);
    EXPECT_EQ(v.psr_red_rad, 2u);
    EXPECT_EQ(v.psr_stc, 1u);
    EXPECT_EQ(v.ssr_red_rad, 7u);
    EXPECT_EQ(v.mds_red_rad, 5u);
    EXPECT_TRUE(v.mds_clu_autonomous);
    // Position 5 is decoded above but has no view, so its summary says so and its detail stays
    // empty.
    EXPECT_EQ(subfield_summary(34060, all, 5), "NOT_IMPLEMENTED");
    EXPECT_EQ(subfield_detail(34060, all, 5), "");
}

TEST(Cat034, MessageCounts)
{
    // After the repetition octet each counter takes two octets: five bits of type, then eleven
    // bits of count. 08 05 is therefore type 1, count 5. A repetition of zero is valid and gives
    // an empty detail.
    EXPECT_EQ(summary(34070, "01 08 05"), "COUNTERS:1");
    EXPECT_EQ(data_rows(detail(34070, "01 08 05")), (std::vector<std::vector<std::string>>{{"SINGLE_PSR", "5"}}));
    EXPECT_EQ(summary(34070, "00"), "COUNTERS:0");
    EXPECT_EQ(detail(34070, "00"), "");
    const Octets short_item = hex("02 08 05");
    // A repetition of 2 needs 1 + 2*2 = 5 octets but only 3 are there, so the size is 0.
    EXPECT_EQ(qor_dataitem_get_size(short_item.data(), short_item.size(), 34070), 0u);
    // F8 01: TYP 31, COUNTER 1; 80 FF: TYP 16, COUNTER 255.
    EXPECT_EQ(data_rows(detail(34070, "02 F8 01 80 FF")),
              (std::vector<std::vector<std::string>>{{"UNDEFINED_COUNTER_TYPE", "1"},
                                                     {"FILTER_PSR_EHS_SSR/MODE-S_", "255"}}));

    // 17 counters: the value keeps 16, the view shows all of them.
    Octets many = {17};
    // The shift puts i into the five type bits and the low octet holds i as the count, so entry 16
    // is 80 10.
    for (int i = 0; i < 17; ++i) {
        many.push_back(uint8_t(i << 3));
        many.push_back(uint8_t(i));
    }
    const qor_dataitem_t item = qor_dataitem_decode(many.data(), many.size(), 34070);
    ASSERT_TRUE(item.valid);
    const cat034_message_counts_t v = cat034_070_decode(item);
    EXPECT_TRUE(v.valid);
    // rep keeps the number announced in the item, while count is the number of filled entries.
    // Loop over count: counters[16] would lie past the 16 kept.
    EXPECT_EQ(v.rep, 17u);
    EXPECT_EQ(v.count, 16u);
    EXPECT_EQ(v.counters[15].typ, 15u);
    EXPECT_EQ(v.counters[15].counter, 15u);
    const auto rows = data_rows(detail(34070, many));
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[16], (std::vector<std::string>{"FILTER_PSR_EHS_SSR/MODE-S_", "16"}));
}

TEST(Cat034, PositionsWithoutEntryDoNotDecode)
{
    // FRN 9 (I034/100) and FRN 13 (reserved expansion).
    const Octets frn9 = hex("22 00 0F 81 40 19 03 00 00 00 00 00 00 00 00");
    // The lengths in both headers agree with the octets given, so what stops the decoding is the
    // missing size rule for the position and not a short block.
    const Octets frn13 = hex("22 00 09 81 04 19 03 02 00");
    EXPECT_FALSE(decode_block(frn9)->complete);
    EXPECT_FALSE(decode_block(frn13)->complete);
}

TEST(Cat034, RealCaptureDecodesComplete)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    size_t records = 0;
    size_t compounds = 0;
    for (const Octets &octets : capture_blocks("cat_034_048.pcap", 34)) {
        auto block = decode_block(octets);
        ASSERT_TRUE(block->complete);
        records += block->record_count;
        for (size_t i = 0; i < block->record_count; ++i) {
            const qor_datarecord_t &r = block->records[i];
            for (size_t k = 0; k < r.item_count; ++k) {
                const std::string s = summary(r.items[k]);
                EXPECT_NE(s, "");
                // I034/120 is the one item allowed to have no view; any other item without one
                // fails here.
                if (r.items[k].type != 34120) {
                    EXPECT_NE(s, "NOT_IMPLEMENTED") << r.items[k].type;
                }
                if (r.items[k].type == 34050) {
                    ++compounds;
                    const Octets item(r.items[k].data, r.items[k].data + r.items[k].size);
                    // The channel differs between records, so just the prefix is compared. An
                    // absent COM subfield gives an empty text and fails too.
                    EXPECT_EQ(subfield_summary(34050, item, 1).compare(0, 3, "CHN"), 0);
                }
            }
        }
    }
    // The totals also keep the test from passing when the capture yields no blocks and the loop
    // never runs.
    EXPECT_EQ(records, 34u); // tshark counts 34 CAT034 records in this capture
    EXPECT_EQ(compounds, 10u);
}

// The playback rewrite of a block of two records: the full record above and
// a north marker (FSPEC F0: 010, 000, 030, 020).
TEST(Cat034, PlaybackRewriteOfTwoRecordBlock)
{
    // records_of drops the three header octets of kBlock, since block_of writes a new header over
    // both records. The second record is given bare. The block is 3 + 29 + 8 = 40 octets.
    Octets source = block_of(34, {records_of(hex(kBlock)), hex("F0 19 03 01 54 60 40 00")});
    auto block = decode_block(source);
    ASSERT_TRUE(block->complete);
    ASSERT_EQ(block->record_count, 2u);

    const qor_sacsic_t sacsic = {true, 1, 2};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    // 0x070800 is 460800, and 460800/128 = 3600 s, so the new time is 01:00:00.
    tod.raw = 0x070800;
    qor_datarecord_values_t values = {};
    // The values are listed with time before SAC/SIC, the reverse of the record: they are matched
    // by item type, not by position. Each entry holds a pointer, so sacsic and tod must outlive
    // the call.
    values.values[0] = {34030, &tod};
    values.values[1] = {34010, &sacsic};
    values.count = 2;
    Octets out(source.size(), 0);
    auto modified = std::unique_ptr<qor_datablock_t>(
        new qor_datablock_t(qor_datablock_modify(out.data(), out.size(), *block, values)));
    ASSERT_TRUE(modified->complete);

    Octets expected = source;
    for (size_t i = 0; i < block->record_count; ++i) {
        const qor_datarecord_t &r = block->records[i];
        for (size_t k = 0; k < r.item_count; ++k) {
            // Item data points into the source octets, so the difference is the offset in the
            // block. For the same reason source must not be resized or freed while block is in
            // use.
            const size_t at = size_t(r.items[k].data - source.data());
            if (r.items[k].type == 34010)
                expected[at] = 1, expected[at + 1] = 2;
            if (r.items[k].type == 34030)
                expected[at] = 7, expected[at + 1] = 8, expected[at + 2] = 0;
        }
    }
    // expected is a copy of the source with just the two items patched in both records, so a
    // change to any other octet fails.
    EXPECT_EQ(out, expected);
}

TEST(Cat034, EncoderWritesSacSicAndTime)
{
    const qor_sacsic_t sacsic = {true, 25, 3};
    qor_dataitem_time_of_day_t tod = {};
    tod.valid = true;
    // The time is given by clock fields and raw is left at zero; the encoder has to work out the
    // raw value. The items are again passed out of order and come out in FSPEC order.
    tod.hour = 12;
    tod.millisecond = 500;
    const Encoded e = encode_block(34, {{34030, &tod}, {34010, &sacsic}}, 32);
    ASSERT_TRUE(e.block->complete);
    // FSPEC A0: FRN 1 and 3; 12:00:00.500 is raw 5529664 = 54 60 40.
    EXPECT_EQ(e.octets, hex("22 00 09 A0 19 03 54 60 40"));
}

} // namespace
