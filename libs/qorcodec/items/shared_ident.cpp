// Shared codecs: data source identifier, message type, time of day, track
// number, target address, aircraft and target identification, sector number,
// reserved expansion and special purpose fields.
#include "shared_items.h"

#include <cmath>
#include <cstring>

#include "callbacks.h"
#include "item_util.h"
#include "text.h"

namespace {

// 2^24 units of 1/128 s: the first time of day three octets cannot hold.
constexpr uint32_t kTimeOfDayLimit = 1u << 24;

// Copies at most width characters of text and escapes them for HTML.
struct Escaped {
    // Room for 100 characters that each grow to a six-character HTML entity, plus the terminator.
    // The 100 matches the longest cut the constructor makes, so raising one means raising the
    // other.
    char text[6 * 100 + 1];
    // The escaped text lives inside the object, so the object must stay in scope until the row
    // that uses it has been appended. A null source gives an empty text, which lets callers pass
    // optional strings straight through.
    Escaped(const char *source, size_t width)
    {
        char cut[101];
        // The size passed counts the terminator: width 29 asks for 30 bytes, and a width of 100 or
        // more is held to the 101 bytes of cut. Cutting comes before escaping so that the limit
        // counts visible characters and can't split an entity in half.
        text_copy(cut, width + 1 < sizeof cut ? width + 1 : sizeof cut, source ? source : "");
        html_escape(text, sizeof text, cut);
    }
};

// Packs 8 characters of 6 bits into 48 bits, exactly 6 octets, so out must have room for 6. Text
// shorter than 8 characters is filled up with spaces, and characters past the eighth are ignored.
void pack_icao6(uint8_t *out, const char *text, size_t text_len)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) {
        char c = i < text_len ? text[i] : ' ';
        // Each step moves the earlier characters up by 6 bits, which leaves the first one in the
        // top bits. The mask keeps a code from spilling into its neighbour.
        bits = (bits << 6) | (ascii_to_icao6(c) & 0x3F);
    }
    // Most significant octet first: i = 0 takes bits 40 to 47 and i = 5 the lowest eight.
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * (5 - i)));
}

} // namespace

// --- data source identifier ------------------------------------------------

qor_sacsic_t qor_dataitem_data_source_identifier_decode(qor_dataitem_t item)
{
    qor_sacsic_t v = {false, 0, 0};
    if (!has_size(item, 2))
        return v;
    v.valid = true;
    v.sac = item.data[0];
    v.sic = item.data[1];
    return v;
}

// The buffer is cleared before decoding, so an item that doesn't decode leaves no earlier text
// behind. The other summary functions here follow the same order.
void sacsic_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_sacsic_t v = qor_dataitem_data_source_identifier_decode(item);
    if (v.valid)
        text_printf(buf, len, "SAC:%03u SIC:%03u", v.sac, v.sic);
}

