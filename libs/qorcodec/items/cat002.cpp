// Category 002: monoradar service messages (north marker, sector crossing,
// south marker, blind zone filtering).
#include "cat002.h"

#include "category.h"
#include "dispatch.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Columns are item type, name, size rule, summary, HTML detail and encoder; a null marks a
// function the item does not have. The type is the category times 1000 plus the item number, so
// I002/010 is 2010.
const ItemDef kItems[] = {
    {2000, "Message Type", fixed<1>, cat002_000_get_summary, nullptr, nullptr},
    {2010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {2020, "Sector Number", fixed<1>, sector_number_get_summary, sector_number_get_detail_html, nullptr},
    {2030, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {2041, "Antenna Rotation Speed", fixed<2>, nullptr, nullptr, nullptr},
    {2050, "Station Configuration Status", fx<999>, binary_get_summary, nullptr, nullptr},
    {2999, "Special Purpose Field", explicit_length_get_size, nullptr, nullptr, nullptr},
};

// Filled by position, so a getter put in the wrong slot would answer a different question. Source,
// time of day and message type are served here; the other eight slots are null.
const qor_datarecord_getters_t kGetters = {
    cat002_get_sacsic, cat002_get_timeofday, cat002_get_msgtype, nullptr, nullptr, nullptr,
    nullptr,           nullptr,              nullptr,            nullptr, nullptr,
};

} // namespace

const CategoryDef kCat002 = {2, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, &kGetters};

const char *cat002_get_item_name(uint32_t item_type)
{
    // row_name gives null when the type has no row, and the fallback text keeps the result
    // printable.
    const char *name = row_name(kCat002, item_type);
    return name ? name : "Unknown CAT002 Dataitem";
}

void cat002_000_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    static const CodeText texts[] = {
        {1, "MSG_TYPE:NORTH_MARKER"},      {2, "MSG_TYPE:SECTOR_CORSSING"},  {3, "MSG_TYPE:SOUTH_MARKER"},
        {8, "MSG_TYPE:BLIND_ZONE_START"}, {9, "MSG_TYPE:BLIND_ZONE_STOP"},
    };
    message_type_summary(buf, len, item, 2000, texts, sizeof texts / sizeof texts[0]);
}

qor_sacsic_t cat002_get_sacsic(qor_datarecord_t record) { return record_sacsic(record, 2010); }

qor_timeofday_t cat002_get_timeofday(qor_datarecord_t record) { return record_timeofday(record, 2030); }

// Only north markers and sector crossings have a message type of their own.
qor_msgtype_t cat002_get_msgtype(qor_datarecord_t record)
{
    if (!record.valid)
        return {false, 0};
    const qor_dataitem_message_type_t m = qor_dataitem_message_type_decode(record_find_item(record, 2000));
    // The raw item code is passed on as the record's message type: code 2 returns {true, 2}. A
    // south marker (3) or a blind zone message (8 or 9) returns {false, 0}, just as a missing item
    // does.
    if (m.valid && (m.value == 1 || m.value == 2))
        return {true, m.value};
    return {false, 0};
}
