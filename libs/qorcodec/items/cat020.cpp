// Category 020: multilateration target reports.
#include "cat020.h"

#include <cstring>

#include "category.h"
#include "item_util.h"
#include "modes.h"
#include "shared_items.h"
#include "text.h"

namespace {

// A valid item of the type with at least one octet.
bool located(const qor_dataitem_t &item, uint32_t type)
{
    // This guarantees that data[0] can be read and nothing more. Code that needs a second octet or
    // an exact length has to check item.size itself.
    return item.valid && item.data && item.type == type && item.size > 0;
}

// Appends word for each set flag; returns the new length of text.
struct Words {
    // The longest text built in these functions is a track status with every flag set and
    // DESCENDING, 76 characters, so 128 leaves room. Recheck this when adding words.
    char text[128];
    size_t n;
    explicit Words(const char *start) : n(text_copy(text, sizeof text, start)) {}
    void add(bool set, const char *word)
    {
        // n counts the characters without the terminating zero, so each word overwrites the
        // previous end. This relies on text_copy returning the number of characters it wrote, and
        // the size passed shrinks by n to keep the write inside text.
        if (set)
            n += text_copy(text + n, sizeof text - n, word);
    }
    void drop_trailing_blank()
    {
        // Words that carry their own trailing blank need no separator logic, but leave one blank
        // at the end. The test on n covers an empty start text with no flag set.
        if (n > 0 && text[n - 1] == ' ')
            text[--n] = '\0';
    }
};

// The public names of these items are not shown.
const char *const kUnknown = "Unknown CAT020 Dataitem";

// Rows named kUnknown still carry a size rule, so the item's length is known although its name is
// withheld. cat020_get_item_name returns the same text for them as for a type with no row, so
// callers cannot tell the two cases apart by name.
const ItemDef kItems[] = {
    {20010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {20020, "Target Report Descriptor", fx<2>, cat020_020_get_summary, cat020_020_get_detail_html, nullptr},
    {20030, "Warning/Error Conditions", fx<2>, nullptr, nullptr, nullptr},
    {20041, "Position in WGS84 Coordinates", fixed<8>, wgs84_get_summary, wgs84_get_detail_html, nullptr},
    {20042, "Position in Cartesian Coordinates", fixed<6>, cartesian_position_get_summary, nullptr, nullptr},
    {20050, kUnknown, fixed<2>, nullptr, nullptr, nullptr},
    {20055, kUnknown, cat020_055_get_size, nullptr, nullptr, nullptr},
    {20070, "Mode-3/A Code in Octal Representation", fixed<2>, mode3a_get_summary, mode3a_get_detail_html,
     mode3a_encode},
    {20090, "Flight Level in Binary Representation", fixed<2>, flight_level_get_summary,
     flight_level_get_detail_html, nullptr},
    {20100, kUnknown, cat020_100_get_size, nullptr, nullptr, nullptr},
    {20105, "Geometric Height (WGS-84)", fixed<2>, height_get_summary, height_get_detail_html, nullptr},
    {20110, "Measured Height in Local Cartesian Coordinates", fixed<2>, height_get_summary, height_get_detail_html,
     nullptr},
    {20140, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {20161, "Track Number", fixed<2>, track_number_get_summary, nullptr, nullptr},
    {20170, "Track Status", fx<2>, cat020_170_get_summary, cat020_170_get_detail_html, nullptr},
    {20202, "Calculated Track Velocity in Cartesian Coordinates", fixed<4>, cartesian_velocity_get_summary, nullptr,
     nullptr},
    {20210, kUnknown, fixed<2>, nullptr, nullptr, nullptr},
    {20220, "Target Address", fixed<3>, target_address_get_summary, target_address_get_detail_html, nullptr},
    {20230, "Communications/ACAS Capability and Flight Status", fixed<2>, cat020_230_get_summary,
     cat020_230_get_detail_html, nullptr},
    {20245, "Target Identification", fixed<7>, target_id_get_summary, target_id_get_detail_html, nullptr},
    {20250, "Mode S MB Data", rep<8>, modes_mb_data_get_summary, modes_mb_data_get_detail_html, nullptr},
    {20260, kUnknown, fixed<7>, nullptr, nullptr, nullptr},
    {20300, kUnknown, fixed<1>, nullptr, nullptr, nullptr},
    {20310, kUnknown, fixed<1>, nullptr, nullptr, nullptr},
    {20400, "Contributing Receivers", rep<1>, cat020_400_get_summary, cat020_400_get_detail_html, nullptr},
    {20500, "Position Accuracy", cat020_500_get_size, cat020_500_get_summary, cat020_500_get_detail_html, nullptr},
    {20998, "Reserved Expansion Field", explicit_length_get_size, nullptr, nullptr, nullptr},
};

// The slots follow the same order as in category 002, with track number, squawk, callsign,
// address, coordinate and flight level after the message type. The last two stay null.
const qor_datarecord_getters_t kGetters = {
    cat020_get_sacsic,   cat020_get_timeofday, cat020_get_msgtype,    cat020_get_tracknum,    cat020_get_squawk,
    cat020_get_callsign, cat020_get_icaoaddr,  cat020_get_coordinate, cat020_get_flightlevel, nullptr,
    nullptr,
};

} // namespace

const CategoryDef kCat020 = {20, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, &kGetters};

const char *cat020_get_item_name(uint32_t item_type)
{
    const char *name = row_name(kCat020, item_type);
    return name ? name : kUnknown;
}

// --- size rules ---------------------------------------------------------------

size_t cat020_055_get_size(const uint8_t *data, size_t len) { return qor_dataitem_get_size_fixed(data, len, 1); }
// Size rules for two of the withheld items: one octet for 055 and four for 100. Both use the
// library's fixed size function instead of the fixed<n> template.
size_t cat020_100_get_size(const uint8_t *data, size_t len) { return qor_dataitem_get_size_fixed(data, len, 4); }

size_t cat020_500_get_size(const uint8_t *data, size_t len)
{
    if (!data || len == 0)
        return 0;
    // The first octet announces the subfields: 0x80 and 0x40 add six octets each, 0x20 adds two.
    // 0xA0 therefore means 1 + 6 + 2 = 9 octets, and the largest item has 15. The low five bits do
    // not affect the size.
    const size_t size = 1 + ((data[0] & 0x80) ? 6 : 0) + ((data[0] & 0x40) ? 6 : 0) + ((data[0] & 0x20) ? 2 : 0);
    // An item cut short gives 0, not the number of octets available; the decoder below depends on
    // that to refuse it.
    return len >= size ? size : 0;
}

// --- I020/020 Target Report Descriptor -------------------------------------------

cat020_target_report_descriptor_t cat020_target_report_descriptor_decode(qor_dataitem_t item)
{
    cat020_target_report_descriptor_t v{};
    // Channel 1 is the default even in an invalid result, so chn is either 1 or 2 whatever the
    // item holds.
    v.chn = 1;
    if (!located(item, 20020))
        return v;
    const uint8_t o1 = item.data[0];
    v.valid = true;
    v.ssr = o1 & 0x80;
    v.ms = o1 & 0x40;
    v.hf = o1 & 0x20;
    v.vdl4 = o1 & 0x10;
    v.uat = o1 & 0x08;
    v.dme = o1 & 0x04;
    v.ot = o1 & 0x02;
    // With a single octet the flags below keep their false from the initialisation and chn stays
    // 1. A caller cannot see from the struct whether the second octet was absent or zero.
    if (item.size >= 2) {
        const uint8_t o2 = item.data[1];
        v.rab = o2 & 0x80;
        v.spi = o2 & 0x40;
        v.chn = (o2 & 0x20) ? 2 : 1;
        v.gbs = o2 & 0x10;
        v.crt = o2 & 0x08;
        v.sim = o2 & 0x04;
        v.tst = o2 & 0x02;
    }
    return v;
}

namespace {

// Shared by the summary and the detail table, so both list the types in the same order. Each word
// ends in a blank, and callers have to drop the last one.
void add_mlat_types(Words &w, const cat020_target_report_descriptor_t &v)
{
    w.add(v.ssr, "SSR ");
    w.add(v.ms, "MODE-S ");
    w.add(v.hf, "HF ");
    w.add(v.vdl4, "VDL4 ");
    w.add(v.uat, "UAT ");
    w.add(v.dme, "DME ");
    w.add(v.ot, "OTHER ");
}

} // namespace

void cat020_020_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_target_report_descriptor_t v = cat020_target_report_descriptor_decode(item);
    if (!buf || !v.valid)
        return;
    Words w("MLAT_TYPE:");
    add_mlat_types(w, v);
    w.add(v.rab, "RAB ");
    w.add(v.spi, "SPI ");
    // One channel word is added in all cases, also for a one-octet item. Octets 0x41 0x40 give
    // "MLAT_TYPE:MODE-S SPI CHN1".
    w.add(true, v.chn == 2 ? "CHN2 " : "CHN1 ");
    w.add(v.gbs, "GBS ");
    w.add(v.crt, "CRT ");
    w.add(v.sim, "SIM ");
    w.add(v.tst, "TST ");
    w.drop_trailing_blank();
    text_copy(buf, len, w.text);
}

void cat020_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_target_report_descriptor_t v = cat020_target_report_descriptor_decode(item);
    if (!buf || !v.valid)
        return;
    // Starts empty because the row already has its own label; with no type bit set the cell stays
    // empty.
    Words types("");
    add_mlat_types(types, v);
    types.drop_trailing_blank();
    // Newer editions extend the item: the octets after the second are
    // located but not shown, and the FX bits say so.
    const bool two = item.size >= 2;
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-6]", "MLAT_TYPE", types.text, kEnd);
    a.put(html_table_row, false, "Bit[7]", "FX", flag_text(two), kEnd);
    // Rows of an absent second octet are left out, so that the default values of the struct are
    // not shown as if they had been received.
    if (two) {
        a.put(html_table_row, false, "Bit[8]", "FIXED_TRANSPONDER", flag_text(v.rab), kEnd);
        a.put(html_table_row, false, "Bit[9]", "SPI", flag_text(v.spi), kEnd);
        a.put(html_table_row, false, "Bit[10]", "PROCESSING_CHAIN", v.chn == 2 ? "2" : "1", kEnd);
        a.put(html_table_row, false, "Bit[11]", "GROUND", flag_text(v.gbs), kEnd);
        a.put(html_table_row, false, "Bit[12]", "CORRUPTED_REPLIES", flag_text(v.crt), kEnd);
        a.put(html_table_row, false, "Bit[13]", "SIMULATED_TARGET", flag_text(v.sim), kEnd);
        a.put(html_table_row, false, "Bit[14]", "TEST_TARGET", flag_text(v.tst), kEnd);
        a.put(html_table_row, false, "Bit[15]", "FX", flag_text(item.size > 2), kEnd);
    }
    a.put(html_table_end);
}