// Builds one table for the SAC and one for the SIC. The names come from callbacks the application
// may or may not have set; with no callback or no valid entry, a table still shows the code with
// unknown placeholders.
void sacsic_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_sacsic_t v = qor_dataitem_data_source_identifier_decode(item);
    if (!v.valid)
        return;

    // Both buffers are filled again with the SIC for the second table, so every SAC row has to be
    // appended before that happens.
    char hex[8], dec[8];
    text_printf(hex, sizeof hex, "0x%.2X", v.sac);
    text_printf(dec, sizeof dec, "%03u", v.sac);
    a.put(html_heading, "%s", "System Area Code (SAC)");
    a.put(html_table_begin);
    a.put(html_table_row, true, "Octet", "Name", "Hex", "Dec", "Region", "Country", kEnd);
    bool any = false;
    if (qor_callback_sac_get_info_t cb = callback_sac_get_info()) {
        qor_sac_info_list_t list = cb(v.sac);
        size_t count = list.count < 6 ? list.count : 6; // never past the list
        for (size_t i = 0; i < count; ++i) {
            const qor_sac_info_t &e = list.entries[i];
            // Skipped entries don't set any, so a list holding nothing but invalid entries ends in
            // the same placeholder row as an empty one.
            if (!e.valid)
                continue;
            any = true;
            char country[128];
            text_printf(country, sizeof country, "%s [%s]", e.country_name ? e.country_name : "",
                        e.iso3 ? e.iso3 : "");
            // The name and its bracketed code are cut as one text. A 45-letter name with " [ABC]"
            // makes 51 characters, so the cut to 49 drops the last letter of the code and the
            // bracket.
            Escaped region_cell(e.region_name, 29), country_cell(country, 49);
            a.put(html_table_row, false, "Octet[1]", "SAC", static_cast<const char *>(hex),
                  static_cast<const char *>(dec), static_cast<const char *>(region_cell.text),
                  static_cast<const char *>(country_cell.text), kEnd);
        }
    }
    if (!any)
        a.put(html_table_row, false, "Octet[1]", "SAC", static_cast<const char *>(hex),
              static_cast<const char *>(dec), "Unknown Region", "Unknown Country", kEnd);
    a.put(html_table_end);

    text_printf(hex, sizeof hex, "0x%.2X", v.sic);
    text_printf(dec, sizeof dec, "%03u", v.sic);
    a.put(html_heading, "%s", "System Identification Code (SIC)");
    a.put(html_table_begin);
    a.put(html_table_row, true, "Octet", "Name", "Hex", "Dec", "Country", "System", "Type",
          "Manufacturer", "Model", "Description", kEnd);
    any = false;
    if (qor_callback_sacsic_get_sensor_t cb = callback_sacsic_get_sensor()) {
        // The lookup needs both codes because a SIC is assigned within its SAC; the same SIC under
        // another SAC is a different system.
        qor_sensor_info_list_t list = cb(v.sac, v.sic);
        size_t count = list.count < 10 ? list.count : 10;
        for (size_t i = 0; i < count; ++i) {
            const qor_sensor_info_t &e = list.entries[i];
            if (!e.valid)
                continue;
            any = true;
            char country[128];
            text_printf(country, sizeof country, "%s [%s]", e.country_name ? e.country_name : "",
                        e.iso3 ? e.iso3 : "");
            Escaped c_country(country, 49), c_name(e.name, 49), c_type(e.type, 9),
                c_manufacturer(e.manufacturer, 49), c_model(e.model, 29), c_description(e.description, 99);
            a.put(html_table_row, false, "Octet[2]", "SIC", static_cast<const char *>(hex),
                  static_cast<const char *>(dec), static_cast<const char *>(c_country.text),
                  static_cast<const char *>(c_name.text), static_cast<const char *>(c_type.text),
                  static_cast<const char *>(c_manufacturer.text), static_cast<const char *>(c_model.text),
                  static_cast<const char *>(c_description.text), kEnd);
        }
    }
    if (!any)
        a.put(html_table_row, false, "Octet[2]", "SIC", static_cast<const char *>(hex),
              static_cast<const char *>(dec), "Unknown", "Unknown", "Unknown", "Unknown", "Unknown",
              "Unknown System", kEnd);
    a.put(html_table_end);
}

qor_dataitem_t sacsic_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_sacsic_t *v = encodable<qor_sacsic_t>(buf, len, 2, value);
    // The range test has to precede the narrowing casts: a sac of 256 would otherwise be written
    // as 0 and name another area.
    if (!v || v->sac > 255 || v->sic > 255)
        return refused(buf, len, 2, value.type);
    buf[0] = static_cast<uint8_t>(v->sac);
    buf[1] = static_cast<uint8_t>(v->sic);
    // The returned item points into buf and holds no copy, so buf must stay alive and unchanged
    // while the item is in use. This goes for every encoder below.
    return {buf, 2, value.type, true};
}

// --- message type and service identification --------------------------------

