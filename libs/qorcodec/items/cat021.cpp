// Category 021: ADS-B target reports, editions 0.23, 0.26 and 2.1.
//
// The item table serves every edition; the profiles decide which item type
// stands at which FRN. The older forms 21902 to 21910 and the compound
// subfields are in cat021_compound.cpp.
#include "cat021.h"

#include <cmath>
#include <cstdio>

#include "category.h"
#include "item_util.h"
#include "log.h"
#include "modes.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Ground speed: 2^-14 NM/s per LSB, in knots (3600 / 16384).
constexpr double kSpeedLsbKnots = 3600.0 / (1 << 14);
// Track angle: 360 / 2^16 degrees per LSB.
constexpr double kAngleLsbDeg = 360.0 / 65536.0;
// Largest ground speed edition 2.1 holds in its 15-bit field.
constexpr int32_t kSpeedRawMax = 0x7FFF;

// Reads two octets, high octet first, as a two's complement number: FF FF gives -1 and 80 00 gives
// -32768. There is no length check here, so callers confirm a two-octet item first.
int32_t s16(const uint8_t *d) { return signed_field(be16(d), 16); }

void header_row(Appender &a, const char *c1, const char *c2, const char *c3)
{
    // The flag true makes this the heading row; row() below passes false for data rows. kEnd
    // closes the variable-length list of cells, so a new column goes before it.
    a.put(html_table_row, true, c1, c2, c3, kEnd);
}

void row(Appender &a, const char *c1, const char *c2, const char *c3)
{
    a.put(html_table_row, false, c1, c2, c3, kEnd);
}

void row_int(Appender &a, const char *bits, const char *name, long value)
{
    // A 64-bit long takes at most 20 characters with its sign, plus the terminator, so 24 bytes
    // hold any value.
    char cell[24];
    text_printf(cell, sizeof cell, "%ld", value);
    row(a, bits, name, cell);
}

void row_real(Appender &a, const char *bits, const char *name, double value)
{
    // Callers pass 16-bit readings times small factors, so two decimals fit with plenty of room. A
    // much larger source value would need this size checked again.
    char cell[40];
    text_printf(cell, sizeof cell, "%.2f", value);
    row(a, bits, name, cell);
}

// A value's raw row and its rows in two units, all over the same bits.
void scaled_rows(Appender &a, const char *bits, const char *const names[3], long raw, double f1, double f2)
{
    // Both conversions start from the raw integer, so the rounding of one row does not carry into
    // the next. With raw 1400 and the factors 0.25 and 7.62 the rows read 1400, 350.00 and
    // 10668.00.
    row_int(a, bits, names[0], raw);
    row_real(a, bits, names[1], raw * f1);
    row_real(a, bits, names[2], raw * f2);
}

// The detail view of a 16-bit two's complement item: raw and in two units.
void signed16_detail(char *buf, size_t len, const qor_dataitem_t &item, uint32_t type, const char *const names[3],
                     double f1, double f2)
{
    // Clearing comes before the checks, so that a refused item leaves an empty text and not
    // whatever the caller's buffer held before. The summary and detail functions below follow the
    // same order.
    clear(buf, len);
    // The type and the size of two octets must both match before s16 reads the data.
    if (!buf || !is_item(item, type, 2))
        return;
    Appender a(buf, len);
    a.put(html_table_begin);
    header_row(a, "Bit", "Item", "Value");
    scaled_rows(a, "Bit[0-15]", names, s16(item.data), f1, f2);
    a.put(html_table_end);
}

// --- names -----------------------------------------------------------------

const char *const kUnknownName = "Unknown CAT021 Dataitem";

// Emitter category texts of the summary and detail.
struct Emitter {
    uint32_t ecat;
    const char *summary;
    // Kept as plain text; the detail view escapes it before placing it in a table cell.
    const char *description;
};
// Codes without an entry here are still shown: the summary prints the number, so 5 gives
// UNKNOWN_EMITTER:05, and the detail view uses a general text beside the number.
const Emitter kEmitters[] = {
    {1, "EMITTER:LIGHT_AIRCRAFT", "Light aircraft <= 7000 kg"},
    {2, "EMITTER:RESERVED", "Reserved"},
    {16, "EMITTER:PARACHUTIST", "Parachutist / Skydriver"},
    {21, "EMITTER:SURF_SVC_VEHICLE", "Surface service vehicle"},
};

