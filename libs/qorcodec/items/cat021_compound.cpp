// Category 021: the forms of editions 0.23 and 0.26 that have item types of
// their own, and the subfields of the compound items I021/110, I021/220 and
// I021/295.
#include <cstdio>

#include "cat021.h"
#include "category.h"
#include "item_util.h"
#include "text.h"

namespace {

// Adds one data row in the order Bit, ID, Name, Value, so it fits only tables whose header row has
// those four columns; the Figure of Merit table has three and calls put directly. kEnd closes the
// variable argument list and must stay last.
void flag_row(Appender &a, const char *bit, const char *id, const char *name, bool flag)
{
    a.put(html_table_row, false, bit, id, name, flag_text(flag), kEnd);
}

} // namespace

// --- 21903: I021/040 Target Report Descriptor of editions 0.23 and 0.26 -------

qor_dataitem_target_report_descriptor_t cat021_903_decode(qor_dataitem_t item)
{
    // Zero-initialised, so a rejected item comes back with valid false and every field 0. Callers
    // must test valid before they use a field, because 0 is also a legal ATP and ARC value.
    qor_dataitem_target_report_descriptor_t v{};
    // Both octets are read without further checks below, so the type and the size of 2 have to be
    // settled here.
    if (!is_item(item, kCat021TrdOld, 2))
        return v;
    const uint8_t o1 = item.data[0];
    const uint8_t o2 = item.data[1];
    v.valid = true;
    v.dcr = o1 & 0x80;
    v.gbs = o1 & 0x40;
    v.sim = o1 & 0x20;
    v.tst = o1 & 0x10;
    v.rab = o1 & 0x08;
    v.saa = o1 & 0x04;
    v.spi = o1 & 0x02;
    // ATP is the top three bits of the second octet and ARC the next two; the low three bits are
    // ignored. For 0x28 (0010 1000) this gives atp 1 and arc 1, which the detail table shows as
    // 24-BIT_ICAO_ADDRESS and 25FT.
    v.atp = (o2 >> 5) & 0x07;
    v.arc = (o2 >> 3) & 0x03;
    return v;
}

// Builds the text in a local array and copies it out at the end. DCR, RAB, SAA, ATP and ARC are
// not part of the summary, so a report with only those set still reads TARGET:NORMAL.
void cat021_903_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_dataitem_target_report_descriptor_t v = cat021_903_decode(item);
    if (!buf || !v.valid)
        return;
    char text[32] = "TARGET:";
    // Length of the "TARGET:" prefix. It must change together with that text, since n == 7 later
    // means that no flag was added.
    size_t n = 7;
    const struct {
        bool set;
        const char *word;
    } flags[] = {{v.gbs, "GBS "}, {v.sim, "SIM "}, {v.tst, "TST "}, {v.spi, "SPI "}};
    // Each word ends in a space and n moves on by the length copied. With all four flags set the
    // text is 7 + 16 = 23 characters, which fits the 32 of the array; a further flag has to keep
    // within that.
    for (const auto &f : flags)
        if (f.set)
            n += text_copy(text + n, sizeof text - n, f.word);
    // Cuts the space after the last word: GBS and SIM give "TARGET:GBS SIM " with n at 15, and the
    // terminator goes to index 14.
    if (n > 7)
        text[n - 1] = '\0';
    else
        text_copy(text + n, sizeof text - n, "NORMAL");
    text_copy(buf, len, text);
}

void cat021_903_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const qor_dataitem_target_report_descriptor_t v = cat021_903_decode(item);
    if (!buf || !v.valid)
        return;
    // Indexed by the three-bit ATP, so it needs all eight entries, the reserved ones included. The
    // ARC table below needs four for the same reason.
    static const char *const kAddressTypes[] = {"NON_UNIQUE_ADDRESS",      "24-BIT_ICAO_ADDRESS",
                                                "SURFACE_VEHICLE_ADDRESS", "ANONYMOUS_ADDRESS",
                                                "RESERVED",                "RESERVED",
                                                "RESERVED",                "RESERVED"};
    static const char *const kAltitudeCapabilities[] = {"UNKNOWN", "25FT", "100FT", "UNKNOWN"};
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Name", "Value", kEnd);
    flag_row(a, "Bit[0]", "DCR", "DIFFERENTIAL_CORRECTION", v.dcr);
    flag_row(a, "Bit[1]", "GBS", "GROUND_BIT_SET", v.gbs);
    flag_row(a, "Bit[2]", "SIM", "SIMULATED_TARGET_REPORT", v.sim);
    flag_row(a, "Bit[3]", "TST", "TEST_TARGET", v.tst);
    flag_row(a, "Bit[4]", "GBS", "FIXED_TRANSPONDER_REPORT", v.rab);
    flag_row(a, "Bit[5]", "SAA", "SELECTED_ALTITUDE_CAPABILITY", v.saa);
    flag_row(a, "Bit[6]", "SPI", "SPECIAL_POSITION_IDENTIFICATION", v.spi);
    a.put(html_table_row, false, "Bit[7]", "---", "SPARE", "0", kEnd);
    a.put(html_table_row, false, "Bit[8-10]", "ATP", "ADDRESS_TYPE", kAddressTypes[v.atp & 7], kEnd);
    a.put(html_table_row, false, "Bit[11-12]", "ARC", "ALTITUDE_REPORT_CAPABILITY",
          kAltitudeCapabilities[v.arc & 3], kEnd);
    a.put(html_table_row, false, "Bit[13-15]", "---", "SPARE", "0", kEnd);
    a.put(html_table_end);
}

