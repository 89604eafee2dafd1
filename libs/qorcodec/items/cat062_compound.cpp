// Category 062 compound items: I062/290, 295, 340, 380, 390 and 500.
//
// Repetitive subfields (I062/380 TID and MB, I062/390 TOD) are sized by
// their count octet and I062/380 TIS by its FX chain, so that a track with
// several repetitions keeps every later subfield and item in place.
#include "cat062.h"

#include <cstring>
#include <iterator>

#include "dispatch.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// The present subfield code of a valid compound item of the type; null data
// when the item is of another type, not valid or the subfield is absent.
qor_subfield_t find_subfield(qor_dataitem_t item, uint32_t type, uint32_t code)
{
    qor_subfield_t none = {};
    // A code is the item type times 1000 plus the subfield number, so 62380002 is subfield 2 of
    // I062/380. Checking the quotient keeps a code of one item from being looked up in another.
    if (!item.valid || item.type != type || code / 1000 != type)
        return none;
    const uint32_t frn = code % 1000;
    // Subfield numbers start at 1, so 0 is as wrong as one beyond the maximum.
    if (frn == 0 || frn > QOR_MAX_SUBFIELDS)
        return none;
    qor_subfield_t sf = compound_find(item, frn);
    // A subfield that is marked present but has no octets counts as absent. Callers can thus test
    // data alone and may read the first octet without a further check.
    if (!sf.present || !sf.data || sf.size == 0)
        return none;
    return sf;
}

// Characters copied as they stand, up to count or the first NUL.
void copy_chars(char *dst, const uint8_t *src, size_t count)
{
    // dst must have room for count + 1 characters, because seven characters without a NUL still
    // get a terminator. Blanks are copied, not trimmed.
    size_t i = 0;
    for (; i < count && src[i] != 0; ++i)
        dst[i] = static_cast<char>(src[i]);
    dst[i] = '\0';
}

// These numbers must match the rows of k380 and k390. They serve as switch labels and, less one,
// as indexes into the decoded subfields.
constexpr uint32_t kFrnAdr = 1, kFrnId = 2;
constexpr uint32_t kFrnCsn = 2, kFrnFct = 4, kFrnTac = 5, kFrnWtc = 6, kFrnDep = 7, kFrnDst = 8,
                   kFrnCfl = 10, kFrnTod = 12;

// One TOD repetition: octets TYP/DAY, HOR, MIN, AVS/SEC.
struct TimeOfDeparture {
    // Plain numbers as sent; sec is meaningful just when seconds_available is set.
    uint32_t typ, day, hor, min, sec;
    bool seconds_available;
};

// Reads four octets without a check of its own, so the caller must have made sure that p has them.
TimeOfDeparture tod_decode(const uint8_t *p)
{
    TimeOfDeparture t;
    // The upper five bits are the type, the next two the day, and the lowest is ignored. Example:
    // 0x0A gives type 1 and day 1.
    t.typ = p[0] >> 3;
    t.day = (p[0] >> 1) & 0x03;
    t.hor = p[1] & 0x1F;
    t.min = p[2] & 0x3F;
    // The flag is inverted: a set top bit means that no seconds are available, and sec is then 0
    // whatever the low bits hold.
    t.seconds_available = (p[3] & 0x80) == 0;
    t.sec = t.seconds_available ? (p[3] & 0x3F) : 0;
    return t;
}

void tod_append(Appender &out, const TimeOfDeparture &t)
{
    // Type 1 has a name of its own; all other types share one text. Each piece brings its trailing
    // blank, so the parts join without extra separators.
    out.printf("%s", t.typ == 1 ? "EOBT " : "UNKNOWN_TYPE ");
    // The day has two bits, so four entries are needed. Value 3 maps to the empty text and the
    // output goes straight on to the time.
    static const char *const kDay[] = {"TODAY ", "YESTERDAY ", "TOMORROW ", ""};
    out.printf("%s", kDay[t.day & 3]);
    // Example: 08 0C 1E 80 prints EOBT TODAY 12:30, and with 0F as the last octet EOBT TODAY
    // 12:30:15.
    if (t.seconds_available)
        out.printf("%02u:%02u:%02u", t.hor, t.min, t.sec);
    else
        out.printf("%02u:%02u", t.hor, t.min);
}

// --- subfield tables ----------------------------------------------------------

