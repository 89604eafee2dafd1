// Encoding and in-place modification, against octets worked out by hand and
// against tshark's ASTERIX dissector.
#include "log_capture.h"
#include "pcap_tshark.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Octets = std::vector<uint8_t>;


qor_datarecord_values_t values_of(uint32_t category, qor_uap_t uap, std::vector<qor_dataitem_value_t> list)
{
    qor_datarecord_values_t values{};
    values.category = category;
    values.uap = uap;
    for (const qor_dataitem_value_t &v : list)
        values.values[values.count++] = v;
    return values;
}

// Blocks are large: keep them on the heap.
std::unique_ptr<qor_datablock_t> encode_block(Octets &buf, const qor_datarecord_values_t &values)
{
    return std::make_unique<qor_datablock_t>(qor_datablock_encode(buf.data(), buf.size(), values));
}
std::unique_ptr<qor_datablock_t> decode_block(const Octets &octets, qor_uap_t uap = QOR_UAP_STANDARD)
{
    return std::make_unique<qor_datablock_t>(qor_datablock_decode(octets.data(), octets.size(), uap));
}
std::unique_ptr<qor_datablock_t> modify_block(Octets &buf, const qor_datablock_t &source,
                                              const qor_datarecord_values_t &replacements)
{
    return std::make_unique<qor_datablock_t>(qor_datablock_modify(buf.data(), buf.size(), source, replacements));
}

// Values shared by the cases below.
const qor_sacsic_t kSacSic = {true, 25, 3};
// 12:00:00.500 = 43200.5 s * 128 = 5529664 = 0x546040.
const qor_dataitem_time_of_day_t kNoon = {true, 0, 12, 0, 0, 500};
const qor_dataitem_mode3a_t kSquawk7700 = {true, true, false, false, false, 07700};
const qor_icaoaddr_t kAddress = {true, 0x4CA1F3};
const qor_dataitem_flight_level_t kFl310 = {true, true, false, 1240};
const qor_dataitem_ground_vector_t kVector = {true, 0, 450.0, 90.0};
const qor_callsign_t kCallsign = {true, "ABC123"};
const qor_dataitem_wgs84_t kPosition = {true, 0, 0, 48.5, -2.25};
const qor_dataitem_target_report_descriptor_t kTrd = {true, false, false, false, false, false, true, false, 1, 1};

TEST(ItemEncoding, RefusalsWriteNothing)
{
    Octets buf(8, 0xEE);
    const struct {
        uint8_t *buf;
        qor_dataitem_value_t value;
    } cases[] = {
        {buf.data(), {48010, nullptr}},   // no value
        {nullptr, {48010, &kSacSic}},     // no buffer
        {buf.data(), {48020, &kSacSic}},  // no encoder for I048/020
        {buf.data(), {0, &kSacSic}},      // no item
    };
    for (const auto &c : cases) {
        qor_dataitem_t item = qor_dataitem_encode(c.buf, buf.size(), c.value);
        EXPECT_FALSE(item.valid);
        EXPECT_EQ(item.data, c.buf);
        EXPECT_EQ(item.size, 0u);
        EXPECT_EQ(item.type, c.value.type);
    }
    EXPECT_EQ(hex_of(buf), "EE EE EE EE EE EE EE EE");

    qor_dataitem_t item = qor_dataitem_encode(buf.data(), buf.size(), {48010, &kSacSic});
    EXPECT_TRUE(item.valid);
    EXPECT_EQ(item.size, 2u);
    EXPECT_EQ(hex_of(buf.data(), 3), "19 03 EE");
}

TEST(BlockEncoding, Cat048RecordInFrnOrderAndBackAgain)
{
    // Values in reverse FRN order. FRNs 1 (010), 2 (140), 5 (070): FSPEC
    // 0xC8; items 19 03, 54 60 40, 0F C0; LEN 3 + 1 + 7 = 11.
    Octets buf(64, 0xEE);
    auto block = encode_block(buf, values_of(48, QOR_UAP_STANDARD,
                                             {{48070, &kSquawk7700}, {48140, &kNoon}, {48010, &kSacSic}}));
    ASSERT_TRUE(block->complete);
    EXPECT_EQ(block->length, 11u);
    EXPECT_EQ(block->record_count, 1u);
    EXPECT_EQ(block->records[0].length, 8u);
    EXPECT_EQ(hex_of(buf.data(), 12), "30 00 0B C8 19 03 54 60 40 0F C0 EE");

    Octets written(buf.begin(), buf.begin() + 11);
    auto decoded = decode_block(written);
    ASSERT_TRUE(decoded->complete);
    const qor_datarecord_t &r = decoded->records[0];
    EXPECT_EQ(qor_datarecord_get_sacsic(r).sac, 25u);
    EXPECT_EQ(qor_datarecord_get_sacsic(r).sic, 3u);
    qor_timeofday_t tod = qor_datarecord_get_timeofday(r);
    EXPECT_EQ(tod.hour * 3600000 + tod.minute * 60000 + tod.second * 1000 + tod.millisecond, 43200500u);
    EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
}

