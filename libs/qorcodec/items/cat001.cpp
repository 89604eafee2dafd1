// Category 001: monoradar target reports (plots and tracks).
#include "cat001.h"

#include "category.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Each type number is the category times 1000 plus the item, so I001/042 is 1042. The columns
// after the name are the size rule, summary, detail view and encoder. A null summary leaves the
// NOT_IMPLEMENTED text of qor_dataitem_get_summary in place, and a null detail view leaves an
// empty string.
const ItemDef kItems[] = {
    {1010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {1020, "Target Report Descriptor", fx<2>, cat001_020_get_summary, cat001_020_get_detail_html, nullptr},
    {1040, "Measured Position in Polar Coordinates", fixed<4>, cat001_040_get_summary, cat001_040_get_detail_html, nullptr},
    {1042, "Calculated Position in Cartesian Coordinates", fixed<4>, cat001_042_get_summary, cat001_042_get_detail_html, nullptr},
    {1050, "Mode-2 Code in Octal Representation", fixed<2>, nullptr, nullptr, nullptr},
    {1070, "Mode-3/A Code in Octal Representation", fixed<2>, mode3a_get_summary, mode3a_get_detail_html, mode3a_encode},
    {1080, "Mode-3/A Code Confidence Indicator", fixed<2>, mode3a_confidence_get_summary, mode3a_confidence_get_detail_html, nullptr},
    {1090, "Mode-C Code in Binary Representation", fixed<2>, cat001_090_get_summary, flight_level_get_detail_html, nullptr},
    {1100, "Mode-C Code and Code Confidence Indicator", fixed<4>, mode_c_confidence_get_summary, mode_c_confidence_get_detail_html, nullptr},
    {1130, "Radar Plot Characteristics", fx<2>, binary_get_summary, nullptr, nullptr},
    {1131, "Received Power", fixed<1>, nullptr, nullptr, nullptr},
    {1141, "Truncated Time of Day", fixed<2>, cat001_141_get_summary, cat001_141_get_detail_html, nullptr},
    {1161, "Track Plot Number", fixed<2>, track_number_get_summary, nullptr, nullptr},
    {1170, "Track Status", fx<2>, cat001_170_get_summary, cat001_170_get_detail_html, nullptr},
    {1200, "Calculated Track Velocity in Polar Coordinates", fixed<4>, polar_velocity_get_summary, polar_velocity_get_detail_html, nullptr},
    {1210, "Track Quality", fx<2>, nullptr, nullptr, nullptr},
};

// The entries are positional and must follow the member order of qor_datarecord_getters_t. A null
// slot makes the exported getter answer its default. There is no time of day here because I001/141
// is truncated: 16 bits of 1/128 s start again after 512 s.
const qor_datarecord_getters_t kGetters = {
    cat001_get_sacsic, nullptr, cat001_get_msgtype, cat001_get_tracknum, cat001_get_squawk, nullptr,
    nullptr,           nullptr, cat001_get_flightlevel, cat001_get_polarcoord, nullptr,
};

} // namespace

// The row count comes from the array itself, so a row added to kItems is counted without an edit
// here.
const CategoryDef kCat001 = {1, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, &kGetters};

const char *cat001_get_item_name(uint32_t item_type)
{
    // The table is asked first; the tests below only serve types that have a name but no row in
    // kItems, and so no size rule or rendering there.
    if (const char *name = row_name(kCat001, item_type))
        return name;
    if (item_type == 1030)
        return "Warning/Error Conditions";
    if (item_type == 1060)
        return "Mode-2 Code Confidence Indicator";
    // Unknown types get a text rather than null, so the result can be used directly as a table
    // cell, where a null would end the row early.
    return "Unknown CAT001 Dataitem";
}

// --- I001/020 Target Report Descriptor ------------------------------------