#define SF(frn, short_name, long_name, size, summary, detail) \
    {frn, short_name, long_name, size, summary, detail}

constexpr auto kAge290 = cat062_290_subfield_get_summary;
// Subfields follow one another without separators, so a wrong size here would shift the ones
// behind it. ADS is the one row with two octets; the rest have one.
const SubfieldDef k290[] = {
    SF(1, "TRK", "Track age", fixed<1>, kAge290, nullptr),
    SF(2, "PSR", "PSR age", fixed<1>, kAge290, nullptr),
    SF(3, "SSR", "SSR age", fixed<1>, kAge290, nullptr),
    SF(4, "MDS", "Mode S age", fixed<1>, kAge290, nullptr),
    SF(5, "ADS", "ADS-C age", fixed<2>, kAge290, nullptr),
    SF(6, "ES", "ADS-B Extended Squitter age", fixed<1>, kAge290, nullptr),
    SF(7, "VDL", "ADS-B VDL Mode 4 age", fixed<1>, kAge290, nullptr),
    SF(8, "UAT", "ADS-B UAT age", fixed<1>, kAge290, nullptr),
    SF(9, "LOP", "Loop age", fixed<1>, kAge290, nullptr),
    SF(10, "MLT", "Multilateration age", fixed<1>, kAge290, nullptr),
};

// The ages of I062/295 differ in number and names alone, so size and both views are fixed here.
// The macro is removed again right after the table.
#define AGE(frn, short_name, long_name)                                         \
    SF(frn, short_name, long_name, fixed<1>, cat062_295_subfield_get_summary, \
       cat062_295_subfield_get_detail_html)
// With 31 rows this is the longest table. QOR_MAX_SUBFIELDS must not be smaller, as it bounds the
// arrays of the decoded values and the numbers find_subfield accepts.
const SubfieldDef k295[] = {
    AGE(1, "MFL", "Measured Flight Level age"),
    AGE(2, "MD1", "Mode 1 age"),
    AGE(3, "MD2", "Mode 2 age"),
    AGE(4, "MDA", "Mode 3/A age"),
    AGE(5, "MD4", "Mode 4 age"),
    AGE(6, "MD5", "Mode 5 age"),
    AGE(7, "MHG", "Magnetic Heading age"),
    AGE(8, "IAS", "Indicated Airspeed/Mach Nb age"),
    AGE(9, "TAS", "True Airspeed age"),
    AGE(10, "SAL", "Selected Altitude age"),
    AGE(11, "FSS", "Final State Selected Altitude age"),
    AGE(12, "TID", "Trajectory Intent Data age"),
    AGE(13, "COM", "Communications / ACAS Capability and Flight Status age"),
    AGE(14, "SAB", "Status Reported by ADS-B age"),
    AGE(15, "ACS", "ACAS Resolution Advisory Report age"),
    AGE(16, "BVR", "Barometric Vertical Rate age"),
    AGE(17, "GVR", "Geometric Vertical Rate age"),
    AGE(18, "RAN", "Roll Angle age"),
    AGE(19, "TAR", "Track Angle Rate age"),
    AGE(20, "TAN", "Track Angle age"),
    AGE(21, "GSP", "Ground Speed age"),
    AGE(22, "VUN", "Velocity Uncertanty age"),
    AGE(23, "MET", "Meteorological Data age"),
    AGE(24, "EMC", "Emitter Category age"),
    AGE(25, "POS", "Position Data age"),
    AGE(26, "GAL", "Geometric Altitude Data age"),
    AGE(27, "PUN", "Position Uncertainty Data age"),
    AGE(28, "MB", "Mode S MB Data age"),
    AGE(29, "IAR", "Indicated Airspeed Data age"),
    AGE(30, "MAC", "Mach Number Data age"),
    AGE(31, "BPS", "Barometric Pressure Setting Data age"),
};
#undef AGE

// Serves I062/340 and I062/500 alike, which is why the function behind it accepts both item types.
constexpr auto kPresent = cat062_subfield_get_summary_present;
const SubfieldDef k340[] = {
    SF(1, "SID", "Sensor Identification", fixed<2>, kPresent, nullptr),
    SF(2, "POS", "Measured Position", fixed<4>, kPresent, nullptr),
    SF(3, "HEI", "Measured 3-D Height", fixed<2>, kPresent, nullptr),
    SF(4, "MDC", "Last Measured Mode C Code", fixed<2>, kPresent, nullptr),
    SF(5, "MDA", "Last Measured Mode 3/A Code", fixed<2>, kPresent, nullptr),
    SF(6, "TYP", "Report Type", fixed<1>, kPresent, nullptr),
};