// A profile of our own whose last FSPEC octet has FRNs beyond its count:
// FRN 1 is I048/010, FRN 9 I048/140, ten FRNs in all.
uint32_t short_max_frn(uint32_t category) { return category == 48 ? 10 : 0; }
uint32_t short_item_type(uint32_t category, uint32_t frn)
{
    if (category != 48)
        return 0;
    return frn == 1 ? 48010 : frn == 9 ? 48140 : 0;
}

TEST(BlockEncoding, FspecIsWrittenFromScratch)
{
    // Into a buffer of 0xFF: FRN 1 and FX give 0x81; FRN 9 gives 0x40, and
    // the bits of FRNs 11 to 14 and FX must not survive from the buffer.
    const qor_uap_t short_uap = {short_max_frn, short_item_type};
    Octets buf(32, 0xFF);
    auto block = encode_block(buf, values_of(48, short_uap, {{48010, &kSacSic}, {48140, &kNoon}}));
    ASSERT_TRUE(block->complete);
    EXPECT_EQ(hex_of(buf.data(), block->length), "30 00 0A 81 40 19 03 54 60 40");
}

TEST(BlockEncoding, Refusals)
{
    const qor_sacsic_t sac256 = {true, 256, 3};
    const struct {
        const char *what;
        size_t buffer;
        qor_datarecord_values_t values;
    } cases[] = {
        {"no value at all", 64, values_of(48, QOR_UAP_STANDARD, {})},
        {"a type the profile does not place", 64, values_of(48, QOR_UAP_STANDARD, {{21010, &kSacSic}})},
        {"a category without a profile", 64, values_of(240, QOR_UAP_STANDARD, {{48010, &kSacSic}})},
        {"a value the encoder refuses", 64, values_of(48, QOR_UAP_STANDARD, {{48010, &sac256}})},
        {"an item without encoder", 64, values_of(48, QOR_UAP_STANDARD, {{48010, &kSacSic}, {48020, &kSacSic}})},
        {"a buffer one octet short", 10, values_of(48, QOR_UAP_STANDARD,
                                                   {{48010, &kSacSic}, {48140, &kNoon}, {48070, &kSquawk7700}})},
        {"a buffer without room for a record", 3, values_of(48, QOR_UAP_STANDARD, {{48010, &kSacSic}})},
        {"a buffer shorter than a header", 2, values_of(48, QOR_UAP_STANDARD, {{48010, &kSacSic}})},
    };
    for (const auto &c : cases) {
        // Exactly the stated size on the heap, so a write past it is caught.
        Octets buf(c.buffer, 0xEE);
        auto block = encode_block(buf, c.values);
        EXPECT_FALSE(block->complete) << c.what;
        for (size_t i = 0; i < std::min<size_t>(3, buf.size()); ++i)
            EXPECT_EQ(buf[i], 0xEE) << c.what << ": header octet " << i;
    }
}

TEST(BlockEncoding, Cat021Editions)
{
    const struct {
        const char *what;
        qor_uap_t uap;
        std::vector<qor_dataitem_value_t> values;
        const char *block; // null: not complete, header not written
    } cases[] = {
        // FRNs 1 and 3 in one octet.
        {"0.26", QOR_UAP_CAT021_VER026, {{21010, &kSacSic}, {21030, &kNoon}}, "15 00 09 A0 19 03 54 60 40"},
        // The 2.1 table has no 21030: it is skipped.
        {"2.1", QOR_UAP_CAT021_VER21, {{21010, &kSacSic}, {21030, &kNoon}}, "15 00 06 80 19 03"},
        // 21040 (FRN 2 of 2.1) has no encoder: the record stops.
        {"2.1 with 21040", QOR_UAP_CAT021_VER21, {{21010, &kSacSic}, {21040, &kSacSic}}, nullptr},
        // FRN 10: second FSPEC octet, mask 0x20.
        {"0.26 level only", QOR_UAP_CAT021_VER026, {{21145, &kFl310}}, "15 00 07 01 20 04 D8"},
    };
    for (const auto &c : cases) {
        Octets buf(256, 0xEE);
        auto block = encode_block(buf, values_of(21, c.uap, c.values));
        if (!c.block) {
            EXPECT_FALSE(block->complete) << c.what;
            EXPECT_EQ(hex_of(buf.data(), 3), "EE EE EE") << c.what;
            continue;
        }
        ASSERT_TRUE(block->complete) << c.what;
        EXPECT_EQ(hex_of(buf.data(), block->length), c.block) << c.what;
    }
}