// --- I020/170 Track Status ---------------------------------------------------------

void cat020_170_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !located(item, 20170))
        return;
    // The entries include their own blank. Code 3 is an empty string, so it adds nothing to the
    // summary, whereas the detail table shows it as UNKNOWN.
    static const char *const kCdm[] = {"CRUISING ", "CLIMBING ", "DESCENDING ", ""};
    const uint8_t o1 = item.data[0];
    Words w("TRACK_STATUS:");
    w.add(o1 & 0x80, "INITATION ");
    w.add(o1 & 0x40, "LAST_REPORT ");
    w.add(o1 & 0x20, "COAST ");
    // Bits 0x10 and 0x08 form the index. For 0x90 the shift gives 18 and the mask leaves 2, so the
    // text is "TRACK_STATUS:INITATION DESCENDING".
    w.add(true, kCdm[(o1 >> 3) & 3]);
    w.add(o1 & 0x04, "MANEUVRE ");
    w.add(o1 & 0x02, "SMOOTHED ");
    // The size test has to come first: it stops the evaluation before data[1] is read from a
    // one-octet item.
    w.add(item.size >= 2 && (item.data[1] & 0x80), "GHOST ");
    w.drop_trailing_blank();
    text_copy(buf, len, w.text);
}

void cat020_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !located(item, 20170))
        return;
    static const char *const kCdm[] = {"CRUISING", "CLIMBING", "DESCENDING", "UNKNOWN"};
    const uint8_t o1 = item.data[0];
    // Presence of the extension is taken from the item's size, not from the FX bit in o1. The
    // reads of data[1] below depend on this.
    const bool two = item.size >= 2;
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0]", "INITIATION", flag_text(o1 & 0x80), kEnd);
    a.put(html_table_row, false, "Bit[1]", "LAST_REPORT", flag_text(o1 & 0x40), kEnd);
    a.put(html_table_row, false, "Bit[2]", "EXTRAPOLATED", flag_text(o1 & 0x20), kEnd);
    a.put(html_table_row, false, "Bit[4-5]", "CDM/V_MANEUVER", kCdm[(o1 >> 3) & 3], kEnd);
    a.put(html_table_row, false, "Bit[6]", "MAH/H_MANEUVER", flag_text(o1 & 0x04), kEnd);
    a.put(html_table_row, false, "Bit[7]", "SMOOTHED", flag_text(o1 & 0x02), kEnd);
    a.put(html_table_row, false, "Bit[8]", "FX", flag_text(two), kEnd);
    if (two) {
        a.put(html_table_row, false, "Bit[9]", "GHOST", flag_text(item.data[1] & 0x80), kEnd);
        a.put(html_table_row, false, "Bit[10-15]", "SPARE", "0", kEnd);
        a.put(html_table_row, false, "Bit[16]", "FX", flag_text(item.size > 2), kEnd);
    }
    a.put(html_table_end);
}