constexpr auto k380Summary = cat062_380_subfield_get_summary;
// The rep rows take one count octet plus that many blocks: TID with a count of 2 has 1 + 2 * 15 =
// 31 octets, MB with the same count 17. The sizes of ADR and ID are tested again in
// cat062_380_decode, so change them together.
const SubfieldDef k380[] = {
    SF(1, "ADR", "Target Address", fixed<3>, k380Summary, nullptr),
    SF(2, "ID", "Target Identification", fixed<6>, k380Summary, nullptr),
    SF(3, "MHG", "Magnetic Heading", fixed<2>, k380Summary, nullptr),
    SF(4, "IAS", "Indicated Airspeed / Mach No", fixed<2>, k380Summary, nullptr),
    SF(5, "TAS", "True Airspeed", fixed<2>, k380Summary, nullptr),
    SF(6, "SAL", "Selected Altitude", fixed<2>, k380Summary, nullptr),
    SF(7, "FSS", "Final State Selected Altitude", fixed<2>, k380Summary, nullptr),
    SF(8, "TIS", "Trajectory Intent Status", fx<999>, k380Summary, nullptr),
    SF(9, "TID", "Trajectory Intent Data", rep<15>, k380Summary, nullptr),
    SF(10, "COM", "Communications / ACAS Capability and Flight Status reported by Mode-S", fixed<2>,
       k380Summary, nullptr),
    SF(11, "SAB", "Status reported by ADS-B", fixed<2>, k380Summary, nullptr),
    SF(12, "ACS", "ACAS Resolution Avisory Report", fixed<7>, k380Summary, nullptr),
    SF(13, "BVR", "Brometric Vertical Rate", fixed<2>, k380Summary, nullptr),
    SF(14, "GVR", "Geometric Vertical Rate", fixed<2>, k380Summary, nullptr),
    SF(15, "RAN", "Roll Angle", fixed<2>, k380Summary, nullptr),
    SF(16, "TAR", "Track Angle Rate", fixed<2>, k380Summary, nullptr),
    SF(17, "TAN", "Track Angle", fixed<2>, k380Summary, nullptr),
    SF(18, "GSP", "Ground Speed", fixed<2>, k380Summary, nullptr),
    SF(19, "VUN", "Velocity Uncertainty Category", fixed<1>, k380Summary, nullptr),
    SF(20, "MET", "Met Data", fixed<8>, k380Summary, nullptr),
    SF(21, "EMC", "Emitter Category", fixed<1>, k380Summary, nullptr),
    SF(22, "POS", "Position", fixed<6>, k380Summary, nullptr),
    SF(23, "GAL", "Geometric Altitude", fixed<2>, k380Summary, nullptr),
    SF(24, "PUN", "Position Uncertainty", fixed<1>, k380Summary, nullptr),
    SF(25, "MB", "Mode-S MB Data", rep<8>, k380Summary, nullptr),
    SF(26, "IAR", "Indicated Airspeed", fixed<2>, k380Summary, nullptr),
    SF(27, "MAC", "Mach Number", fixed<2>, k380Summary, nullptr),
    SF(28, "BPS", "Barometric Pressure Setting", fixed<2>, k380Summary, nullptr),
};

