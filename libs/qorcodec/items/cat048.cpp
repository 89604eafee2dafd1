// Category 048: monoradar target reports (plots and local tracks).
#include "cat048.h"

#include "category.h"
#include "item_util.h"
#include "log.h"
#include "modes.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Stands in for a subfield callback that has no text to offer. Clearing the buffer rather than
// leaving it alone keeps text from an earlier call from being taken for this subfield's.
void subfield_empty(char *buf, size_t len, qor_dataitem_t, uint32_t)
{
    clear(buf, len);
}

// --- I048/020 -------------------------------------------------------------

const char *typ_summary(uint32_t typ)
{
    // Position is the TYP code, so the order must not change: code 5 gives "TYPE:ROLL_CALL".
    // typ_detail below has the same order with longer texts, and the two must be kept in step.
    static const char *const texts[8] = {"TYPE:NO_DETECTION", "TYPE:PSR",          "TYPE:SSR",
                                         "TYPE:PSR+SSR",      "TYPE:ALL_CALL",     "TYPE:ROLL_CALL",
                                         "TYPE:PSR+ALL_CALL", "TYPE:PSR+ROLL_CALL"};
    // The mask holds the index within the eight entries whatever value is passed in.
    return texts[typ & 7];
}

const char *typ_detail(uint32_t typ)
{
    static const char *const texts[8] = {"NO_DETECTION",          "PSR",
                                         "SSR",                   "PSR + SSR",
                                         "MODE-S ALL CALL",       "MODE-S ROLL CALL",
                                         "PSR + MODE-S ALL CALL", "PSR + MODE-S ROLL CALL"};
    return texts[typ & 7];
}

// --- I048/030 -------------------------------------------------------------

const char *warning_text(unsigned code)
{
    // Indexed by the code after the extension bit has been shifted out: 5 is "Angel" and 23, the
    // last entry, the wind turbine. New texts go at the end, in code order, because a row inserted
    // earlier would shift the meaning of those after it.
    static const char *const texts[] = {
        "Not defined; never used",
        "Multipath Reply (Reflection)",
        "Reply due to sidelobe interrogation/reception",
        "Split plot",
        "Second time around reply",
        "Angel",
        "Slow moving target correlated with road infrastructure (terrestrial vehicle)",
        "Fixed PSR plot",
        "Slow PSR target",
        "Low quality PSR plot",
        "Phantom SSR plot",
        "Non-Matching Mode-3/A Code",
        "Mode C code / Mode S altitude code abnormal value compared to the track",
        "Target in Clutter Area",
        "Maximum Doppler Response in Zero Filter",
        "Transponder anomaly detected",
        "Duplicated or Illegal Mode S Aircraft Address",
        "Mode S error correction applied",
        "Undecodable Mode C code / Mode S altitude code",
        "Birds",
        "Flock of Birds",
        "Mode 1 was present in original reply",
        "Mode 2 was present in original reply",
        "Plot potentially caused by Wind Turbine",
    };
    // A code comes from seven bits of an octet and can reach 127, well past the table, so the
    // bound is tested before indexing.
    return code < sizeof texts / sizeof texts[0] ? texts[code] : "Not defined; unknown";
}

// --- I048/110 -------------------------------------------------------------

// 14-bit two's complement in the low bits of two octets; sign bit 0x20 of
// the first octet, its two top bits spare.
int32_t height_raw(const uint8_t *d) { return signed_field(be16(d), 14); }

// --- I048/130 -------------------------------------------------------------

const SubfieldDef k120Subfields[] = {
    {1, "CAL", "Calculated Doppler Speed", always<2>, subfield_empty, subfield_empty},
    // Repetitive: one count octet and six octets per repetition.
    {2, "RDS", "Raw Doppler Speed", rep<6>, subfield_empty, subfield_empty},
};

