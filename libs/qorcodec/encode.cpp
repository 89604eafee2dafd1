// Writing ASTERIX: one item, one record or a block of one record from item
// values, and the rewriting of decoded records with some items replaced.
#include "dispatch.h"
#include "qorcodec.h"

#include <cstring>

namespace {

// A block needs its 3 header octets and at least one FSPEC octet.
constexpr size_t kMinBlockBuffer = 4;
// LEN is two octets.
constexpr size_t kMaxBlockLength = 0xFFFF;

size_t value_count(const qor_datarecord_values_t &values)
{
    return values.count < QOR_MAX_VALUES ? values.count : QOR_MAX_VALUES;
}

// The first value of the item type, or null.
const qor_dataitem_value_t *find_value(const qor_datarecord_values_t &values, uint32_t type)
{
    const size_t count = value_count(values);
    for (size_t i = 0; i < count; ++i) {
        if (values.values[i].type == type)
            return &values.values[i];
    }
    return nullptr;
}

void write_block_header(uint8_t *buf, uint32_t category, size_t length)
{
    buf[0] = uint8_t(category & 0xFF);
    buf[1] = uint8_t(length >> 8);
    buf[2] = uint8_t(length & 0xFF);
}

// The block result before anything is written. Entries of records past
// record_count are left undefined, as the decoder leaves them.
void block_begin(qor_datablock_t &block, uint8_t *buf, uint32_t category, qor_uap_t uap, size_t record_count)
{
    block.data = buf;
    block.length = 3;
    block.category = category;
    block.uap = uap;
    block.records_data = buf ? buf + 3 : nullptr;
    block.records_length = 0;
    block.record_count = record_count;
    block.complete = false;
}

// A buffer that cannot hold a block: nothing is written, and the result
// claims no octets and no records.
void block_refuse(qor_datablock_t &block)
{
    block.length = 0;
    block.records_data = nullptr;
    block.record_count = 0;
}

// Stores item as the record's item i; false when it is not valid, where
// the record stops.
bool put_item(qor_datarecord_t &record, size_t i, const qor_dataitem_t &item, size_t &offset)
{
    record.items[i] = item;
    record.item_count = i + 1;
    if (!item.valid)
        return false;
    offset += item.size;
    return true;
}

void datarecord_encode_into(qor_datarecord_t &record, uint8_t *buf, size_t len,
                            const qor_datarecord_values_t &values)
{
    record_begin(record, buf, values.category, values.uap);
    const uint32_t max_frn = uap_get_max_frn(values.uap, values.category);
    if (!buf || max_frn == 0)
        return;

    // The FRNs to write, in order, with their values. Each FRN asks the
    // profile once, set or not, as decoding does.
    uint32_t frns[QOR_MAX_ITEMS];
    const qor_dataitem_value_t *chosen[QOR_MAX_ITEMS];
    size_t set = 0;
    for (uint32_t frn = 1; frn <= max_frn; ++frn) {
        const uint32_t type = uap_get_item_type(values.uap, values.category, frn);
        const qor_dataitem_value_t *value = type ? find_value(values, type) : nullptr;
        if (!value)
            continue;
        if (set == QOR_MAX_ITEMS)
            return;
        frns[set] = frn;
        chosen[set] = value;
        ++set;
    }
    if (set == 0)
        return;

    // Every FSPEC octet is written from scratch, so no bit left in a reused
    // buffer survives.
    const size_t fspec_length = (frns[set - 1] - 1) / 7 + 1;
    if (fspec_length > len)
        return;
    memset(buf, 0, fspec_length);
    for (size_t i = 0; i < set; ++i)
        buf[(frns[i] - 1) / 7] = uint8_t(buf[(frns[i] - 1) / 7] | (0x80u >> ((frns[i] - 1) % 7)));
    for (size_t i = 0; i + 1 < fspec_length; ++i)
        buf[i] = uint8_t(buf[i] | 0x01);
    record.fspec = qor_fspec_decode(buf, fspec_length);

    size_t offset = fspec_length;
    for (size_t i = 0; i < set; ++i) {
        if (!put_item(record, i, qor_dataitem_encode(buf + offset, len - offset, *chosen[i]), offset))
            return;
    }
    record.length = offset;
    record.valid = true;
}

void datarecord_modify_into(qor_datarecord_t &record, uint8_t *buf, size_t len, const qor_datarecord_t &source,
                            const qor_datarecord_values_t &replacements)
{
    record_begin(record, buf, source.category, source.uap);
    // A record that did not decode whole lacks items: rewriting it would
    // drop them silently.
    if (!buf || !source.valid || source.item_count > QOR_MAX_ITEMS)
        return;
    record.fspec = qor_fspec_copy(buf, len, source.fspec);
    if (!record.fspec.valid)
        return;

    size_t offset = record.fspec.length;
    for (size_t i = 0; i < source.item_count; ++i) {
        const qor_dataitem_t &original = source.items[i];
        const qor_dataitem_value_t *value = find_value(replacements, original.type);
        const qor_dataitem_t item = value ? qor_dataitem_encode(buf + offset, len - offset, *value)
                                          : qor_dataitem_copy(buf + offset, len - offset, original);
        if (!put_item(record, i, item, offset))
            return;
    }
    record.length = offset;
    record.valid = true;
}

} // namespace