// Searches by code and not by index, since the codes in the table have gaps. The result is null
// for a code without an entry, and both callers test for that.
const Emitter *find_emitter(uint32_t ecat)
{
    for (const Emitter &e : kEmitters)
        if (e.ecat == ecat)
            return &e;
    return nullptr;
}

// The range-exceeded bit of the edition 2.1 speeds and rates.
bool range_exceeded(const uint8_t *d) { return (d[0] & 0x80) != 0; }

} // namespace

// --- the item table ----------------------------------------------------------

namespace {

// Name null: "Unknown CAT021 Dataitem", with a warning (cat021_get_item_name).
const ItemDef kItems[] = {
    {21008, nullptr, fixed<1>, nullptr, nullptr, nullptr},
    {21010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {21015, "Service Identification", fixed<1>, service_id_get_summary, nullptr, nullptr},
    {21016, "Service Management", fixed<1>, nullptr, nullptr, nullptr},
    {21020, "Emitter Category", fixed<1>, cat021_020_get_summary, cat021_020_get_detail_html, nullptr},
    {21030, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {21032, "Time of Day Accuracy", fixed<1>, cat021_032_get_summary, cat021_032_get_detail_html, nullptr},
    {21040, "Target Report Descriptor", fx<3>, nullptr, nullptr, nullptr},
    {21070, "Mode-3/A Code in Octal Representation", fixed<2>, mode3a_get_summary, mode3a_get_detail_html,
     mode3a_encode},
    // Edition 2.1 times of applicability: times of day like I021/073.
    {21071, "Time of Applicability for Position", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html,
     nullptr},
    {21072, "Time of Applicability for Velocity", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html,
     nullptr},
    {21073, "Time of Message Reception for Position", fixed<3>, time_of_day_get_summary,
     time_of_day_get_detail_html, nullptr},
    {21074, "Time of Message Reception of Position-High Precision", fixed<4>, nullptr, nullptr, nullptr},
    {21075, "Time of Message Reception for Velocity", fixed<3>, time_of_day_get_summary,
     time_of_day_get_detail_html, nullptr},
    {21076, "Time of Message Reception of Velocity-High Precision", fixed<4>, nullptr, nullptr, nullptr},
    {21077, "Time of ASTERIX Report Transmission", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html,
     nullptr},
    {21080, "Target Address", fixed<3>, target_address_get_summary, target_address_get_detail_html,
     target_address_encode},
    {21090, "Quality Indicators", fx<4>, nullptr, nullptr, nullptr},
    {21095, "Velocity Accuracy", fixed<1>, cat021_095_get_summary, nullptr, nullptr},
    {21110, nullptr, cat021_110_get_size, compound_get_summary, compound_get_detail_html, nullptr},
    {21130, "Position in WGS84 Coordinates", fixed<6>, wgs84_short_get_summary, wgs84_short_get_detail_html,
     wgs84_short_encode},
    {21131, "High-Resolution Position in WGS-84 Coordinates", fixed<8>, wgs84_hires_get_summary,
     wgs84_hires_get_detail_html, wgs84_hires_encode},
    {21132, "Message Amplitude", fixed<1>, cat021_132_get_summary, nullptr, nullptr},
    {21140, "Geometric Altitude", fixed<2>, cat021_140_get_summary, cat021_140_get_detail_html, nullptr},
    {21145, "Flight Level", fixed<2>, cat021_145_get_summary, cat021_145_get_detail_html, cat021_145_encode},
    {21146, "Intermediate State Selected Altitude", fixed<2>, cat021_146_get_summary, cat021_146_get_detail_html,
     nullptr},
    {21148, nullptr, fixed<2>, nullptr, nullptr, nullptr},
    {21150, nullptr, fixed<2>, nullptr, nullptr, nullptr},
    {21151, "True Air Speed", fixed<2>, cat021_151_get_summary, cat021_151_get_detail_html, nullptr},
    {21152, "Magnetic Heading", fixed<2>, nullptr, nullptr, nullptr},
    {21155, "Barometric Vertical Rate", fixed<2>, cat021_155_get_summary, cat021_155_get_detail_html, nullptr},
    {21157, "Geometric Vertical Rate", fixed<2>, cat021_155_get_summary, cat021_155_get_detail_html, nullptr},
    {21160, "Ground Vector", fixed<4>, cat021_160_get_summary, cat021_160_get_detail_html, cat021_160_encode},
    {21161, "Track Number", fixed<2>, track_number_get_summary, nullptr, nullptr},
    // Edition 2.1 track angle rate; the older rate of turn is 21907.
    {21165, nullptr, fixed<2>, nullptr, nullptr, nullptr},
    {21170, "Target Identification", fixed<6>, aircraft_id_get_summary, aircraft_id_get_detail_html,
     aircraft_id_encode},
    {21200, "Target Status", fixed<1>, cat021_200_get_summary, nullptr, nullptr},
    {21210, "MOPS Version", fixed<1>, nullptr, nullptr, nullptr},
    {21220, nullptr, cat021_220_get_size, compound_get_summary, compound_get_detail_html, nullptr},
    {21230, "Roll Angle", fixed<2>, cat021_230_get_summary, nullptr, nullptr},
    {21250, "Mode S MB Data", rep<8>, modes_mb_data_get_summary, modes_mb_data_get_detail_html, nullptr},
    {21260, "ACAS Resolution Advisory Report", fixed<7>, nullptr, nullptr, nullptr},
    {21271, "Surface Capabilities and Characteristics", cat021_271_get_size, nullptr, nullptr, nullptr},
    {21295, "Data Ages", cat021_295_get_size, compound_get_summary, compound_get_detail_html, nullptr},
    {21400, "Receiver ID", fixed<1>, nullptr, nullptr, nullptr},
    {kCat021Pos8, "Position in WGS84 Coordinates (Version 0.24 ~ 0.26)", fixed<8>, wgs84_get_summary,
     wgs84_get_detail_html, wgs84_encode},
    {kCat021TrdOld, "Target Report Descriptor (Prior Version 0.26)", fixed<2>, cat021_903_get_summary,
     cat021_903_get_detail_html, cat021_903_encode},
    {kCat021SignalAmp, "Signal Amplitude (Version 0.26)", fixed<1>, cat021_904_get_summary, nullptr, nullptr},
    {kCat021FigureOfMerit, "Figure of Merit (Prior Version 0.26)", fixed<2>, cat021_905_get_summary,
     cat021_905_get_detail_html, nullptr},
    {kCat021LinkTech, "Link Technology Indicator (Prior Version 0.26)", fixed<1>, cat021_906_get_summary,
     cat021_906_get_detail_html, nullptr},
    {kCat021RateOfTurnOld, nullptr, fx<2>, nullptr, nullptr, nullptr},
    {kCat021BaroRateOld, "Barometric Vertical Rate", fixed<2>, vertical_rate_get_summary,
     vertical_rate_get_detail_html, nullptr},
    {kCat021GeoRateOld, "Geometric Vertical Rate", fixed<2>, vertical_rate_get_summary,
     vertical_rate_get_detail_html, nullptr},
    {kCat021TargetStatusOld, "Target Status", fixed<1>, cat021_910_get_summary, nullptr, nullptr},
    {21998, "Reserved Expansion Field", explicit_length_get_size, nullptr, nullptr, nullptr},
    {21999, "Special Purpose Field", explicit_length_get_size, nullptr, nullptr, nullptr},
};

// The entries are matched to the struct's fields by position, so their order must follow its
// declaration. A null entry marks a value for which this category supplies no getter.
const qor_datarecord_getters_t kGetters = {
    cat021_get_sacsic,   cat021_get_timeofday,  cat021_get_msgtype, nullptr, cat021_get_squawk,
    cat021_get_callsign, cat021_get_icaoaddr,   cat021_get_coordinate, cat021_get_flightlevel,
    nullptr,             nullptr,
};

} // namespace

// The item count is computed from the array, so a row added to kItems is picked up without another
// edit.
const CategoryDef kCat021 = {21,       kItems, sizeof kItems / sizeof kItems[0], kCat021Compounds, kCat021CompoundCount,
                             &kGetters, cat021_get_item_name};

const char *cat021_get_item_name(uint32_t item_type)
{
    const ItemDef *item = find_item_def(item_type);
    // The lookup takes just the type number, so the division confirms that the definition belongs
    // to this category: 21145 / 1000 is 21, while 20400 / 1000 is 20. Entries with a null name
    // fall through to the warning as well.
    if (item && item->name && item->type / 1000 == 21)
        return item->name;
    log_message(QOR_LOG_WARNING, "Unknown dataitem name: %s.", qor_dataitem_type_to_str(item_type));
    return kUnknownName;
}

// --- size rules ------------------------------------------------------------------

size_t cat021_110_get_size(const uint8_t *data, size_t len) { return compound_get_size(data, len, 21110); }
size_t cat021_220_get_size(const uint8_t *data, size_t len) { return compound_get_size(data, len, 21220); }
size_t cat021_295_get_size(const uint8_t *data, size_t len) { return compound_get_size(data, len, 21295); }

// The lowest bit of the first octet tells whether a second one follows. The result is the item's
// size in octets, or 0 when the data does not hold the whole item.
size_t cat021_271_get_size(const uint8_t *data, size_t len)
{
    if (!data || len == 0)
        return 0;
    if ((data[0] & 0x01) == 0)
        return 1;
    // An announced second octet must really be there: 01 alone gives 0, while 01 with one more
    // octet gives 2. The second octet's own lowest bit is not consulted, so the size stops at two.
    return len >= 2 ? 2 : 0;
}

// --- I021/020 Emitter Category ---------------------------------------------------

void cat021_020_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21020, 1))
        return;
    const uint32_t ecat = item.data[0];
    if (const Emitter *e = find_emitter(ecat))
        text_copy(buf, len, e->summary);
    else
        text_printf(buf, len, "UNKNOWN_EMITTER:%02u", ecat);
}