qor_cat001_target_report_descriptor_t cat001_020_decode(qor_dataitem_t item)
{
    // Everything starts at zero, so a refused item returns with valid false, and a one-octet item
    // reads as having no test, emergency or military flags.
    qor_cat001_target_report_descriptor_t v = {};
    if (!item.valid || !item.data || item.size < 1 || item.type != 1020)
        return v;
    const uint8_t o1 = item.data[0];
    v.valid = true;
    // The first octet is taken apart from the top bit down. For B8 (1011 1000) typ is 1, sim 0,
    // detection 3 and antenna 2, with spi and rab clear.
    v.typ = o1 >> 7;
    v.sim = (o1 >> 6) & 1;
    v.detection = (o1 >> 4) & 3;
    // The antenna is stored as its number, 1 or 2, not as the bit.
    v.antenna = (o1 & 0x08) ? 2 : 1;
    v.spi = o1 & 0x04;
    v.rab = o1 & 0x02;
    // The length found by the size rule decides whether the second octet is there; the extension
    // bit is not looked at again. A second octet of 60 gives emergency 3.
    if (item.size >= 2) {
        const uint8_t o2 = item.data[1];
        v.tst = o2 & 0x80;
        v.emergency = (o2 >> 5) & 3;
        v.me = o2 & 0x10;
        v.mi = o2 & 0x08;
    }
    return v;
}

void cat001_020_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1020)
        return;
    // Both tables are indexed by two-bit fields, so four entries cover every value. The masks at
    // the look-ups keep the index in range whatever the field holds.
    static const char *const detection[4] = {" DCT:NO", " DCT:PSR", " DCT:SSR", " DCT:CMB"};
    static const char *const emergency[4] = {"", " HIJ", " RCF", " EMG"};
    const qor_cat001_target_report_descriptor_t v = cat001_020_decode(item);
    // Every optional part brings its own leading blank, so parts left out leave no gap. The single
    // octet B8 gives "TYPE:TRACK DCT:CMB ANT2".
    text_printf(buf, len, "%s%s%s%s%s%s%s%s%s%s", v.typ ? "TYPE:TRACK" : "TYPE:PLOT", v.sim ? " SIM" : "",
                detection[v.detection & 3], v.antenna == 2 ? " ANT2" : " ANT1", v.spi ? " SPI" : "",
                v.rab ? " RAB" : "", v.tst ? " TST" : "", emergency[v.emergency & 3], v.me ? " ME" : "",
                v.mi ? " MI" : "");
}

void cat001_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1020)
        return;
    static const char *const detection[4] = {"NO_DETECTION", "SOLE_PRIMARY", "SOLE_SECONDARY", "COMBINED"};
    static const char *const emergency[4] = {"DEFAULT", "UNLAWFUL_INTERFERENCE/7500",
                                             "RADIO-COMMUNICATION_FAILURE/7600", "EMERGENCY/7700"};
    const qor_cat001_target_report_descriptor_t v = cat001_020_decode(item);
    Appender a(buf, len);
    // The table opening must come before the rows, since it also resets the alternating row class
    // that html_table_row keeps between calls.
    a.put(html_table_begin);
    // Rows are variadic and are read until kEnd, so each call must finish with it. Cells must be
    // strings, which is why numbers go through cell().
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    // Bits are labelled from the most significant one: Bit[0] is mask 80 of the first octet and
    // Bit[8] is mask 80 of the second.
    a.put(html_table_row, false, "Bit[0]", "TARGET_TYPE", v.typ ? "TRACK" : "PLOT", kEnd);
    a.put(html_table_row, false, "Bit[1]", "SIMULATED_TARGET", cell("%u", v.sim).s, kEnd);
    a.put(html_table_row, false, "Bit[2-3]", "TARGET_TYPE", detection[v.detection & 3], kEnd);
    a.put(html_table_row, false, "Bit[4]", "ANTENNA", cell("%u", v.antenna).s, kEnd);
    a.put(html_table_row, false, "Bit[5]", "SPI", v.spi ? "1" : "0", kEnd);
    a.put(html_table_row, false, "Bit[6]", "FIXED_TRANSPONDER", v.rab ? "1" : "0", kEnd);
    // The extension value is derived from the item's length: a further octet means this one had
    // its extension bit set.
    a.put(html_table_row, false, "Bit[7]", "FX", item.size >= 2 ? "1" : "0", kEnd);
    if (item.size >= 2) {
        a.put(html_table_row, false, "Bit[8]", "TEST_TARGET", v.tst ? "1" : "0", kEnd);
        a.put(html_table_row, false, "Bit[9-10]", "EMERGENCY", emergency[v.emergency & 3], kEnd);
        a.put(html_table_row, false, "Bit[11]", "MIL_EMERGENCY", v.me ? "1" : "0", kEnd);
        a.put(html_table_row, false, "Bit[12]", "MIL_IDENTIFICATION", v.mi ? "1" : "0", kEnd);
        a.put(html_table_row, false, "Bit[13-14]", "RESERVED", "-", kEnd);
        // Octets after the second are not broken down; a third one shows only as a 1 in this row.
        a.put(html_table_row, false, "Bit[15]", "FX", item.size >= 3 ? "1" : "0", kEnd);
    }
    a.put(html_table_end);
}

