// Item-type dispatch: from an item type to its row in the category tables.
//
// A category is found by type / 1000, the item by its number, both through
// direct indexes built once over the constant tables. Nothing is allocated.
#include "dispatch.h"

#include "category.h"
#include "log.h"
#include "qorcodec.h"

#include <cstring>

namespace {

// Finds what the codec knows of an item type by splitting the number: 48010 is category 48, item
// 10. build_lookup turns the constant category tables into direct indexes, and lookup holds the
// one shared copy that the finders read. On top of the finders sit the descriptors, which bundle a
// row's functions for callers, and one set of generic subfield functions that serves every indexed
// compound item. Subfield codes add three more digits, so 48130003 is FRN 3 of item 48130. The
// plain finders are silent, while the descriptor, size and summary lookups for items log unknown
// types.
const CategoryDef *const kCategories[] = {&kCat001, &kCat002, &kCat008, &kCat019, &kCat020,
                                          &kCat021, &kCat023, &kCat034, &kCat048, &kCat062};
constexpr size_t kCategoryCount = sizeof kCategories / sizeof kCategories[0];
constexpr size_t kMaxCompounds = 64;

// Direct indexes over the tables, so that locating an item costs no search:
// per category, item number -> row; per compound item, FRN -> subfield row.
// Built once, on first use (thread-safe), from the constant tables.
struct CompoundIndex {
    // The table row itself. subfield_size reads its logging flag, and find_subfield_def compares
    // its address.
    const CompoundDef *def;
    // One entry more than the highest FRN, so an FRN is used as the index without subtracting 1.
    // Entry 0 stays null.
    const SubfieldDef *by_frn[QOR_MAX_SUBFIELDS + 1];
};

struct CategoryIndex {
    const CategoryDef *def;
    uint16_t item_slot[1000];     // row + 1; 0: no row
    uint16_t compound_slot[1000]; // CompoundIndex + 1; 0: not a compound
};

struct Lookup {
    CategoryIndex categories[kCategoryCount];
    // Null for a category without a table. Readers must keep the category below 256 before
    // indexing.
    const CategoryIndex *by_category[256];
    CompoundIndex compounds[kMaxCompounds];
    size_t compound_count;
};

Lookup build_lookup()
{
    // The zeroed start matters: the loops below write only entries that exist, and readers take 0
    // or null for the others as not known.
    Lookup l{};
    for (size_t c = 0; c < kCategoryCount; ++c) {
        const CategoryDef *def = kCategories[c];
        CategoryIndex &index = l.categories[c];
        index.def = def;
        if (def->category < 256)
            l.by_category[def->category] = &index;
        for (size_t i = def->item_count; i-- > 0;) { // the first row of a type wins
            const uint32_t type = def->items[i].type;
            // A row filed under the wrong category is skipped. Only the last three digits choose
            // the slot, so a 62010 in the table of category 48 would otherwise answer for 48010.
            if (type / 1000 == def->category)
                index.item_slot[type % 1000] = uint16_t(i + 1);
        }
        // Also walked backwards, so for a repeated type the first row sets the slot last and wins,
        // although each repeat uses up an entry of compounds.
        for (size_t i = def->compound_count; i-- > 0;) {
            const CompoundDef &compound = def->compounds[i];
            // Once all kMaxCompounds entries are taken, further compounds get no slot and are
            // answered like items that are not compound. Raise the constant when the tables grow
            // past it.
            if (compound.type / 1000 != def->category || l.compound_count == kMaxCompounds)
                continue;
            CompoundIndex &ci = l.compounds[l.compound_count++];
            ci.def = &compound;
            for (size_t f = compound.subfield_count; f-- > 0;) {
                const uint32_t frn = compound.subfields[f].frn;
                // Keeps the write inside by_frn and leaves entry 0 null, so a code ending in 000
                // finds no row.
                if (frn >= 1 && frn <= QOR_MAX_SUBFIELDS)
                    ci.by_frn[frn] = &compound.subfields[f];
            }
            // The count was already raised above, so it equals the entry's position plus 1: the
            // first compound sits in entry 0 and stores 1, which keeps 0 free for "not a
            // compound".
            index.compound_slot[compound.type % 1000] = uint16_t(l.compound_count);
        }
    }
    return l;
}

const Lookup &lookup()
{
    static const Lookup l = build_lookup();
    return l;
}

const CategoryIndex *category_index(uint32_t category)
{
    return category < 256 ? lookup().by_category[category] : nullptr;
}

// Null both for an unknown category and for an item that is not compound; callers cannot tell the
// two apart.
const CompoundIndex *compound_index(uint32_t item_type)
{
    const CategoryIndex *index = category_index(item_type / 1000);
    if (!index)
        return nullptr;
    const uint16_t slot = index->compound_slot[item_type % 1000];
    return slot ? &lookup().compounds[slot - 1] : nullptr;
}

// Unknown types are reported once per lookup; 0 (no item) and types that
// are not positive as signed numbers stay silent.
const ItemDef *lookup_logged(uint32_t item_type)
{
    if (item_type == 0 || int32_t(item_type) <= 0)
        return nullptr;
    const ItemDef *item = find_item_def(item_type);
    if (!item)
        log_message(QOR_LOG_CRITICAL, "Unsupported dataitem %s", qor_dataitem_type_to_str(item_type));
    return item;
}

// The fallback for categories that bring no name function of their own. It uses the silent finder,
// so asking for a name through it logs nothing further.
const char *table_item_name(uint32_t item_type)
{
    const ItemDef *item = find_item_def(item_type);
    return item && item->name ? item->name : "UNKNOWN NAME";
}

// --- subfield descriptor functions, generic over the CompoundDef rows ------

const SubfieldDef *subfield_row(uint32_t code)
{
    const CompoundIndex *compound = compound_index(code / 1000);
    const uint32_t frn = code % 1000;
    return compound && frn <= QOR_MAX_SUBFIELDS ? compound->by_frn[frn] : nullptr;
}

// Does not go through subfield_row because it needs the compound's own row to decide whether an
// unknown FRN is logged. A result of 0 means the size is not known; compound_decode rejects the
// whole item when a present subfield gives 0.
size_t subfield_size(const uint8_t *data, size_t len, uint32_t code)
{
    const CompoundIndex *compound = compound_index(code / 1000);
    if (!compound)
        return 0;
    const uint32_t frn = code % 1000;
    const SubfieldDef *row = frn <= QOR_MAX_SUBFIELDS ? compound->by_frn[frn] : nullptr;
    if (!row) {
        if (compound->def->log_unknown_subfield)
            log_message(QOR_LOG_CRITICAL, "Unsupported Subfield type %u", code);
        return 0;
    }
    return row->size ? row->size(data, len) : 0;
}

const char *subfield_short_name(uint32_t code)
{
    const SubfieldDef *row = subfield_row(code);
    return row && row->short_name ? row->short_name : "---";
}

const char *subfield_long_name(uint32_t code)
{
    const SubfieldDef *row = subfield_row(code);
    return row && row->long_name ? row->long_name : "UNKNOWN_SUBFIELD_NAME";
}

bool subfield_present(qor_dataitem_t compound, uint32_t code)
{
    if (!compound.valid)
        return false;
    // The primary subfield is decoded afresh on each call, since only the item and the code are
    // passed in.
    return qor_fspec_is_set(qor_fspec_decode(compound.data, compound.size), code % 1000);
}

void subfield_summary(char *buf, size_t len, qor_dataitem_t compound, uint32_t code)
{
    if (!buf || len == 0)
        return;
    buf[0] = '\0';
    const SubfieldDef *row = subfield_row(code);
    if (row && row->summary) {
        row->summary(buf, len, compound, code);
        return;
    }
    // The placeholder appears only for a subfield that is in the data but has no summary writer;
    // an absent one keeps the empty text.
    if (subfield_present(compound, code)) {
        strncpy(buf, "NOT_IMPLEMENTED", len - 1);
        // strncpy adds no terminator when it cuts the text. With len 8 it copies "NOT_IMP" and
        // this line closes it.
        buf[len - 1] = '\0';
    }
}

void subfield_detail(char *buf, size_t len, qor_dataitem_t compound, uint32_t code)
{
    if (!buf || len == 0)
        return;
    buf[0] = '\0';
    const SubfieldDef *row = subfield_row(code);
    // No placeholder here: without a detail writer the text stays empty.
    if (row && row->detail)
        row->detail(buf, len, compound, code);
}

} // namespace

