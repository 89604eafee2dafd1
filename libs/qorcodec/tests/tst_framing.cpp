// Framing of blocks, records, FSPECs and items; logging and identity.
//
// Fixtures are octets worked out by hand from the item layouts. B1 is a
// CAT048 block of two records, each FSPEC C0 (FRN 1 = I048/010, fixed 2;
// FRN 2 = I048/140, fixed 3): 3 + (1 + 2 + 3) * 2 = 15 = 0x0F.
#include "dispatch.h"
#include "log.h"
#include "log_capture.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace {

// Both records are octet for octet the same apart from the second and last item octets (03 and 04,
// 40 and 41).
const char *const kB1 = "30 00 0F C0 19 03 54 60 40 C0 19 04 54 60 41";

// Decoding stops at LEN and not at the end of the buffer: 17 octets go in, LEN says 15, and what
// follows the 3-octet header is 15 - 3 = 12 octets of records.
TEST(Framing, TwoRecordBlockIgnoresOctetsAfterLen)
{
    std::vector<uint8_t> buf = hex(kB1);
    // The extra octets go in before decoding because the results hold pointers into buf; a
    // push_back afterwards could reallocate it and leave them dangling.
    buf.push_back(0xAA);
    buf.push_back(0xBB);
    const qor_datablock_t b = qor_datablock_decode(buf.data(), buf.size(), QOR_UAP_STANDARD);
    EXPECT_EQ(b.data, buf.data());
    EXPECT_EQ(b.category, 48u);
    EXPECT_EQ(b.length, 15u);
    EXPECT_EQ(b.records_data, buf.data() + 3);
    EXPECT_EQ(b.records_length, 12u);
    EXPECT_TRUE(b.complete);
    EXPECT_EQ(b.uap.item_type, QOR_UAP_STANDARD.item_type);
    ASSERT_EQ(b.record_count, 2u);

    const qor_datarecord_t &r = b.records[0];
    EXPECT_EQ(r.data, buf.data() + 3);
    EXPECT_EQ(r.length, 6u);
    EXPECT_EQ(r.category, 48u);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.fspec.data, buf.data() + 3);
    EXPECT_EQ(r.fspec.length, 1u);
    // One FSPEC octet holds seven FRN bits and the FX bit, so max_frn is 7 per octet whatever bits
    // are set; set_count counts the set FRNs, here the two of C0.
    EXPECT_EQ(r.fspec.max_frn, 7u);
    EXPECT_EQ(r.fspec.set_count, 2u);
    EXPECT_TRUE(r.fspec.valid);
    ASSERT_EQ(r.item_count, 2u);
    EXPECT_EQ(r.items[0].data, buf.data() + 4);
    EXPECT_EQ(r.items[0].size, 2u);
    // An item type is category * 1000 + item number: 48 * 1000 + 10 = 48010 for I048/010.
    EXPECT_EQ(r.items[0].type, 48010u);
    EXPECT_TRUE(r.items[0].valid);
    EXPECT_EQ(r.items[1].data, buf.data() + 6);
    EXPECT_EQ(r.items[1].size, 3u);
    EXPECT_EQ(r.items[1].type, 48140u);
    EXPECT_EQ(b.records[1].data, buf.data() + 9);
    EXPECT_EQ(b.records[1].length, 6u);
}

// One input with the header fields and record count expected from it. A failed block can still
// report its category, its length or some records, so each is checked apart from complete.
struct BlockCase {
    const char *octets;
    uint32_t category;
    size_t length;
    size_t records_length;
    size_t records;
    bool complete;
    const char *why;
};

