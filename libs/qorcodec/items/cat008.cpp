// Category 008: monoradar derived weather information.
#include "cat008.h"

#include "category.h"
#include "item_util.h"
#include "shared_items.h"
#include "text.h"

namespace {

// Rows exist only for items that have a size rule here. Four more item names are known to
// cat008_get_item_name without a row.
const ItemDef kItems[] = {
    {8000, "Message Type", fixed<1>, cat008_000_get_summary, nullptr, nullptr},
    {8010, "Data Source Identifier", fixed<2>, sacsic_get_summary, sacsic_get_detail_html, sacsic_encode},
    {8020, "Vector Qualifier", fx<2>, nullptr, nullptr, nullptr},
    {8034, "Sequence of Polar Vectors in SPF Notation", rep<4>, nullptr, nullptr, nullptr},
    {8090, "Time of Day", fixed<3>, time_of_day_get_summary, time_of_day_get_detail_html, time_of_day_encode},
    {8100, "Processing Status", fixed<3>, nullptr, nullptr, nullptr},
    {8120, "Total Number of Items Constituting One Weather Picture", fixed<2>, cat008_120_get_summary, nullptr, nullptr},
};

} // namespace

// CAT008 answers none of the record getters.
const CategoryDef kCat008 = {8, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0, nullptr};

const char *cat008_get_item_name(uint32_t item_type)
{
    // The table is asked first, so the switch below needs only the types that have no row. Adding
    // a row for one of them makes its case here unreachable.
    if (const char *name = row_name(kCat008, item_type))
        return name;
    switch (item_type) {
    case 8038: return "Sequence of Weather Vectors in SPF Notation";
    case 8040: return "Contour Identifier";
    case 8050: return "Sequence of Contour Points in SPF Notation";
    case 8110: return "Station Configuration Status";
    default: return "Unknown CAT008 Dataitem";
    }
}

void cat008_000_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    static const CodeText texts[] = {
        {1, "MSG_TYPE:POLAR_VECTOR"}, {2, "MSG_TYPE:CARTESIAN_POINT_LENGTH"}, {3, "MSG_TYPE:CONTOUR"},
        {4, "MSG_TYPE:CARTESIAN_POINT_POINT"}, {254, "MSG_TYPE:START_OF_PICTURE"}, {255, "MSG_TYPE:END_OF_PICTURE"},
    };
    message_type_summary(buf, len, item, 8000, texts, sizeof texts / sizeof texts[0]);
}

void cat008_120_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    // Cleared before the checks, so that a rejected item leaves an empty text instead of the
    // buffer's earlier content.
    clear(buf, len);
    if (!is_item(item, 8120, 2))
        return;
    // The count has 12 bits: the low four of the first octet, then the whole second one. Octets
    // 0x12 0x34 give 2 * 256 + 52, printed as NUM:564; the high four bits of the first octet are
    // dropped, so the largest result is 4095.
    text_printf(buf, len, "NUM:%d", (item.data[0] % 16) * 256 + item.data[1]);
}