void cat021_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21020, 1))
        return;
    const uint32_t ecat = item.data[0];
    // Null for a code outside the table. The number is still shown, with the fallback description
    // chosen below.
    const Emitter *e = find_emitter(ecat);
    char value[8];
    text_printf(value, sizeof value, "%u", ecat);
    // "Light aircraft <= 7000 kg" needs escaping in a cell.
    char description[64];
    // Escaping can lengthen the text, as when "<" becomes an entity, so the buffer is larger than
    // the longest description. A longer description needs this size looked at again.
    html_escape(description, sizeof description, e ? e->description : "Reserved / Unknown emitter category");
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Value", "Description", kEnd);
    a.put(html_table_row, false, value, description, kEnd);
    a.put(html_table_end);
}

// --- I021/032 Time of Day Accuracy -------------------------------------------------

void cat021_032_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21032, 1))
        return;
    // One unit is 1/256 second, so 128 prints as 0.50S. With two decimals the smallest step, about
    // 0.004 s, shows as 0.00S; the detail view also gives the raw count.
    text_printf(buf, len, "TOD_ACCU:%.2fS", item.data[0] / 256.0);
}

void cat021_032_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21032, 1))
        return;
    char raw[8];
    char seconds[16];
    text_printf(raw, sizeof raw, "%d", item.data[0]);
    text_printf(seconds, sizeof seconds, "%.2f", item.data[0] / 256.0);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Item", "Value", kEnd);
    a.put(html_table_row, false, "TOD_ACCURACY LSB=1/256S", raw, kEnd);
    a.put(html_table_row, false, "TOD_ACCURACY LSB=S", seconds, kEnd);
    a.put(html_table_end);
}