constexpr auto k390Summary = cat062_390_subfield_get_summary;
// Bound to each row, but it produces text for the callsign subfield alone and leaves the buffer
// empty for the others.
constexpr auto k390Detail = cat062_390_subfield_get_detail_html;
// The fixed sizes of the decoded rows appear again in cat062_390_decode, for example 7 for CSN and
// 2 for CFL. A size changed in one place would make the field look absent.
const SubfieldDef k390[] = {
    SF(1, "TAG", "FPPS Identification Tag", fixed<2>, k390Summary, k390Detail),
    SF(2, "CSN", "Callsign", fixed<7>, k390Summary, k390Detail),
    SF(3, "IFI", "IFPS Flight ID", fixed<4>, k390Summary, k390Detail),
    SF(4, "FCT", "Flight Category", fixed<1>, k390Summary, k390Detail),
    SF(5, "TAC", "Type of Aircraft", fixed<4>, k390Summary, k390Detail),
    SF(6, "WTC", "Wake Turbulence Category", fixed<1>, k390Summary, k390Detail),
    SF(7, "DEP", "Departure Airport", fixed<4>, k390Summary, k390Detail),
    SF(8, "DST", "Destination Airport", fixed<4>, k390Summary, k390Detail),
    SF(9, "RDS", "Runway Designation", fixed<3>, k390Summary, k390Detail),
    SF(10, "CFL", "Current Cleared Flight Level", fixed<2>, k390Summary, k390Detail),
    SF(11, "CTL", "Current Control Position", fixed<2>, k390Summary, k390Detail),
    SF(12, "TOD", "Time of Departure / Arrival", rep<4>, k390Summary, k390Detail),
    SF(13, "AST", "Aircraft Stand", fixed<6>, k390Summary, k390Detail),
    SF(14, "STS", "Stand Status", fixed<1>, k390Summary, k390Detail),
    SF(15, "STD", "Standard Instrument Departure", fixed<7>, k390Summary, k390Detail),
    SF(16, "STA", "Standard Instrument Arrival", fixed<7>, k390Summary, k390Detail),
    SF(17, "PEM", "Pre-emergency Mode 3/A Code", fixed<2>, k390Summary, k390Detail),
    SF(18, "PEC", "Pre-emergency Callsign", fixed<7>, k390Summary, k390Detail),
};

// The detail of I062/500 subfields is the empty text (no function).
const SubfieldDef k500[] = {
    SF(1, "APC", "Estimated Accuracy Of Track Position (Cartesian)", fixed<4>, kPresent, nullptr),
    SF(2, "COV", "XY Covariance", fixed<2>, kPresent, nullptr),
    SF(3, "APW", "Estimated Accuracy Of Track Position (WGS-84)", fixed<4>, kPresent, nullptr),
    SF(4, "AGA", "Estimated Accuracy Of Calculated Track Geometric Altitude", fixed<1>, kPresent,
       nullptr),
    SF(5, "ABA", "Estimated Accuracy Of Calculated Track Barometric Altitude", fixed<1>, kPresent,
       nullptr),
    SF(6, "ATV", "Estimated Accuracy Of Track Velocity (Cartesian)", fixed<2>, kPresent, nullptr),
    SF(7, "AA", "Estimated Accuracy Of Acceleration", fixed<2>, kPresent, nullptr),
    SF(8, "ARC", "Estimated Accuracy Of Rate Of Climb/Descent", fixed<1>, kPresent, nullptr),
};
#undef SF

} // namespace

// The header declares this array extern with the bound 6. That gives it external linkage despite
// const and lets cat062.cpp take its size, so a seventh table means changing both places.
const CompoundDef kCat062Compounds[6] = {
    {62290, k290, std::size(k290)}, {62295, k295, std::size(k295)},
    {62340, k340, std::size(k340)}, {62380, k380, std::size(k380)},
    {62390, k390, std::size(k390)}, {62500, k500, std::size(k500)},
};

// --- decoders -------------------------------------------------------------------

namespace {

qor_compound_t decode_typed(qor_dataitem_t item, uint32_t type)
{
    // compound_decode is not told which type is expected. Without this test another compound item
    // would be decoded and its subfields read under the wrong meaning.
    if (!item.valid || item.type != type) {
        qor_compound_t none = {};
        return none;
    }
    return compound_decode(item);
}

} // namespace

qor_compound_t cat062_290_decode(qor_dataitem_t item) { return decode_typed(item, 62290); }

qor_compound_t cat062_500_decode(qor_dataitem_t item)
{
    // One decoder for two items: I062/340 is taken here, I062/500 below, and other types come back
    // as an all-zero result.
    if (item.valid && item.type == 62340)
        return compound_decode(item);
    return decode_typed(item, 62500);
}