// The first column is the subfield number that cat048_130_subfield_get_summary recovers as code %
// 1000. All seven rows share that function, which has texts for 1 to 3 and writes a fixed marker
// for 4 to 7.
const SubfieldDef k130Subfields[] = {
    {1, "SRL", "SSR Plot Runlength", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {2, "SRR", "Number of Received Replies for (M)SSR", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {3, "SAM", "Amplitude of (M)SSR Reply", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {4, "PRL", "Primary Plot Runlength", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {5, "PAM", "Amplitude of Primary Plot ", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {6, "RPD", "Difference in Range between PSR and SSR plot", always<1>, cat048_130_subfield_get_summary, subfield_empty},
    {7, "APD", "Difference in Azimuth between PSR and SSR plot", always<1>, cat048_130_subfield_get_summary, subfield_empty},
};

// The item numbers here are the ones kItems gives to compound<48120> and compound<48130>; a new
// compound item needs an entry in both tables.
const CompoundDef kCompounds[] = {
    {48120, k120Subfields, sizeof k120Subfields / sizeof k120Subfields[0]},
    {48130, k130Subfields, sizeof k130Subfields / sizeof k130Subfields[0]},
};

// Item numbers are the category times 1000 plus the item, so I048/010 is 48010. After the name
// come the size rule, the summary writer, the detail writer and the encoder. A nullptr means the
// item has no such function: only 010, 070 and 140 can be encoded here, and 161 and the special
// purpose field have no detail table.
const ItemDef kItems[] = {
    {48010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {48020, "Target Report Descriptor", fx<2>, cat048_020_get_summary, cat048_020_get_detail_html, nullptr},
    {48030, "Warning/Error Conditions", fx<23>, cat048_030_get_summary, cat048_030_get_detail_html, nullptr},
    {48040, "Measured Position in Polar Co-ordinates", fixed<4>, cat048_040_get_summary, cat048_040_get_detail_html, nullptr},
    {48042, "Calculated Position in Cartesian Co-ordinates", fixed<4>, cat048_042_get_summary, cat048_042_get_detail_html, nullptr},
    {48070, "Mode-3/A Code in Octal Representation", fixed<2>, mode3a_get_summary, mode3a_get_detail_html, mode3a_encode},
    {48080, "Mode-3/A Code Confidence Indicator", fixed<2>, mode3a_confidence_get_summary, mode3a_confidence_get_detail_html, nullptr},
    {48090, "Flight Level in Binary Representation", fixed<2>, flight_level_get_summary, flight_level_get_detail_html, nullptr},
    {48100, "Mode-C Code and Code Confidence Indicator", fixed<4>, mode_c_confidence_get_summary, mode_c_confidence_get_detail_html, nullptr},
    {48110, "Height Measured by a 3D Radar", fixed<2>, cat048_110_get_summary, cat048_110_get_detail_html, nullptr},
    {48120, "Radial Doppler Speed", compound<48120>, compound_get_summary, compound_get_detail_html, nullptr},
    {48130, "Radar Plot Characteristics", compound<48130>, compound_get_summary, compound_get_detail_html, nullptr},
    {48140, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {48161, "Track Number", fixed<2>, track_number_get_summary, nullptr, nullptr},
    {48170, "Track Status", fx<2>, cat048_170_get_summary, cat048_170_get_detail_html, nullptr},
    {48200, "Calculated Track Velocity in Ploar Co-ordinates", fixed<4>, polar_velocity_get_summary, polar_velocity_get_detail_html, nullptr},
    {48220, "Aircraft Address", fixed<3>, target_address_get_summary, target_address_get_detail_html, nullptr},
    {48230, "Communications / ACAS Capability and Flight Status", fixed<2>, cat048_230_get_summary, cat048_230_get_detail_html, nullptr},
    {48240, "Aircraft Identification", fixed<6>, aircraft_id_get_summary, aircraft_id_get_detail_html, nullptr},
    {48250, "Mode S MB Data", rep<8>, modes_mb_data_get_summary, modes_mb_data_get_detail_html, nullptr},
    {48260, "ACAS Resolution Advisory Report", fixed<7>, cat048_260_get_summary, cat048_260_get_detail_html, nullptr},
    {48999, "Special Purpose Field", explicit_length_get_size, special_purpose_get_summary, nullptr, nullptr},
};

// Filled by position, so the order must follow the members of qor_datarecord_getters_t. The
// nullptr between the aircraft address and the flight level marks a value this category has no
// getter for; removing it would move the later getters into the wrong slots.
const qor_datarecord_getters_t kGetters = {
    cat048_get_sacsic,   cat048_get_timeofday, cat048_get_msgtype,     cat048_get_tracknum,
    cat048_get_squawk,   cat048_get_callsign,  cat048_get_icaoaddr,    nullptr,
    cat048_get_flightlevel, cat048_get_polarcoord, cat048_get_heading,
};

} // namespace

// Both row counts come from sizeof, so adding a row to either table needs no change here.
const CategoryDef kCat048 = {48,
                             kItems,
                             sizeof kItems / sizeof kItems[0],
                             kCompounds,
                             sizeof kCompounds / sizeof kCompounds[0],
                             &kGetters};

// Looks in the item table first, then handles the one number named without a row, and ends with a
// fixed text, so the caller gets a printable string for any number.
const char *cat048_get_item_name(uint32_t item_type)
{
    if (const char *name = row_name(kCat048, item_type))
        return name;
    // 48998 has no row in kItems, so its name has to be supplied here.
    if (item_type == 48998)
        return "Reserved Expansion Field";
    return "Unknown CAT048 Dataitem";
}

// --- I048/020 Target Report Descriptor ------------------------------------

qor_cat048_target_report_descriptor_t cat048_020_decode(qor_dataitem_t item)
{
    qor_cat048_target_report_descriptor_t v = {};
    // Set before the checks so that even a rejected item carries a chain number within the
    // documented 1 or 2.
    v.rdp = 1;
    if (!item.valid || !item.data || item.size < 1 || item.type != 48020)
        return v;
    const uint8_t o1 = item.data[0];
    v.valid = true;
    // Example: a first octet of 0xA8 (1010 1000) gives typ 5, sim 0, rdp 2, and spi and rab false.
    v.typ = o1 >> 5;
    v.sim = (o1 >> 4) & 1;
    v.rdp = (o1 & 0x08) ? 2 : 1;
    v.spi = o1 & 0x04;
    v.rab = o1 & 0x02;
    // The size decides whether a second octet is read; the extension bit is not consulted. With
    // one octet, tst, me, mi and foe_fri keep their zero values, so a false there can also mean
    // "not sent".
    if (item.size >= 2) {
        const uint8_t o2 = item.data[1];
        v.tst = o2 & 0x80;
        v.me = o2 & 0x10;
        v.mi = o2 & 0x08;
        v.foe_fri = (o2 & 0x06) >> 1;
    }
    return v;
}

void cat048_020_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48020)
        return;
    const qor_cat048_target_report_descriptor_t v = cat048_020_decode(item);
    Appender a(buf, len);
    // Flags that are not set add an empty string, while the chain is printed in both cases. The
    // single octet 0xA8 becomes "TYPE:ROLL_CALL CHN2".
    a.printf("%s%s%s%s%s%s%s%s%s", typ_summary(v.typ), v.sim ? " SIM" : "", v.rdp == 2 ? " CHN2" : " CHN1",
             v.spi ? " SPI" : "", v.rab ? " RAB" : "", v.tst ? " TST" : "", v.me ? " ME" : "",
             v.mi ? " MI" : "", v.foe_fri == 1 ? "target_friend" : "");
}

void cat048_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48020)
        return;
    const qor_cat048_target_report_descriptor_t v = cat048_020_decode(item);
    Appender a(buf, len);
    // Rows go between the begin and end calls. The number of cells differs between tables (three
    // here, two for I048/030, four for I048/170), so each list of cells is closed with kEnd.
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-2]", "TARGET_TYPE", typ_detail(v.typ), kEnd);
    // The pointer taken from cell(...).s is used up within the same call. Do not store it for a
    // later line, since a temporary lasts only until the end of the full expression.
    a.put(html_table_row, false, "Bit[3]", "SIMULATED_TARGET", cell("%u", v.sim).s, kEnd);
    a.put(html_table_row, false, "Bit[4]", "PROCESSING_CHAIN", cell("%u", v.rdp).s, kEnd);
    a.put(html_table_row, false, "Bit[5]", "SPI", cell("%d", v.spi ? 1 : 0).s, kEnd);
    a.put(html_table_row, false, "Bit[6]", "FIXED_TRANSPONDER", cell("%d", v.rab ? 1 : 0).s, kEnd);
    // Derived from the item size, not from the low bit of the octet, so it agrees with whether the
    // second-octet rows follow.
    a.put(html_table_row, false, "Bit[7]", "FX", item.size >= 2 ? "1" : "0", kEnd);
    // Bits count from 0 at the top of the first octet. The labels jump from 8 to 11 because bits 9
    // and 10 (0x40 and 0x20 of the second octet) are not decoded.
    if (item.size >= 2) {
        a.put(html_table_row, false, "Bit[8]", "TEST_TARGET", cell("%d", v.tst ? 1 : 0).s, kEnd);
        a.put(html_table_row, false, "Bit[11]", "MIL_EMERGENCY", cell("%d", v.me ? 1 : 0).s, kEnd);
        a.put(html_table_row, false, "Bit[12]", "MIL_IDENTIFICATION", cell("%d", v.mi ? 1 : 0).s, kEnd);
        a.put(html_table_row, false, "Bit[13-14]", "FRIEND_OR_ENEMY", cell("%u", v.foe_fri).s, kEnd);
        // Newer editions extend the item beyond two octets; say so truthfully.
        a.put(html_table_row, false, "Bit[15]", "FX", item.size > 2 ? "1" : "0", kEnd);
    }
    a.put(html_table_end);
}

// --- I048/030 Warning/Error Conditions ------------------------------------

void cat048_030_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48030)
        return;
    // The shift drops the extension bit, leaving the 7-bit code. Only the first code is printed,
    // and "+" tells the reader that more follow: octets 0x0B 0x26 give "ERRCODE:5+".
    text_printf(buf, len, "ERRCODE:%d%s", item.data[0] >> 1, item.size >= 2 ? "+" : "");
}

