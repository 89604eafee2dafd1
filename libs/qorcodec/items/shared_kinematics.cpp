// Shared codecs: Mode 3/A code and confidence, flight level, Mode C code and
// confidence, heights, WGS-84 and Cartesian positions, velocities, vertical
// rate and the binary summary.
#include "shared_items.h"

#include <cmath>
#include <cstring>

#include "item_util.h"
#include "text.h"

namespace {

// Four letters A, B, C, D: capital when none of the digit's three bits is
// set, small when one is. q holds the twelve bits A4 ... D1 from bit 11 down.
void quality_letters(char out[5], uint32_t q)
{
    for (int d = 0; d < 4; ++d) {
        // The shift brings each digit's three bits down in turn: 9 for A, 6 for B, 3 for C, 0 for
        // D. With q = 0100 octal only the B digit has a bit set, giving "AbCD".
        bool low = (q >> (9 - 3 * d)) & 7;
        out[d] = static_cast<char>((low ? 'a' : 'A') + d);
    }
    out[4] = '\0';
}

// The NOT_VALIDATED and GARBLED rows of bits 0 and 1 (Mode 3/A, Mode C).
void validity_rows(Appender &a, bool validated, bool garbled)
{
    // validated is the inverse of the coded bit, so the row turns it round again to show the bit
    // as it was received. garbled is kept as coded.
    a.put(html_table_row, false, "Bit[0]", "NOT_VALIDATED", validated ? "0" : "1", kEnd);
    a.put(html_table_row, false, "Bit[1]", "GARBLED", garbled ? "1" : "0", kEnd);
}

} // namespace

// --- Mode 3/A code -----------------------------------------------------------------

qor_dataitem_mode3a_t mode3a_decode(qor_dataitem_t item)
{
    // validated starts true, so an item that cannot be read does not also claim to carry a
    // NOT_VALIDATED flag.
    qor_dataitem_mode3a_t v = {false, true, false, false, false, 0};
    if (!has_size(item, 2))
        return v;
    v.valid = true;
    v.validated = !(item.data[0] & 0x80);
    v.garbled = item.data[0] & 0x40;
    // One bit has two names. Both fields get it here, the views pick the name by item type, and
    // mode3a_encode accepts either one.
    v.smoothed = v.changed = item.data[0] & 0x20;
    // The low four bits of the first octet are the top of the code: 0E 53 gives 0xE53, which is
    // 7123 in octal. The bit above them is not read.
    v.code = (uint32_t(item.data[0] & 0x0F) << 8) | item.data[1];
    return v;
}

void mode3a_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // Clearing comes first, so that the early return below leaves the empty text and not what the
    // caller had in the buffer.
    clear(buf, len);
    qor_dataitem_mode3a_t v = mode3a_decode(item);
    if (!v.valid)
        return;
    // Type 62060 carries a change flag where the other types that use this layout carry a
    // smoothing flag.
    const char *flag = v.smoothed ? (item.type == 62060 ? " CHANGED" : " SMOOTHED") : "";
    text_printf(buf, len, "MODE_3/A:%04o%s%s%s", v.code, v.validated ? "" : " NOT_VALIDATED",
                v.garbled ? " GARBLED" : "", flag);
}

void mode3a_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    // The Appender is made before the validity check because nothing else touches the buffer on
    // the early return, which has to leave the empty text.
    Appender a(buf, len);
    qor_dataitem_mode3a_t v = mode3a_decode(item);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    // For this type the first two bits are shown as spare with a fixed 0, so the decoded validated
    // and garbled values play no part in this table.
    if (item.type == 62060) {
        a.put(html_table_row, false, "Bit[0-1]", "SPARE", "0", kEnd);
        a.put(html_table_row, false, "Bit[2]", "CHANGED", v.changed ? "1" : "0", kEnd);
    } else {
        validity_rows(a, v.validated, v.garbled);
        a.put(html_table_row, false, "Bit[2]", "SMOOTHED", v.smoothed ? "1" : "0", kEnd);
    }
    a.put(html_table_row, false, "Bit[3]", "SPARE", "0", kEnd);
    static const char *const captions[4] = {"Bit[4-6]", "Bit[7-9]", "Bit[10-12]", "Bit[13-15]"};
    static const char *const names[4] = {"CODE-A", "CODE-B", "CODE-C", "CODE-D"};
    for (int d = 0; d < 4; ++d) {
        // Each octal digit becomes a one-character text. For code 7123 the shifts 9, 6, 3 and 0
        // give 7, 1, 2 and 3.
        char digit[2] = {static_cast<char>('0' + ((v.code >> (9 - 3 * d)) & 7)), '\0'};
        a.put(html_table_row, false, captions[d], names[d], digit, kEnd);
    }
    a.put(html_table_end);
}

