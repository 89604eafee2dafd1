// Framing: data blocks into records, records into FSPEC and items.
//
// A decoded block is large (QOR_MAX_RECORDS records of QOR_MAX_ITEMS items
// each), so the decoders fill the caller's result in place and set only the
// header fields and the entries in use; entries past the counts are left as
// they are.
#include "dispatch.h"
#include "log.h"
#include "qorcodec.h"
#include "text.h"

#include "category.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

inline uint32_t profile_item_type(const qor_uap_t &uap, uint32_t category, uint32_t frn)
{
    return uap.item_type ? uap.item_type(category, frn) : 0;
}

// FRN bits set in an FSPEC octet (the FX bit not counted).
struct FrnBitCount {
    uint8_t of[256];
};

constexpr FrnBitCount make_frn_bit_count()
{
    FrnBitCount c{};
    for (unsigned o = 0; o < 256; ++o)
        for (unsigned bits = o & 0xFEu; bits; bits &= bits - 1)
            ++c.of[o];
    return c;
}

constexpr FrnBitCount kFrnBits = make_frn_bit_count();

// What the profile and the dispatch answered for an FRN, kept for the
// records of one block (same category, same profile). Only used when asking
// again could have no effect: one of the library's own profiles and no log
// handler.
struct FrnCache {
    struct Entry {
        qor_dataitem_size_fn_t size;
        uint32_t type;
        uint32_t fixed; // the size when the rule is fixed<N>, else 0
    };
    uint64_t known = 0; // bit frn - 1
    Entry at[64];       // by frn - 1, one cache line per four FRNs
};

// The answers kept across blocks too, for the few (profile, category) pairs
// last seen: real traffic comes in small blocks of a record or two, whose
// own cache would be empty at every block. Process-wide, as the library is
// used from one thread.
struct SharedCache {
    qor_uap_t uap{nullptr, nullptr};
    uint32_t category = 0;
    FrnCache cache;
};

FrnCache &block_cache(qor_uap_t uap, uint32_t category)
{
    static SharedCache slots[8];
    static size_t next = 0;
    static SharedCache *last = &slots[0];
    if (last->uap.item_type == uap.item_type && last->category == category && uap.item_type)
        return last->cache;
    for (SharedCache &slot : slots)
        if (slot.uap.item_type == uap.item_type && slot.category == category && slot.uap.item_type) {
            last = &slot;
            return slot.cache;
        }
    SharedCache &slot = slots[next];
    last = &slot;
    next = (next + 1) % (sizeof slots / sizeof slots[0]);
    slot.uap = uap;
    slot.category = category;
    slot.cache.known = 0;
    return slot.cache;
}

void locate_with(qor_dataitem_t &item, const uint8_t *buf, size_t len, uint32_t type, qor_dataitem_size_fn_t size_fn)
{
    item.data = buf;
    item.size = 0;
    item.type = type;
    item.valid = false;
    if (!buf || !size_fn)
        return;
    const size_t size = size_fn(buf, len);
    // A size rule never answers more than it was given; a table entry that
    // did would make the framing read past the buffer, so it is refused.
    if (size == 0 || size > len)
        return;
    item.size = size;
    item.valid = true;
}