qor_cat062_track_data_ages_t cat062_295_decode(qor_dataitem_t item)
{
    qor_cat062_track_data_ages_t v = {};
    const qor_compound_t c = decode_typed(item, 62295);
    if (!c.valid)
        return v;
    v.valid = true;
    // Copies the descriptors, not the octets: the data pointers in v refer to the same memory as
    // those in c, so that memory must outlive any use of them.
    std::memcpy(v.subfields, c.subfields, sizeof v.subfields);
    // Index i belongs to subfield number i + 1. The second limit keeps the writes inside the
    // arrays of v.
    for (size_t i = 0; i < c.subfield_count && i < QOR_MAX_SUBFIELDS; ++i) {
        const qor_subfield_t &sf = c.subfields[i];
        if (sf.present && sf.data && sf.size == 1) {
            v.present[i] = true;
            // Kept in quarter seconds, so 10 means 2.5 s. An age of 0 can be real, therefore
            // present has to be asked as well.
            v.age[i] = sf.data[0];
        }
    }
    return v;
}

qor_cat062_aircraft_derived_data_t cat062_380_decode(qor_dataitem_t item)
{
    qor_cat062_aircraft_derived_data_t v = {};
    const qor_compound_t c = decode_typed(item, 62380);
    if (!c.valid)
        return v;
    v.valid = true;
    std::memcpy(v.subfields, c.subfields, sizeof v.subfields);
    const qor_subfield_t &adr = c.subfields[kFrnAdr - 1];
    // With another size adr_present stays false, and the item as a whole is still valid.
    if (adr.present && adr.data && adr.size == 3) {
        v.adr_present = true;
        std::memcpy(v.adr, adr.data, 3);
    }
    const qor_subfield_t &id = c.subfields[kFrnId - 1];
    // Six octets are 48 bits, which makes eight characters of six bits each.
    if (id.present && id.data && id.size == 6) {
        v.id_present = true;
        static_assert(sizeof v.id == sizeof qor_callsign_t::text, "eight characters and a NUL");
        // The temporary result lives until the end of this statement, long enough for the copy.
        // The terminator is copied too, hence the assertion on equal sizes.
        std::memcpy(v.id, decode_icao6_callsign(id.data).text, sizeof v.id);
    }
    return v;
}

qor_cat062_flight_plan_data_t cat062_390_decode(qor_dataitem_t item)
{
    qor_cat062_flight_plan_data_t v = {};
    const qor_compound_t c = decode_typed(item, 62390);
    if (!c.valid)
        return v;
    v.valid = true;
    std::memcpy(v.subfields, c.subfields, sizeof v.subfields);
    // Gives the octets of a subfield if it has exactly the expected size, otherwise null. A
    // subfield that fails here leaves its fields at zero and does not affect the others.
    auto present = [&c](uint32_t frn, size_t size) -> const uint8_t * {
        const qor_subfield_t &sf = c.subfields[frn - 1];
        return sf.present && sf.data && sf.size == size ? sf.data : nullptr;
    };
    if (const uint8_t *p = present(kFrnCsn, 7)) {
        v.csn_present = true;
        // csn has eight places, one more than the subfield, for the terminator. The four-character
        // texts below have five for the same reason.
        copy_chars(v.csn, p, 7);
    }
    if (const uint8_t *p = present(kFrnFct, 1)) {
        v.fct_present = true;
        // From the top: two bits each for gat_oat, fr1_fr2 and rvsm, then one for hpr. Example:
        // 0x54 gives 1, 1, 1 and false, shown in the summary as GAT VFR RVSM.
        v.gat_oat = p[0] >> 6;
        v.fr1_fr2 = (p[0] >> 4) & 0x03;
        v.rvsm = (p[0] >> 2) & 0x03;
        v.hpr = (p[0] & 0x02) != 0;
    }
    if (const uint8_t *p = present(kFrnTac, 4)) {
        v.tac_present = true;
        copy_chars(v.tac, p, 4);
    }
    if (const uint8_t *p = present(kFrnWtc, 1)) {
        v.wtc_present = true;
        // A single character without a terminator, so it must not be used as a string.
        v.wtc = static_cast<char>(p[0]);
    }
    if (const uint8_t *p = present(kFrnDep, 4)) {
        v.dep_present = true;
        copy_chars(v.dep, p, 4);
    }
    if (const uint8_t *p = present(kFrnDst, 4)) {
        v.dst_present = true;
        copy_chars(v.dst, p, 4);
    }
    // There is no flag for this field: an absent level and a level of 0 both read 0. The summary
    // view avoids the confusion by asking find_subfield first.
    if (const uint8_t *p = present(kFrnCfl, 2))
        v.cfl = static_cast<uint16_t>(p[0] << 8 | p[1]);
    const qor_subfield_t &tod = c.subfields[kFrnTod - 1];
    // The size depends on the count, so the exact comparison used above does not fit here.
    if (tod.present && tod.data && tod.size >= 1) {
        v.tod_present = true;
        v.tod_count = tod.data[0];
        // A count of 0 is legal and leaves tod_present true with the time fields at zero.
        // Otherwise one count octet and four more are needed before the first time can be read.
        if (v.tod_count >= 1 && tod.size >= 5) {
            const TimeOfDeparture t = tod_decode(tod.data + 1);
            v.tod_typ = t.typ;
            v.tod_day = t.day;
            v.tod_hor = t.hor;
            v.tod_min = t.min;
            v.tod_seconds_available = t.seconds_available;
            v.tod_sec = t.sec;
        }
    }
    return v;
}