qor_dataitem_t mode3a_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_dataitem_mode3a_t *v = encodable<qor_dataitem_mode3a_t>(buf, len, 2, value);
    // Four octal digits end at 07777; a larger code would be cut to another.
    if (!v || v->code > 07777)
        return refused(buf, len, 2, value.type);
    // The first octet takes the top four bits of the code and then the flags; the cast further
    // down keeps the low eight bits for the second. Code 7700 octal is 0xFC0, so the octets are 0F
    // C0 when no flag is set.
    uint8_t o1 = static_cast<uint8_t>((v->code >> 8) & 0x0F);
    if (!v->validated)
        o1 |= 0x80;
    if (v->garbled)
        o1 |= 0x40;
    // Either name sets the shared bit, so a decoded value encodes to the same bit whatever its
    // item type is.
    if (v->smoothed || v->changed)
        o1 |= 0x20;
    buf[0] = o1;
    buf[1] = static_cast<uint8_t>(v->code);
    // The returned item points into the caller's buffer, which must outlive it.
    return {buf, 2, value.type, true};
}

// --- Mode 3/A code confidence ----------------------------------------------------------

void mode3a_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!has_size(item, 2))
        return;
    char letters[5];
    // The quality bits already lie in the order A4 to D1 here, so they go to quality_letters
    // unchanged. The Mode C item needs a reordering first.
    quality_letters(letters, be16(item.data) & 0x0FFF);
    text_printf(buf, len, "QTY:%s", letters);
}

void mode3a_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    if (!has_size(item, 2))
        return;
    uint32_t q = be16(item.data) & 0x0FFF;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[1-4]", "UNUSED", "---", kEnd);
    for (int i = 0; i < 12; ++i) {
        char caption[12], name[8];
        // Captions count bits from 1 at the top of the item, and the four unused bits come first,
        // so the first quality bit is number 5.
        text_printf(caption, sizeof caption, "Bit[%d]", i + 5);
        // i / 3 picks the letter and 4 >> (i % 3) the pulse weight 4, 2 or 1. For i = 4 that is
        // QB2, captioned Bit[9] and read from bit 7 of q.
        text_printf(name, sizeof name, "Q%c%d", 'A' + i / 3, 4 >> (i % 3));
        a.put(html_table_row, false, caption, name, (q >> (11 - i)) & 1 ? "LOW" : "---", kEnd);
    }
    a.put(html_table_end);
}

// --- flight level ------------------------------------------------------------------------

qor_dataitem_flight_level_t flight_level_decode(qor_dataitem_t item)
{
    qor_dataitem_flight_level_t v = {false, true, false, 0};
    if (!has_size(item, 2))
        return v;
    v.valid = true;
    v.validated = !(item.data[0] & 0x80);
    v.garbled = item.data[0] & 0x40;
    // The value takes the low 14 bits, below the two flags. Octets 05 78 give 1400 quarter levels,
    // which is FL 350; a field of 3FFF gives -1.
    v.level = signed_field(be16(item.data), 14);
    return v;
}

void flight_level_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_flight_level_t v = flight_level_decode(item);
    if (!v.valid)
        return;
    // Type 1090 is shown in quarter levels as coded, other types in whole levels. The integer
    // division truncates toward zero, so 1402 shows as 0350 and -3 as 0000.
    int32_t shown = item.type == 1090 ? v.level : v.level / 4;
    text_printf(buf, len, "MODE_C:%04d%s%s", shown, v.validated ? "" : " NOT_VALIDATED",
                v.garbled ? " GARBLED" : "");
}