// --- I020/230 Communications/ACAS Capability and Flight Status ----------------------

cat020_comms_acas_t cat020_comms_acas_decode(qor_dataitem_t item)
{
    cat020_comms_acas_t v{};
    // Codes for an undecoded item: 5 and 6 select the UNDIFINED entries of the detail tables, so
    // an invalid result does not read as "no capability" or "airborne", which are both code 0.
    v.com = 5;
    v.stat = 6;
    // The reader is handed only a pointer and no length, so exactly two octets must be confirmed
    // here.
    if (!located(item, 20230) || item.size != 2)
        return v;
    // valid is not set in this function. The callers' tests of v.valid depend on comms_acas_read
    // setting it.
    comms_acas_read(v, item.data);
    // Codes above 4 are folded into 5. The detail function indexes its six capability texts with
    // com without a mask, so without this step a 6 or 7 would read past the array.
    if (v.com > 4)
        v.com = 5;
    return v;
}

void cat020_230_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_comms_acas_t v = cat020_comms_acas_decode(item);
    if (!buf || !v.valid)
        return;
    static const char *const kStat[] = {"STAT:AIRBORNE",  "STAT:GROUND", "STAT:AIRBORNE_ALERT",
                                        "STAT:GROUND_ALERT", "STAT:ALERT_SPI", "STAT:SPI",
                                        "STAT:UNKNOWN",  "STAT:UNKNOWN"};
    // The mask together with eight entries keeps the index in range for any stat. Codes 6 and 7
    // read the same here but have separate texts in the detail table.
    Words w(kStat[v.stat & 7]);
    // These words carry their blank in front, since the status text always comes first; no
    // trailing blank has to be dropped afterwards.
    w.add(v.mssc, " CAP:MODE-S");
    w.add(v.arc, " CAP:ALT_25FT");
    w.add(v.aic, " CAP:IDENT");
    text_copy(buf, len, w.text);
}