// --- subfield views ---------------------------------------------------------------

void cat062_subfield_get_summary_present(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    // The item's own type is passed to find_subfield, which would then match any item. This test
    // restricts the function to the two tables that use it.
    if (item.type != 62340 && item.type != 62500)
        return;
    // Tells that the subfield is there without decoding its content; an absent one leaves the text
    // empty.
    if (find_subfield(item, item.type, code).data)
        text_copy(buf, len, "NOT_IMPLEMENTED");
}

void cat062_290_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    if (find_subfield(item, 62290, code).data)
        text_copy(buf, len, "NOT_IMPLEMENTED");
}

void cat062_295_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    const qor_subfield_t sf = find_subfield(item, 62295, code);
    // The octet counts quarter seconds: 10 prints 2.50 SEC and the maximum 255 prints 63.75 SEC.
    if (sf.data && sf.size == 1)
        text_printf(buf, len, "%.2f SEC", sf.data[0] * 0.25);
}

void cat062_295_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    const qor_subfield_t sf = find_subfield(item, 62295, code);
    if (!sf.data || sf.size != 1)
        return;
    // Both texts are short, at most 255 and 63.75, so 16 characters are ample.
    char raw[16], sec[16];
    text_printf(raw, sizeof raw, "%d", sf.data[0]);
    text_printf(sec, sizeof sec, "%.2f", sf.data[0] * 0.25);
    Appender out(buf, len);
    out.put(html_table_begin);
    out.put(html_table_row, true, "Octet", "Item", "Value", kEnd);
    // The same octet is shown twice, as the raw count and in seconds.
    out.put(html_table_row, false, "Octet[0]", "AGE LSB:1/4 SEC", raw, kEnd);
    out.put(html_table_row, false, "Octet[0]", "AGE LSB:SEC", sec, kEnd);
    out.put(html_table_end);
}

void cat062_380_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    const qor_subfield_t sf = find_subfield(item, 62380, code);
    if (!sf.data)
        return;
    const uint32_t frn = code % 1000;
    if (frn == kFrnAdr) {
        // Each octet takes two digits, leading zeros included, so the address has six: 04 0A FF
        // prints 040AFF.
        if (sf.size == 3)
            text_printf(buf, len, "%.2X%.2X%.2X", sf.data[0], sf.data[1], sf.data[2]);
    } else if (frn == kFrnId) {
        // Decodes the whole item again to reuse the character conversion. If the subfield does not
        // have six octets the text stays empty.
        const qor_cat062_aircraft_derived_data_t v = cat062_380_decode(item);
        if (v.id_present)
            text_copy(buf, len, v.id);
    } else {
        text_copy(buf, len, "NOT_IMPLEMENTED");
    }
}