TEST(Framing, BlockFailuresAndLimits)
{
    // In the LEN 8 case the buffer has 9 octets, so the 6-octet record can be measured in full and
    // is counted, yet records_length is 8 - 3 = 5 and the block is not complete. LEN 2 would give
    // 2 - 3, a huge unsigned number, so records_length must stay 0. A LEN past the buffer keeps
    // the category but reports length 0.
    const BlockCase cases[] = {
        {"", 0, 0, 0, 0, false, "empty buffer"},
        {"30", 0, 0, 0, 0, false, "one octet"},
        {"30 00", 0, 0, 0, 0, false, "two octets"},
        {"30 00 0F C0 19 03 54 60 40 C0 19 04 54 60", 48, 0, 0, 0, false, "LEN 15 past a 14-octet buffer"},
        {"30 00 03", 48, 3, 0, 0, true, "header only"},
        {"30 00 08 C0 19 03 54 60 40", 48, 8, 5, 1, false, "record measured on the buffer runs past LEN"},
        {"30 00 05 81 81", 48, 5, 2, 0, false, "FX never clears inside the buffer"},
        {"3E 00 04 40", 62, 4, 1, 0, false, "CAT062 FRN 2 is spare"},
        {"30 00 02 00", 48, 2, 0, 0, false, "LEN under 3 does not wrap"},
        {"30 00 00", 48, 0, 0, 0, false, "LEN 0"},
        {"30 00 05 C0 19", 48, 5, 2, 0, false, "item cut by the buffer"},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<uint8_t> buf = hex(c.octets);
        LogCapture log;
        const qor_datablock_t b = qor_datablock_decode(buf.data(), buf.size(), QOR_UAP_STANDARD);
        EXPECT_EQ(b.category, c.category);
        EXPECT_EQ(b.length, c.length);
        EXPECT_EQ(b.records_length, c.records_length);
        EXPECT_EQ(b.record_count, c.records);
        EXPECT_EQ(b.complete, c.complete);
        EXPECT_TRUE(log.all().empty()); // none of these asks beyond a table
    }
}

TEST(Framing, NullBufferIsEmpty)
{
    // The length passed with the null pointer is nonzero, so the pointer itself has to be checked.
    const qor_datablock_t b = qor_datablock_decode(nullptr, 10, QOR_UAP_STANDARD);
    EXPECT_EQ(b.category, 0u);
    EXPECT_EQ(b.record_count, 0u);
    EXPECT_FALSE(b.complete);
    EXPECT_FALSE(qor_datarecord_decode(nullptr, 5, 48, QOR_UAP_STANDARD).valid);
}

TEST(Framing, RecordStopsAtFirstUnlocatedItemKeepingEarlierOnes)
{
    // FSPEC E0: FRN 1 (010, 2), FRN 2 (140, 3), FRN 3 (020, FX); 020 is cut.
    const std::vector<uint8_t> buf = hex("E0 19 03 54 60 40 81");
    // The first two items use the 5 octets after the FSPEC, leaving only 81 for I048/020. Its low
    // bit is FX and asks for one more octet, so the record fails with length 0, while item_count
    // still tells how many entries can be read.
    const qor_datarecord_t r = qor_datarecord_decode(buf.data(), buf.size(), 48, QOR_UAP_STANDARD);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.length, 0u);
    EXPECT_EQ(r.item_count, 2u);
    EXPECT_TRUE(r.fspec.valid);

    const qor_datarecord_t bad = qor_datarecord_decode(buf.data(), 0, 48, QOR_UAP_STANDARD);
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(bad.fspec.length, 0u);
    EXPECT_EQ(bad.fspec.data, nullptr); // all zero when the FSPEC is not valid
}

TEST(Framing, BlockWithMoreRecordsThanCapacityIsCutAndLogged)
{
    // 300 records of the empty FSPEC 00 (one octet, no items).
    std::vector<uint8_t> buf = {0x30, 0x01, 0x2F};
    // LEN 0x012F is 303, that is 3 + 300, so the buffer holds the whole block and the record
    // capacity is the only thing that can cut it.
    buf.resize(303, 0x00);
    LogCapture log;
    const qor_datablock_t b = qor_datablock_decode(buf.data(), buf.size(), QOR_UAP_STANDARD);
    EXPECT_EQ(b.length, 303u);
    EXPECT_EQ(b.record_count, size_t(QOR_MAX_RECORDS));
    EXPECT_FALSE(b.complete);
    EXPECT_EQ(log.count("Data block exceeds 256 records"), 1u);

    // Exactly QOR_MAX_RECORDS records still make a complete block.
    buf.resize(3 + QOR_MAX_RECORDS);
    // LEN has to follow the resize: 3 + 256 = 259 is 01 03. The old LEN of 303 would run past the
    // shortened buffer and no record would be decoded.
    buf[1] = uint8_t(buf.size() >> 8);
    buf[2] = uint8_t(buf.size());
    const qor_datablock_t full = qor_datablock_decode(buf.data(), buf.size(), QOR_UAP_STANDARD);
    EXPECT_EQ(full.record_count, size_t(QOR_MAX_RECORDS));
    EXPECT_TRUE(full.complete);
}