// --- I001/040 Measured Position in Polar Coordinates ----------------------

// RHO counts 1/128 NM; X and Y of I001/042 1/64 NM.
constexpr unsigned kRhoPerNm = 128;
// The two scales are not interchangeable: a raw 256 is 2 NM as RHO but 4 NM as X or Y.
constexpr unsigned kXyPerNm = 64;

void cat001_040_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // The scale is the one the detail view and cat001_get_polarcoord pass, so the text, the table
    // and the getter agree on the distance.
    polar_position_get_summary(buf, len, item, kRhoPerNm);
}

void cat001_040_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    polar_position_get_detail_html(buf, len, item, kRhoPerNm);
}

// --- I001/042 Calculated Position in Cartesian Coordinates ----------------

void cat001_042_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // Summary and detail view must pass the same scale, or the two would show different positions
    // for one item.
    cartesian_nm_get_summary(buf, len, item, kXyPerNm);
}

void cat001_042_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    cartesian_nm_get_detail_html(buf, len, item, kXyPerNm);
}

// --- I001/090 Mode-C Code in Binary Representation ------------------------

// Quarter flight levels, as in CAT048 (05 78 is FL350).
void cat001_090_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // The shared decoder handles a flight level in general; the type and exact size are settled
    // here before it is called.
    if (!usable(buf, len, item) || item.type != 1090 || item.size != 2)
        return;
    const qor_dataitem_flight_level_t v = flight_level_decode(item);
    if (!v.valid)
        return;
    // The integer division drops the quarter levels, so 1400 and 1401 both print as MODE_C:0350.
    // The record getter below keeps them.
    text_printf(buf, len, "MODE_C:%04d%s%s", v.level / 4, v.validated ? "" : " NOT_VALIDATED",
                v.garbled ? " GARBLED" : "");
}

// --- I001/141 Truncated Time of Day ---------------------------------------

void cat001_141_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1141 || item.size != 2)
        return;
    const unsigned raw = be16(item.data);
    // The remainder is multiplied before it is divided, since dividing first would always give 0.
    // Raw 4660 is 36 s and 52/128 s, printed as TTOD:036.406. The largest value, 65535, gives
    // TTOD:511.992, so three digits suffice on both sides.
    text_printf(buf, len, "TTOD:%03u.%03u", raw / 128, (raw % 128) * 1000 / 128);
}

void cat001_141_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1141 || item.size != 2)
        return;
    const unsigned raw = be16(item.data);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Name", "Value", kEnd);
    // The raw count is shown first, then the same value split as in the summary. These cells pad
    // with blanks where the summary pads with zeros.
    a.put(html_table_row, false, "TIME LSB=1/128S", cell("%u", raw).s, kEnd);
    a.put(html_table_row, false, "TIME LSB=1S", cell("%u", raw / 128).s, kEnd);
    a.put(html_table_row, false, "SECOND", cell("%3u", raw / 128).s, kEnd);
    a.put(html_table_row, false, "MILLISECOND", cell("%3u", (raw % 128) * 1000 / 128).s, kEnd);
    a.put(html_table_end);
}