void cat020_230_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_comms_acas_t v = cat020_comms_acas_decode(item);
    if (!buf || !v.valid)
        return;
    static const char *const kCom[] = {"NO_COMM_CAPBILITY",
                                       "COMM_A & COMM_B",
                                       "COMM_A & COMM_B & UPLINK_ELM",
                                       "COMM_A & COMM_B & UPLINK_ELM & DOWNLINK_ELM",
                                       "COMM_LEVEL_5",
                                       "UNDIFINED"};
    static const char *const kStat[] = {"AIRBORNE",  "GROUND", "AIRBORNE_ALERT", "GROUND_ALERT",
                                        "ALERT_SPI", "SPI",    "UNDIFINED",      "UNKNOWN"};
    // The last four binary digits of the octet: B1B.
    char b1b[5];
    // Skipping four of the eight binary digits leaves the low half: a value of 5 is "00000101" and
    // becomes "0101". The five characters of b1b are four digits and the terminating zero.
    text_copy(b1b, sizeof b1b, octet_to_bin_str(v.b1b) + 4);
    // The COM texts carry '&': escaped for the HTML cell.
    char com[96];
    // The longest text, code 3, has 43 characters and three ampersands. Written as entities they
    // bring it to 55, which fits in com.
    html_escape(com, sizeof com, kCom[v.com]);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-2]", "COMM_CAPBILITY", com, kEnd);
    a.put(html_table_row, false, "Bit[3-5]", "FLIGHT_STAT", kStat[v.stat & 7], kEnd);
    a.put(html_table_row, false, "Bit[6-7]", "SPARE", "0", kEnd);
    a.put(html_table_row, false, "Bit[8]", "MODE-S_CAPBILITY", flag_text(v.mssc), kEnd);
    a.put(html_table_row, false, "Bit[9]", "ALTITUDE_25FT_CAPBILITY", flag_text(v.arc), kEnd);
    a.put(html_table_row, false, "Bit[10]", "IDENTIFICATION_CAPBILITY", flag_text(v.aic), kEnd);
    a.put(html_table_row, false, "Bit[11]", "B1A", flag_text(v.b1a), kEnd);
    a.put(html_table_row, false, "Bit[12-15]", "B1B", b1b, kEnd);
    a.put(html_table_end);
}