qor_dataitem_message_type_t qor_dataitem_message_type_decode(qor_dataitem_t item)
{
    qor_dataitem_message_type_t v = {false, 0};
    if (has_size(item, 1)) {
        v.valid = true;
        v.value = item.data[0];
    }
    return v;
}

qor_dataitem_message_type_t qor_dataitem_service_id_decode(qor_dataitem_t item)
{
    // Both items are one plain octet, so the message type decoder serves unchanged.
    return qor_dataitem_message_type_decode(item);
}

void service_id_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_message_type_t v = qor_dataitem_service_id_decode(item);
    if (v.valid)
        text_printf(buf, len, "SVC_ID:%03u", v.value);
}

// --- time of day ---------------------------------------------------------------

qor_dataitem_time_of_day_t qor_dataitem_time_of_day_decode(qor_dataitem_t item)
{
    qor_dataitem_time_of_day_t v = {false, 0, 0, 0, 0, 0};
    if (!has_size(item, 3))
        return v;
    // Example: raw 5797952 is 45296 s and 64 units left over, which comes out as 12:34:56.500.
    uint32_t raw = be24(item.data);
    uint32_t s = raw / 128;
    v.valid = true;
    v.raw = raw;
    // The hour isn't wrapped at 24. The largest raw value, 16777215, decodes to 36:24:31.992, so
    // callers can't assume an hour below 24.
    v.hour = s / 3600;
    v.minute = (s % 3600) / 60;
    v.second = s % 60;
    // Multiplying before dividing keeps the fraction in integer arithmetic. The result is cut, not
    // rounded: 1 unit (7.8125 ms) gives 7 and 127 units give 992.
    v.millisecond = (raw % 128) * 1000 / 128;
    return v;
}

void time_of_day_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_time_of_day_t v = qor_dataitem_time_of_day_decode(item);
    if (v.valid)
        text_printf(buf, len, "TOD:%02u:%02u:%02u.%03u", v.hour, v.minute, v.second, v.millisecond);
}

void time_of_day_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_time_of_day_t v = qor_dataitem_time_of_day_decode(item);
    if (!v.valid)
        return;
    char raw[16], s[16], h[16], m[16], sec[16], ms[16];
    text_printf(raw, sizeof raw, "%u", v.raw);
    text_printf(s, sizeof s, "%u", v.raw / 128);
    text_printf(h, sizeof h, "%2u", v.hour);
    text_printf(m, sizeof m, "%2u", v.minute);
    text_printf(sec, sizeof sec, "%2u", v.second);
    text_printf(ms, sizeof ms, "%3u", v.millisecond);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Name", "Value", kEnd);
    a.put(html_table_row, false, "TIME LSB=1/128S", static_cast<const char *>(raw), kEnd);
    a.put(html_table_row, false, "TIME LSB=1S", static_cast<const char *>(s), kEnd);
    a.put(html_table_row, false, "HOUR", static_cast<const char *>(h), kEnd);
    a.put(html_table_row, false, "MINUTE", static_cast<const char *>(m), kEnd);
    a.put(html_table_row, false, "SECOND", static_cast<const char *>(sec), kEnd);
    a.put(html_table_row, false, "MILLISECOND", static_cast<const char *>(ms), kEnd);
    a.put(html_table_end);
}