// --- I001/170 Track Status ------------------------------------------------

void cat001_170_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1170)
        return;
    // Only the track type bit goes into the summary; the remaining status bits appear in the
    // detail view alone.
    text_copy(buf, len, (item.data[0] & 0x40) ? "TYPE:SSR_CMB" : "TYPE:PSR");
}

void cat001_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 1170)
        return;
    const uint8_t o = item.data[0];
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0]", "CON", "TENTATIVE", cell("%d", o >> 7).s, kEnd);
    a.put(html_table_row, false, "Bit[1]", "RAD", "TRACK_TYPE", (o & 0x40) ? "SSR/CMB" : "PSR", kEnd);
    a.put(html_table_row, false, "Bit[2]", "MAN", "MANOEUVRE", cell("%d", (o >> 5) & 1).s, kEnd);
    a.put(html_table_row, false, "Bit[3]", "DOU", "DOUBT_ASSOCIATION", cell("%d", (o >> 4) & 1).s, kEnd);
    // The chain is shown as a number, so a clear bit reads 1 and a set bit 2. An octet C8 is a
    // tentative SSR/CMB track from chain 2.
    a.put(html_table_row, false, "Bit[4]", "RDPC", "RDP_CHAIN", (o & 0x08) ? "2" : "1", kEnd);
    a.put(html_table_row, false, "Bit[5]", "SP", "SPARE", "-", kEnd);
    a.put(html_table_row, false, "Bit[6]", "GHO", "CHOST", cell("%d", (o >> 1) & 1).s, kEnd);
    a.put(html_table_row, false, "Bit[7]", "FX", "FIELD_EXTENSION", item.size >= 2 ? "1" : "0", kEnd);
    // The last-report flag sits in the optional second octet. Without that octet its rows are left
    // out rather than shown as 0.
    if (item.size >= 2) {
        a.put(html_table_row, false, "Bit[8]", "TRE", "LAST_REPORT", cell("%d", item.data[1] >> 7).s, kEnd);
        a.put(html_table_row, false, "Bit[9-14]", "SP", "SPARE", "-", kEnd);
        a.put(html_table_row, false, "Bit[15]", "FX", "FIELD_EXTENSION", item.size >= 3 ? "1" : "0", kEnd);
    }
    a.put(html_table_end);
}

// --- Record getters -------------------------------------------------------

qor_sacsic_t cat001_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 1010); }

// A track number makes a track, whatever the TYP bit of I001/020 says.
qor_msgtype_t cat001_get_msgtype(qor_datarecord_t record) { return record_plot_or_track(record, 1161); }

// The number is looked up in the same item that cat001_get_msgtype uses to tell tracks from plots,
// so the two must name the same type.
qor_tracknum_t cat001_get_tracknum(qor_datarecord_t record) { return record_tracknum(record, 1161); }

// Only the Mode-3/A item is a source for the squawk; the Mode-2 code of I001/050 is not consulted.
qor_squawk_t cat001_get_squawk(qor_datarecord_t record) { return record_squawk(record, 1070); }

// Quarter flight levels: 25 ft per unit.
qor_flightlevel_t cat001_get_flightlevel(qor_datarecord_t record)
{
    // The exported getter has already refused invalid records, but this function can also be
    // called directly.
    if (!record.valid)
        return {false, 0.0};
    // The look-up result goes straight into the decoder, whose valid flag is the single test for
    // whether there is a usable level.
    const qor_dataitem_flight_level_t v = flight_level_decode(record_find_item(record, 1090));
    if (!v.valid)
        return {false, 0.0};
    // The level is scaled without dividing first, so quarters survive: 1400 gives 35000 ft and
    // 1401 gives 35025 ft.
    return {true, v.level * 25.0};
}

qor_polarcoord_t cat001_get_polarcoord(qor_datarecord_t record)
{
    if (!record.valid)
        return {false, 0.0, 0.0};
    // The decoder already returns the getter's result type, so its valid flag and values are
    // passed on as they are.
    return polar_position_decode(record_find_item(record, 1040), kRhoPerNm);
}