void flight_level_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_flight_level_t v = flight_level_decode(item);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    validity_rows(a, v.validated, v.garbled);
    // The four rows show the same raw number in different units. One step is 25 ft or 7.62 m, so
    // 1400 stands for 350.00 FL, 35000.00 ft and 10668.00 m. Each cell_cut result is a temporary
    // that lasts until its put call ends, so its text must not be kept in a pointer for later use.
    a.put(html_table_row, false, "Bit[2-15]", "FLIGHT_LEVEL (LSB=1/4FL)", cell_cut(9, "%d", v.level).s, kEnd);
    a.put(html_table_row, false, "Bit[2-15]", "FLIGHT_LEVEL (LSB=FL)", cell_cut(9, "%.2f", v.level * 0.25).s, kEnd);
    a.put(html_table_row, false, "Bit[2-15]", "FLIGHT_LEVEL (LSB=FT)", cell_cut(9, "%.2f", v.level * 25.0).s, kEnd);
    a.put(html_table_row, false, "Bit[2-15]", "FLIGHT_LEVEL (LSB=M)", cell_cut(9, "%.2f", v.level * 7.62).s, kEnd);
    a.put(html_table_end);
}

// --- Mode C code and confidence ------------------------------------------------------------

qor_dataitem_mode_c_confidence_t mode_c_confidence_decode(qor_dataitem_t item)
{
    qor_dataitem_mode_c_confidence_t v;
    memset(&v, 0, sizeof v);
    // This has to follow the memset, which would otherwise set the flag back to false.
    v.validated = true;
    if (!has_size(item, 4))
        return v;
    // Where each pulse A4 A2 A1 B4 B2 B1 C4 C2 C1 D4 D2 D1 sits in the 12
    // low bits of octets 1-2 (and of octets 3-4 for its quality bit):
    // C1 A1 C2 A2 | C4 A4 B1 D1 B2 D2 B4 D4.
    static const int kBit[12] = {6, 8, 10, 1, 3, 5, 7, 9, 11, 0, 2, 4};
    uint32_t pulses = be16(item.data) & 0x0FFF;
    // The quality bits use the same interleaved order as the pulses, so one position table serves
    // both. The mask drops the four bits above the twelve.
    uint32_t quality = be16(item.data + 2) & 0x0FFF;
    v.valid = true;
    v.validated = !(item.data[0] & 0x80);
    v.garbled = item.data[0] & 0x40;
    // From here on index i means the pulse in A4 to D1 order, not the order in the item. Pulses
    // 0x540 have bits 10, 8 and 6 set, which are A1, A2 and A4, so entries 0 to 2 become true.
    for (int i = 0; i < 12; ++i) {
        v.pulse[i] = (pulses >> kBit[i]) & 1;
        v.low_quality[i] = (quality >> kBit[i]) & 1;
    }
    // Pushing the pulses in from the right leaves entry 0 at bit 11. With only A4, A2 and A1 set
    // the result is 7000 octal.
    uint32_t code = 0;
    for (int i = 0; i < 12; ++i)
        code = (code << 1) | (v.pulse[i] ? 1 : 0);
    v.code = code; // A4 A2 A1 B4 ... D1 read as four octal digits
    return v;
}

void mode_c_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_mode_c_confidence_t v = mode_c_confidence_decode(item);
    if (!v.valid)
        return;
    // quality_letters expects A4 at bit 11, so the word is rebuilt from the sorted flags; the raw
    // quality bits would give the wrong letters. A low C1 is bit 11 in the item but bit 3 here,
    // and yields "ABcD".
    uint32_t q = 0;
    for (int i = 0; i < 12; ++i)
        q = (q << 1) | (v.low_quality[i] ? 1 : 0);
    char letters[5];
    quality_letters(letters, q);
    text_printf(buf, len, "CODE:%.4o QTY:%s%s%s", v.code, letters, v.validated ? "" : " NOT_VALIDATED",
                v.garbled ? " GARBLED" : "");
}