void cat048_030_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48030)
        return;
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Error Code", "Description", kEnd);
    // Each octet holds one code, so there is one row per octet. For 0x0B 0x26 the rows are 5
    // "Angel" and 19 "Birds".
    for (size_t i = 0; i < item.size; ++i) {
        const unsigned code = item.data[i] >> 1;
        a.put(html_table_row, false, cell("%u", code).s, warning_text(code), kEnd);
    }
    a.put(html_table_end);
}

// --- I048/040 Measured Position in Polar Co-ordinates ---------------------

// RHO counts 1/256 NM; X and Y of I048/042 1/128 NM.
constexpr unsigned kRhoPerNm = 256;
// Both constants are counts per nautical mile, so the same raw number means different distances:
// 640 is 2.5 NM as RHO but 5 NM as X or Y. Passing the wrong one gives plausible but wrong
// positions.
constexpr unsigned kXyPerNm = 128;

// The summary, the detail table and cat048_get_polarcoord all pass kRhoPerNm to the shared polar
// functions, so the displayed and the returned range use one scale.
void cat048_040_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    polar_position_get_summary(buf, len, item, kRhoPerNm);
}

void cat048_040_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    polar_position_get_detail_html(buf, len, item, kRhoPerNm);
}

// --- I048/042 Calculated Position in Cartesian Co-ordinates ---------------