// --- I021/095, I021/132, I021/230 (summaries only) -------------------------------

void cat021_095_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The octet is printed as it stands, without splitting or scaling.
    if (buf && is_item(item, 21095, 1))
        text_printf(buf, len, "VA:%d", item.data[0]);
}

void cat021_132_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The cast to int8_t restores the sign before widening: F6 prints as -10, where the plain
    // octet would print as 246.
    if (buf && is_item(item, 21132, 1))
        text_printf(buf, len, "MAM:%d", int(int8_t(item.data[0])));
}

void cat021_230_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // One unit is 0.01 degree and the value is signed, so FC 18, which is -1000, prints as
    // -10.00DEG.
    if (buf && is_item(item, 21230, 2))
        text_printf(buf, len, "RA:%.2fDEG", s16(item.data) * 0.01);
}

// --- I021/140 Geometric Altitude -----------------------------------------------

void cat021_140_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Raw 1600 (06 40) gives 10000.00FT. Negative altitudes come out right because s16 extends the
    // sign.
    if (buf && is_item(item, 21140, 2))
        text_printf(buf, len, "ALTITUDE:%.2fFT", s16(item.data) * 6.25);
}

void cat021_140_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    static const char *const names[] = {"GEO_ALTITUDE LSB=6.25FT", "GEO_ALTITUDE LSB=FT", "GEO_ALTITUDE LSB=M"};
    // The second factor is the first one in metres: 6.25 ft x 0.3048 = 1.905 m. The two must be
    // changed together.
    signed16_detail(buf, len, item, 21140, names, 6.25, 1.905);
}