void mode_c_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_mode_c_confidence_t v = mode_c_confidence_decode(item);
    if (!v.valid)
        return;
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    validity_rows(a, v.validated, v.garbled);
    a.put(html_table_end);
    // An empty paragraph keeps the flag table apart from the pulse table.
    a.put(html_paragraph, "%s", "");
    a.put(html_table_begin);
    a.put(html_table_row, true, "Name", "Pulse", "Quality", kEnd);
    for (int i = 0; i < 12; ++i) {
        char name[4];
        // The names follow the sorted index: 0 is A4, 5 is B1 and 11 is D1. Changing the order of
        // kBit means changing this formula too.
        text_printf(name, sizeof name, "%c%d", 'A' + i / 3, 4 >> (i % 3));
        a.put(html_table_row, false, name, v.pulse[i] ? "1" : "0", v.low_quality[i] ? "LOW" : "---", kEnd);
    }
    a.put(html_table_end);
}

// --- height, LSB 6.25 ft ------------------------------------------------------------------

void height_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The sign is applied before scaling, so 00 10 reads 100.00 and FF FF reads -6.25.
    if (has_size(item, 2))
        text_printf(buf, len, "H:%.2f LSB:FT", signed_field(be16(item.data), 16) * 6.25);
}

namespace {

// A 16-bit two's complement value at 6.25 ft: its raw, feet and metre rows
// under the three names given.
void detail_at_6_25ft(char *buf, size_t len, qor_dataitem_t item, const char *const names[3])
{
    Appender a(buf, len);
    if (!has_size(item, 2))
        return;
    // All three rows start from this signed value. The metre factor is 6.25 * 0.3048 = 1.905, so a
    // raw 160 is shown as 1000.00 ft and 304.80 m.
    int32_t raw = signed_field(be16(item.data), 16);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-15]", names[0], cell_cut(9, "%d", raw).s, kEnd);
    a.put(html_table_row, false, "Bit[0-15]", names[1], cell_cut(9, "%.2f", raw * 6.25).s, kEnd);
    a.put(html_table_row, false, "Bit[0-15]", names[2], cell_cut(9, "%.2f", raw * 1.905).s, kEnd);
    a.put(html_table_end);
}

} // namespace

void height_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    // The order matters to detail_at_6_25ft, which puts the raw value, feet and metres under the
    // first, second and third name.
    static const char *const names[3] = {"HEIGHT LSB=6.25FT", "HEIGHT LSB=FT", "HEIGHT LSB=M"};
    detail_at_6_25ft(buf, len, item, names);
}

// --- WGS-84 positions -----------------------------------------------------------------------

