// The texts the codec writes for real and for random traffic, one line per
// item (label, summary, HTML detail) and one per record (keyword texts),
// shared by make_text_fixture (which records them once) and tst_text_fixture
// (which compares them with the record). Only the public interface renders;
// the internal tables are used only to pick encoders for the random blocks.
#pragma once

#include "cat021.h"
#include "dispatch.h"
#include "pcap_tshark.h"
#include "qorcodec.h"
#include "shared_items.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace text_fixture {

using Octets = std::vector<uint8_t>;
using Sink = std::function<void(const std::string &line)>;

// Tabs, newlines and backslashes escaped, so each text stays on its line.
inline void escape_into(std::string &out, const char *text)
{
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += *p; break;
        }
    }
}

// Every item and record of a decoded block, as lines.
inline void emit_block(const std::string &label, const qor_datablock_t &block, const Sink &sink)
{
    static char summary[1024];
    static char detail[1 << 17];
    std::string line;
    for (size_t r = 0; r < block.record_count; ++r) {
        const qor_datarecord_t &record = block.records[r];
        for (size_t i = 0; i < record.item_count; ++i) {
            const qor_dataitem_t &item = record.items[i];
            qor_dataitem_get_summary(summary, sizeof summary, item);
            qor_dataitem_get_detail_html(detail, sizeof detail, item);
            line = label + ":r" + std::to_string(r) + ":" + std::to_string(item.type) + "\t";
            escape_into(line, summary);
            line += '\t';
            escape_into(line, detail);
            sink(line);
        }
        line = label + ":r" + std::to_string(r) + ":keywords";
        for (qor_keyword_t kind = 0; kind <= QOR_KEYWORD_HEADING; ++kind) {
            line += '\t';
            if (qor_datarecord_get_keyword(summary, sizeof summary, record, kind))
                escape_into(line, summary);
            else
                line += "-";
        }
        sink(line);
    }
}

struct Capture {
    const char *name;
    bool wrapped;
};
const Capture kCaptures[] = {{"cat_034_048.pcap", false}, {"cat_062_065.pcap", false}, {"cat_001_002.pcap", true}};

// Lines of one capture, each block decoded under the standard profile and
// by automatic choice. False when the capture is absent.
inline bool emit_capture(const Capture &capture, const Sink &sink)
{
    const std::string path = qor::testdata::path(capture.name);
    if (!qor::testdata::exists(path))
        return false;
    static qor_datablock_t block;
    size_t index = 0;
    for (const Octets &octets : pcap_test::asterix_blocks(path, capture.wrapped)) {
        const std::string label = std::string(capture.name) + ":b" + std::to_string(index++);
        datablock_decode_into(block, octets.data(), octets.size(), QOR_UAP_STANDARD);
        emit_block(label + ":std", block, sink);
        block = qor_datablock_smart_decode(octets.data(), octets.size());
        emit_block(label + ":auto", block, sink);
    }
    return true;
}

// --- random blocks ------------------------------------------------------------

// A random value for each encoder of the codec, written into storage that
// outlives the call. Null when the encoder is not one of these.
struct RandomValues {
    qor_sacsic_t sacsic;
    qor_dataitem_time_of_day_t tod;
    qor_icaoaddr_t address;
    qor_callsign_t callsign;
    qor_dataitem_mode3a_t mode3a;
    qor_dataitem_wgs84_t wgs84;
    qor_dataitem_flight_level_t level;
    qor_dataitem_ground_vector_t vector;
    qor_dataitem_target_report_descriptor_t trd;
};

inline const void *random_value(qor_dataitem_encode_fn_t encode, RandomValues &v, std::mt19937 &rng)
{
    auto r = [&rng](uint32_t m) { return uint32_t(rng() % m); };
    auto unit = [&rng]() { return double(rng()) / 4294967296.0; };
    if (encode == sacsic_encode) {
        v.sacsic = {true, r(256), r(256)};
        return &v.sacsic;
    }
    if (encode == time_of_day_encode) {
        v.tod = {true, r((1u << 24)), 0, 0, 0, 0};
        return &v.tod;
    }
    if (encode == target_address_encode) {
        v.address = {true, 1 + r(0xFFFFFF)};
        return &v.address;
    }
    if (encode == aircraft_id_encode) {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
        v.callsign = {true, {0}};
        for (int i = 0; i < 8; ++i)
            v.callsign.text[i] = kChars[rng() % (sizeof kChars - 1)];
        return &v.callsign;
    }
    if (encode == mode3a_encode) {
        v.mode3a = {true, r(2) == 0, r(2) == 0, r(2) == 0, false, r(010000)};
        return &v.mode3a;
    }
    if (encode == wgs84_encode || encode == wgs84_hires_encode || encode == wgs84_short_encode) {
        v.wgs84 = {true, 0, 0, unit() * 180.0 - 90.0, unit() * 360.0 - 180.0};
        return &v.wgs84;
    }
    if (encode == cat021_145_encode) {
        v.level = {true, true, false, int32_t(r(6061)) - 60};
        return &v.level;
    }
    if (encode == cat021_160_encode) {
        v.vector = {true, 0, unit() * 7000.0, unit() * 359.0};
        return &v.vector;
    }
    if (encode == cat021_903_encode) {
        v.trd = {true, r(2) == 0, r(2) == 0, r(2) == 0, r(2) == 0, r(2) == 0,
                 r(2) == 0, r(2) == 0, r(8), r(4)};
        return &v.trd;
    }
    return nullptr;
}

