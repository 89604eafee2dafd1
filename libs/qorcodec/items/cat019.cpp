// Category 019: multilateration system status messages.
#include "cat020.h"
#include "category.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Rows point at functions defined further down, so their declarations have to come from the
// included headers. Items with a size rule but null functions have a known length and name, but no
// text of their own.
const ItemDef kItems[] = {
    {19000, "Message Type", fixed<1>, cat019_000_get_summary, nullptr, nullptr},
    {19010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {19140, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {19550, "System Status", fixed<1>, cat019_550_get_summary, cat019_550_get_detail_html, nullptr},
    {19551, "Tracking Processor Detailed Status", fixed<1>, nullptr, nullptr, nullptr},
    // One status octet pair per remote sensor, after the count.
    {19552, "Remote Sensor Detailed Status", rep<2>, nullptr, nullptr, nullptr},
    {19553, "Reference Transponder Detailed Status", fx<999>, nullptr, nullptr, nullptr},
    {19600, "Position of MLT System Reference Point", fixed<8>, nullptr, nullptr, nullptr},
    {19610, "Height of MLT System Reference Point", fixed<2>, nullptr, nullptr, nullptr},
    {19620, "WGS-84 Undulation", fixed<1>, nullptr, nullptr, nullptr},
};

} // namespace

// The last member is null where categories 002 and 020 pass their getter table: this category
// answers no record getters.
const CategoryDef kCat019 = {19, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, nullptr};

const char *cat019_get_item_name(uint32_t item_type)
{
    const char *name = row_name(kCat019, item_type);
    return name ? name : "Unknown CAT019 Dataitem";
}

void cat019_000_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    static const CodeText texts[] = {
        {1, "MSG_TYPE:CYCLE_START"}, {2, "MSG_TYPE:PERIODIC_STATUS"}, {3, "MSG_TYPE:EVENT_STATUS"}};
    message_type_summary(buf, len, item, 19000, texts, sizeof texts / sizeof texts[0]);
}

void cat019_550_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 19550, 1))
        return;
    // Indexed by the top two bits of the octet, so four entries cover each possible value. Keep
    // the order the same as in the detail function's table below, which words the first state
    // differently.
    static const char *const kStatus[] = {"SYS_STAT:OPERATIVE", "SYS_STAT:DEGRADED", "SYS_STAT:NOGO",
                                          "SYS_STAT:UNDIFINED"};
    text_copy(buf, len, kStatus[item.data[0] >> 6]);
}

void cat019_550_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    clear(buf, len);
    if (!buf || !is_item(item, 19550, 1))
        return;
    static const char *const kStatus[] = {"OPERATIONAL", "DEGRADED", "NOGO", "UNDIFINED"};
    // The labels count bits from the most significant one, so Bit[0-1] is o >> 6 and Bit[2] is
    // mask 0x20. An octet of 0x50 shows DEGRADED with only TIME_SOURCE_INVALID set.
    const uint8_t o = item.data[0];
    Appender a(buf, len);
    a.put(html_table_begin);
    // The second argument marks the heading row. The cells are a variable list that kEnd must
    // close, since the number of columns differs between tables.
    a.put(html_table_row, true, "Bit", "Item", "Value", kEnd);
    a.put(html_table_row, false, "Bit[0-1]", "SYS_STATUS", kStatus[o >> 6], kEnd);
    a.put(html_table_row, false, "Bit[2]", "OVERLOAD", flag_text(o & 0x20), kEnd);
    a.put(html_table_row, false, "Bit[3]", "TIME_SOURCE_INVALID", flag_text(o & 0x10), kEnd);
    a.put(html_table_row, false, "Bit[4]", "TEST_TARGET_FAILURE", flag_text(o & 0x08), kEnd);
    a.put(html_table_row, false, "Bit[5-7]", "SPARE", "0", kEnd);
    a.put(html_table_end);
}