namespace {

// LSB = 180 / scale degrees.
constexpr double kScale25 = 1 << 25;
// At this finest scale 180 degrees is 2^30, which still fits a signed 32-bit field. 1 << 30 is
// also the largest power of two that a 32-bit int can hold.
constexpr double kScale30 = 1 << 30;
constexpr double kScale23 = 1 << 23;

// Edition 2.1 I021/131 is the high-resolution form; every other 8-octet
// position (I021/130 of 0.24-0.26 as 21902, I020/041, I062/105) is 2^25.
double scale_of_8_octet(uint32_t type) { return type == 21131 ? kScale30 : kScale25; }

// degrees / 180 * scale, truncated toward zero.
int64_t raw_of(double degrees, double scale) { return static_cast<int64_t>(std::trunc(degrees / 180.0 * scale)); }

qor_dataitem_wgs84_t wgs84_decode_with(qor_dataitem_t item, double scale)
{
    // The scale decides what the octets mean: 10 00 00 00 is 45 degrees at 2^30 but 1440 at 2^25.
    const double lsb = 180.0 / scale;
    qor_dataitem_wgs84_t v = {false, 0, 0, 0.0, 0.0};
    if (!has_size(item, 8))
        return v;
    v.valid = true;
    v.raw_latitude = signed_field(be32(item.data), 32);
    v.raw_longitude = signed_field(be32(item.data + 4), 32);
    // The step is 180 over a power of two, so a double holds this product exactly. Encoding a
    // decoded position that is in range, at the same scale, therefore gives back the same octets,
    // with nothing lost to truncation.
    v.latitude = v.raw_latitude * lsb;
    v.longitude = v.raw_longitude * lsb;
    return v;
}

// Both encoders call this before raw_of, because converting NaN or a huge double to an integer is
// undefined.
bool in_range(const qor_dataitem_wgs84_t &v)
{
    // Written so that NaN fails too.
    return v.latitude >= -90.0 && v.latitude <= 90.0 && v.longitude >= -180.0 && v.longitude <= 180.0;
}

void put_be(uint8_t *out, int64_t raw, int octets)
{
    // The most significant octet goes first. The unsigned cast keeps the two's complement bits of
    // a negative value, so -1 in three octets is FF FF FF, and 0x200000 is 20 00 00.
    for (int i = 0; i < octets; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(raw) >> (8 * (octets - 1 - i)));
}

qor_dataitem_t wgs84_encode_with(uint8_t *buf, size_t len, qor_dataitem_value_t value, double scale)
{
    const qor_dataitem_wgs84_t *v = encodable<qor_dataitem_wgs84_t>(buf, len, 8, value);
    // Only the degrees are encoded; raw_latitude and raw_longitude of the value are ignored. Both
    // checks come before the first write, so a refusal leaves no half-written position.
    if (!v || !in_range(*v))
        return refused(buf, len, 8, value.type);
    put_be(buf, raw_of(v->latitude, scale), 4);
    put_be(buf + 4, raw_of(v->longitude, scale), 4);
    return {buf, 8, value.type, true};
}

// This takes the decoded value and not the item, so the three layouts share one text. Their
// differences in size and scale end in the decoders.
void position_summary(char *buf, size_t len, const qor_dataitem_wgs84_t &v)
{
    clear(buf, len);
    if (v.valid)
        text_printf(buf, len, "WGS84:%s", wgs84_to_dms_str(v.latitude, v.longitude));
}

// As with the summary, v.valid carries the decoder's verdict on the item; the degrees are not used
// without it.
void position_detail(char *buf, size_t len, const qor_dataitem_wgs84_t &v)
{
    Appender a(buf, len);
    if (!v.valid)
        return;
    a.put(html_location, v.latitude, v.longitude);
    a.put(html_map_images, v.latitude, v.longitude);
}

} // namespace

qor_dataitem_wgs84_t wgs84_decode(qor_dataitem_t item)
{
    return wgs84_decode_with(item, scale_of_8_octet(item.type));
}

void wgs84_get_summary(char *buf, size_t len, qor_dataitem_t item) { position_summary(buf, len, wgs84_decode(item)); }

void wgs84_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    position_detail(buf, len, wgs84_decode(item));
}

qor_dataitem_t wgs84_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    // The type in the value picks the scale and is also copied to the returned item, so
    // wgs84_decode reads that item back at the scale it was written with.
    return wgs84_encode_with(buf, len, value, scale_of_8_octet(value.type));
}

qor_dataitem_wgs84_t wgs84_hires_decode(qor_dataitem_t item) { return wgs84_decode_with(item, kScale30); }

void wgs84_hires_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    position_summary(buf, len, wgs84_hires_decode(item));
}

void wgs84_hires_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    position_detail(buf, len, wgs84_hires_decode(item));
}

qor_dataitem_t wgs84_hires_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    // The item keeps the type of the value. If that is not 21131, it must be read with
    // wgs84_hires_decode, as wgs84_decode would return degrees 32 times too large.
    return wgs84_encode_with(buf, len, value, kScale30);
}