// --- I021/145 Flight Level ---------------------------------------------------------

void cat021_145_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Raw 1400 (05 78) is 350.00FL. The record getter at the end of the file reads the same item
    // but returns it in feet.
    if (buf && is_item(item, 21145, 2))
        text_printf(buf, len, "LEVEL:%.2fFL", s16(item.data) * 0.25);
}

void cat021_145_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    static const char *const names[] = {"FLIGHT_LEVEL LSB=0.25FL", "FLIGHT_LEVEL LSB=FL", "FLIGHT_LEVEL LSB=M"};
    // A quarter flight level is 25 ft, and 25 x 0.3048 = 7.62 m, so both factors apply to the same
    // raw count.
    signed16_detail(buf, len, item, 21145, names, 0.25, 7.62);
}

qor_dataitem_t cat021_145_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    // The result starts out as a refusal and turns valid only after both octets are written, so
    // each early return below reports failure without further work.
    qor_dataitem_t result = refused(buf, len, 2, value.type);
    // value.value is an untyped pointer, and the cast is right only if it points to a flight level
    // struct. The caller has to keep the value's type and its struct in step.
    const auto *v = static_cast<const qor_dataitem_flight_level_t *>(value.value);
    // FL -15 to FL 1500 in quarters, the range of the public item.
    if (!v || !v->valid || v->level < -60 || v->level > 6000 || !buf || len < 2)
        return result;
    // The range check above makes the narrowing to 16 bits lossless. Going through int16_t keeps
    // the two's complement form: -60 becomes FF C4, which s16 reads back as -60.
    const uint16_t raw = uint16_t(int16_t(v->level));
    buf[0] = uint8_t(raw >> 8);
    buf[1] = uint8_t(raw);
    result.valid = true;
    return result;
}

// --- I021/146 Intermediate State Selected Altitude ---------------------------------

void cat021_146_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21146, 2))
        return;
    // The altitude fills the low 13 bits, and the three bits above it describe the source. A5 78
    // therefore gives 1400, or 350.00FL, and the sign is taken from bit 12 of the word and not
    // from its top bit.
    const int32_t alt = signed_field(be16(item.data), 13);
    text_printf(buf, len, "SELECTED_ALTITUDE:%.2fFL", alt * 0.25);
}

void cat021_146_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21146, 2))
        return;
    static const char *const kSources[] = {"UNKNOWN", "AIRCRAFT_ALTITUDE", "FCU/MSP_SELECTED", "FMS_SELECTED"};
    const int32_t alt = signed_field(be16(item.data), 13);
    Appender a(buf, len);
    a.put(html_table_begin);
    header_row(a, "Bit", "Item", "Value");
    // Labels count bits from the most significant one, so Bit[0] is the top bit of the first octet
    // and is reached with a shift of 7.
    row_int(a, "Bit[0]", "SOURCE_INFO_PROVIDED", (item.data[0] >> 7) & 1);
    // The mask leaves 0 to 3, which matches the four names, so the index cannot leave the array.
    // For A5 the result is 1, AIRCRAFT_ALTITUDE.
    row(a, "Bit[1-2]", "SOURCE_TYPE", kSources[(item.data[0] >> 5) & 3]);
    static const char *const names[] = {"FLIGHT_LEVEL LSB=0.25FL", "FLIGHT_LEVEL LSB=FL", "FLIGHT_LEVEL LSB=M"};
    scaled_rows(a, "Bit[3-15]", names, alt, 0.25, 7.62);
    a.put(html_table_end);
}

// --- I021/151 True Air Speed ---------------------------------------------------------
// Edition 2.1 gives the top bit to "range exceeded"; the older editions'
// speeds (0 to 2046 kt) never set it, so one reading serves all.

