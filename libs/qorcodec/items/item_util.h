// Small helpers the item codecs share: table cells, the empty-text guard,
// layout checks, big-endian fields, encoder checks, compound subfields and
// the record getters' reading of the first item of a type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "category.h"
#include "qorcodec.h"
#include "text.h"

// Ends the cell list of html_table_row.
const char *const kEnd = QOR_HTML_TABLE_END_OF_ROW;

// --- text -------------------------------------------------------------------

// A formatted table cell that lives until the end of the full expression.
struct Cell {
    char s[256];
};
// At most 63 characters.
Cell cell(const char *format, ...) __attribute__((format(printf, 1, 2)));
// At most width characters (up to 255): some views cut their values short.
Cell cell_cut(size_t width, const char *format, ...) __attribute__((format(printf, 2, 3)));

// "1" or "0", the value cell of a one-bit flag.
inline const char *flag_text(bool set) { return set ? "1" : "0"; }

// Makes buf the empty text, when it has room for one.
inline void clear(char *buf, size_t len)
{
    if (buf && len > 0)
        buf[0] = '\0';
}

// Clears buf; true when there is room to write and the item has octets.
inline bool usable(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    return buf && len > 0 && item.valid && item.data && item.size > 0;
}

// The eight "CHAR_1".."CHAR_8" rows of an identification (up to its first
// NUL), each after its bit label when labels are given.
void character_rows(Appender &a, const char *text, const char *const labels[8]);

// A one-octet message type and its text; codes not listed read undefined.
struct CodeText {
    uint32_t code;
    const char *text;
};
void message_type_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t type, const CodeText *texts,
                          size_t count, const char *undefined = "MSG_TYPE:UNDEFINED");

// The name of an item type among a category's rows; null when not there.
const char *row_name(const CategoryDef &category, uint32_t item_type);

// --- layouts and fields -------------------------------------------------------

// A valid item with octets, of exactly this size (and type).
inline bool has_size(const qor_dataitem_t &item, size_t size)
{
    return item.valid && item.data && item.size == size;
}
inline bool is_item(const qor_dataitem_t &item, uint32_t type, size_t size)
{
    return has_size(item, size) && item.type == type;
}

inline uint32_t be16(const uint8_t *p) { return (uint32_t(p[0]) << 8) | p[1]; }
inline uint32_t be24(const uint8_t *p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t be32(const uint8_t *p) { return (be16(p) << 16) | be16(p + 2); }

// Two's complement of the field's width, from the low bits of raw.
inline int32_t signed_field(uint32_t raw, unsigned bits)
{
    const uint64_t sign = uint64_t(1) << (bits - 1);
    const uint64_t field = raw & ((sign << 1) - 1);
    return static_cast<int32_t>(static_cast<int64_t>(field ^ sign) - static_cast<int64_t>(sign));
}

// --- encoders -------------------------------------------------------------------

// The not-valid item of a refused encoding. Its size is reported only where
// the buffer holds that many octets, so nobody reads past it through it.
qor_dataitem_t refused(uint8_t *buf, size_t len, size_t size, uint32_t type);

// The value of an encoding, or null for a null value or buffer, a buffer
// shorter than size or a value whose valid flag is false.
template <typename T>
const T *encodable(uint8_t *buf, size_t len, size_t size, qor_dataitem_value_t value)
{
    if (!buf || len < size || !value.value)
        return nullptr;
    const T *v = static_cast<const T *>(value.value);
    return v->valid ? v : nullptr;
}

// --- compound items ---------------------------------------------------------------

// Subfields sized from their code alone; the compound size is checked
// against the item's length afterwards.
template <size_t N>
size_t always(const uint8_t *, size_t) { return N; }

// The present subfield frn of a decoded compound item (of a known size), or
// null.
const qor_subfield_t *present_subfield(const qor_compound_t &c, uint32_t frn);
const qor_subfield_t *known_subfield(const qor_compound_t &c, uint32_t frn);

// --- record getters -------------------------------------------------------------------

// Each reads the first item of the type in the record, and answers the
// getter's "not there" value (valid false, 0xFFFFFFFF codes and numbers)
// when the record is not valid or the item absent or not of its layout.
qor_sacsic_t record_sacsic(const qor_datarecord_t &record, uint32_t type);
qor_timeofday_t record_timeofday(const qor_datarecord_t &record, uint32_t type);
qor_tracknum_t record_tracknum(const qor_datarecord_t &record, uint32_t type);
qor_squawk_t record_squawk(const qor_datarecord_t &record, uint32_t type);
qor_icaoaddr_t record_icaoaddr(const qor_datarecord_t &record, uint32_t type);
// A track (4) when the record holds an item of track_type, else a plot (3).
qor_msgtype_t record_plot_or_track(const qor_datarecord_t &record, uint32_t track_type);