// A profile with 70 FRNs, each a two-octet I048/010.
uint32_t wide_max_frn(uint32_t) { return 70; }
// Zero stands for an FRN without an item, so FRNs outside 1 to 70 announce nothing decodable.
uint32_t wide_item_type(uint32_t, uint32_t frn) { return frn >= 1 && frn <= 70 ? 48010 : 0; }

TEST(Framing, RecordWithMoreItemsThanCapacityIsNotValid)
{
    const qor_uap_t wide = {wide_max_frn, wide_item_type};
    // Ten FSPEC octets FF..FF FE announce 70 items of two octets.
    std::vector<uint8_t> buf(9, 0xFF);
    buf.push_back(0xFE);
    // 70 items of two octets take 140, so no item is cut by the buffer and the failure can only
    // come from the item capacity. The first 64 items stay in the record although it is not valid.
    buf.resize(buf.size() + 140, 0x11);
    LogCapture log;
    const qor_datarecord_t r = qor_datarecord_decode(buf.data(), buf.size(), 48, wide);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.item_count, size_t(QOR_MAX_ITEMS));
    EXPECT_EQ(log.count("Data record exceeds 64 items"), 1u);

    // 64 items exactly fit: nine octets FF (FRNs 1-63), then 80 (FRN 64).
    std::vector<uint8_t> fit(9, 0xFF);
    // Nine octets cover 9 * 7 = 63 FRNs, so the top bit of the tenth is FRN 64. The record is then
    // 10 + 64 * 2 = 138 octets, the whole buffer.
    fit.push_back(0x80);
    fit.resize(fit.size() + 128, 0x22);
    const qor_datarecord_t ok = qor_datarecord_decode(fit.data(), fit.size(), 48, wide);
    EXPECT_TRUE(ok.valid);
    EXPECT_EQ(ok.item_count, 64u);
    EXPECT_EQ(ok.length, fit.size());
}

TEST(Framing, NullProfileFunctionsDecodeNothing)
{
    const std::vector<uint8_t> buf = hex("30 00 04 00");
    const qor_datablock_t b = qor_datablock_decode(buf.data(), buf.size(), qor_uap_t{nullptr, nullptr});
    EXPECT_TRUE(b.complete); // an empty FSPEC asks for nothing
    // Here 80 sets FRN 1, and with no function to name its item the record cannot be decoded.
    const std::vector<uint8_t> set = hex("30 00 06 80 19 03");
    EXPECT_FALSE(qor_datablock_decode(set.data(), set.size(), qor_uap_t{nullptr, nullptr}).complete);
}

TEST(Fspec, DecodeAndIsSet)
{
    // F1 = FRNs 1-4 + FX; 80 = FRN 8.
    const std::vector<uint8_t> buf = hex("F1 80");
    const qor_fspec_t f = qor_fspec_decode(buf.data(), buf.size());
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.data, buf.data());
    EXPECT_EQ(f.length, 2u);
    EXPECT_EQ(f.max_frn, 14u);
    // Four FRNs from F1 and one from 80 make five; the FX bit is not counted. max_frn above is 2 *
    // 7 = 14, the room in the octets and not the highest FRN set.
    EXPECT_EQ(f.set_count, 5u);
    // The loop runs one past each end, so FRN 0 and FRN 15 must read as not set.
    for (uint32_t frn = 0; frn <= 15; ++frn) {
        const bool expected = (frn >= 1 && frn <= 4) || frn == 8;
        EXPECT_EQ(qor_fspec_is_set(f, frn), expected) << "FRN " << frn;
    }

    const std::vector<uint8_t> open = hex("81");
    const qor_fspec_t bad = qor_fspec_decode(open.data(), open.size());
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(bad.length, 0u);
    EXPECT_FALSE(qor_fspec_is_set(bad, 1));
}

