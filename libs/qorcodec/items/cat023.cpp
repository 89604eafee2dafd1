// Category 023: ADS-B ground station status and service messages.
#include "cat020.h"
#include "category.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Each row gives type, name, size rule, summary, detail and encoder, with nullptr where a form
// does not exist. Types are the category times 1000 plus the item number, so 23100 is I023/100.
const ItemDef kItems[] = {
    {23000, "Report Type", fixed<1>, cat023_000_get_summary, nullptr, nullptr},
    {23010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {23070, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {23100, "Ground Station Status", fx<2>, cat023_100_get_summary, cat023_100_get_detail_html, nullptr},
};

// I023/100, decoded.
struct GroundStationStatus {
    // False for a rejected item, in which case all other members are zero.
    bool valid;
    bool nogo, odp, oxt, msc, tsv_valid, spo, rn;
    // 0 to 127; 0 stands both for a missing second octet and for a transmitted zero.
    uint32_t gssp; // seconds
    bool extended; // the second octet's FX bit
};

GroundStationStatus decode_100(const qor_dataitem_t &item)
{
    GroundStationStatus v{};
    // Octets after the second (a newer edition's extension) are not read.
    if (!item.valid || !item.data || item.type != 23100 || item.size == 0)
        return v;
    const uint8_t o1 = item.data[0];
    v.valid = true;
    v.nogo = o1 & 0x80;
    v.odp = o1 & 0x40;
    v.oxt = o1 & 0x20;
    v.msc = o1 & 0x10;
    // The bit is set when the time source is not valid, so the sense is turned round here. A first
    // octet of 0x00 therefore gives tsv_valid true.
    v.tsv_valid = !(o1 & 0x08);
    v.spo = o1 & 0x04;
    v.rn = o1 & 0x02;
    // The period is in the upper seven bits and the shift drops the FX bit: 0x14 gives 10 seconds.
    v.gssp = item.size >= 2 ? uint32_t(item.data[1] >> 1) : 0;
    // Taken from the item size, not from the bit: a third octet can only follow when the second
    // one announced it.
    v.extended = item.size > 2;
    return v;
}

} // namespace

// The category has no compound items, hence the null table with count 0. The last null means, as
// in kCat034, that no record getters are answered.
const CategoryDef kCat023 = {23, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, nullptr};

const char *cat023_get_item_name(uint32_t item_type)
{
    // row_name gives null for a type that has no row, so callers of this function still get
    // printable text.
    const char *name = row_name(kCat023, item_type);
    return name ? name : "Unknown CAT023 Dataitem";
}

void cat023_000_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    static const CodeText texts[] = {
        {1, "RPT_TYPE:STATION_STATUS"}, {2, "RPT_TYPE:SERVICE_STATUS"}, {3, "RPT_TYPE:SERVICE_STATISTICS"}};
    message_type_summary(buf, len, item, 23000, texts, sizeof texts / sizeof texts[0], "RPT_TYPE:UNDEFINED");
}

void cat023_100_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const GroundStationStatus v = decode_100(item);
    if (!buf || !v.valid)
        return;
    // The Appender continues where the last call stopped, so the parts can be added one by one.
    // Octets 0x40 0x14 give "STS:GO ODP TSV GSSP:10S"; TSV appears because its bit is clear.
    Appender a(buf, len);
    a.printf("%s", v.nogo ? "STS:NOGO" : "STS:GO");
    const struct {
        bool set;
        const char *word;
    } flags[] = {{v.odp, " ODP"}, {v.oxt, " OXT"}, {v.msc, " MSC"}, {v.tsv_valid, " TSV"}, {v.spo, " SPO"},
                 {v.rn, " RN"}};
    for (const auto &f : flags)
        if (f.set)
            a.printf("%s", f.word);
    // A zero period is left out, since it may only mean that the second octet is absent.
    if (v.gssp > 0)
        a.printf(" GSSP:%uS", v.gssp);
}

void cat023_100_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    const GroundStationStatus v = decode_100(item);
    if (!buf || !v.valid)
        return;
    // Holds any 32-bit value, at most ten digits and the terminator.
    char gssp[12];
    text_printf(gssp, sizeof gssp, "%u", v.gssp);
    Appender a(buf, len);
    a.put(html_table_begin);
    a.put(html_table_row, true, "Bit", "ID", "Name", "Value", kEnd);
    // This table numbers bits from 1 at the most significant end, whereas the CAT021 and CAT034
    // tables count from 0. Bit[9-15] is thus the upper seven bits of the second octet.
    a.put(html_table_row, false, "Bit[1]", "NOGO", "DATA_NOT_USED_OPERATIONALLY", flag_text(v.nogo), kEnd);
    a.put(html_table_row, false, "Bit[2]", "ODP", "DATA_PROCESSOR_OVERLOAD", flag_text(v.odp), kEnd);
    a.put(html_table_row, false, "Bit[3]", "OXT", "DATA_COMMUNICATION_OVERLOAD", flag_text(v.oxt), kEnd);
    a.put(html_table_row, false, "Bit[4]", "MSC", "MONITORING_SYSTEM_CONNECTED", flag_text(v.msc), kEnd);
    a.put(html_table_row, false, "Bit[5]", "TSV", "TIME_SOURCE_VALID", flag_text(v.tsv_valid), kEnd);
    a.put(html_table_row, false, "Bit[6]", "SPO", "POTENTIAL_SPOOFING_ATTACK", flag_text(v.spo), kEnd);
    a.put(html_table_row, false, "Bit[7]", "RN", "TRACK_NUMBERING_RESTARTED", flag_text(v.rn), kEnd);
    a.put(html_table_row, false, "Bit[8]", "FX", "", flag_text(v.gssp >= 1), kEnd);
    a.put(html_table_row, false, "Bit[9-15]", "GSSP", "STATUS_REPORT_PERIOD", gssp, kEnd);
    a.put(html_table_row, false, "Bit[16]", "FX", "", flag_text(v.extended), kEnd);
    a.put(html_table_end);
}