void cat021_151_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21151, 2))
        return;
    // The flag has to be masked off before the number is printed: 81 F4 reads as 500 with the flag
    // set and gives "TAS:500KT RE", while 01 F4 gives "TAS:500KT".
    text_printf(buf, len, "TAS:%uKT%s", be16(item.data) & 0x7FFF, range_exceeded(item.data) ? " RE" : "");
}

void cat021_151_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 21151, 2))
        return;
    const uint32_t raw = be16(item.data) & 0x7FFF;
    Appender a(buf, len);
    a.put(html_table_begin);
    header_row(a, "Bit", "Item", "Value");
    // This row appears just when the bit is set, so the table for an older edition's speed does
    // not mention a flag that edition lacks.
    if (range_exceeded(item.data))
        row(a, "Bit[0]", "RANGE_EXCEEDED", "1");
    row_int(a, "Bit[0-15]", "TRUE_AIR_SPEED LSB=KNOTS", long(raw));
    // A knot is 1852 m per hour, so 500 kt shows as 257.22 m/s here and as 926.00 km/h in the next
    // row.
    row_real(a, "Bit[0-15]", "TRUE_AIR_SPEED LSB=M/S", raw * 1852.0 / 3600.0);
    row_real(a, "Bit[0-15]", "TRUE_AIR_SPEED LSB=KM/H", raw * 1.852);
    a.put(html_table_end);
}

// --- I021/155, I021/157 vertical rates of edition 2.1 --------------------------------

namespace {

// The barometric and the geometric rate share one layout, so the functions below serve both item
// types. The check also ensures the two octets they read.
bool is_rate_21(const qor_dataitem_t &item)
{
    return is_item(item, 21155, 2) || is_item(item, 21157, 2);
}

} // namespace

void cat021_155_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_rate_21(item))
        return;
    // The top bit is the range flag, so the sign sits one bit lower and the field is 15 bits wide.
    // 7F F0 is -16, which prints as -100.00FT/M; read as 16 bits it would be a large climb.
    const int32_t rate = signed_field(be16(item.data), 15);
    text_printf(buf, len, "VR:%.2fFT/M%s", rate * 6.25, range_exceeded(item.data) ? " RE" : "");
}

void cat021_155_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_rate_21(item))
        return;
    const int32_t rate = signed_field(be16(item.data), 15);
    Appender a(buf, len);
    a.put(html_table_begin);
    header_row(a, "Bit", "Item", "Value");
    // Unlike the speed tables, this one shows the flag even when it is 0, since these two item
    // types belong to edition 2.1, which defines the bit.
    row_int(a, "Bit[0]", "RANGE_EXCEEDED", range_exceeded(item.data) ? 1 : 0);
    static const char *const names[] = {"VERTICAL_RATE LSB=6.25FT/M", "VERTICAL_RATE LSB=FT/M",
                                        "VERTICAL_RATE LSB=METER/M"};
    // The factors are feet per minute and metres per minute for one unit: 6.25, and 6.25 x 0.3048
    // = 1.905. The raw row shows the signed 15-bit number without the flag.
    scaled_rows(a, "Bit[1-15]", names, rate, 6.25, 1.905);
    a.put(html_table_end);
}

// --- I021/160 Ground Vector ------------------------------------------------------------
// As for I021/151: edition 2.1's range-exceeded bit is the top bit of a
// speed no older edition could reach.

qor_dataitem_ground_vector_t cat021_160_decode(qor_dataitem_t item)
{
    // This all-zero, invalid value is what a wrong type or size returns, so callers test valid
    // before they use the numbers or touch the item's data.
    qor_dataitem_ground_vector_t v{false, 0, 0.0, 0.0};
    if (!is_item(item, 21160, 4))
        return v;
    v.valid = true;
    // The range flag is dropped here and is not part of the returned struct; the summary and
    // detail read it from the item again. Speed 08 00 is raw 2048, which gives 450.00 knots, and
    // angle 40 00 gives 90.00 degrees.
    v.raw_speed = int32_t(be16(item.data) & 0x7FFF);
    v.speed = v.raw_speed * kSpeedLsbKnots;
    v.angle = be16(item.data + 2) * kAngleLsbDeg;
    return v;
}