qor_dataitem_wgs84_t wgs84_short_decode(qor_dataitem_t item)
{
    qor_dataitem_wgs84_t v = {false, 0, 0, 0.0, 0.0};
    if (!has_size(item, 6))
        return v;
    v.valid = true;
    // Each coordinate takes three octets, so the longitude starts at offset 3. 20 00 00 is 2^21
    // steps, which is 45 degrees.
    v.raw_latitude = signed_field(be24(item.data), 24);
    v.raw_longitude = signed_field(be24(item.data + 3), 24);
    v.latitude = v.raw_latitude * (180.0 / kScale23);
    v.longitude = v.raw_longitude * (180.0 / kScale23);
    return v;
}

void wgs84_short_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    position_summary(buf, len, wgs84_short_decode(item));
}

void wgs84_short_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    position_detail(buf, len, wgs84_short_decode(item));
}

qor_dataitem_t wgs84_short_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_dataitem_wgs84_t *v = encodable<qor_dataitem_wgs84_t>(buf, len, 6, value);
    if (!v || !in_range(*v))
        return refused(buf, len, 6, value.type);
    // 180 degrees gives 2^23, written as 80 00 00: the same meridian as -180.
    put_be(buf, raw_of(v->latitude, kScale23), 3);
    put_be(buf + 3, raw_of(v->longitude, kScale23), 3);
    return {buf, 6, value.type, true};
}

// --- radar positions: polar, and Cartesian in NM ------------------------------------------------

qor_polarcoord_t polar_position_decode(qor_dataitem_t item, unsigned rho_per_nm)
{
    if (!has_size(item, 4))
        return {false, 0.0, 0.0};
    // Both fields are unsigned. The conversion to double keeps the fraction of a mile: at 256 per
    // NM, 05 40 is 1344 / 256 = 5.25 NM. A THETA of 40 00 is 90 degrees, and the largest stays
    // just below 360.
    return {true, be16(item.data) / double(rho_per_nm), be16(item.data + 2) * 360.0 / 65536.0};
}

void polar_position_get_summary(char *buf, size_t len, qor_dataitem_t item, unsigned rho_per_nm)
{
    clear(buf, len);
    const qor_polarcoord_t v = polar_position_decode(item, rho_per_nm);
    if (v.valid)
        text_printf(buf, len, "RHO:%.1f THETA:%.1f", v.rho, v.theta);
}

void polar_position_get_detail_html(char *buf, size_t len, qor_dataitem_t item, unsigned rho_per_nm)
{
    const qor_polarcoord_t v = polar_position_decode(item, rho_per_nm);
    // usable comes first so that it always gets the buffer. With the tests swapped, an item of the
    // wrong size would return before anything had touched the text.
    if (!usable(buf, len, item) || !v.valid)
        return;
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "RHO LSB:NM", cell("%.2f", v.rho).s, kEnd);
    a.put(html_table_row, false, "Octet[2-3]", "THETA LSB:DEG", cell("%.2f", v.theta).s, kEnd);
    a.put(html_table_end);
}

void cartesian_nm_get_summary(char *buf, size_t len, qor_dataitem_t item, unsigned per_nm)
{
    clear(buf, len);
    // A nautical mile is 1852 m. At 128 per NM a raw -32 is -0.25 NM, shown as -463.0.
    if (has_size(item, 4))
        text_printf(buf, len, "X:%.1f Y:%.1f LSB:M", signed_field(be16(item.data), 16) / double(per_nm) * 1852.0,
                    signed_field(be16(item.data + 2), 16) / double(per_nm) * 1852.0);
}

void cartesian_nm_get_detail_html(char *buf, size_t len, qor_dataitem_t item, unsigned per_nm)
{
    if (!usable(buf, len, item) || !has_size(item, 4))
        return;
    Appender a(buf, len);
    // Dividing by a double keeps the fraction and the sign. A signed x divided by the unsigned
    // per_nm itself would be converted to unsigned, and negative positions would come out as large
    // positive ones.
    const double nm = per_nm;
    const int32_t x = signed_field(be16(item.data), 16);
    const int32_t y = signed_field(be16(item.data + 2), 16);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Octet[1-2]", cell("X LSB:1/%uNM", per_nm).s, cell("%d", x).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "X LSB:NM", cell("%.2f", x / nm).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "X LSB:M", cell("%.2f", x / nm * 1852.0).s, kEnd);
    a.put(html_table_row, false, "Octet[2-3]", cell("Y LSB:1/%uNM", per_nm).s, cell("%d", y).s, kEnd);
    a.put(html_table_row, false, "Octet[2-3]", "Y LSB:NM", cell("%.2f", y / nm).s, kEnd);
    a.put(html_table_row, false, "Octet[2-3]", "Y LSB:M", cell("%.2f", y / nm * 1852.0).s, kEnd);
    a.put(html_table_end);
}