qor_dataitem_t qor_dataitem_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    qor_dataitem_t refused = {buf, 0, value.type, false};
    if (!buf || !value.value)
        return refused;
    qor_dataitem_desc_t desc = get_dataitem_desc(value.type);
    if (!desc.encode)
        return refused;
    qor_dataitem_t item = desc.encode(buf, len, value);
    // An encoder that claimed more room than it had would let the record
    // run past the buffer.
    if (item.valid && item.size > len)
        return refused;
    return item;
}

qor_datarecord_t qor_datarecord_encode(uint8_t *buf, size_t len, qor_datarecord_values_t values)
{
    qor_datarecord_t record; // filled in place
    datarecord_encode_into(record, buf, len, values);
    return record;
}

qor_datablock_t qor_datablock_encode(uint8_t *buf, size_t len, qor_datarecord_values_t values)
{
    qor_datablock_t block; // filled in place (returned without a copy)
    block_begin(block, buf, values.category, values.uap, 1);
    if (!buf || len < kMinBlockBuffer) {
        block_refuse(block);
        return block;
    }
    qor_datarecord_t &record = block.records[0];
    datarecord_encode_into(record, buf + 3, len - 3, values);
    if (!record.valid)
        return block;
    const size_t length = record.length + 3;
    if (length > kMaxBlockLength)
        return block;
    block.records_length = record.length;
    block.length = length;
    block.complete = true;
    write_block_header(buf, values.category, length);
    return block;
}

qor_datarecord_t qor_datarecord_modify(uint8_t *buf, size_t len, qor_datarecord_t source,
                                       qor_datarecord_values_t replacements)
{
    qor_datarecord_t record;
    datarecord_modify_into(record, buf, len, source, replacements);
    return record;
}

qor_datablock_t qor_datablock_modify(uint8_t *buf, size_t len, qor_datablock_t source,
                                     qor_datarecord_values_t replacements)
{
    qor_datablock_t block;
    // Counts only the records written (or tried), so that no entry the
    // caller may read is left undefined.
    block_begin(block, buf, source.category, source.uap, 0);
    if (!buf || len < kMinBlockBuffer) {
        block_refuse(block);
        return block;
    }
    if (!source.complete || source.record_count > QOR_MAX_RECORDS || source.length < 3)
        return block;
    const size_t count = source.record_count;
    // The records must fill LEN exactly, or the rewrite would lose octets.
    size_t source_records = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!source.records[i].valid)
            return block;
        source_records += source.records[i].length;
    }
    if (source_records != source.length - 3 || source.records_length != source_records)
        return block;

    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        qor_datarecord_t &record = block.records[i];
        datarecord_modify_into(record, buf + 3 + offset, len - 3 - offset, source.records[i], replacements);
        block.record_count = i + 1;
        if (!record.valid)
            return block;
        offset += record.length;
    }
    const size_t length = offset + 3;
    if (length > kMaxBlockLength)
        return block;
    block.records_length = offset;
    block.length = length;
    block.complete = true;
    write_block_header(buf, source.category, length);
    return block;
}