void cat021_160_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Decoding first also validates the item: once v.valid is true the data is known to have four
    // octets, so range_exceeded can read the first one below.
    const qor_dataitem_ground_vector_t v = cat021_160_decode(item);
    if (!buf || !v.valid)
        return;
    text_printf(buf, len, "SPD:%.2fKT ANGLE:%.2fDEG%s", v.speed, v.angle, range_exceeded(item.data) ? " RE" : "");
}

void cat021_160_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_dataitem_ground_vector_t v = cat021_160_decode(item);
    if (!buf || !v.valid)
        return;
    Appender a(buf, len);
    a.put(html_table_begin);
    header_row(a, "Bit", "Item", "Value");
    if (range_exceeded(item.data))
        row(a, "Bit[0]", "RANGE_EXCEEDED", "1");
    row_real(a, "Bit[0-15]", "GROUND_SPEED LSB=KNOTS", v.speed);
    // This factor and the next apply to the raw count, not to knots: 1852 / 16384 for m/s, and 3.6
    // times that for km/h. Raw 2048 gives 231.50 m/s and 833.40 km/h.
    row_real(a, "Bit[0-15]", "GROUND_SPEED LSB=M/S", v.raw_speed * 0.113037109375);
    row_real(a, "Bit[0-15]", "GROUND_SPEED LSB=KM/H", v.raw_speed * 0.40693359375);
    row_real(a, "Bit[16-31]", "TRACK_ANGLE LSB=DEG", v.angle);
    a.put(html_table_end);
}

qor_dataitem_t cat021_160_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    // As in the flight level encoder, the result stays a refusal until all octets are stored.
    qor_dataitem_t result = refused(buf, len, 4, value.type);
    const auto *v = static_cast<const qor_dataitem_ground_vector_t *>(value.value);
    if (!v || !v->valid)
        return result;
    // The negated comparisons also refuse NaN.
    if (!(v->angle >= 0.0 && v->angle < 360.0) || !(v->speed >= 0.0))
        return result;
    // Truncation rounds down to a whole unit, so a round trip can lose almost one: 100 kt is
    // 455.11 units, is stored as 455 and decodes as 99.98 kt. An infinite speed passes the sign
    // check above but stays infinite here, so the range test below refuses it.
    const double raw_speed = std::trunc(v->speed / kSpeedLsbKnots);
    // An angle just under 360 stays in 16 bits because it is cut and not rounded: 359.999 degrees
    // is 65535.8 units and is stored as 65535. Rounding would give 65536, which the test below
    // refuses.
    const double raw_angle = std::trunc(v->angle / kAngleLsbDeg);
    // 0 up to (not including) 2 NM/s, the range of the item; the top bit
    // stays clear (range not exceeded).
    if (raw_speed > kSpeedRawMax || raw_angle > 65535.0)
        return result;
    if (!buf || len < 4)
        return result;
    // The conversion waits until the range tests have passed on the doubles, because converting a
    // double that does not fit the integer type is undefined behaviour.
    const uint32_t speed = uint32_t(raw_speed);
    const uint32_t angle = uint32_t(raw_angle);
    buf[0] = uint8_t(speed >> 8);
    buf[1] = uint8_t(speed);
    buf[2] = uint8_t(angle >> 8);
    buf[3] = uint8_t(angle);
    result.valid = true;
    return result;
}

// --- I021/200 Target Status ----------------------------------------------------------------

namespace {

// The emergency texts; the older editions number the whole octet this way,
// edition 2.1 its priority status field (6: downed aircraft).
const char *emergency_text(uint32_t code)
{
    static const char *const kTexts[] = {"EMG:NONE",    "EMG:GENERAL",  "EMG:MEDICAL", "EMG:MINI_FUEL",
                                         "EMG:NO_COMM", "EMG:UNLAWFUL", "EMG:DOWNED"};
    // The bound comes from the array's own size, so a code past the last text gives EMG:UNDEFINED.
    // For a three-bit field that leaves just 7.
    return code < sizeof kTexts / sizeof kTexts[0] ? kTexts[code] : "EMG:UNDEFINED";
}

} // namespace

void cat021_200_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The priority status is the three-bit field above the two lowest bits: 14 hex shifted right
    // by 2 is 5, which gives EMG:UNLAWFUL. The other bits of the octet do not appear in the
    // summary.
    if (buf && is_item(item, 21200, 1))
        text_copy(buf, len, emergency_text((item.data[0] >> 2) & 0x07));
}