void cat048_042_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    cartesian_nm_get_summary(buf, len, item, kXyPerNm);
}

void cat048_042_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    cartesian_nm_get_detail_html(buf, len, item, kXyPerNm);
}

// --- I048/110 Height Measured by a 3D Radar -------------------------------

void cat048_110_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // height_raw reads two octets without a check of its own, so the type and size test has to
    // come first.
    if (!usable(buf, len, item) || !is_item(item, 48110, 2))
        return;
    // One count is 25 ft and the value may be negative: octets 0x3F 0xFC are -4 in 14 bits, which
    // prints as "H:-100 LSB:FT".
    text_printf(buf, len, "H:%d LSB:FT", height_raw(item.data) * 25);
}

void cat048_110_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || !is_item(item, 48110, 2))
        return;
    const int32_t raw = height_raw(item.data);
    const int32_t feet = raw * 25;
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "HEIGHT (LSB=25FT)", cell("%d", raw).s, kEnd);
    a.put(html_table_row, false, "Octet[1-2]", "HEIGHT (LSB=FT)", cell("%d", feet).s, kEnd);
    // The cast cuts toward zero instead of rounding: 1000 ft is 304.8 m and shows as 304, and -100
    // ft shows as -30.
    a.put(html_table_row, false, "Octet[1-2]", "HEIGHT (LSB=M)", cell("%d", static_cast<int>(feet * 0.3048)).s, kEnd);
    a.put(html_table_end);
}

// --- I048/130 Radar Plot Characteristics ----------------------------------