// --- I020/400 Contributing Receivers ------------------------------------------------
// Receiver n is bit (n - 1) mod 8 of the octet (n - 1) div 8 places before
// the last one: the receivers are numbered from the end of the item.

namespace {

bool receiver_item(const qor_dataitem_t &item)
{
    // The first octet gives the number of bitmap octets, and the size must match it exactly.
    // Requiring two octets also rules out a count of 0, so the count is 1 to 255 once this returns
    // true.
    return located(item, 20400) && item.size >= 2 && item.size == size_t(1) + item.data[0];
}

bool receiver_flag_text(const qor_dataitem_t &item, uint32_t n)
{
    // n must lie between 1 and 8 times the count; a larger one would reach the count octet or go
    // before the data. For octets 02 01 80, receiver 8 is the top bit of the last octet and
    // receiver 9 the lowest bit of the middle one, so exactly these two are set.
    const uint8_t octet = item.data[item.size - 1 - (n - 1) / 8];
    return (octet >> ((n - 1) % 8)) & 1;
}

} // namespace

cat020_contributing_receivers_t cat020_contributing_receivers_decode(qor_dataitem_t item)
{
    cat020_contributing_receivers_t v{};
    if (!receiver_item(item))
        return v;
    v.valid = true;
    // Counts the bits available, not the receivers that contributed. It can reach 8 * 255 = 2040,
    // far more than flags can hold, which is why the loop tests n before storing.
    v.receiver_count = 8u * item.data[0];
    // Every receiver is counted; the first 64 keep their flag.
    for (uint32_t n = 1; n <= v.receiver_count; ++n) {
        const bool set = receiver_flag_text(item, n);
        if (n <= kCat020MaxReceivers)
            v.flags[n - 1] = set;
        v.set_count += set ? 1 : 0;
    }
    return v;
}

void cat020_400_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_contributing_receivers_t v = cat020_contributing_receivers_decode(item);
    // A valid bitmap without any set bit prints RECEIVERS:0, while an invalid item leaves the text
    // empty.
    if (buf && v.valid)
        text_printf(buf, len, "RECEIVERS:%u", v.set_count);
}

