// Hostile input: seeded random, mutated and truncated blocks through block
// decoding and automatic profile choice. Every input sits in a heap buffer
// of exactly its own size, so the sanitizers see any read past it; the
// results must keep to the buffer and to the capacities.
#include "dispatch.h"
#include "log_capture.h"
#include "pcap_tshark.h"
#include "qorcodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const uint8_t kCategories[] = {1, 2, 8, 19, 20, 21, 23, 34, 48, 62};

const qor_uap_t &profile(size_t i)
{
    static const qor_uap_t *const all[] = {&QOR_UAP_STANDARD,      &QOR_UAP_CAT001_PLOT, &QOR_UAP_CAT021_VER023,
                                           &QOR_UAP_CAT021_VER026, &QOR_UAP_CAT021_VER21, &QOR_UAP_RAYTHEON,
                                           &QOR_UAP_THALES};
    return *all[i % 7];
}

size_t g_log_calls = 0;
void count_log(int32_t, const char *message)
{
    ++g_log_calls;
    ASSERT_LT(strlen(message), 512u);
}

// Checks what a decoded block may claim about the buffer it came from.
void check_block(const qor_datablock_t &b, const uint8_t *buf, size_t len)
{
    ASSERT_LE(b.record_count, size_t(QOR_MAX_RECORDS));
    ASSERT_LE(b.length, len);
    if (len < 3) {
        ASSERT_EQ(b.category, 0u);
        ASSERT_EQ(b.record_count, 0u);
    }
    size_t total = 0;
    for (size_t r = 0; r < b.record_count; ++r) {
        const qor_datarecord_t &rec = b.records[r];
        ASSERT_TRUE(rec.valid);
        ASSERT_EQ(rec.data, buf + 3 + total);
        ASSERT_LE(size_t(rec.data - buf) + rec.length, len);
        ASSERT_LE(rec.item_count, size_t(QOR_MAX_ITEMS));
        size_t sum = rec.fspec.length;
        for (size_t i = 0; i < rec.item_count; ++i) {
            const qor_dataitem_t &item = rec.items[i];
            ASSERT_TRUE(item.valid);
            ASSERT_GT(item.size, 0u);
            ASSERT_EQ(item.data, rec.data + sum);
            sum += item.size;
        }
        ASSERT_EQ(sum, rec.length);
        total += rec.length;
    }
    if (b.complete) {
        ASSERT_EQ(total + 3, b.length);
    }
}

// Touches every located item and record as the views do: compound items
// are decoded, summaries, detail pages and keyword texts are written (the
// detail pages also into a buffer too small for them).
void touch_items(const qor_datablock_t &b)
{
    char text[256];
    static char page[16384];
    for (size_t r = 0; r < b.record_count; ++r) {
        const qor_datarecord_t &record = b.records[r];
        for (size_t i = 0; i < record.item_count; ++i) {
            const qor_dataitem_t &item = record.items[i];
            const qor_compound_t c = compound_decode(item);
            ASSERT_LE(c.subfield_count, size_t(QOR_MAX_SUBFIELDS));
            qor_dataitem_get_summary(text, sizeof text, item);
            ASSERT_LT(strnlen(text, sizeof text), sizeof text);
            qor_dataitem_get_detail_html(page, sizeof page, item);
            ASSERT_LT(strnlen(page, sizeof page), sizeof page);
            qor_dataitem_get_detail_html(text, sizeof text, item);
            ASSERT_LT(strnlen(text, sizeof text), sizeof text);
        }
        qor_datarecord_get_detail_html(page, sizeof page, record);
        ASSERT_LT(strnlen(page, sizeof page), sizeof page);
        for (qor_keyword_t kind = 0; kind <= QOR_KEYWORD_HEADING; ++kind) {
            if (qor_datarecord_get_keyword(text, sizeof text, record, kind)) {
                ASSERT_LT(strnlen(text, sizeof text), sizeof text);
            }
            qor_datarecord_match_keyword(record, kind, "ABC 123", false);
        }
    }
}

// Hand-written blocks of the item tests, one or two per category, so the
// mutations start from realistic records without any outside data.
const char *const kSeedBlocks[] = {
    // CAT001 track; CAT002 sector crossing; CAT008 with a vector
    "01 00 12 F3 80 19 03 A0 00 2A 0C 80 40 00 0F C0 05 78",
    "02 00 0B F0 19 03 02 40 54 60 40",
    "08 00 0C C8 19 03 FE 01 10 20 30 40",
    // CAT019 status; CAT020 two records; CAT023 two records
    "13 00 1E FF E0 19 03 02 54 60 40 48 A5 02 01 40 02 7C C8 00 89 F4 9F FF F9 99 9A 00 64 10",
    "14 00 3A F5 AC 19 03 81 60 54 60 40 00 89 F4 9F FF F9 99 9A 00 2A 0F C0 04 D8 4C A1 F3 80 04 20 F1 CB 38"
    " 20 83 01 0D 80 19 03 C1 80 A0 00 10 00 20 00 30 00 05 02 80 01 48 10",
    "17 00 10 D8 19 03 01 54 60 40 01 14 88 19 03 88",
    // CAT034 with both compound items, then a north marker
    "22 00 28 FF 92 19 03 02 54 60 40 40 01 00 88 40 20 80 14 01 08 05 00 30 00 00 00 00 00 00 02 AA"
    " F0 19 03 01 54 60 40 00",
    // CAT048 Mode S track and plot
    "30 00 2B FD F3 02 19 03 54 60 40 A0 19 00 40 00 0F C0 04 D8 4C A1 F3 04 20 F1 CB 38 20"
    " 01 A0 00 00 00 00 00 00 60 00 2A 4C 20 80",
    "30 00 2E F3 09 4E 19 03 54 60 40 24 0C 80 40 00 E0 20 05 B0 FF FF 00 80 17 20 3F FF"
    " C0 00 0A 02 11 11 11 11 11 11 22 22 22 22 22 22 20 80",
    // CAT062 track with position, code, address and identification
    "3E 00 24 99 5D 20 19 03 54 60 40 00 89 F4 9F FF F9 99 9A 0F C0 C0 4C A1 F3 04 20 F1 CB 38 20"
    " 00 2A 80 05 78",
};