qor_cat048_plot_characteristics_t cat048_130_decode(qor_dataitem_t item)
{
    qor_cat048_plot_characteristics_t v = {};
    if (!item.valid || item.type != 48130)
        return v;
    // The compound is kept in the result, so callers can still reach the subfields that get no
    // field of their own here, such as 4 to 7.
    v.compound = compound_decode(item);
    if (!v.compound.valid)
        return v;
    v.valid = true;
    // A null pointer means the subfield is absent. The present flags record this, because a zero
    // in srl_raw, srr or sam may also be a real reading.
    if (const qor_subfield_t *srl = known_subfield(v.compound, 1)) {
        v.srl_present = true;
        v.srl_raw = srl->data[0];
        // One count is 360/8192, about 0.044 degrees. A raw 32 is 1.40625 degrees, and the largest
        // octet, 255, is about 11.21.
        v.srl_deg = v.srl_raw * 360.0 / 8192.0;
    }
    if (const qor_subfield_t *srr = known_subfield(v.compound, 2)) {
        v.srr_present = true;
        v.srr = srr->data[0];
    }
    if (const qor_subfield_t *sam = known_subfield(v.compound, 3)) {
        v.sam_present = true;
        // The cast to int8_t must come before widening to 32 bits; without it 0xB0 would be stored
        // as 176 instead of -80.
        v.sam = static_cast<int8_t>(sam->data[0]);
    }
    return v;
}

void cat048_130_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    // Clearing comes before the checks, so an early return does not leave old text behind.
    clear(buf, len);
    // The code is the item number times 1000 plus the subfield number: 48130002 passes this test
    // and selects subfield 2 below. A code belonging to another item is refused.
    if (!buf || len == 0 || code / 1000 != 48130)
        return;
    const qor_cat048_plot_characteristics_t v = cat048_130_decode(item);
    const uint32_t frn = code % 1000;
    // Without the presence test, a subfield missing from this item would print its default zero as
    // if it had been measured.
    if (!v.valid || !known_subfield(v.compound, frn))
        return;
    switch (frn) {
    case 1:
        text_printf(buf, len, "%.2f LSB=DEG", v.srl_deg);
        break;
    case 2:
        text_printf(buf, len, "%u", v.srr);
        break;
    case 3:
        // A signed octet in dBm: B0 is -80 dBm.
        text_printf(buf, len, "%d LSB=DBM", v.sam);
        break;
    // Reached for subfields that are present but not decoded, so the reader sees that data exists
    // even though its value is not shown.
    default:
        text_copy(buf, len, "NOT_IMPLEMENTED");
        break;
    }
}

// --- I048/170 Track Status ------------------------------------------------

void cat048_170_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48170)
        return;
    static const char *const texts[4] = {"TYPE:CMB", "TYPE:PSR", "TYPE:SSR", "TYPE:INVALID"};
    // Two bits below the top one select the text, so the index stays within 0 to 3: 0x40 gives 2,
    // "TYPE:SSR".
    text_copy(buf, len, texts[(item.data[0] >> 5) & 3]);
}

void cat048_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 48170)
        return;
    static const char *const rad[4] = {"COMBINED", "PSR", "SSR", "INVALID"};
    static const char *const cdm[4] = {"MAINTAINING", "CLIMBING", "DESCENDING", "INVALID"};
    // The value rows all come from the first octet; later octets show up only through the FX row.
    // Example: 0x52 (0101 0010) gives CNF 0, RAD "SSR", DOU 1, MAN 0 and CDM "CLIMBING".
    const uint8_t o = item.data[0];
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0]", "CNF", "TENTATIVE", cell("%d", o >> 7).s, kEnd);
    a.put(html_table_row, false, "Bit[1-2]", "RAD", "TRACK_TYPE", rad[(o >> 5) & 3], kEnd);
    a.put(html_table_row, false, "Bit[3]", "DOU", "LOW_CONFIDENCE", cell("%d", (o >> 4) & 1).s, kEnd);
    a.put(html_table_row, false, "Bit[4]", "MAN", "HORIZONTIAL_MANOEUVRE", cell("%d", (o >> 3) & 1).s, kEnd);
    a.put(html_table_row, false, "Bit[5-6]", "CDM", "VERTICAL_MANOEUVRE", cdm[(o >> 1) & 3], kEnd);
    a.put(html_table_row, false, "Bit[7]", "FX", "FIELD_EXTENSION", item.size >= 2 ? "1" : "0", kEnd);
    a.put(html_table_end);
}

// --- I048/230 Communications/ACAS Capability and Flight Status ------------

