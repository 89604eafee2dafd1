// User application profiles: which item type stands at which FRN, as data,
// and the automatic choice of a profile for a data block.
#include "dispatch.h"
#include "log.h"
#include "qorcodec.h"

#include <cstddef>

namespace {

// One FRN table: entry i is the item type at FRN i + 1; 0 is a spare FRN.
struct FrnTable {
    const uint32_t *types;
    uint32_t count;
};

template <size_t N>
constexpr FrnTable table(const uint32_t (&types)[N])
{
    return FrnTable{types, uint32_t(N)};
}

inline uint32_t table_type(const FrnTable &t, uint32_t frn)
{
    return (frn >= 1 && frn <= t.count) ? t.types[frn - 1] : 0;
}

// --- standard tables ---------------------------------------------------------

constexpr uint32_t kStd001[] = {1010, 1020, 1161, 1040, 1042, 1200, 1070, 1090, 1141, 1130,
                                1131, 1120, 1170, 1210, 1050, 1080, 1100, 1060, 1030};
constexpr uint32_t kStd002[] = {2010, 2000, 2020, 2030, 2041, 2050, 2060, 2070, 2100, 2090, 2080, 0, 2999};
constexpr uint32_t kStd008[] = {8010, 8000, 8020, 8036, 8034, 8040, 8050, 8090, 8100, 8110, 8120, 8038};
constexpr uint32_t kStd019[] = {19010, 19000, 19140, 19550, 19551, 19552, 19553, 19600, 19610, 19620};
constexpr uint32_t kStd020[] = {20010, 20020, 20140, 20041, 20042, 20161, 20170, 20070, 20202, 20090,
                                20100, 20220, 20245, 20110, 20105, 20210, 20300, 20310, 20500, 20400,
                                20250, 20230, 20260, 20030, 20055, 20050, 20998, 20999};
constexpr uint32_t kStd023[] = {23010, 23000, 23015, 23070, 23100, 23101, 23200};
constexpr uint32_t kStd034[] = {34010, 34000, 34030, 34020, 34041, 34050, 34060,
                                34070, 34100, 34110, 34120, 34090, 34998, 34999};
constexpr uint32_t kStd048[] = {48010, 48140, 48020, 48040, 48070, 48090, 48130, 48220, 48240, 48250,
                                48161, 48042, 48200, 48170, 48210, 48030, 48080, 48100, 48110, 48120,
                                48230, 48260, 48055, 48050, 48065, 48060, 48999, 48998};
constexpr uint32_t kStd062[] = {62010, 0,     62015, 62070, 62105, 62100, 62185, 62210, 62060,
                                62245, 62380, 62040, 62080, 62290, 62200, 62295, 62136, 62130,
                                62135, 62220, 62390, 62270, 62300, 62110, 62120, 62510, 62500,
                                62340, 0,     0,     0,     0,     0,     62998, 62999};

struct StandardIndex {
    FrnTable by_category[256]; // count 0: not a category of the standard profile
};

constexpr StandardIndex make_standard_index()
{
    StandardIndex index{};
    index.by_category[1] = table(kStd001);
    index.by_category[2] = table(kStd002);
    index.by_category[8] = table(kStd008);
    index.by_category[19] = table(kStd019);
    index.by_category[20] = table(kStd020);
    index.by_category[23] = table(kStd023);
    index.by_category[34] = table(kStd034);
    index.by_category[48] = table(kStd048);
    index.by_category[62] = table(kStd062);
    return index;
}

constexpr StandardIndex kStandard = make_standard_index();

const FrnTable *standard_table(uint32_t category)
{
    return category < 256 && kStandard.by_category[category].count ? &kStandard.by_category[category] : nullptr;
}

// --- variant tables of categories 1 and 2 --------------------------------------

constexpr uint32_t kPlot001[] = {1010, 1020, 1040, 1070, 1090, 1130, 1141, 1050,
                                 1120, 1131, 1080, 1100, 1060, 1030, 1150};
constexpr uint32_t kRaytheon001[] = {1010, 1020, 1161, 1040, 0, 1200, 1070, 1090,
                                     0,    1130, 0,    0,    1170, 1210, 1050};
constexpr uint32_t kRaytheon002[] = {2010, 2000, 2020, 2030, 0, 2050};

// --- category 21 ---------------------------------------------------------------
// Where edition 2.1 gave an item number a new layout, the older editions
// name the older form by a type of its own: 21902 to 21906 (I021/130, 040,
// 131, 090, 210), 21907 the FX-extended I021/165, 21908 and 21909 the plain
// 16-bit I021/155 and 157, 21910 the older I021/200.

constexpr uint32_t kVer023[] = {21010, 21903, 21030, 21130, 21080, 21140, 21905, 21906, 21230,
                                21145, 21150, 21151, 21152, 21908, 21909, 21160, 21907, 21170,
                                21095, 21032, 21910, 21020, 21220, 21146, 21148, 21110};
constexpr uint32_t kVer026[] = {21010, 21903, 21030, 21902, 21080, 21140, 21905, 21906, 21230, 21145,
                                21150, 21151, 21152, 21908, 21909, 21160, 21907, 21170, 21095, 21032,
                                21910, 21020, 21220, 21146, 21148, 21110, 21070, 21904};
constexpr uint32_t kThales[] = {21010, 21903, 21030, 21902, 21080, 21140, 21905, 21906, 21230, 21145,
                                21150, 21151, 21152, 21908, 21909, 21160, 21907, 21170, 21095, 21032,
                                21910, 21020, 21220, 21146, 21148, 21110, 21131, 21070};
constexpr uint32_t kVer21[] = {21010, 21040, 21161, 21015, 21071, 21130, 21131, 21072, 21150, 21151,
                               21080, 21073, 21074, 21075, 21076, 21140, 21090, 21210, 21070, 21230,
                               21145, 21152, 21200, 21155, 21157, 21160, 21165, 21077, 21170, 21020,
                               21220, 21146, 21148, 21110, 21016, 21008, 21271, 21132, 21250, 21260,
                               21400, 21295, 0,     0,     0,     0,     0,     21998, 21999};

// --- profile functions ------------------------------------------------------------

uint32_t ver023_max_frn(uint32_t category);
uint32_t ver023_item_type(uint32_t category, uint32_t frn);
uint32_t ver026_max_frn(uint32_t category);
uint32_t ver026_item_type(uint32_t category, uint32_t frn);

uint32_t standard_max_frn(uint32_t category)
{
    if (category == 21)
        return ver026_max_frn(category);
    const FrnTable *t = standard_table(category);
    return t ? t->count : 0;
}

uint32_t standard_item_type(uint32_t category, uint32_t frn)
{
    if (category == 21)
        return ver026_item_type(category, frn);
    const FrnTable *t = standard_table(category);
    if (!t) {
        log_message(QOR_LOG_CRITICAL, "UAP STD: Unknown category %u", category);
        return 0;
    }
    if (frn > t->count)
        log_message(QOR_LOG_CRITICAL, "UAP CAT%03u: Undefined FRN %u", category, frn);
    return table_type(*t, frn); // spare FRNs and FRN 0 give 0 silently
}

// The CAT021 editions report every FRN outside their table, spare ones too.
uint32_t edition_item_type(const FrnTable &t, const char *edition, uint32_t frn)
{
    const uint32_t type = table_type(t, frn);
    if (type == 0)
        log_message(QOR_LOG_CRITICAL, "UAP ADS-B %s: Undefined FRN %u", edition, frn);
    return type;
}

uint32_t ver023_max_frn(uint32_t category)
{
    return category == 21 ? table(kVer023).count : standard_max_frn(category);
}

uint32_t ver023_item_type(uint32_t category, uint32_t frn)
{
    return category == 21 ? edition_item_type(table(kVer023), "v0.23", frn) : standard_item_type(category, frn);
}

uint32_t ver026_max_frn(uint32_t category)
{
    return category == 21 ? table(kVer026).count : standard_max_frn(category);
}

uint32_t ver026_item_type(uint32_t category, uint32_t frn)
{
    return category == 21 ? edition_item_type(table(kVer026), "v0.26", frn) : standard_item_type(category, frn);
}

uint32_t ver21_max_frn(uint32_t category)
{
    return category == 21 ? table(kVer21).count : standard_max_frn(category);
}

uint32_t ver21_item_type(uint32_t category, uint32_t frn)
{
    return category == 21 ? edition_item_type(table(kVer21), "v2.1", frn) : standard_item_type(category, frn);
}

// The plot, Raytheon and Thales variants never log for their own categories.
uint32_t plot_max_frn(uint32_t category)
{
    return category == 1 ? table(kPlot001).count : standard_max_frn(category);
}

uint32_t plot_item_type(uint32_t category, uint32_t frn)
{
    return category == 1 ? table_type(table(kPlot001), frn) : standard_item_type(category, frn);
}

uint32_t raytheon_max_frn(uint32_t category)
{
    if (category == 1)
        return table(kRaytheon001).count;
    if (category == 2)
        return table(kRaytheon002).count;
    return standard_max_frn(category);
}

uint32_t raytheon_item_type(uint32_t category, uint32_t frn)
{
    if (category == 1)
        return table_type(table(kRaytheon001), frn);
    if (category == 2)
        return table_type(table(kRaytheon002), frn);
    return standard_item_type(category, frn);
}

uint32_t thales_item_type(uint32_t category, uint32_t frn)
{
    return category == 21 ? table_type(table(kThales), frn) : standard_item_type(category, frn);
}

// The profile automatic decoding tried last; empty at load.
qor_uap_t g_last_tried = {nullptr, nullptr};

} // namespace

