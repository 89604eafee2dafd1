// Small helpers the item codecs share.
#include "item_util.h"

#include <cstdarg>
#include <cstring>

#include "dispatch.h"
#include "shared_items.h"

// --- text -------------------------------------------------------------------

namespace {

// text_vprintf is given width + 1 octets so that the NUL has room beside the text, capped at the
// 256 octets of a Cell: a width of 9 passes 10, a width of 300 passes 256.
Cell vcell(size_t width, const char *format, va_list args)
{
    Cell c;
    text_vprintf(c.s, width + 1 < sizeof c.s ? width + 1 : sizeof c.s, format, args);
    return c;
}

} // namespace

Cell cell(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const Cell c = vcell(63, format, args);
    va_end(args);
    return c;
}

Cell cell_cut(size_t width, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const Cell c = vcell(width, format, args);
    va_end(args);
    return c;
}

void character_rows(Appender &a, const char *text, const char *const labels[8])
{
    // strnlen stops at eight characters, so a text without a NUL is not read past its end. "AB"
    // gives n = 2: the first two rows hold A and B, the other six still appear with empty values.
    const size_t n = strnlen(text, 8);
    for (size_t i = 0; i < 8; ++i) {
        char name[8];
        char value[2] = {i < n ? text[i] : '\0', '\0'};
        text_printf(name, sizeof name, "CHAR_%zu", i + 1);
        // Labels add a leading third column, so the caller's heading row has to match its choice.
        if (labels)
            a.put(html_table_row, false, labels[i], static_cast<const char *>(name),
                  static_cast<const char *>(value), kEnd);
        else
            a.put(html_table_row, false, static_cast<const char *>(name), static_cast<const char *>(value), kEnd);
    }
}

void message_type_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t type, const CodeText *texts,
                          size_t count, const char *undefined)
{
    // Cleared before the type test, so an item of another type leaves an empty text rather than
    // the buffer's old content.
    clear(buf, len);
    if (!buf || len == 0 || item.type != type)
        return;
    const qor_dataitem_message_type_t m = qor_dataitem_message_type_decode(item);
    if (!m.valid)
        return;
    // Stays in place when no code matches. The loop does not stop at a match, so of two rows with
    // the same code the later one wins.
    const char *text = undefined;
    for (size_t i = 0; i < count; ++i)
        if (texts[i].code == m.value)
            text = texts[i].text;
    text_copy(buf, len, text);
}

const char *row_name(const CategoryDef &category, uint32_t item_type)
{
    for (size_t i = 0; i < category.item_count; ++i)
        if (category.items[i].type == item_type)
            return category.items[i].name;
    return nullptr;
}

// --- encoders -------------------------------------------------------------------

qor_dataitem_t refused(uint8_t *buf, size_t len, size_t size, uint32_t type)
{
    qor_dataitem_t item = {buf, 0, type, false};
    if (buf && len >= size)
        item.size = size;
    return item;
}

// --- compound items ---------------------------------------------------------------

const qor_subfield_t *present_subfield(const qor_compound_t &c, uint32_t frn)
{
    // FRNs count from 1 and the array from 0. Refusing 0 here keeps frn - 1 from wrapping round to
    // a huge index.
    if (!c.valid || frn < 1 || frn > c.subfield_count)
        return nullptr;
    const qor_subfield_t *sf = &c.subfields[frn - 1];
    // A subfield flagged present but without data also answers null, so a caller may read through
    // data after one null check.
    return sf->present && sf->data ? sf : nullptr;
}

const qor_subfield_t *known_subfield(const qor_compound_t &c, uint32_t frn)
{
    const qor_subfield_t *sf = present_subfield(c, frn);
    return sf && sf->size_known ? sf : nullptr;
}

// --- record getters -------------------------------------------------------------------

namespace {

// The decoded first item of the type, or none.
template <typename T>
T first_decoded(const qor_datarecord_t &record, uint32_t type, T (*decode)(qor_dataitem_t), T none)
{
    if (!record.valid)
        return none;
    // Absence is not tested here: the decoder receives whatever record_find_item answered, and its
    // valid flag decides. On failure none is returned instead of v, so the caller gets its own
    // "not there" values and not the decoder's.
    const T v = decode(record_find_item(record, type));
    return v.valid ? v : none;
}

} // namespace

qor_sacsic_t record_sacsic(const qor_datarecord_t &record, uint32_t type)
{
    return first_decoded(record, type, qor_dataitem_data_source_identifier_decode, {false, 0xFFFFFFFF, 0xFFFFFFFF});
}

qor_timeofday_t record_timeofday(const qor_datarecord_t &record, uint32_t type)
{
    // A missing time is all zeros, so only the valid flag tells it from midnight.
    const qor_dataitem_time_of_day_t none = {false, 0, 0, 0, 0, 0};
    const qor_dataitem_time_of_day_t v = first_decoded(record, type, qor_dataitem_time_of_day_decode, none);
    return {v.valid, v.hour, v.minute, v.second, v.millisecond};
}

qor_tracknum_t record_tracknum(const qor_datarecord_t &record, uint32_t type)
{
    return first_decoded(record, type, track_number_decode, {false, 0xFFFFFFFF});
}

qor_squawk_t record_squawk(const qor_datarecord_t &record, uint32_t type)
{
    // The empty value only has to carry valid false; the 0xFFFFFFFF code is put in below, when the
    // result is turned into a squawk.
    const qor_dataitem_mode3a_t v = first_decoded(record, type, mode3a_decode, {});
    if (!v.valid)
        return {false, 0xFFFFFFFF, false, false};
    return {true, v.code, v.garbled, v.smoothed};
}

qor_icaoaddr_t record_icaoaddr(const qor_datarecord_t &record, uint32_t type)
{
    return first_decoded(record, type, target_address_decode, {false, 0xFFFFFFFF});
}

qor_msgtype_t record_plot_or_track(const qor_datarecord_t &record, uint32_t track_type)
{
    if (!record.valid)
        return {false, 0};
    // The item is looked up but not decoded, so its presence alone makes a track. An invalid
    // record has already answered 0, which is neither kind.
    return {true, record_find_item(record, track_type).valid ? 4u : 3u};
}