qor_dataitem_t time_of_day_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_dataitem_time_of_day_t *v = encodable<qor_dataitem_time_of_day_t>(buf, len, 3, value);
    if (!v)
        return refused(buf, len, 3, value.type);
    // A nonzero raw wins and the clock fields are then ignored. They count only when raw is 0 and
    // at least one of them is set; all zero encodes midnight.
    double raw = v->raw;
    if (v->raw == 0 && (v->hour || v->minute || v->second || v->millisecond)) {
        // Doubles keep large fields from wrapping before the limit is tested: an hour of 1194 in
        // milliseconds is already more than 32 bits hold.
        double ms = double(v->hour) * 3600000.0 + double(v->minute) * 60000.0 +
                    double(v->second) * 1000.0 + double(v->millisecond);
        // Partial units are dropped: 500 ms gives 64 units, but 7 ms gives 0.896 and so 0. Since 1
        // unit decodes to 7 ms, a round trip through the fields can lose a unit, while one through
        // raw is exact.
        raw = std::trunc(ms * 128.0 / 1000.0);
    }
    // Three octets hold less than 2^24 units (about 36.4 h); a larger time
    // would wrap to a wrong one.
    if (raw >= kTimeOfDayLimit)
        return refused(buf, len, 3, value.type);
    // The conversion is in range only because the limit was tested first.
    uint32_t r = static_cast<uint32_t>(raw);
    buf[0] = static_cast<uint8_t>(r >> 16);
    buf[1] = static_cast<uint8_t>(r >> 8);
    buf[2] = static_cast<uint8_t>(r);
    return {buf, 3, value.type, true};
}

// --- track number ----------------------------------------------------------------

qor_tracknum_t track_number_decode(qor_dataitem_t item)
{
    qor_tracknum_t v = {false, 0};
    if (!has_size(item, 2))
        return v;
    // Octets 0x12 0x34 give 4660 for the two full-width types and 564 (0x234) for the others,
    // where the top four bits are dropped without making the item invalid.
    uint32_t n = be16(item.data);
    // I001/161 and I062/040 use all 16 bits; the others 12.
    if (item.type != 1161 && item.type != 62040)
        n &= 0x0FFF;
    v.valid = true;
    v.number = n;
    return v;
}

// Four digits is a minimum width; a 16-bit track number can print five.
void track_number_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_tracknum_t v = track_number_decode(item);
    if (v.valid)
        text_printf(buf, len, "TRACK_NUM:%04u", v.number);
}

// --- target address ----------------------------------------------------------------

qor_icaoaddr_t target_address_decode(qor_dataitem_t item)
{
    // Address 0 decodes as valid here although the encoder refuses it, so a decoded item can't
    // always be encoded again.
    qor_icaoaddr_t v = {false, 0};
    if (!has_size(item, 3))
        return v;
    v.valid = true;
    v.address = be24(item.data);
    return v;
}

void target_address_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_icaoaddr_t v = target_address_decode(item);
    if (v.valid)
        text_printf(buf, len, "ADDR:%.6X", v.address);
}

// The text depends wholly on the country callback: without one nothing is appended, even for a
// valid address.
void target_address_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_icaoaddr_t v = target_address_decode(item);
    qor_callback_icao_addr_get_country_t cb = callback_icao_addr_get_country();
    if (!v.valid || !cb)
        return;
    _qor_country_t country = cb(v.address);
    if (!country.valid) {
        a.put(html_paragraph, "This ICAO 24-bit address %.6X is allocated to unknown country/region.",
              v.address);
        return;
    }
    // Building the HTML has this side effect: the flag callback is told the country code,
    // unescaped, and only once a valid country is known. A null code is passed as an empty string.
    if (qor_callback_get_national_flag_t flag = callback_get_national_flag())
        flag(country.iso2 ? country.iso2 : "");
    Escaped name(country.full_name, 100), iso2(country.iso2, 100);
    a.put(html_paragraph, "This ICAO 24-bit address %.6X is allocated to %s (%s).", v.address,
          static_cast<const char *>(name.text), static_cast<const char *>(iso2.text));
}

qor_dataitem_t target_address_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_icaoaddr_t *v = encodable<qor_icaoaddr_t>(buf, len, 3, value);
    // 0 is no address; above 24 bits the octets would name another aircraft.
    if (!v || v->address == 0 || v->address > 0xFFFFFF)
        return refused(buf, len, 3, value.type);
    buf[0] = static_cast<uint8_t>(v->address >> 16);
    buf[1] = static_cast<uint8_t>(v->address >> 8);
    buf[2] = static_cast<uint8_t>(v->address);
    return {buf, 3, value.type, true};
}

// --- aircraft identification ---------------------------------------------------------