extern "C" {

const qor_uap_t QOR_UAP_STANDARD = {standard_max_frn, standard_item_type};
const qor_uap_t QOR_UAP_CAT001_PLOT = {plot_max_frn, plot_item_type};
const qor_uap_t QOR_UAP_CAT021_VER023 = {ver023_max_frn, ver023_item_type};
const qor_uap_t QOR_UAP_CAT021_VER026 = {ver026_max_frn, ver026_item_type};
const qor_uap_t QOR_UAP_CAT021_VER21 = {ver21_max_frn, ver21_item_type};
const qor_uap_t QOR_UAP_RAYTHEON = {raytheon_max_frn, raytheon_item_type};
const qor_uap_t QOR_UAP_THALES = {ver026_max_frn, thales_item_type};

QOR_API qor_datablock_t qor_datablock_smart_decode(const uint8_t *buf, size_t len)
{
    // One result, decoded again in place under each profile tried: a
    // block is far too large to keep one per attempt.
    qor_datablock_t block;
    const qor_uap_t remembered = g_last_tried.item_type ? g_last_tried : QOR_UAP_STANDARD;

    // Nothing to choose a profile by (no header, a LEN that cannot hold
    // the header, as in zero padding, or LEN past the buffer, as at the end
    // of a packet): no profile could complete it, so answer without
    // touching the remembered profile, and the next real block is still
    // decoded at the first attempt.
    const size_t block_len = buf && len >= 3 ? size_t(buf[1]) << 8 | buf[2] : 0;
    const bool decodable = block_len >= 3 && block_len <= len;
    if (!decodable) {
        datablock_decode_into(block, buf, len, remembered);
        return block;
    }

    g_last_tried = remembered;
    datablock_decode_into(block, buf, len, g_last_tried);
    if (block.complete)
        return block;

    static const qor_uap_t *const kOrder[] = {&QOR_UAP_STANDARD,      &QOR_UAP_CAT001_PLOT, &QOR_UAP_CAT021_VER023,
                                              &QOR_UAP_CAT021_VER026, &QOR_UAP_CAT021_VER21, &QOR_UAP_RAYTHEON,
                                              &QOR_UAP_THALES};
    for (const qor_uap_t *uap : kOrder) {
        g_last_tried = *uap;
        datablock_decode_into(block, buf, len, *uap);
        if (block.complete)
            return block;
    }
    return block; // decoded under the last profile tried, not complete
}

} // extern "C"

bool uap_is_builtin(qor_uap_t uap)
{
    const auto fn = uap.item_type;
    return fn == standard_item_type || fn == plot_item_type || fn == ver023_item_type ||
           fn == ver026_item_type || fn == ver21_item_type || fn == raytheon_item_type || fn == thales_item_type;
}

uint32_t uap_get_item_type(qor_uap_t uap, uint32_t category, uint32_t frn)
{
    return uap.item_type ? uap.item_type(category, frn) : 0;
}

uint32_t uap_get_max_frn(qor_uap_t uap, uint32_t category)
{
    return uap.max_frn ? uap.max_frn(category) : 0;
}