TEST(Fspec, SetAndClear)
{
    uint8_t one[1] = {0x00};
    // FRN 8 is the first bit of the second octet, so a one-octet FSPEC has no place for it and
    // must be left unchanged.
    EXPECT_FALSE(qor_fspec_set(one, 1, 8, true));
    EXPECT_EQ(one[0], 0x00);

    uint8_t two[2] = {0x00, 0x00};
    EXPECT_TRUE(qor_fspec_set(two, 2, 8, true));
    EXPECT_EQ(two[0], 0x00); // FX untouched
    EXPECT_EQ(two[1], 0x80);
    // FRN 14 is the seventh bit of the second octet, 02, next to FX; added to the 80 of FRN 8 it
    // gives 82, and clearing FRN 8 leaves 02.
    EXPECT_TRUE(qor_fspec_set(two, 2, 14, true));
    EXPECT_EQ(two[1], 0x82);
    EXPECT_TRUE(qor_fspec_set(two, 2, 8, false));
    EXPECT_EQ(two[1], 0x02);
    EXPECT_FALSE(qor_fspec_set(two, 2, 0, true));
    EXPECT_FALSE(qor_fspec_set(nullptr, 2, 1, true));
}

TEST(Fspec, Copy)
{
    const std::vector<uint8_t> src = hex("F1 80");
    const qor_fspec_t f = qor_fspec_decode(src.data(), src.size());
    // The EE filling shows whether a refused copy wrote anything.
    uint8_t dst[2] = {0xEE, 0xEE};

    const qor_fspec_t small = qor_fspec_copy(dst, 1, f);
    EXPECT_FALSE(small.valid);
    EXPECT_EQ(small.length, 0u);
    EXPECT_EQ(small.max_frn, 14u); // carried even when the copy fails
    EXPECT_EQ(small.set_count, 5u);
    EXPECT_EQ(dst[0], 0xEE);

    const qor_fspec_t ok = qor_fspec_copy(dst, 2, f);
    EXPECT_TRUE(ok.valid);
    // The copy refers to the destination, so it no longer depends on the source buffer.
    EXPECT_EQ(ok.data, dst);
    EXPECT_EQ(ok.length, 2u);
    EXPECT_EQ(dst[0], 0xF1);
    EXPECT_EQ(dst[1], 0x80);
    EXPECT_FALSE(qor_fspec_copy(nullptr, 2, f).valid);
}

TEST(Item, LocateAndCopy)
{
    const std::vector<uint8_t> tod = hex("54 60 40");
    const qor_dataitem_t item = qor_dataitem_decode(tod.data(), tod.size(), 48140);
    ASSERT_TRUE(item.valid);
    EXPECT_EQ(item.size, 3u);

    uint8_t dst[3] = {0xEE, 0xEE, 0xEE};
    // A refused copy clears size and type but still points at dst, so callers must test valid and
    // not the pointer.
    const qor_dataitem_t small = qor_dataitem_copy(dst, 2, item);
    EXPECT_FALSE(small.valid);
    EXPECT_EQ(small.size, 0u);
    EXPECT_EQ(small.type, 0u);
    EXPECT_EQ(small.data, dst);
    EXPECT_EQ(dst[0], 0xEE);

    const qor_dataitem_t copy = qor_dataitem_copy(dst, 3, item);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(copy.type, 48140u);
    EXPECT_EQ(copy.size, 3u);
    EXPECT_EQ(0, memcmp(dst, tod.data(), 3));
    EXPECT_FALSE(qor_dataitem_copy(nullptr, 3, item).valid);
    // There is room for this item; its own valid flag being false is enough to refuse it.
    EXPECT_FALSE(qor_dataitem_copy(dst, 3, qor_dataitem_t{tod.data(), 3, 48140, false}).valid);
}