// --- table lookups ----------------------------------------------------------

const CategoryDef *category_def(uint32_t category)
{
    const CategoryIndex *index = category_index(category);
    return index ? index->def : nullptr;
}

// Logs nothing, so it suits probing for a type. lookup_logged adds the message for callers that
// expect the type to exist.
const ItemDef *find_item_def(uint32_t item_type)
{
    const CategoryIndex *index = category_index(item_type / 1000);
    if (!index)
        return nullptr;
    const uint16_t slot = index->item_slot[item_type % 1000];
    return slot ? &index->def->items[slot - 1] : nullptr;
}

const CompoundDef *find_compound_def(uint32_t item_type)
{
    const CompoundIndex *index = compound_index(item_type);
    return index ? index->def : nullptr;
}

// Hands out the whole FRN index, so compound_get_size can size subfield after subfield without a
// new lookup. The array has QOR_MAX_SUBFIELDS + 1 entries and holds null for unknown FRNs; the
// caller must check the range itself. For an item that is not compound, both the result and *def
// are null.
const SubfieldDef *const *compound_subfield_rows(uint32_t item_type, const CompoundDef **def)
{
    const CompoundIndex *index = compound_index(item_type);
    if (def)
        *def = index ? index->def : nullptr;
    return index ? index->by_frn : nullptr;
}