// Inverse of cat021_903_decode for the fields that have a meaning. The result starts as a refusal
// and turns valid only after both octets are written, so each early return reports failure.
// value.value must point to a target report descriptor, as the cast relies on it.
qor_dataitem_t cat021_903_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value)
{
    qor_dataitem_t result = refused(buf, len, 2, value.type);
    const auto *v = static_cast<const qor_dataitem_target_report_descriptor_t *>(value.value);
    // ATP 4 to 7 and ARC 3 have no meaning for the decoders of these
    // editions and are written as 0; wider values do not fit the fields.
    if (!v || !v->valid || v->atp > 7 || v->arc > 3 || !buf || len < 2)
        return result;
    uint8_t o1 = 0;
    o1 |= v->dcr ? 0x80 : 0;
    o1 |= v->gbs ? 0x40 : 0;
    o1 |= v->sim ? 0x20 : 0;
    o1 |= v->tst ? 0x10 : 0;
    o1 |= v->rab ? 0x08 : 0;
    o1 |= v->saa ? 0x04 : 0;
    o1 |= v->spi ? 0x02 : 0;
    uint8_t o2 = 0;
    // An ATP of 4 to 7 passes the range check above but leaves these bits 0, so a decoded 5 does
    // not survive a round trip. ATP 2 with ARC 1 gives 0x40 | 0x08 = 0x48.
    if (v->atp >= 1 && v->atp <= 3)
        o2 |= uint8_t(v->atp << 5);
    if (v->arc >= 1 && v->arc <= 2)
        o2 |= uint8_t(v->arc << 3);
    buf[0] = o1;
    buf[1] = o2;
    result.valid = true;
    return result;
}

// --- 21904: I021/131 Signal Amplitude of edition 0.26 --------------------------------

void cat021_904_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The octet is printed as the raw unsigned count, 0 to 255, without scaling or a unit.
    if (buf && is_item(item, kCat021SignalAmp, 1))
        text_printf(buf, len, "SIGNAL_AMP:%u", unsigned(item.data[0]));
}

// --- 21905: I021/090 Figure of Merit ---------------------------------------------------

namespace {

// Shared by the three two-bit status fields of I021/090 and indexed by the raw bits, so the order
// of the four texts is the coding.
const char *const kFomStatus[] = {"UNKNOWN", "NOT_OPERATIONAL", "OPERATIONAL", "INVALID"};

} // namespace

void cat021_905_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // Only the position accuracy, the low four bits of the second octet, goes into the summary;
    // the three status fields appear in the detail table alone.
    if (buf && is_item(item, kCat021FigureOfMerit, 2))
        text_printf(buf, len, "FOM:PA=%d", item.data[1] & 0x0F);
}

void cat021_905_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, kCat021FigureOfMerit, 2))
        return;
    const uint8_t o1 = item.data[0];
    // The masked value is at most 15, so two digits and the terminator fit.
    char pa[4];
    text_printf(pa, sizeof pa, "%d", item.data[1] & 0x0F);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    // Bit 0 is the most significant bit of the first octet. An octet of 0x90 (10 01 00 00) shows
    // OPERATIONAL, NOT_OPERATIONAL and UNKNOWN in this row and the two after it.
    a.put(html_table_row, false, "Bit[0-1]", "ACAS_STATUS", kFomStatus[(o1 >> 6) & 3], kEnd);
    a.put(html_table_row, false, "Bit[2-3]", "MULTIPLE_NAVI_AIDS_STATUS", kFomStatus[(o1 >> 4) & 3], kEnd);
    a.put(html_table_row, false, "Bit[4-5]", "DIFFERENTIAL_CORRECTION_STATUS", kFomStatus[(o1 >> 2) & 3], kEnd);
    // The spare range crosses the octet border: the low two bits of the first octet and the high
    // four of the second. It is printed as a constant, not read from the item.
    a.put(html_table_row, false, "Bit[6-11]", "SPARE", "0", kEnd);
    a.put(html_table_row, false, "Bit[12-15]", "POSITION_ACCURACY", pa, kEnd);
    a.put(html_table_end);
}

// --- 21906: I021/210 Link Technology Indicator ---------------------------------------

