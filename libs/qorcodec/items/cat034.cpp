// Category 034: monoradar service messages (north markers, sector
// crossings, station status and processing mode, message counts).
#include "cat034.h"

#include "category.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// The leading numbers are the ones cat034_050_decode asks for and the last three digits of a
// subfield code. Spare positions have no size rule. The fixed sizes matter to the decoder, which
// reads the first octet of a subfield without checking its length.
const SubfieldDef k050Subfields[] = {
    {1, "COM", "Common Elements of System", always<1>, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {2, "---", "Spare", nullptr, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {3, "---", "Spare", nullptr, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {4, "PSR", "PSR Sensor Specific Status Information", always<1>, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {5, "SSR", "SSR Sensor Specific Status Information", always<1>, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {6, "MDS", "MODE-S Sensor Specific Status Information", always<2>, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
    {7, "---", "Spare", nullptr, cat034_050_subfield_get_summary, cat034_050_subfield_get_detail_html},
};

// Same numbering as k050Subfields, but the MDS subfield is one octet here and two in I034/050, so
// the tables cannot be shared.
const SubfieldDef k060Subfields[] = {
    {1, "COM", "Common Elements of System", always<1>, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {2, "---", "Spare", nullptr, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {3, "---", "Spare", nullptr, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {4, "PSR", "PSR Sensor Specific Processing Mode", always<1>, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {5, "SSR", "SSR Sensor Specific Processing Mode", always<1>, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {6, "MDS", "Mode S Sensor Specific Processing Mode", always<1>, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
    {7, "---", "Spare", nullptr, cat034_060_subfield_get_summary, cat034_060_subfield_get_detail_html},
};

// Ties each compound item type to its subfield table; the size functions below pass the same type
// to compound_get_size. The fourth member, which kCat021Compounds sets, is left at its default.
const CompoundDef kCompounds[] = {
    {34050, k050Subfields, sizeof k050Subfields / sizeof k050Subfields[0]},
    {34060, k060Subfields, sizeof k060Subfields / sizeof k060Subfields[0]},
};

// A row without views, such as 34090, still needs its size rule, which gives the length of the
// item even though its content is not shown. The two compound items name their own size functions
// and share the general compound views.
const ItemDef kItems[] = {
    {34000, "Message Type", fixed<1>, cat034_000_get_summary, nullptr, nullptr},
    {34010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {34020, "Sector Number", fixed<1>, sector_number_get_summary, sector_number_get_detail_html, nullptr},
    {34030, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {34041, "Antenna Rotation Period", fixed<2>, cat034_041_get_summary, nullptr, nullptr},
    {34050, "Station Configuration & Status", cat034_050_get_size, compound_get_summary, compound_get_detail_html, nullptr},
    {34060, "System Processing Mode", cat034_060_get_size, compound_get_summary, compound_get_detail_html, nullptr},
    {34070, "Message Count Values", rep<2>, cat034_070_get_summary, cat034_070_get_detail_html, nullptr},
    {34090, "Collimation Error", fixed<2>, nullptr, nullptr, nullptr},
    {34110, "Data Filter", fixed<1>, nullptr, nullptr, nullptr},
    {34120, "3D-Position Of Data Source", fixed<8>, nullptr, nullptr, nullptr},
    {34999, "Special Purpose Field", explicit_length_get_size, nullptr, nullptr, nullptr},
};

} // namespace

// CAT034 answers none of the record getters.
const CategoryDef kCat034 = {34,
                             kItems,
                             sizeof kItems / sizeof kItems[0],
                             kCompounds,
                             sizeof kCompounds / sizeof kCompounds[0],
                             nullptr};

const char *cat034_get_item_name(uint32_t item_type)
{
    const char *name = row_name(kCat034, item_type);
    return name ? name : "Unknown CAT034 Dataitem";
}

// A size rule receives only data and length, so this wrapper and the next one add the item type
// that selects the subfield table.
size_t cat034_050_get_size(const uint8_t *data, size_t len) { return compound_get_size(data, len, 34050); }
size_t cat034_060_get_size(const uint8_t *data, size_t len) { return compound_get_size(data, len, 34060); }

// --- I034/000 Message Type, I034/041 Antenna Rotation Period --------------

void cat034_000_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    static const CodeText texts[] = {
        {1, "MSG_TYPE:NORTH_MARKER"},
        {2, "MSG_TYPE:SECTOR_CORSSING"},
        {3, "MSG_TYPE:GEO_FILTERING"},
        {4, "MSG_TYPE:JAMMING_STROBE"},
    };
    message_type_summary(buf, len, item, 34000, texts, sizeof texts / sizeof texts[0]);
}

void cat034_041_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    if (!usable(buf, len, item) || item.type != 34041 || item.size != 2)
        return;
    // The period is a 16-bit big-endian count of 1/128 second: octets 02 00 are 512, printed as
    // "ROT:4.00".
    text_printf(buf, len, "ROT:%.2f", be16(item.data) / 128.0);
}

// --- I034/050 System Configuration and Status -----------------------------

cat034_station_status_t cat034_050_decode(qor_dataitem_t item)
{
    cat034_station_status_t v = {};
    if (!item.valid || item.type != 34050)
        return v;
    // The split compound stays in the result because the subfield views look in it to tell an
    // absent subfield from one that is present but not decoded.
    v.compound = compound_decode(item);
    if (!v.compound.valid)
        return v;
    v.valid = true;
    // known_subfield gives null when the subfield is not there; com_present then stays false and
    // the COM fields stay zero. Only COM and SSR are decoded here, not PSR and MDS.
    if (const qor_subfield_t *com = known_subfield(v.compound, 1)) {
        const uint8_t o = com->data[0];
        v.com_present = true;
        v.nogo = o & 0x80;
        // Stored as channel number 1 or 2, ready for printing, so 0 is left to mean that COM is
        // absent.
        v.rdpc = (o & 0x40) ? 2 : 1;
        v.rdpr = o & 0x20;
        v.ovl_rdp = o & 0x10;
        v.ovl_xmt = o & 0x08;
        // This bit and the next report a fault when set, so both are inverted to match the
        // positive field names. The same holds for the SSR monitoring bit below.
        v.com_msc_connected = !(o & 0x04);
        v.tsv_valid = !(o & 0x02);
    }
    if (const qor_subfield_t *ssr = known_subfield(v.compound, 5)) {
        const uint8_t o = ssr->data[0];
        v.ssr_present = true;
        v.ant = (o & 0x80) ? 2 : 1;
        // Two bits, 0 to 3: none, A only, B only, invalid combination. An octet of 0xA0 gives
        // antenna 2 and ch_ab 1, which the summary prints as "ANT2 CHN1".
        v.ch_ab = (o & 0x60) >> 5;
        v.ssr_ovl = o & 0x10;
        v.ssr_msc_connected = !(o & 0x08);
    }
    return v;
}

void cat034_050_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    // A code is the item type times 1000 plus the subfield number: 34050005 splits into 34050 and
    // 5. Codes of other items are turned away before any decoding.
    if (!buf || len == 0 || code / 1000 != 34050)
        return;
    const cat034_station_status_t v = cat034_050_decode(item);
    // An absent subfield leaves the text empty, while a present one without a decoder, such as
    // PSR, gets as far as NOT_IMPLEMENTED below.
    if (!v.valid || !present_subfield(v.compound, code % 1000))
        return;
    static const char *const channel[4] = {"CHN_NO", "CHN1", "CHN2", "CHN_INVALID"};
    if (code == 34050001 && v.com_present)
        text_printf(buf, len, "CHN%u", v.rdpc);
    else if (code == 34050005 && v.ssr_present)
        text_printf(buf, len, "ANT%u %s", v.ant, channel[v.ch_ab & 3]);
    else
        text_copy(buf, len, "NOT_IMPLEMENTED");
}

void cat034_050_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    if (!buf || len == 0 || code / 1000 != 34050)
        return;
    const cat034_station_status_t v = cat034_050_decode(item);
    if (!v.valid || !present_subfield(v.compound, code % 1000))
        return;
    Appender a(buf, len);
    // Only COM and SSR have a table. For other subfields that are present neither branch runs and
    // the text stays empty, unlike the summary with its NOT_IMPLEMENTED.
    if (code == 34050001 && v.com_present) {
        a.put(html_table_begin);
        a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
        a.put(html_table_row, false, "Bit[0]", "OPERATIONAL_RELEASE_STATUS", v.nogo ? "NOGO!" : "OPERATIONAL", kEnd);
        // The Cell is a temporary that lives until the end of this statement, long enough for put
        // to read its text. The pointer must not be kept for a later statement.
        a.put(html_table_row, false, "Bit[1]", "CHANNEL_SELECTION", cell("CHANNEL_%u", v.rdpc).s, kEnd);
        a.put(html_table_row, false, "Bit[2]", "RDP_RESTART", v.rdpr ? "YES" : "NO", kEnd);
        a.put(html_table_row, false, "Bit[3]", "RDP_OVERLOAD", v.ovl_rdp ? "YES" : "NO", kEnd);
        a.put(html_table_row, false, "Bit[4]", "TRANSMISSION_SUBSYSTEM_OVERLOAD", v.ovl_xmt ? "YES" : "NO", kEnd);
        a.put(html_table_row, false, "Bit[5]", "MONITORING_SYSTEM_STATUS",
              v.com_msc_connected ? "CONNECTED" : "DISCONNECTED", kEnd);
        a.put(html_table_row, false, "Bit[6]", "TIME_SOURCE_STATUS", v.tsv_valid ? "VALID" : "INVALID", kEnd);
        a.put(html_table_row, false, "Bit[7]", "SPARE", "", kEnd);
        a.put(html_table_end);
    } else if (code == 34050005 && v.ssr_present) {
        static const char *const channel[4] = {"NO_CHANNLE", "CHANNLE_A_ONLY", "CHANNLE_B_ONLY", "INVALID_COMBINATION"};
        a.put(html_table_begin);
        a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
        a.put(html_table_row, false, "Bit[0]", "SELECTED_ANTENNA", cell("ANTENNA_%u", v.ant).s, kEnd);
        a.put(html_table_row, false, "Bit[1-2]", "CHANNEL_SELECTION", channel[v.ch_ab & 3], kEnd);
        a.put(html_table_row, false, "Bit[3]", "OVERLOAD", v.ssr_ovl ? "YES" : "NO", kEnd);
        a.put(html_table_row, false, "Bit[4]", "MONITORING_SYSTEM_STATUS",
              v.ssr_msc_connected ? "CONNECTED" : "DISCONNECTED", kEnd);
        a.put(html_table_row, false, "Bit[5-7]", "SPARE", "", kEnd);
        a.put(html_table_end);
    }
}

// --- I034/060 System Processing Mode --------------------------------------

cat034_processing_mode_t cat034_060_decode(qor_dataitem_t item)
{
    cat034_processing_mode_t v = {};
    if (!item.valid || item.type != 34060)
        return v;
    v.compound = compound_decode(item);
    if (!v.compound.valid)
        return v;
    v.valid = true;
    if (const qor_subfield_t *com = known_subfield(v.compound, 1)) {
        v.com_present = true;
        // Two three-bit steps, 0 to 7, with a spare bit at either end of the octet. 0x34 gives
        // red_rdp 3 and red_xmt 2, so the summary reads "RED-RAD:3 RED-XMP:2".
        v.red_rdp = (com->data[0] & 0x70) >> 4;
        v.red_xmt = (com->data[0] & 0x0E) >> 1;
    }
    if (const qor_subfield_t *psr = known_subfield(v.compound, 4)) {
        v.psr_present = true;
        // From the top: one polarisation bit, three reduction bits, two STC bits; the low two are
        // ignored. 0xA8 (1010 1000) gives 1, 2 and 2.
        v.psr_pol = psr->data[0] >> 7;
        v.psr_red_rad = (psr->data[0] >> 4) & 7;
        v.psr_stc = (psr->data[0] >> 2) & 3;
    }
    if (const qor_subfield_t *ssr = known_subfield(v.compound, 5)) {
        v.ssr_present = true;
        v.ssr_red_rad = ssr->data[0] >> 5;
    }
    if (const qor_subfield_t *mds = known_subfield(v.compound, 6)) {
        v.mds_present = true;
        v.mds_red_rad = mds->data[0] >> 5;
        // A clear bit means autonomous, hence the inversion.
        v.mds_clu_autonomous = !(mds->data[0] & 0x10);
    }
    return v;
}

void cat034_060_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    if (!buf || len == 0 || code / 1000 != 34060)
        return;
    const cat034_processing_mode_t v = cat034_060_decode(item);
    if (!v.valid || !present_subfield(v.compound, code % 1000))
        return;
    // Only the COM values are printed. PSR, SSR and MDS are available from cat034_060_decode, but
    // here they give NOT_IMPLEMENTED.
    if (code == 34060001 && v.com_present)
        text_printf(buf, len, "RED-RAD:%u RED-XMP:%u", v.red_rdp, v.red_xmt);
    else
        text_copy(buf, len, "NOT_IMPLEMENTED");
}

void cat034_060_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code)
{
    clear(buf, len);
    // COM is the only subfield with a table, so the full code is compared and com_present replaces
    // the general presence test.
    if (!buf || len == 0 || code != 34060001)
        return;
    const cat034_processing_mode_t v = cat034_060_decode(item);
    if (!v.valid || !v.com_present)
        return;
    // Step 0 means no reduction and gets a text of its own. Both cells are named objects, not
    // temporaries, because their text is read by put calls in later statements.
    const Cell rdp = v.red_rdp ? cell("REDUCTION_STEP%u_ACTIVE", v.red_rdp) : cell("NO_REDUCTION_ACTIVE");
    const Cell xmt = v.red_xmt ? cell("REDUCTION_STEP%u_ACTIVE", v.red_xmt) : cell("NO_REDUCTION_ACTIVE");
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0]", "SPARE", "", kEnd);
    a.put(html_table_row, false, "Bit[1-3]", "RED-REP", rdp.s, kEnd);
    a.put(html_table_row, false, "Bit[4-6]", "RED-XMT", xmt.s, kEnd);
    a.put(html_table_row, false, "Bit[7]", "SPARE", "", kEnd);
    a.put(html_table_end);
}

// --- I034/070 Message Count Values ----------------------------------------

namespace {

const char *counter_type_text(uint32_t typ)
{
    // The index is the counter type from the item, so the order of the texts is the coding and a
    // new one may only be added at the end.
    static const char *const texts[17] = {
        "NO_DETECTION",
        "SINGLE_PSR",
        "SINGLE_SSR_NON_MODE-S",
        "SSR+PSR_NON_MODE-S",
        "SINGLE_ALL_CALL_MODE-S",
        "SINGLE_ROLL_CALL_MODE-S",
        "ALL_CALL+PSR_MODE-S",
        "ROLL_CALL+PSR_MODE-S",
        "FILTER_WEATHER_DATA",
        "FILTER_JAMMING_STROBE",
        "FILTER_PSR",
        "FILTER_SSR",
        "FILTER_SSR/MODE-S_PSR",
        "FILTER_EHS",
        "FILTER_PSR_EHS",
        "FILTER_PSR_EHS_SSR/MODE-S_NOT_IN_AOI",
        "FILTER_PSR_EHS_SSR/MODE-S_",
    };
    // The type field has five bits and can reach 31, so 17 to 31 must be caught before the array
    // is indexed.
    return typ < 17 ? texts[typ] : "UNDEFINED_COUNTER_TYPE";
}

// Accepts an item only if its size is exactly the count octet plus two octets per counter: a count
// of 3 needs 7 octets, a count of 0 just 1. The size test comes before data[0] is read. The
// decoder and both views rely on this check for their reads.
bool counts_layout_ok(qor_dataitem_t item)
{
    return item.valid && item.data && item.type == 34070 && item.size >= 1 &&
           item.size == 1 + 2 * static_cast<size_t>(item.data[0]);
}

} // namespace

cat034_message_counts_t cat034_070_decode(qor_dataitem_t item)
{
    cat034_message_counts_t v = {};
    if (!counts_layout_ok(item))
        return v;
    v.valid = true;
    // Keeps the count as transmitted, so a caller can tell from rep > count that counters were
    // left out.
    v.rep = item.data[0];
    // Counters past the capacity stay in the item; the value keeps the first.
    v.count = v.rep < CAT034_MAX_COUNTERS ? static_cast<size_t>(v.rep) : CAT034_MAX_COUNTERS;
    for (size_t i = 0; i < v.count; ++i) {
        // The upper five bits are the type, the lower eleven the value, 0 to 2047. Octets 08 2A
        // form 0x082A: type 1, SINGLE_PSR, with a count of 42.
        const uint32_t word = be16(item.data + 1 + 2 * i);
        v.counters[i].typ = word >> 11;
        v.counters[i].counter = word & 0x7FF;
    }
    return v;
}

void cat034_070_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || len == 0 || !counts_layout_ok(item))
        return;
    // Prints the transmitted count, not the one limited by CAT034_MAX_COUNTERS, so it agrees with
    // the number of rows in the detail table.
    text_printf(buf, len, "COUNTERS:%d", item.data[0]);
}

void cat034_070_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // An item with no counters is valid and has the summary "COUNTERS:0", but gets no table, which
    // would be a header alone.
    if (!buf || len == 0 || !counts_layout_ok(item) || item.data[0] == 0)
        return;
    // Every counter of the item is shown, read from the item itself.
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Type", "Value", kEnd);
    for (size_t i = 0; i < item.data[0]; ++i) {
        const uint32_t word = be16(item.data + 1 + 2 * i);
        a.put(html_table_row, false, counter_type_text(word >> 11), cell("%u", word & 0x7FF).s, kEnd);
    }
    a.put(html_table_end);
}