qor_cat048_comms_acas_t cat048_230_decode(qor_dataitem_t item)
{
    qor_cat048_comms_acas_t v = {};
    // Code 0 has a real meaning in both fields (no communication, airborne), so 8, which a 3-bit
    // field cannot hold, marks "not known" before anything has been read.
    v.com = 8;
    v.stat = 8;
    if (!is_item(item, 48230, 2))
        return v;
    comms_acas_read(v, item.data);
    // An unassigned code is replaced by 8 but valid is left as it was, so the other fields of the
    // item stay usable. The summary and the detail table each decode the item again, so one item
    // may log this warning more than once.
    if (v.com > 4) {
        log_message(QOR_LOG_WARNING, "I048/230: Communication Capability Unknown.");
        v.com = 8;
    }
    if (v.stat > 5) {
        log_message(QOR_LOG_WARNING, "I048/230: Flight Status Unknown.");
        v.stat = 8;
    }
    return v;
}

void cat048_230_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || !is_item(item, 48230, 2))
        return;
    static const char *const texts[6] = {"FS:AIR", "FS:GND", "FS:AIR_ALR", "FS:GND_ALR", "FS:ALR_SPI", "FS:SPI"};
    const qor_cat048_comms_acas_t v = cat048_230_decode(item);
    // An unknown status arrives here as 8, past the six texts, so the bound is needed before
    // indexing. The detail table below guards com and stat in the same way.
    text_copy(buf, len, v.stat < 6 ? texts[v.stat] : "FS:UNDEFINED");
}

void cat048_230_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || !is_item(item, 48230, 2))
        return;
    static const char *const com[5] = {"NO_COMM", "COMM-A COMM-B", "COMM-A COMM-B UPLINK_ELM",
                                       "COMM-A COMM-B UPLINK_ELM DOWNLINK_ELM", "LEVEL_5"};
    static const char *const stat[6] = {"AIRBONE", "GROUND", "AIRBOND ALERT", "GROUND ALERT", "ALERT SPI", "SPI"};
    const qor_cat048_comms_acas_t v = cat048_230_decode(item);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-2]", "COM", "COMMUNICATION_CAPABILITY", v.com < 5 ? com[v.com] : "UNDEFINED", kEnd);
    a.put(html_table_row, false, "Bit[3-5]", "STAT", "FLIGHT_STATUS", v.stat < 6 ? stat[v.stat] : "UNDEFINED", kEnd);
    a.put(html_table_row, false, "Bit[6-7]", "---", "SPARE", "", kEnd);
    a.put(html_table_row, false, "Bit[8]", "MSSC", "MODE-S_CAPABILITY", cell("%d", v.mssc ? 1 : 0).s, kEnd);
    // ARC is a single bit that selects the altitude step, so the table shows the step itself
    // rather than 0 or 1.
    a.put(html_table_row, false, "Bit[9]", "ARC", "ALTITUDE_REPORTING_CAPABILITY", v.arc ? "25FT" : "100FT", kEnd);
    a.put(html_table_row, false, "Bit[10]", "AIC", "ACID_CAPABILITY", cell("%d", v.aic ? 1 : 0).s, kEnd);
    a.put(html_table_row, false, "Bit[11]", "B1A", "BDS10_BIT16", cell("%s", octet_to_bin_str(v.b1a ? 1 : 0)).s, kEnd);
    a.put(html_table_row, false, "Bit[12-15]", "B1B", "BDS10_BIT37-40", cell("%s", octet_to_bin_str(v.b1b)).s, kEnd);
    a.put(html_table_end);
}

// --- I048/260 ACAS Resolution Advisory Report -----------------------------

void cat048_260_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || !is_item(item, 48260, 7))
        return;
    // All seven octets are register content and none names the register, so its number, 0x30, is
    // supplied as a constant here and in the detail view.
    text_printf(buf, len, "BDS:%s", bds_code_to_str(0x30));
}

void cat048_260_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || !is_item(item, 48260, 7))
        return;
    // The seven octets are the MB field of a BDS 3,0 register.
    const qor_dataitem_t reg = bds_register_make(item.data, item.size, 0x30);
    Appender a(buf, len);
    a.put(html_heading, "%s - %s", cell("%s", bds_to_str(0x30)).s, bds_get_name(0x30));
    // The raw bits come first and the decoded register fields after them. The cast passes the
    // length as size_t, where a bare 7 would be an int.
    a.put(html_bin_table, item.data, static_cast<size_t>(7));
    a.put(html_paragraph, "%s", "");
    a.put(bds_get_detail_html, reg);
}

