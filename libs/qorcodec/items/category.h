// The item tables: what the codec knows of each category, as data.
//
// One CategoryDef per category, in items/catNNN.cpp. Items are listed in
// ascending type order; the dispatch finds them by type and never switches
// on an item number.
#pragma once

#include "dispatch.h"
#include "qorcodec.h"

struct ItemDef {
    uint32_t type;
    const char *name;
    qor_dataitem_size_fn_t size;
    qor_dataitem_summary_fn_t summary; // null: none
    qor_dataitem_detail_fn_t detail;   // null: the empty detail view
    qor_dataitem_encode_fn_t encode;   // null: not encodable
};

// One subfield of a compound item, keyed by its FRN in the primary subfield.
// A present subfield is sized on the item's octets that follow; an absent
// one on blank octets (so a fixed subfield shows its size, an extended or
// repetitive one its shortest form).
struct SubfieldDef {
    uint32_t frn;
    const char *short_name; // "TIS"
    const char *long_name;
    qor_dataitem_size_fn_t size; // null: size unknown (0)
    qor_subfield_text_fn_t summary; // null: "NOT_IMPLEMENTED" when present, else empty
    qor_subfield_text_fn_t detail;  // null: no fragment
};

// A compound item whose primary subfield announces more FRNs than its last
// octet needs for the subfields listed here, or a present subfield of
// unknown size, is not locatable (size 0): the octets after it could not be
// placed.
struct CompoundDef {
    uint32_t type;
    const SubfieldDef *subfields; // ascending FRN
    size_t subfield_count;
    // Log "Unsupported Subfield type %d" when sizing an FRN not listed here
    // (I021/110 does; the other items answer 0 silently).
    bool log_unknown_subfield = false;
};

struct CategoryDef {
    uint32_t category;
    const ItemDef *items; // ascending type
    size_t item_count;
    const CompoundDef *compounds; // ascending type
    size_t compound_count;
    const qor_datarecord_getters_t *getters; // null: none
    // The category's own name function, for categories whose names are not
    // all in the rows (CAT021 warns of the unnamed ones); null: the rows.
    qor_dataitem_name_fn_t name = nullptr;
};

extern const CategoryDef kCat001;
extern const CategoryDef kCat002;
extern const CategoryDef kCat008;
extern const CategoryDef kCat019;
extern const CategoryDef kCat020;
extern const CategoryDef kCat021;
extern const CategoryDef kCat023;
extern const CategoryDef kCat034;
extern const CategoryDef kCat048;
extern const CategoryDef kCat062;

// The generic rules behind the exported qor_dataitem_get_size_repeat and
// qor_dataitem_get_size_variable (sizes.cpp), called directly on the hot
// path rather than through the exported symbols.
size_t size_repeat(const uint8_t *data, size_t len, size_t n);
size_t size_variable(const uint8_t *data, size_t len, size_t max);

// Size rules for the tables, beside the exported qor_dataitem_get_size_*.
template <size_t N>
size_t fixed(const uint8_t *, size_t len) { return len >= N ? N : 0; }
template <size_t N>
size_t rep(const uint8_t *data, size_t len) { return size_repeat(data, len, N); }
template <size_t Max>
size_t fx(const uint8_t *data, size_t len) { return size_variable(data, len, Max); }
template <uint32_t Type>
size_t compound(const uint8_t *data, size_t len) { return compound_get_size(data, len, Type); }

// Lookups over the tables (dispatch.cpp). Each answers null, silently, for
// what the tables do not hold.
const CategoryDef *category_def(uint32_t category);
const ItemDef *find_item_def(uint32_t item_type);
const CompoundDef *find_compound_def(uint32_t item_type);
const SubfieldDef *find_subfield_def(const CompoundDef &compound, uint32_t frn);
// The subfield rows of a compound item by FRN (entries 0..QOR_MAX_SUBFIELDS,
// null where the table has none), and its CompoundDef; null for any other
// item.
const SubfieldDef *const *compound_subfield_rows(uint32_t item_type, const CompoundDef **def);
// N when the rule is one of the tables' fixed<N> (N up to 16), else 0.
size_t fixed_rule_size(qor_dataitem_size_fn_t rule);