TEST(Item, LocationFailuresAndTheirLogs)
{
    const std::vector<uint8_t> two = hex("01 00");
    LogCapture log;
    EXPECT_EQ(qor_dataitem_decode(two.data(), 2, 48020).size, 2u);
    const qor_dataitem_t cut = qor_dataitem_decode(two.data(), 1, 48020);
    EXPECT_FALSE(cut.valid); // 01 announces a second octet
    EXPECT_EQ(cut.size, 0u);
    // A failed decode keeps the type asked for, unlike a failed copy, which clears it.
    EXPECT_EQ(cut.type, 48020u);
    EXPECT_TRUE(log.all().empty());

    const qor_dataitem_t unknown = qor_dataitem_decode(two.data(), 2, 1030);
    EXPECT_FALSE(unknown.valid);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0], LogCapture::Line(QOR_LOG_CRITICAL, "Unsupported dataitem I001/030"));

    log.clear();
    EXPECT_FALSE(qor_dataitem_decode(two.data(), 2, 0).valid);
    // This value has only the top bit set, which is negative when read as a signed 32-bit number.
    EXPECT_FALSE(qor_dataitem_decode(two.data(), 2, 0x80000000u).valid);
    EXPECT_TRUE(log.all().empty()); // no item, and non-positive types, are silent
}

TEST(Labels, CategoryToStr)
{
    const char *first = qor_category_to_str(1);
    EXPECT_STREQ(first, "I001");
    EXPECT_STREQ(qor_category_to_str(48), "I048");
    const char *again = qor_category_to_str(240);
    EXPECT_STREQ(again, "I240");
    // Each call overwrites the text of the one before, so first now reads I240. A caller that
    // needs two labels at once must copy the first.
    EXPECT_EQ(first, again); // one static buffer
}

TEST(Log, Identity)
{
    EXPECT_STREQ(qor_library_version(), "0.24.0");
    EXPECT_EQ(qor_library_version_major(), 0u);
    EXPECT_EQ(qor_library_version_minor(), 24u);
    EXPECT_EQ(qor_library_version_patch(), 0u);
    // The pattern follows the form of __DATE__, where a day below 10 is padded with a space.
    EXPECT_TRUE(std::regex_match(qor_library_build(),
                                 std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}")));
    EXPECT_GT(strlen(qor_library_about()), 0u);
    EXPECT_GT(strlen(qor_library_contact()), 0u);
}

TEST(Log, StdoutHandlerTags)
{
    testing::internal::CaptureStdout();
    // Levels 0 to 4 have tags of their own, while 7 and -1 check the fallback above and below that
    // range.
    for (int32_t level : {0, 1, 2, 3, 4, 7, -1})
        qor_log_stdout(level, "m");
    // Text still in the stdio buffer would be missing from the capture, so it is flushed first.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[DEBUG   ] m\n[INFO    ] m\n[WARNING ] m\n[CRITICAL] m\n[PANIC   ] m\n[UNKNOWN ] m\n[UNKNOWN ] m\n");
}

TEST(Log, SilentWithoutHandlerAndRoutedWithOne)
{
    qor_log_handler_reg(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Looking up the name of an unsupported item logs a message, which makes it a handy trigger;
    // the caller still gets a printable text.
    EXPECT_STREQ(qor_dataitem_get_name(1030), "UNKNOWN NAME");
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    qor_log_handler_reg(qor_log_stdout);
    testing::internal::CaptureStdout();
    qor_dataitem_get_name(1030);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[CRITICAL] Unsupported dataitem I001/030\n");
    // The handler is shared by the whole process, so it is removed again to keep later tests
    // quiet.
    qor_log_handler_reg(nullptr);
}

TEST(Log, MessagesAreCutTo511Characters)
{
    LogCapture log;
    const std::string long_text(600, 'a');
    // 511 characters and the terminating null make 512 octets, so 89 of the 600 are dropped and
    // the message still arrives as a single call.
    log_message(QOR_LOG_WARNING, "%s", long_text.c_str());
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].first, QOR_LOG_WARNING);
    EXPECT_EQ(log.all()[0].second, std::string(511, 'a'));
}

} // namespace