void cat020_400_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    // The table is built from the item itself and not from the decoded struct, because the struct
    // drops the flags of receivers beyond its limit and the table lists them all.
    if (!buf || !receiver_item(item))
        return;
    const uint32_t rep = item.data[0];
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Octet", "Bit", "Receiver", "Contribute", kEnd);
    // There may be 2040 rows, so the loop also ends once the buffer has no usable room left,
    // instead of formatting rows that could not be stored.
    for (uint32_t n = 1; n <= 8 * rep && a.room() > 1; ++n) {
        char octet[16];
        char bit[12];
        char receiver[24];
        // Octets are numbered from 1 with the count octet as the first. With a count of 2,
        // receiver 1 is in Octet[3] and receiver 9 in Octet[2].
        text_printf(octet, sizeof octet, "Octet[%u]", rep - (n - 1) / 8 + 1);
        // Bit 0 is the most significant, as in the other tables: receiver 1 is Bit[7] and receiver
        // 8 is Bit[0].
        text_printf(bit, sizeof bit, "Bit[%u]", 7 - (n - 1) % 8);
        text_printf(receiver, sizeof receiver, "Receiver %u", n);
        a.put(html_table_row, false, octet, bit, receiver, receiver_flag_text(item, n) ? "Yes" : "No", kEnd);
    }
    a.put(html_table_end);
}

// --- I020/500 Position Accuracy ----------------------------------------------------------

cat020_position_accuracy_t cat020_position_accuracy_decode(qor_dataitem_t item)
{
    cat020_position_accuracy_t v{};
    // The size must be exactly what the first octet announces. A short item makes the size rule
    // return 0, which differs from any located size, and surplus octets are refused too; the reads
    // below therefore need no checks of their own.
    if (!located(item, 20500) || item.size != cat020_500_get_size(item.data, item.size))
        return v;
    const uint8_t *d = item.data;
    // at points to the next unread octet, starting after the indicator octet, and moves on only
    // past subfields that are present. For 0x60 there is no DOP, so SDP is read from offset 1 and
    // SDH from offset 7.
    size_t at = 1;
    v.valid = true;
    v.dop_present = d[0] & 0x80;
    v.sdp_present = d[0] & 0x40;
    v.sdh_present = d[0] & 0x20;
    if (v.dop_present) {
        // The values stay the raw 16-bit counts, with no scaling to a physical unit. Fields of
        // absent subfields stay 0, so test the matching present flag before using them.
        v.dop_x = be16(d + at);
        v.dop_y = be16(d + at + 2);
        v.dop_xy = be16(d + at + 4);
        at += 6;
    }
    if (v.sdp_present) {
        v.sdp_x = be16(d + at);
        v.sdp_y = be16(d + at + 2);
        v.sdp_xy = be16(d + at + 4);
        at += 6;
    }
    if (v.sdh_present)
        v.sdh = be16(d + at);
    return v;
}

void cat020_500_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_position_accuracy_t v = cat020_position_accuracy_decode(item);
    if (!buf || !v.valid)
        return;
    // Names only the subfields present, not their values: 0xA0 gives "POS_ACCURACY:DOP SDH".
    Words w("POS_ACCURACY:");
    w.add(v.dop_present, "DOP ");
    w.add(v.sdp_present, "SDP ");
    w.add(v.sdh_present, "SDH ");
    w.drop_trailing_blank();
    text_copy(buf, len, w.text);
}

namespace {

void accuracy_row(Appender &a, const char *octets, const char *name, uint32_t value)
{
    // Twelve characters hold the ten digits of the largest 32-bit value and the terminating zero.
    char cell[12];
    text_printf(cell, sizeof cell, "%u", value);
    a.put(html_table_row, false, octets, name, cell, kEnd);
}

// A subfield's heading and the table of its count values (names[i]: value i).
void accuracy_table(Appender &a, const char *heading, const char *const names[], const uint32_t values[],
                    size_t count)
{
    // Three labels limit count to 3. They number the octets within the subfield, not within the
    // whole item, so each table begins again at Octet[1-2].
    static const char *const kOctets[] = {"Octet[1-2]", "Octet[3-4]", "Octet[5-6]"};
    a.put(html_heading, "%s", heading);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Octet", "Item", "Value", kEnd);
    for (size_t i = 0; i < count; ++i)
        accuracy_row(a, kOctets[i], names[i], values[i]);
    a.put(html_table_end);
}

} // namespace