// quiet: one of the library's own profiles and no log handler (see below);
// a cache is used only then.
void record_decode(qor_datarecord_t &record, const uint8_t *buf, size_t len, uint32_t category, qor_uap_t uap,
                   FrnCache *cache, bool quiet)
{
    record_begin(record, buf, category, uap);

    const qor_fspec_t fspec = fspec_decode(buf, len);
    if (!fspec.valid)
        return;
    record.fspec = fspec;

    // The profile is asked for every FRN the FSPEC covers, set or not:
    // that is where profiles report FRNs beyond their tables. For the
    // library's own profiles with no log handler registered, asking has no
    // effect but the answer: clear FRNs are skipped and answers are kept.
    if (!quiet)
        cache = nullptr;
    // Kept in locals: stores into the record could alias the buffer octets.
    qor_dataitem_t *const items = record.items;
    size_t count = 0;
    size_t offset = fspec.length;
    for (size_t o = 0; o < fspec.length; ++o) {
        const unsigned octet = buf[o];
        // Bits 7..1 are FRNs 7o+1..7o+7: every one when the profile is to
        // be asked for each, else only the set ones.
        unsigned pending = quiet ? (octet & 0xFEu) : 0xFEu;
        while (pending) {
            const int bit_index = 31 - __builtin_clz(pending);
            pending &= ~(1u << bit_index);
            const uint32_t frn = uint32_t(7 * o) + uint32_t(8 - bit_index);
            if ((octet & (1u << bit_index)) == 0) {
                profile_item_type(uap, category, frn);
                continue;
            }
            uint32_t type;
            qor_dataitem_size_fn_t size_fn;
            size_t fixed_size = 0;
            const uint64_t bit = frn <= 64 ? uint64_t(1) << (frn - 1) : 0;
            if (cache && (cache->known & bit)) {
                const FrnCache::Entry &entry = cache->at[frn - 1];
                type = entry.type;
                size_fn = entry.size;
                fixed_size = entry.fixed;
            } else {
                type = profile_item_type(uap, category, frn);
                size_fn = dataitem_size_fn(type);
                if (cache && bit) {
                    cache->at[frn - 1] = {size_fn, type, uint32_t(fixed_rule_size(size_fn))};
                    cache->known |= bit;
                }
            }
            if (count == QOR_MAX_ITEMS) {
                record.item_count = count;
                log_message(QOR_LOG_CRITICAL, "Data record exceeds %d items", QOR_MAX_ITEMS);
                return;
            }
            qor_dataitem_t &item = items[count];
            const size_t left = len - offset;
            if (fixed_size) {
                item.data = buf + offset;
                item.type = type;
                item.size = left >= fixed_size ? fixed_size : 0;
                item.valid = item.size != 0;
            } else {
                locate_with(item, buf + offset, left, type, size_fn);
            }
            if (!item.valid) {
                record.item_count = count;
                return;
            }
            ++count;
            offset += item.size;
        }
    }
    record.item_count = count;
    record.length = offset;
    record.valid = true;
}

} // namespace

// Most items are of a fixed size: recognising the table's fixed<N> rules
// saves an indirect call per item on the hot path.
template <size_t... N>
constexpr std::array<qor_dataitem_size_fn_t, sizeof...(N)> fixed_rules(std::index_sequence<N...>)
{
    return {fixed<N + 1>...};
}

constexpr auto kFixedRules = fixed_rules(std::make_index_sequence<16>());

size_t fixed_rule_size(qor_dataitem_size_fn_t fn)
{
    for (size_t i = 0; i < kFixedRules.size(); ++i)
        if (kFixedRules[i] == fn)
            return i + 1;
    return 0;
}

qor_fspec_t fspec_decode(const uint8_t *buf, size_t len)
{
    qor_fspec_t fspec{buf, 0, 0, 0, false};
    if (!buf)
        return fspec;
    size_t n = 0;
    size_t set = 0;
    for (;;) {
        if (n >= len)
            return fspec; // FX still set at the end of the buffer
        const uint8_t octet = buf[n++];
        set += kFrnBits.of[octet];
        if ((octet & 0x01) == 0)
            break;
    }
    fspec.length = n;
    fspec.max_frn = 7 * n;
    fspec.set_count = set;
    fspec.valid = true;
    return fspec;
}

void dataitem_locate(qor_dataitem_t &item, const uint8_t *buf, size_t len, uint32_t type)
{
    locate_with(item, buf, len, type, buf ? dataitem_size_fn(type) : nullptr);
}

void datarecord_decode_into(qor_datarecord_t &record, const uint8_t *buf, size_t len, uint32_t category,
                            qor_uap_t uap)
{
    record_decode(record, buf, len, category, uap, nullptr, !log_enabled() && uap_is_builtin(uap));
}