void cat021_906_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, kCat021LinkTech, 1))
        return;
    const uint8_t o = item.data[0];
    char text[48] = "LINK:";
    // Length of "LINK:". As no word has been added while n is still 5, the test after the loop
    // uses the same number to choose NONE.
    size_t n = 5;
    const struct {
        uint8_t mask;
        const char *word;
    } links[] = {{0x10, " CDTI"}, {0x08, " MODE_S"}, {0x04, " UAT"}, {0x02, " VDL4"}, {0x01, " OTHER"}};
    // Here the space leads each word, so nothing has to be trimmed at the end. 0x18 gives "LINK:
    // CDTI MODE_S"; all five links take 32 characters of the 48.
    for (const auto &l : links)
        if (o & l.mask)
            n += text_copy(text + n, sizeof text - n, l.word);
    if (n == 5)
        text_copy(text + n, sizeof text - n, " NONE");
    text_copy(buf, len, text);
}

void cat021_906_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, kCat021LinkTech, 1))
        return;
    const uint8_t o = item.data[0];
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Name", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-2]", "---", "SPARE", "0", kEnd);
    flag_row(a, "Bit[3]", "DTI", "COCKPIT_DISPLAY_OF_TRAFFIC_INFO", o & 0x10);
    flag_row(a, "Bit[4]", "MDS", "MODE_S", o & 0x08);
    flag_row(a, "Bit[5]", "UAT", "UAT", o & 0x04);
    flag_row(a, "Bit[6]", "VDL", "VDL_MODE_4", o & 0x02);
    flag_row(a, "Bit[7]", "OTR", "OTHER", o & 0x01);
    a.put(html_table_end);
}

// --- compound subfields ---------------------------------------------------------------

void cat021_subfield_text_empty(char *buf, size_t len, qor_dataitem_t, uint32_t) { clear(buf, len); }

namespace {

#define NO_VIEW cat021_subfield_text_empty, cat021_subfield_text_empty

// I021/110 Trajectory Intent.
const SubfieldDef k110[] = {
    {1, "TIS", "Trajectory Intent Status", fx<1>, NO_VIEW},
    {2, "TID", "Trajectory Intent Data", rep<15>, NO_VIEW},
};

// I021/220 Met Information.
const SubfieldDef k220[] = {
    {1, "WS", "Wind Speed", fixed<2>, NO_VIEW},
    {2, "WD", "Wind Direction", fixed<2>, NO_VIEW},
    {3, "TMP", "Temperature", fixed<2>, NO_VIEW},
    {4, "TRB", "Turbulence", fixed<1>, NO_VIEW},
};

// I021/295 Data Ages: one octet each, the age (1/10 s) of the item named.
const SubfieldDef k295[] = {
    {1, "AOS", "Aircraft Operational Status age", fixed<1>, NO_VIEW},
    {2, "TRD", "Target Report Descriptor age", fixed<1>, NO_VIEW},
    {3, "M3A", "Mode 3/A Code age", fixed<1>, NO_VIEW},
    {4, "QI", "Quality Indicators age", fixed<1>, NO_VIEW},
    {5, "TI", "Trajectory Intent age", fixed<1>, NO_VIEW},
    {6, "MAM", "Message Amplitude age", fixed<1>, NO_VIEW},
    {7, "GH", "Geometric Height age", fixed<1>, NO_VIEW},
    {8, "FL", "Flight Level age", fixed<1>, NO_VIEW},
    {9, "ISA", "Intermediate State Selected Altitude age", fixed<1>, NO_VIEW},
    {10, "FSA", "Final State Selected Altitude age", fixed<1>, NO_VIEW},
    {11, "AS", "Air Speed age", fixed<1>, NO_VIEW},
    {12, "TAS", "True Air Speed age", fixed<1>, NO_VIEW},
    {13, "MH", "Magnetic Heading age", fixed<1>, NO_VIEW},
    {14, "BVR", "Barometric Vertical Rate age", fixed<1>, NO_VIEW},
    {15, "GVR", "Geometric Vertical Rate age", fixed<1>, NO_VIEW},
    {16, "GV", "Ground Vector age", fixed<1>, NO_VIEW},
    {17, "TAR", "Track Angle Rate age", fixed<1>, NO_VIEW},
    {18, "TI", "Target Identification age", fixed<1>, NO_VIEW},
    {19, "TS", "Target Status age", fixed<1>, NO_VIEW},
    {20, "MET", "Met Information age", fixed<1>, NO_VIEW},
    {21, "ROA", "Roll Angle age", fixed<1>, NO_VIEW},
    {22, "ARA", "ACAS Resolution Advisory age", fixed<1>, NO_VIEW},
    {23, "SCC", "Surface Capabilities and Characteristics age", fixed<1>, NO_VIEW},
};

#undef NO_VIEW

} // namespace

// The key is the category times 1000 plus the item number, so 21110 is I021/110. The header
// declares this array without a bound, so other files cannot take its size and need
// kCat021CompoundCount. A new row needs that constant raised too, because more rows than the bound
// do not compile.
const CompoundDef kCat021Compounds[kCat021CompoundCount] = {
    {21110, k110, sizeof k110 / sizeof k110[0], true},
    {21220, k220, sizeof k220 / sizeof k220[0], false},
    {21295, k295, sizeof k295 / sizeof k295[0], false},
};
static_assert(sizeof kCat021Compounds / sizeof kCat021Compounds[0] == kCat021CompoundCount, "compound count");