// --- Cartesian position and velocity, polar velocity, vertical rate -----------------------------

void cartesian_position_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Here one step is half a metre and the fields have 24 bits, so FF FF FE reads -1.0 m.
    if (has_size(item, 6))
        text_printf(buf, len, "X:%.1f Y:%.1f LSB:M", signed_field(be24(item.data), 24) * 0.5,
                    signed_field(be24(item.data + 3), 24) * 0.5);
}

void cartesian_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // One step is a quarter of a metre per second, signed: FF FC reads -1.00.
    if (has_size(item, 4))
        text_printf(buf, len, "VX:%.2f VY:%.2f LSB:M/S", signed_field(be16(item.data), 16) * 0.25,
                    signed_field(be16(item.data + 2), 16) * 0.25);
}

void polar_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The speed step is 1/16384 NM per second, and 3600 / 16384 = 0.2197265625 turns it into
    // knots. Both fields are unsigned, so neither speed nor heading is ever negative.
    if (has_size(item, 4))
        text_printf(buf, len, "SPD:%.2f HDG:%.2f", be16(item.data) * 0.2197265625,
                    be16(item.data + 2) * 360.0 / 65536.0);
}

void polar_velocity_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    if (!has_size(item, 4))
        return;
    // The speed rows differ only in their factor: 1852 / 16384 for m/s, 3600 / 16384 for knots and
    // 1852 * 3.6 / 16384 for km/h. A raw 2048 gives 0.125000 NM/s, 231.50 m/s, 450.00 knots and
    // 833.40 km/h.
    uint32_t speed = be16(item.data), heading = be16(item.data + 2);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Octet", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "GROUND_SPEED LSB:NM/S", cell_cut(19, "%.6f", speed / 16384.0).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "GROUND_SPEED LSB:M/S", cell_cut(19, "%.2f", speed * 0.113037109375).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "GROUND_SPEED LSB:KNOT", cell_cut(19, "%.2f", speed * 0.2197265625).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "GROUND_SPEED LSB:KM/H", cell_cut(19, "%.2f", speed * 0.40693359375).s, kEnd);
    a.put(html_table_row, false, "Octet[3-4]", "HEADING LSB:DEG", cell_cut(19, "%.2f", heading * 360.0 / 65536.0).s, kEnd);
    a.put(html_table_end);
}

void vertical_rate_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Negative values are descents: FF C0 is -64 steps, shown as -400.00.
    if (has_size(item, 2))
        text_printf(buf, len, "VR:%.2fFT/M", signed_field(be16(item.data), 16) * 6.25);
}

void vertical_rate_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    static const char *const names[3] = {"VERTICAL_RATE LSB=6.25FT/M", "VERTICAL_RATE LSB=FT/M",
                                         "VERTICAL_RATE LSB=METER/M"};
    // The rate has the same size, sign and step as the height, so only the row names differ.
    detail_at_6_25ft(buf, len, item, names);
}

// --- octets as binary ---------------------------------------------------------------------------

void binary_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // There is no fixed size to check here, so the pointer and the size are tested directly.
    if (!item.valid || !item.data || item.size == 0)
        return;
    Appender a(buf, len);
    a.printf("BIN:");
    // The loop stops when the buffer is nearly full, so a long item gives a shortened text. The
    // format puts a blank before each octet except the first.
    for (size_t i = 0; i < item.size && a.room() > 1; ++i)
        a.printf(i ? " %s" : "%s", octet_to_bin_str(item.data[i]));
}