void datablock_decode_into(qor_datablock_t &block, const uint8_t *buf, size_t len, qor_uap_t uap)
{
    block.data = buf;
    block.length = 0;
    block.category = 0;
    block.uap = uap;
    block.records_data = buf ? buf + 3 : nullptr;
    block.records_length = 0;
    block.record_count = 0;
    block.complete = false;

    if (!buf || len < 3)
        return;
    block.category = buf[0];
    const size_t block_len = size_t(buf[1]) << 8 | buf[2];
    if (block_len > len)
        return;
    block.length = block_len;
    // A LEN below 3 cannot hold its own header: such a block has no records
    // (and is never complete), rather than a records length that wraps.
    block.records_length = block_len >= 3 ? block_len - 3 : 0;

    // Only the library's own profiles are answered from the cache (see
    // record_decode), and their answers never change.
    const bool quiet = !log_enabled() && uap_is_builtin(uap);
    FrnCache *const cache = quiet ? &block_cache(uap, block.category) : nullptr;
    size_t offset = 3;
    while (offset < block_len) {
        if (block.record_count == QOR_MAX_RECORDS) {
            log_message(QOR_LOG_CRITICAL, "Data block exceeds %d records", QOR_MAX_RECORDS);
            return;
        }
        qor_datarecord_t &record = block.records[block.record_count];
        // Records are measured against the buffer, not against LEN: a last
        // record that runs past LEN is kept, and the block not complete.
        record_decode(record, buf + offset, len - offset, block.category, uap, cache, quiet);
        if (!record.valid)
            return;
        ++block.record_count;
        offset += record.length;
    }
    block.complete = offset == block_len;
}

extern "C" {

QOR_API qor_datablock_t qor_datablock_decode(const uint8_t *buf, size_t len, qor_uap_t uap)
{
    qor_datablock_t block; // filled in place (returned without a copy)
    datablock_decode_into(block, buf, len, uap);
    return block;
}

QOR_API qor_datarecord_t qor_datarecord_decode(const uint8_t *buf, size_t len, uint32_t category, qor_uap_t uap)
{
    qor_datarecord_t record;
    datarecord_decode_into(record, buf, len, category, uap);
    return record;
}

QOR_API qor_dataitem_t qor_dataitem_decode(const uint8_t *buf, size_t len, uint32_t item_type)
{
    qor_dataitem_t item;
    dataitem_locate(item, buf, len, item_type);
    return item;
}

QOR_API qor_dataitem_t qor_dataitem_copy(uint8_t *dst, size_t dst_len, qor_dataitem_t src)
{
    qor_dataitem_t copy{dst, 0, 0, false};
    if (src.valid && dst && src.data && src.size <= dst_len) {
        memmove(dst, src.data, src.size);
        copy.size = src.size;
        copy.type = src.type;
        copy.valid = true;
    }
    return copy;
}

QOR_API qor_fspec_t qor_fspec_decode(const uint8_t *buf, size_t len) { return fspec_decode(buf, len); }

QOR_API bool qor_fspec_is_set(qor_fspec_t fspec, uint32_t frn)
{
    if (!fspec.valid || !fspec.data || frn == 0 || frn > fspec.max_frn)
        return false;
    return (fspec.data[(frn - 1) / 7] & (0x80u >> ((frn - 1) % 7))) != 0;
}

QOR_API bool qor_fspec_set(uint8_t *fspec, size_t len, uint32_t frn, bool on)
{
    if (!fspec || frn == 0)
        return false;
    const size_t index = (frn - 1) / 7;
    if (len < index + 1)
        return false;
    const uint8_t mask = uint8_t(0x80u >> ((frn - 1) % 7));
    if (on)
        fspec[index] = uint8_t(fspec[index] | mask);
    else
        fspec[index] = uint8_t(fspec[index] & ~mask);
    return true;
}

QOR_API qor_fspec_t qor_fspec_copy(uint8_t *dst, size_t dst_len, qor_fspec_t src)
{
    qor_fspec_t copy{dst, 0, src.max_frn, src.set_count, false};
    if (src.valid && dst && src.data && src.length <= dst_len) {
        memmove(dst, src.data, src.length);
        copy.length = src.length;
        copy.valid = true;
    }
    return copy;
}

QOR_API const char *qor_category_to_str(uint32_t category)
{
    static char text[10];
    text_printf(text, sizeof text, "I%03u", category);
    return text;
}

} // extern "C"