qor_callsign_t decode_icao6_callsign(const uint8_t *six_octets)
{
    // The text starts zero filled, so a loop that stops early leaves it terminated.
    qor_callsign_t v = {false, {0}};
    if (!six_octets)
        return v;
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits = (bits << 8) | six_octets[i];
    for (int i = 0; i < 8; ++i) {
        // The shift runs from 42 for the first character down to 0 for the eighth, mirroring the
        // order in which pack_icao6 stacks them.
        char c = icao6_to_ascii(static_cast<uint8_t>((bits >> (42 - 6 * i)) & 0x3F));
        if (c == '\0')
            break; // a code without a character ends the text
        v.text[i] = c;
    }
    // Valid says only that six octets were given. If the first code has no character, the result
    // is valid with an empty text.
    v.valid = true;
    return v;
}

void aircraft_id_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The callsign decoder takes a bare pointer and can't check its length, so the size is tested
    // here first.
    if (!has_size(item, 6))
        return;
    qor_callsign_t v = decode_icao6_callsign(item.data);
    text_printf(buf, len, "ACID:%s", v.text);
}

void aircraft_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    if (!has_size(item, 6))
        return;
    static const char *const labels[8] = {"Bit[0-5]",   "Bit[6-11]",  "Bit[12-17]", "Bit[18-23]",
                                          "Bit[24-29]", "Bit[30-25]", "Bit[36-41]", "Bit[42-47]"};
    qor_callsign_t v = decode_icao6_callsign(item.data);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    character_rows(a, v.text, labels);
    a.put(html_table_end);
}

qor_dataitem_t aircraft_id_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    const qor_callsign_t *v = encodable<qor_callsign_t>(buf, len, 6, value);
    if (!v)
        return refused(buf, len, 6, value.type);
    // At most 8 characters are read, so an unterminated text is safe.
    pack_icao6(buf, v->text, strnlen(v->text, 8));
    return {buf, 6, value.type, true};
}

// --- target identification -------------------------------------------------------------

qor_dataitem_target_id_t target_id_decode(qor_dataitem_t item)
{
    // An item that can't be decoded answers STI 3, which the label functions show as undefined,
    // rather than 0, which is a real type.
    qor_dataitem_target_id_t v = {false, 3, {0}};
    if (!has_size(item, 7))
        return v;
    // The first octet carries the STI in its top two bits, so 0x40 is STI 1; the six character
    // octets follow it.
    qor_callsign_t cs = decode_icao6_callsign(item.data + 1);
    v.valid = true;
    v.sti = item.data[0] >> 6;
    // The length is that of the destination, so the text of qor_callsign_t must not become the
    // shorter of the two.
    memcpy(v.text, cs.text, sizeof v.text);
    return v;
}

namespace {
// STI 1 and 2 mean "registration/callsign downlinked" in CAT020 but
// "callsign/registration not downlinked" in CAT062: the text names what the
// characters are, so the two categories label them the other way round.
uint32_t sti_label(uint32_t type, uint32_t sti)
{
    // 3 - sti swaps 1 and 2: STI 1 of I062/245 is labelled as a callsign, STI 2 as a registration.
    // Values 0 and 3 mean the same in both categories and pass through.
    if (type == 62245 && (sti == 1 || sti == 2))
        return 3 - sti;
    return sti;
}
} // namespace

void target_id_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_target_id_t v = target_id_decode(item);
    if (!v.valid)
        return;
    switch (sti_label(item.type, v.sti)) {
    case 0: text_printf(buf, len, "TARGET_ID:%s", v.text); break;
    case 1: text_printf(buf, len, "REGISTRATION:%s", v.text); break;
    case 2: text_printf(buf, len, "CALLSIGN:%s", v.text); break;
    default: text_copy(buf, len, "TARGET_ID:UNDIFINED"); break;
    }
}