const SubfieldDef *find_subfield_def(const CompoundDef &compound, uint32_t frn)
{
    if (const CompoundIndex *index = compound_index(compound.type))
        if (index->def == &compound)
            return frn <= QOR_MAX_SUBFIELDS ? index->by_frn[frn] : nullptr;
    for (size_t i = 0; i < compound.subfield_count; ++i)
        if (compound.subfields[i].frn == frn)
            return &compound.subfields[i];
    return nullptr;
}

// --- internal contract ------------------------------------------------------

qor_dataitem_desc_t get_dataitem_desc(uint32_t item_type)
{
    qor_dataitem_desc_t desc{nullptr, nullptr, nullptr, nullptr, nullptr};
    if (const ItemDef *item = lookup_logged(item_type)) {
        desc.size = item->size;
        const CategoryDef *category = category_def(item_type / 1000);
        // A category's own name function takes precedence over the names in the item rows.
        desc.name = category && category->name ? category->name : table_item_name;
        desc.summary = item->summary;
        desc.detail = item->detail;
        desc.encode = item->encode;
    }
    return desc;
}

// Null has two causes: an unknown type, which is logged unless its number is 0 or not positive, or
// a known row without a size rule, which is not logged.
qor_dataitem_size_fn_t dataitem_size_fn(uint32_t item_type)
{
    const ItemDef *item = lookup_logged(item_type);
    return item ? item->size : nullptr;
}

qor_dataitem_summary_fn_t dataitem_summary_fn(uint32_t item_type)
{
    const ItemDef *item = lookup_logged(item_type);
    return item ? item->summary : nullptr;
}

qor_subfield_desc_t get_subfield_desc(uint32_t code)
{
    // Only code / 1000 matters here, so callers pass item.type * 1000 and reuse the descriptor for
    // all subfields of that item. The functions are the same for every compound; the code given at
    // each call selects the row.
    if (!find_compound_def(code / 1000))
        return qor_subfield_desc_t{nullptr, nullptr, nullptr, nullptr, nullptr};
    return qor_subfield_desc_t{subfield_size, subfield_short_name, subfield_long_name, subfield_summary,
                               subfield_detail};
}

const qor_datarecord_getters_t *get_datarecord_getters(uint32_t category)
{
    const CategoryDef *def = category_def(category);
    return def ? def->getters : nullptr;
}

qor_dataitem_t record_find_item(const qor_datarecord_t &record, uint32_t item_type)
{
    // Limits the walk to the items array even if item_count claims more.
    const size_t count = record.item_count < QOR_MAX_ITEMS ? record.item_count : QOR_MAX_ITEMS;
    for (size_t i = 0; i < count; ++i) {
        const qor_dataitem_t &item = record.items[i];
        if (item.valid && item.type == item_type)
            return item;
    }
    // The placeholder keeps the requested type, so a caller can still tell what was looked for.
    return qor_dataitem_t{nullptr, 0, item_type, false};
}

// --- exported ---------------------------------------------------------------

extern "C" {

QOR_API size_t qor_dataitem_get_size(const uint8_t *data, size_t len, uint32_t item_type)
{
    qor_dataitem_size_fn_t size = dataitem_size_fn(item_type);
    if (!size || !data)
        return 0;
    const size_t n = size(data, len);
    // A size beyond the buffer is reported as 0: a rule that answers 8 for 5 remaining octets
    // yields 0. Callers therefore see the same result for a cut item, a null buffer and an unknown
    // type.
    return n <= len ? n : 0;
}

QOR_API const char *qor_dataitem_get_name(uint32_t item_type)
{
    qor_dataitem_desc_t desc = get_dataitem_desc(item_type);
    return desc.name ? desc.name(item_type) : "UNKNOWN NAME";
}

// qor_dataitem_get_summary and qor_dataitem_get_detail_html live with the
// rendering (html.cpp).

QOR_API void qor_dataitem_get_detail_html_dummy(char *buf, size_t len, qor_dataitem_t)
{
    if (buf && len > 0)
        buf[0] = '\0';
}

} // extern "C"