// One item of the type at buf: through its encoder when the codec has one
// for it, else random octets cut to the size the item's rule gives them.
// 0 when no item of a reasonable size came out.
inline size_t random_item(uint8_t *buf, size_t len, uint32_t type, std::mt19937 &rng)
{
    const qor_dataitem_desc_t desc = get_dataitem_desc(type);
    if (!desc.size)
        return 0;
    RandomValues values;
    if (const void *value = random_value(desc.encode, values, rng)) {
        const qor_dataitem_t item = qor_dataitem_encode(buf, len, {type, value});
        if (item.valid)
            return item.size;
    }
    uint8_t scratch[512];
    for (int attempt = 0; attempt < 16; ++attempt) {
        for (uint8_t &o : scratch)
            o = uint8_t(rng());
        // Short FX chains and repetition counts most of the time.
        if (attempt > 4)
            scratch[0] = uint8_t(scratch[0] & 0x0F);
        const size_t size = qor_dataitem_get_size(scratch, sizeof scratch, type);
        if (size > 0 && size <= 80 && size <= len) {
            memcpy(buf, scratch, size);
            return size;
        }
    }
    return 0;
}

// One record of the category under the profile: a random set of the
// profile's items, FSPEC first. 0 when nothing fitted.
inline size_t random_record(uint8_t *buf, size_t len, uint32_t category, qor_uap_t uap, std::mt19937 &rng)
{
    const uint32_t max_frn = uap.max_frn(category);
    if (max_frn == 0)
        return 0;
    const size_t fspec_len = (max_frn + 6) / 7;
    if (len < fspec_len + 1)
        return 0;
    // Either all items or one in three, so both full and sparse records occur.
    const unsigned density = rng() % 3 == 0 ? 1 : 3;
    uint8_t fspec[16] = {0};
    size_t offset = fspec_len;
    uint32_t last = 0;
    for (uint32_t frn = 1; frn <= max_frn; ++frn) {
        const uint32_t type = uap.item_type(category, frn);
        if (type == 0 || rng() % density != 0)
            continue;
        const size_t size = random_item(buf + offset, len - offset, type, rng);
        if (size == 0)
            continue;
        qor_fspec_set(fspec, sizeof fspec, frn, true);
        offset += size;
        last = frn;
    }
    if (last == 0)
        return 0;
    const size_t used = (last + 6) / 7;
    for (size_t o = 0; o + 1 < used; ++o)
        fspec[o] |= 0x01;
    // The items were written after room for the whole FSPEC; close the gap.
    memcpy(buf, fspec, used);
    memmove(buf + used, buf + fspec_len, offset - fspec_len);
    return used + offset - fspec_len;
}

const uint8_t kCategories[] = {1, 2, 8, 19, 20, 21, 23, 34, 48, 62};

inline const qor_uap_t &profile(size_t i)
{
    static const qor_uap_t *const all[] = {&QOR_UAP_STANDARD,      &QOR_UAP_CAT001_PLOT, &QOR_UAP_CAT021_VER023,
                                           &QOR_UAP_CAT021_VER026, &QOR_UAP_CAT021_VER21, &QOR_UAP_RAYTHEON,
                                           &QOR_UAP_THALES};
    return *all[i % 7];
}

// Seeded random blocks of every category under every profile.
inline void emit_random(const Sink &sink, size_t blocks_per_category = 400)
{
    std::mt19937 rng(20261216);
    static qor_datablock_t block;
    uint8_t buf[4096];
    for (uint8_t category : kCategories) {
        for (size_t n = 0; n < blocks_per_category; ++n) {
            const qor_uap_t &uap = profile(n);
            buf[0] = category;
            size_t offset = 3;
            const unsigned records = 1 + rng() % 3;
            for (unsigned r = 0; r < records; ++r)
                offset += random_record(buf + offset, 1024, category, uap, rng);
            buf[1] = uint8_t(offset >> 8);
            buf[2] = uint8_t(offset);
            datablock_decode_into(block, buf, offset, uap);
            emit_block("random:" + std::to_string(category) + ":b" + std::to_string(n) + ":p" +
                           std::to_string(n % 7),
                       block, sink);
        }
    }
}

} // namespace text_fixture