// --- Record getters -------------------------------------------------------

qor_sacsic_t cat048_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 48010); }

qor_timeofday_t cat048_get_timeofday(qor_datarecord_t record) { return record_timeofday(record, 48140); }

// This category's item table has no message type item. The shared helper is given the Track Number
// item instead, so that item, not I048/020, is what separates tracks from plots.
qor_msgtype_t cat048_get_msgtype(qor_datarecord_t record) { return record_plot_or_track(record, 48161); }

qor_tracknum_t cat048_get_tracknum(qor_datarecord_t record) { return record_tracknum(record, 48161); }

qor_squawk_t cat048_get_squawk(qor_datarecord_t record) { return record_squawk(record, 48070); }

qor_callsign_t cat048_get_callsign(qor_datarecord_t record)
{
    qor_callsign_t r = {};
    if (!record.valid)
        return r;
    const qor_dataitem_t item = record_find_item(record, 48240);
    // The callsign is eight characters of six bits, 48 bits in all, so the decoder needs all six
    // octets to be there.
    if (!has_size(item, 6))
        return r;
    return decode_icao6_callsign(item.data);
}

qor_icaoaddr_t cat048_get_icaoaddr(qor_datarecord_t record) { return record_icaoaddr(record, 48220); }

qor_flightlevel_t cat048_get_flightlevel(qor_datarecord_t record)
{
    qor_flightlevel_t r = {false, 0.0};
    if (!record.valid)
        return r;
    // The lookup result is not tested separately; fl.valid decides whether the level is used. A
    // level counts quarter flight levels of 25 ft, so 1400 returns 35000.0 ft.
    const qor_dataitem_flight_level_t fl = flight_level_decode(record_find_item(record, 48090));
    if (fl.valid)
        return {true, fl.level * 25.0};
    // The height of a 3D radar, in 25 ft steps, stands in for a missing level.
    const qor_dataitem_t h = record_find_item(record, 48110);
    // The size test protects the two-octet read in height_raw. A raw 40 returns 1000.0 ft, and
    // nothing set here tells the caller that it came from the radar height instead of the flight
    // level.
    if (has_size(h, 2))
        return {true, height_raw(h.data) * 25.0};
    return r;
}

qor_polarcoord_t cat048_get_polarcoord(qor_datarecord_t record)
{
    if (!record.valid)
        return {false, 0.0, 0.0};
    return polar_position_decode(record_find_item(record, 48040), kRhoPerNm);
}

qor_heading_t cat048_get_heading(qor_datarecord_t record)
{
    // -1.0 lies outside the range of a heading, so an unset value cannot be mistaken for north.
    qor_heading_t r = {false, false, -1.0, false, -1.0};
    if (!record.valid)
        return r;
    const qor_dataitem_modes_mb_data_t mb = modes_mb_data_decode(record_find_item(record, 48250));
    if (!mb.valid)
        return r;
    const size_t held = sizeof mb.registers / sizeof mb.registers[0];
    // The count reported by the decoder is limited to what the registers array can hold; looping
    // to a larger count would read past its end.
    const size_t count = mb.count < held ? mb.count : held;
    for (size_t i = 0; i < count; ++i) {
        const qor_dataitem_t &reg = mb.registers[i];
        // For these entries type holds the BDS register number, not a category item number: 0x60
        // supplies the magnetic heading and 0x50 the true track.
        if (reg.type == 0x60) {
            const qor_bds60_t v = bds60_decode(reg);
            // The register must decode and its own status bit must be set before the value is
            // taken. If a register occurs more than once, the last one with its status set wins,
            // and one without it leaves the earlier value in place.
            if (v.valid && v.heading_status) {
                r.mag_valid = true;
                r.magnetic_heading = v.magnetic_heading;
            }
        } else if (reg.type == 0x50) {
            const qor_bds50_t v = bds50_decode(reg);
            if (v.valid && v.track_status) {
                r.tt_valid = true;
                r.true_track = v.true_track;
            }
        }
    }
    // One of the two angles is enough to make the result valid, so callers must check mag_valid or
    // tt_valid before using the matching value.
    r.valid = r.mag_valid || r.tt_valid;
    return r;
}