void target_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_target_id_t v = target_id_decode(item);
    if (!v.valid)
        return;
    static const char *const sti_texts[4] = {"CALLSIGN_OR_REGISTRATION", "REGISTRATION", "CALLSIGN",
                                             "UNDIFINED"};
    static const char *const labels[8] = {"Bit[8-13]",  "Bit[14-19]", "Bit[20-25]", "Bit[26-31]",
                                          "Bit[32-37]", "Bit[38-43]", "Bit[44-49]", "Bit[50-55]"};
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-1]", "TARGET_ID_TYPE", sti_texts[sti_label(item.type, v.sti) & 3], kEnd);
    a.put(html_table_row, false, "Bit[2-7]", "SPARE", "0", kEnd);
    character_rows(a, v.text, labels);
    a.put(html_table_end);
}

// --- sector number ---------------------------------------------------------------------

qor_dataitem_sector_number_t qor_dataitem_sector_number_decode(qor_dataitem_t item)
{
    qor_dataitem_sector_number_t v = {false, 0, 0.0};
    if (!has_size(item, 1))
        return v;
    v.valid = true;
    v.raw = item.data[0];
    // 256 steps cover the circle: raw 64 is 90 degrees and raw 255 is 358.59375, so the azimuth
    // stays below 360.
    v.azimuth = v.raw * 360.0 / 256.0;
    return v;
}

void sector_number_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    qor_dataitem_sector_number_t v = qor_dataitem_sector_number_decode(item);
    // Rounds to the nearest degree; the highest raw value gives 359, so 360 isn't printed.
    if (v.valid)
        text_printf(buf, len, "SECTOR:%03ldDEG", std::lround(v.azimuth));
}

void sector_number_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    Appender a(buf, len);
    qor_dataitem_sector_number_t v = qor_dataitem_sector_number_decode(item);
    if (!v.valid)
        return;
    char raw[16], deg[24], s32[16], s16[16];
    text_printf(raw, sizeof raw, "%u", v.raw);
    text_printf(deg, sizeof deg, "%.4f", v.azimuth);
    // A sector is 11.25 degrees wide when the circle has 32 and 22.5 when it has 16. The cast
    // drops the fraction, so numbering starts at 0: raw 255 falls in sectors 31 and 15.
    text_printf(s32, sizeof s32, "%.2d", static_cast<int>(v.azimuth / 11.25));
    text_printf(s16, sizeof s16, "%.2d", static_cast<int>(v.azimuth / 22.5));
    a.put(html_table_begin);
    a.put(html_table_row, true, "Name", "Value", kEnd);
    a.put(html_table_row, false, "ANTENNA AZIMUTH LSB~=1.41DEG", static_cast<const char *>(raw), kEnd);
    a.put(html_table_row, false, "ANTENNA AZIMUTH LSB=1DEG", static_cast<const char *>(deg), kEnd);
    a.put(html_table_row, false, "SECTOR NUMBER LSB=1/32", static_cast<const char *>(s32), kEnd);
    a.put(html_table_row, false, "SECTOR NUMBER LSB=1/16", static_cast<const char *>(s16), kEnd);
    a.put(html_table_end);
}

// --- reserved expansion and special purpose fields -----------------------------------------

size_t explicit_length_get_size(const uint8_t *data, size_t len)
{
    // The first octet gives the length of the whole field, itself included. A result of 0 covers
    // missing data, a length octet of 0 and a length beyond len, so a caller must not step on by
    // it. A first octet of 5 gives 5 when 5 octets remain and 0 when 4 do.
    if (!data || len == 0)
        return 0;
    size_t size = data[0];
    return size > len ? 0 : size;
}

// The summary names the field without reading its content. The type is compared as well, so an
// item of another type leaves only the cleared buffer.
void reserved_expansion_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (item.valid && item.size > 0 && item.type == 62998)
        text_copy(buf, len, "RESERVED_EXPANSION");
}

void special_purpose_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Same scheme as the reserved expansion summary, but for type 48999 alone.
    if (item.valid && item.size > 0 && item.type == 48999)
        text_copy(buf, len, "SPECIAL_PURPOSE");
}