void cat062_390_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    // Two steps: find_subfield tells whether the subfield is there, cat062_390_decode supplies its
    // value. A text field of the wrong size is found but not decoded, and so prints as empty.
    const qor_subfield_t sf = find_subfield(item, 62390, code);
    if (!sf.data)
        return;
    const qor_cat062_flight_plan_data_t v = cat062_390_decode(item);
    if (!v.valid)
        return;
    switch (code % 1000) {
    case kFrnCsn:
        text_copy(buf, len, v.csn);
        break;
    // The braces are needed because the case declares an Appender, and a jump to a later case must
    // not pass over its initialisation.
    case kFrnFct: {
        Appender out(buf, len);
        // The values 0 and 3 add no word. The same holds for fr1_fr2 equal to 2 and for rvsm other
        // than 1.
        if (v.gat_oat == 1)
            out.printf("GAT ");
        else if (v.gat_oat == 2)
            out.printf("OAT ");
        if (v.fr1_fr2 == 0)
            out.printf("IFR ");
        else if (v.fr1_fr2 == 1)
            out.printf("VFR ");
        else if (v.fr1_fr2 == 3)
            out.printf("CVFR ");
        if (v.rvsm == 1)
            out.printf("RVSM ");
        if (v.hpr)
            out.printf("HPR ");
        // Each word ended with a blank, so the last one is cut off. The text can be empty, as for
        // 0x20, and n > 0 then prevents an access before the buffer.
        const size_t n = strnlen(buf, len);
        if (n > 0 && buf[n - 1] == ' ')
            buf[n - 1] = '\0';
        break;
    }
    case kFrnTac:
        text_copy(buf, len, v.tac);
        break;
    case kFrnDep:
        text_copy(buf, len, v.dep);
        break;
    case kFrnDst:
        text_copy(buf, len, v.dst);
        break;
    case kFrnWtc:
        text_printf(buf, len, "%c", v.wtc);
        break;
    case kFrnCfl:
        // The subfield counts quarter flight levels; the text shows the
        // flight level.
        text_printf(buf, len, "%05d FL", v.cfl / 4);
        break;
    case kFrnTod: {
        // Every repetition, separated by "; ".
        Appender out(buf, len);
        const size_t count = sf.data[0];
        // Stops at the count or at the end of the subfield, whichever comes first. Example: nine
        // octets hold two times; with a count of 3 the third would need 13 octets and is left out.
        for (size_t i = 0; i < count && 1 + 4 * (i + 1) <= sf.size; ++i) {
            // Written before each time but the first, so no separator is left at the end.
            if (i > 0)
                out.printf("; ");
            tod_append(out, tod_decode(sf.data + 1 + 4 * i));
        }
        break;
    }
    // Reached by the subfields that have no decoded field, such as TAG and RDS.
    default:
        text_copy(buf, len, "NOT_IMPLEMENTED");
        break;
    }
}

void cat062_390_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    // The other subfields have no detail table, so the text stays empty for them.
    if (code % 1000 != kFrnCsn)
        return;
    const qor_subfield_t sf = find_subfield(item, 62390, code);
    // The loop below reads seven octets from sf.data directly, hence the exact size.
    if (!sf.data || sf.size != 7)
        return;
    char callsign[8];
    copy_chars(callsign, sf.data, 7);
    // Flight-plan texts come from outside: escaped before they reach HTML.
    char escaped[64];
    // Escaping lengthens the text. Even if all seven characters became six-character entities, 42
    // plus the terminator would fit into 64.
    html_escape(escaped, sizeof escaped, callsign);
    Appender out(buf, len);
    out.put(html_paragraph, "Callsign: %s", static_cast<const char *>(escaped));
    out.put(html_table_begin);
    out.put(html_table_row, true, "Octet", "Hex", "Dec", "ASCII", kEnd);
    // n is the label and starts at 1, the index is n - 1. All seven octets get a row, including
    // those after a NUL, where the callsign above has already ended.
    for (unsigned n = 1; n <= 7; ++n) {
        const uint8_t octet = sf.data[n - 1];
        // Declared inside the loop so that ascii starts empty for each octet. Example: 41 gives
        // 0x41, 065 and A.
        char label[16], hex[8], dec[8], ascii[16] = "";
        text_printf(label, sizeof label, "Octet[%u]", n);
        text_printf(hex, sizeof hex, "0x%.2X", octet);
        text_printf(dec, sizeof dec, "%03u", octet);
        // A zero octet has no character to show, so its last cell stays empty.
        if (octet != 0) {
            const char ch = static_cast<char>(octet);
            // ch is one character without a terminator, so the variant with a length is used.
            html_escape_n(ascii, sizeof ascii, &ch, 1);
        }
        // The casts turn the local arrays into plain character pointers, the form in which the row
        // reads its cells up to kEnd.
        out.put(html_table_row, false, static_cast<const char *>(label),
                static_cast<const char *>(hex), static_cast<const char *>(dec),
                static_cast<const char *>(ascii), kEnd);
    }
    out.put(html_table_end);
}