void cat021_910_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, kCat021TargetStatusOld, 1))
        return;
    const uint32_t code = item.data[0];
    // The older form uses the whole octet as its code and ends at 5. Without this limit a 6 would
    // pick up the edition 2.1 text EMG:DOWNED from the shared table.
    text_copy(buf, len, code <= 5 ? emergency_text(code) : "EMG:UNDEFINED");
}

// --- record getters ------------------------------------------------------------------------

qor_sacsic_t cat021_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 21010); }

qor_timeofday_t cat021_get_timeofday(qor_datarecord_t record)
{
    // The older item is preferred when a record carries both. The fallback depends on this item
    // not being found, not on whether its time decodes.
    qor_dataitem_t item = record_find_item(record, 21030);
    // Edition 2.1 has no I021/030: the time of reception of the position
    // stands in for it.
    if (!item.valid)
        item = record_find_item(record, 21073);
    // If neither item was found, an invalid item reaches the decoder, and the validity test that
    // follows turns the outcome into an invalid time.
    const qor_dataitem_time_of_day_t t = qor_dataitem_time_of_day_decode(item);
    if (!t.valid)
        return qor_timeofday_t{false, 0, 0, 0, 0};
    return qor_timeofday_t{true, t.hour, t.minute, t.second, t.millisecond};
}

// The type is fixed for the whole category, so the record is not read and the result is valid even
// for an empty record.
qor_msgtype_t cat021_get_msgtype(qor_datarecord_t) { return qor_msgtype_t{true, 5}; }

qor_squawk_t cat021_get_squawk(qor_datarecord_t record) { return record_squawk(record, 21070); }

qor_callsign_t cat021_get_callsign(qor_datarecord_t record)
{
    const qor_dataitem_t item = record_find_item(record, 21170);
    // The callsign decoder takes a bare pointer and no length, so the six octets must be confirmed
    // first. An absent item ends here too and gives a zeroed result.
    if (!has_size(item, 6)) {
        qor_callsign_t none{};
        return none;
    }
    return decode_icao6_callsign(item.data);
}

qor_icaoaddr_t cat021_get_icaoaddr(qor_datarecord_t record) { return record_icaoaddr(record, 21080); }

qor_coordinate_t cat021_get_coordinate(qor_datarecord_t record)
{
    // Starts out invalid, and that validity drives the rest: the loop runs while it is false, and
    // the high-resolution fallback is tried only if it is still false afterwards.
    qor_dataitem_wgs84_t p{};
    // item_count is capped at the array's capacity, so a count that is too large cannot lead the
    // loop past the end of items.
    const size_t count = record.item_count < QOR_MAX_ITEMS ? record.item_count : QOR_MAX_ITEMS;
    // The first of I021/130 and the 8-octet older I021/130, in FRN order.
    for (size_t i = 0; i < count && !p.valid; ++i) {
        const qor_dataitem_t &item = record.items[i];
        if (!item.valid)
            continue;
        // A position that fails to decode leaves p invalid, so the search goes on to the next
        // candidate and does not end with the first matching type.
        if (item.type == 21130)
            p = wgs84_short_decode(item);
        else if (item.type == kCat021Pos8)
            p = wgs84_decode(item);
    }
    // Edition 2.1 records often carry only the high-resolution position.
    if (!p.valid)
        p = wgs84_hires_decode(record_find_item(record, 21131));
    if (!p.valid)
        return qor_coordinate_t{false, 0.0, 0.0};
    // Longitude comes before latitude in this struct. Both are plain numbers, so swapping them
    // would compile without complaint.
    return qor_coordinate_t{true, p.longitude, p.latitude};
}

qor_flightlevel_t cat021_get_flightlevel(qor_datarecord_t record)
{
    const qor_dataitem_t item = record_find_item(record, 21145);
    if (!has_size(item, 2))
        return qor_flightlevel_t{false, 0.0};
    // A quarter flight level is 25 ft, so this getter returns feet: raw 1400 gives 35000.0, where
    // the item summary shows 350.00FL. Callers must not scale it by 100 again.
    return qor_flightlevel_t{true, s16(item.data) * 25.0};
}