// The simulator's record under edition 0.26, values given in reverse order.
// FRNs 1 2 3 4 5 10 16 18 27: FSPEC F9 21 51 04. TRD SAA 0x04, ATP 1 0x20,
// ARC 1 0x08. Position 48.5 * 2^25/180 = 0x0089F49F, -2.25 -> -419430 =
// 0xFFF9999A. Ground vector 450 kt / 0.2197265625 = 0x0800, 90 deg /
// 0.0054931640625 = 0x4000. Record 36 octets, LEN 39.
const char kE26[] = "15 00 27 F9 21 51 04 19 03 04 28 54 60 40 00 89 F4 9F FF F9 99 9A 4C A1 F3 04 D8 08 00 40 00 "
                    "04 20 F1 CB 38 20 0F C0";

TEST(BlockEncoding, Cat021SimulatorRecordRoundTrip)
{
    Octets buf(256, 0xEE);
    auto block = encode_block(buf, values_of(21, QOR_UAP_CAT021_VER026,
                                             {{21070, &kSquawk7700},
                                              {21170, &kCallsign},
                                              {21160, &kVector},
                                              {21145, &kFl310},
                                              {21080, &kAddress},
                                              {21902, &kPosition},
                                              {21030, &kNoon},
                                              {21903, &kTrd},
                                              {21010, &kSacSic}}));
    ASSERT_TRUE(block->complete);
    EXPECT_EQ(hex_of(buf.data(), block->length), kE26);

    Octets written(buf.begin(), buf.begin() + block->length);
    auto decoded = decode_block(written, QOR_UAP_CAT021_VER026);
    ASSERT_TRUE(decoded->complete);
    const qor_datarecord_t &r = decoded->records[0];
    const uint32_t types[] = {21010, 21903, 21030, 21902, 21080, 21145, 21160, 21170, 21070};
    ASSERT_EQ(r.item_count, 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(r.items[i].type, types[i]);
    EXPECT_EQ(qor_datarecord_get_icaoaddr(r).address, 0x4CA1F3u);
    EXPECT_STREQ(qor_datarecord_get_callsign(r).text, "ABC123");
    EXPECT_DOUBLE_EQ(qor_datarecord_get_flightlevel(r).altitude, 31000.0);
    EXPECT_EQ(qor_datarecord_get_squawk(r).code, 07700u);
    EXPECT_NEAR(qor_datarecord_get_coordinate(r).latitude, 48.5, 180.0 / (1 << 25));
    EXPECT_NEAR(qor_datarecord_get_coordinate(r).longitude, -2.25, 180.0 / (1 << 25));
}

// Two CAT048 records. Record 1, FSPEC C8: 010 19 03, 140 54 60 40, 070 0F C0.
// Record 2, FSPEC C1 80: 010 19 04, 140 54 60 41, 220 4C A1 F3. LEN 21.
const Octets kTwoRecords = {0x30, 0x00, 0x15, 0xC8, 0x19, 0x03, 0x54, 0x60, 0x40, 0x0F, 0xC0,
                            0xC1, 0x80, 0x19, 0x04, 0x54, 0x60, 0x41, 0x4C, 0xA1, 0xF3};

TEST(BlockModification, RewritesDataSourceAndTimeInEveryRecord)
{
    auto source = decode_block(kTwoRecords);
    ASSERT_TRUE(source->complete);
    ASSERT_EQ(source->record_count, 2u);

    // SAC 7 SIC 9; 01:00:00.000 = 3600 * 128 = 460800 = 0x070800. The
    // replacement for the absent I048/161 is ignored.
    const qor_sacsic_t sacsic = {true, 7, 9};
    const qor_dataitem_time_of_day_t one_hour = {true, 0, 1, 0, 0, 0};
    const qor_tracknum_t track = {true, 5};
    Octets buf(512, 0xEE);
    auto block = modify_block(buf, *source,
                              values_of(0, qor_uap_t{}, {{48161, &track}, {48140, &one_hour}, {48010, &sacsic}}));
    ASSERT_TRUE(block->complete);
    EXPECT_EQ(block->length, 21u);
    EXPECT_EQ(block->record_count, 2u);
    EXPECT_EQ(hex_of(buf.data(), 22), "30 00 15 C8 07 09 07 08 00 0F C0 C1 80 07 09 07 08 00 4C A1 F3 EE");
    EXPECT_EQ(block->records[1].data, buf.data() + 11);
    EXPECT_EQ(block->records[1].items[2].data, buf.data() + 18);

    // With no replacement the block is copied octet for octet.
    Octets copy(512, 0xEE);
    block = modify_block(copy, *source, values_of(0, qor_uap_t{}, {}));
    ASSERT_TRUE(block->complete);
    EXPECT_EQ(Octets(copy.begin(), copy.begin() + 21), kTwoRecords);
}

TEST(BlockModification, Refusals)
{
    auto source = decode_block(kTwoRecords);
    const qor_sacsic_t sacsic = {true, 7, 9};
    const qor_datarecord_values_t replace_sacsic = values_of(0, qor_uap_t{}, {{48010, &sacsic}});

    // A source cut one octet short does not decode complete.
    Octets cut(kTwoRecords.begin(), kTwoRecords.end() - 1);
    auto incomplete = decode_block(cut);
    ASSERT_FALSE(incomplete->complete);

    // A block whose last record runs past LEN: 30 00 08 and a 6-octet
    // record. It is not complete; marked complete by hand, its records still
    // do not fill LEN.
    Octets overrun = {0x30, 0x00, 0x08, 0xC0, 0x19, 0x03, 0x54, 0x60, 0x40};
    auto forged = decode_block(overrun);
    ASSERT_EQ(forged->record_count, 1u);
    forged->complete = true;

    // An item of the source whose replacement cannot be encoded.
    const qor_sacsic_t sac256 = {true, 256, 9};

    const struct {
        const char *what;
        const qor_datablock_t *source;
        size_t buffer;
        qor_datarecord_values_t replacements;
    } cases[] = {
        {"a source that is not complete", incomplete.get(), 512, replace_sacsic},
        {"records that do not fill LEN", forged.get(), 512, replace_sacsic},
        {"a replacement the encoder refuses", source.get(), 512, values_of(0, qor_uap_t{}, {{48010, &sac256}})},
        {"a buffer one octet short", source.get(), 20, replace_sacsic},
        {"a buffer shorter than a header", source.get(), 2, replace_sacsic},
    };
    for (const auto &c : cases) {
        Octets buf(c.buffer, 0xEE);
        auto block = modify_block(buf, *c.source, c.replacements);
        EXPECT_FALSE(block->complete) << c.what;
        for (size_t i = 0; i < std::min<size_t>(3, buf.size()); ++i)
            EXPECT_EQ(buf[i], 0xEE) << c.what << ": header octet " << i;
    }
}

TEST(RecordModification, OneRecordAndASourceThatDidNotDecode)
{
    auto source = decode_block(kTwoRecords);
    const qor_sacsic_t sacsic = {true, 7, 9};
    Octets buf(64, 0xEE);
    qor_datarecord_t record =
        qor_datarecord_modify(buf.data(), buf.size(), source->records[0], values_of(0, qor_uap_t{}, {{48010, &sacsic}}));
    ASSERT_TRUE(record.valid);
    EXPECT_EQ(hex_of(buf.data(), record.length), "C8 07 09 54 60 40 0F C0");
    EXPECT_EQ(record.item_count, 3u);
    EXPECT_EQ(record.items[1].data, buf.data() + 3);

    // A record that did not decode whole (its items stop early) is not
    // rewritten as if it were complete.
    qor_datarecord_t broken = qor_datarecord_decode(kTwoRecords.data() + 3, 6, 48, QOR_UAP_STANDARD);
    ASSERT_FALSE(broken.valid);
    Octets out(64, 0xEE);
    EXPECT_FALSE(qor_datarecord_modify(out.data(), out.size(), broken, values_of(0, qor_uap_t{}, {})).valid);
}

// --- the same octets through tshark -----------------------------------------

// The fields tshark decodes from one datagram, separated by '|'.
std::string tshark_fields(const Octets &payload, const std::vector<std::string> &fields, const std::string &options)
{
    const std::string dir = pcap_test::temp_dir("qor_encode");
    const std::string pcap = dir + "/blocks.pcap";
    pcap_test::write_udp_payloads(pcap, {payload});
    std::string arguments = options + " -T fields -E separator='|'";
    for (const std::string &f : fields)
        arguments += " -e " + f;
    // A home of its own, so no user preference changes the decoding.
    std::string text = dir.empty() ? std::string() : pcap_test::tshark_output(pcap, arguments, dir);
    pcap_test::remove_dir(dir);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

using pcap_test::tshark_available;

TEST(TsharkRoundTrip, Cat048SharedItems)
{
    if (!tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    Octets buf(64, 0);
    auto block = encode_block(buf, values_of(48, QOR_UAP_STANDARD,
                                             {{48010, &kSacSic}, {48140, &kNoon}, {48070, &kSquawk7700}}));
    ASSERT_TRUE(block->complete);
    buf.resize(block->length);
    // tshark prints SAC/SIC in hexadecimal and Mode 3/A as the decimal
    // number of the code's bits (07700 = 4032).
    EXPECT_EQ(tshark_fields(buf,
                            {"asterix.048_010_SAC", "asterix.048_010_SIC", "asterix.048_140_VALUE",
                             "asterix.048_070_V", "asterix.048_070_MODE3A"},
                            ""),
              "0x19|0x03|43200.5|0|4032");

    // The same block after modification: SAC 7 SIC 9, 01:00:00.
    const qor_sacsic_t sacsic = {true, 7, 9};
    const qor_dataitem_time_of_day_t one_hour = {true, 0, 1, 0, 0, 0};
    auto source = decode_block(buf);
    Octets out(512, 0);
    auto modified = modify_block(out, *source, values_of(0, qor_uap_t{}, {{48010, &sacsic}, {48140, &one_hour}}));
    ASSERT_TRUE(modified->complete);
    out.resize(modified->length);
    EXPECT_EQ(tshark_fields(out, {"asterix.048_010_SAC", "asterix.048_010_SIC", "asterix.048_140_VALUE",
                                  "asterix.048_070_MODE3A"},
                            ""),
              "0x07|0x09|3600|4032");
}

TEST(TsharkRoundTrip, Cat021Edition023)
{
    if (!tshark_available())
        GTEST_SKIP() << "tshark is not installed";
    // Edition 0.23 is the CAT021 edition before 2.x that tshark knows.
    Octets buf(256, 0);
    auto block = encode_block(buf, values_of(21, QOR_UAP_CAT021_VER023,
                                             {{21010, &kSacSic},
                                              {21903, &kTrd},
                                              {21030, &kNoon},
                                              {21130, &kPosition},
                                              {21080, &kAddress},
                                              {21145, &kFl310},
                                              {21160, &kVector},
                                              {21170, &kCallsign}}));
    ASSERT_TRUE(block->complete);
    buf.resize(block->length);
    const std::string p = "asterix.021_V0_23_";
    std::string fields = tshark_fields(buf,
                                       {p + "010_SAC", p + "010_SIC", p + "040_SAA", p + "040_ATP", p + "040_ARC",
                                        p + "030_VALUE", p + "080_VALUE", p + "145_VALUE", p + "160_GS",
                                        p + "160_TA", p + "170_VALUE"},
                                       "-o 'asterix.i021_version:Version 0.23'");
    // 450 kt is 0.125 NM/s; the level 1240 quarter FL is FL310.
    EXPECT_EQ(fields, "0x19|0x03|1|1|1|43200.5|0x4ca1f3|310|0.125|90|ABC123  ");

    // The position, to within one step of 180/2^23 degrees.
    std::string position = tshark_fields(buf, {p + "130_LAT", p + "130_LON"}, "-o 'asterix.i021_version:Version 0.23'");
    double latitude = 0, longitude = 0;
    ASSERT_EQ(sscanf(position.c_str(), "%lf|%lf", &latitude, &longitude), 2) << position;
    EXPECT_NEAR(latitude, 48.5, 180.0 / (1 << 23));
    EXPECT_NEAR(longitude, -2.25, 180.0 / (1 << 23));
}

} // namespace