void cat020_500_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const cat020_position_accuracy_t v = cat020_position_accuracy_decode(item);
    if (!buf || !v.valid)
        return;
    // One Appender serves the indicator table and up to three subfield tables, so each continues
    // where the previous one stopped. A second Appender on buf would not know that position.
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0]", "DOP", flag_text(v.dop_present), kEnd);
    a.put(html_table_row, false, "Bit[1]", "SDP", flag_text(v.sdp_present), kEnd);
    a.put(html_table_row, false, "Bit[2]", "SDH", flag_text(v.sdh_present), kEnd);
    a.put(html_table_row, false, "Bit[3-7]", "SPARE", "0", kEnd);
    a.put(html_table_end);
    if (v.dop_present) {
        static const char *const names[] = {"DOP_X", "DOP_Y", "DOP_XY"};
        const uint32_t values[] = {v.dop_x, v.dop_y, v.dop_xy};
        accuracy_table(a, "DOP", names, values, 3);
    }
    if (v.sdp_present) {
        static const char *const names[] = {"SDP_X", "SDP_Y", "SDP_XY"};
        const uint32_t values[] = {v.sdp_x, v.sdp_y, v.sdp_xy};
        accuracy_table(a, "SDP", names, values, 3);
    }
    if (v.sdh_present) {
        static const char *const names[] = {"SDH"};
        // The single value is passed as an array of one through its address, so count has to be 1
        // here.
        accuracy_table(a, "SDH", names, &v.sdh, 1);
    }
}

// --- record getters -------------------------------------------------------------------------

qor_sacsic_t cat020_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 20010); }

qor_timeofday_t cat020_get_timeofday(qor_datarecord_t record) { return record_timeofday(record, 20140); }

// A constant answer: the record is not looked at, so even an invalid one gets {true, 6}. The
// Message Type item that categories 002 and 008 decode has no row in this category's table.
qor_msgtype_t cat020_get_msgtype(qor_datarecord_t) { return qor_msgtype_t{true, 6}; }

qor_tracknum_t cat020_get_tracknum(qor_datarecord_t record) { return record_tracknum(record, 20161); }

qor_squawk_t cat020_get_squawk(qor_datarecord_t record) { return record_squawk(record, 20070); }

qor_callsign_t cat020_get_callsign(qor_datarecord_t record)
{
    qor_callsign_t r{};
    const qor_dataitem_target_id_t id = target_id_decode(record_find_item(record, 20245));
    if (!id.valid)
        return r;
    r.valid = true;
    // The text is copied into the result's own array, limited to its size, so the returned
    // callsign does not refer to the local id.
    text_copy(r.text, sizeof r.text, id.text);
    return r;
}

qor_icaoaddr_t cat020_get_icaoaddr(qor_datarecord_t record) { return record_icaoaddr(record, 20220); }

qor_coordinate_t cat020_get_coordinate(qor_datarecord_t record)
{
    const qor_dataitem_wgs84_t p = wgs84_decode(record_find_item(record, 20041));
    if (!p.valid)
        return qor_coordinate_t{false, 0.0, 0.0};
    // Longitude comes before latitude in this positional initialiser. Swapping them would still
    // compile and return a wrong place.
    return qor_coordinate_t{true, p.longitude, p.latitude};
}

qor_flightlevel_t cat020_get_flightlevel(qor_datarecord_t record)
{
    const qor_dataitem_flight_level_t f = flight_level_decode(record_find_item(record, 20090));
    if (!f.valid)
        return qor_flightlevel_t{false, 0.0};
    // One step of level counts as 25, a quarter of a flight level in feet, so the result is in
    // feet: a level of 1400 returns 35000.0, not 350.
    return qor_flightlevel_t{true, f.level * 25.0};
}