// The hand-written blocks, and the blocks of the real captures where they
// are at hand (more variety; the test does not depend on them).
std::vector<std::vector<uint8_t>> seed_blocks()
{
    std::vector<std::vector<uint8_t>> blocks;
    for (const char *text : kSeedBlocks)
        blocks.push_back(hex(text));
    for (const char *name : {"cat_034_048.pcap", "cat_062_065.pcap"})
        for (std::vector<uint8_t> &block : pcap_test::asterix_blocks(pcap_test::testdata(name), false))
            blocks.push_back(std::move(block));
    return blocks;
}

// The hand-written seeds are whole blocks: mutations start from records that
// decode.
TEST(Fuzz, SeedBlocksDecodeComplete)
{
    static qor_datablock_t block;
    for (const char *text : kSeedBlocks) {
        const std::vector<uint8_t> octets = hex(text);
        datablock_decode_into(block, octets.data(), octets.size(), QOR_UAP_STANDARD);
        EXPECT_TRUE(block.complete) << text;
        EXPECT_EQ(block.length, octets.size()) << text;
        EXPECT_GT(block.record_count, 0u) << text;
    }
}

TEST(Fuzz, RandomMutatedAndTruncatedBlocks)
{
    std::mt19937 rng(20240611);
    const std::vector<std::vector<uint8_t>> seeds = seed_blocks();
    static qor_datablock_t block; // filled in place
    const int kRounds = 300000;

    for (int round = 0; round < kRounds; ++round) {
        std::vector<uint8_t> input;
        const unsigned kind = rng() % 4;
        if (kind == 0 || seeds.empty()) {
            // Random octets under a plausible header.
            input.resize(rng() % 200);
            for (uint8_t &o : input)
                o = uint8_t(rng());
            if (input.size() >= 3) {
                input[0] = (rng() % 8) ? kCategories[rng() % std::size(kCategories)] : uint8_t(rng());
                const size_t len = (rng() % 4) ? input.size() : rng() % 300;
                input[1] = uint8_t(len >> 8);
                input[2] = uint8_t(len);
            }
        } else {
            input = seeds[rng() % seeds.size()];
            if (kind == 1) {
                input.resize(rng() % (input.size() + 1)); // truncated, LEN left as it was
            } else if (kind == 2) {
                const unsigned flips = 1 + rng() % 4;
                for (unsigned k = 0; k < flips; ++k)
                    input[rng() % input.size()] ^= uint8_t(1u << (rng() % 8));
            } else {
                // FSPEC and FX octets set everywhere: long chains.
                for (size_t k = 3; k < input.size(); ++k)
                    if (rng() % 3 == 0)
                        input[k] |= 0x01;
            }
        }

        // Exactly sized, so that a read past the end is caught.
        const size_t len = input.size();
        std::unique_ptr<uint8_t[]> buf(new uint8_t[len ? len : 1]);
        std::copy(input.begin(), input.end(), buf.get());

        const bool logging = round % 4 == 0;
        const qor_uap_t uap = profile(rng());
        qor_log_handler_reg(logging ? count_log : nullptr);
        datablock_decode_into(block, buf.get(), len, uap);
        check_block(block, buf.get(), len);
        if (logging) {
            // Without a handler the framing keeps the profile's answers for
            // the block; the result must be the same as when it asks anew.
            static qor_datablock_t quiet;
            qor_log_handler_reg(nullptr);
            datablock_decode_into(quiet, buf.get(), len, uap);
            ASSERT_EQ(quiet.complete, block.complete);
            ASSERT_EQ(quiet.record_count, block.record_count);
            for (size_t r = 0; r < block.record_count; ++r) {
                ASSERT_EQ(quiet.records[r].length, block.records[r].length);
                ASSERT_EQ(quiet.records[r].item_count, block.records[r].item_count);
                for (size_t i = 0; i < block.records[r].item_count; ++i) {
                    ASSERT_EQ(quiet.records[r].items[i].type, block.records[r].items[i].type);
                    ASSERT_EQ(quiet.records[r].items[i].size, block.records[r].items[i].size);
                }
            }
            qor_log_handler_reg(count_log);
        }
        if (round % 8 == 0)
            touch_items(block);
        if (round % 2 == 0) {
            const qor_datablock_t smart = qor_datablock_smart_decode(buf.get(), len);
            check_block(smart, buf.get(), len);
        }
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    qor_log_handler_reg(nullptr);
    EXPECT_GT(g_log_calls, 0u);
}

} // namespace
