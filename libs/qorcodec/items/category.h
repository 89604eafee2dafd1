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
struct SubfieldDef {
    uint32_t frn;
    const char *short_name; // "TIS"
    const char *long_name;
    qor_dataitem_size_fn_t size; // null: size unknown (0)
    qor_subfield_text_fn_t summary;
    qor_subfield_text_fn_t detail;
};

struct CompoundDef {
    uint32_t type;
    const SubfieldDef *subfields; // ascending FRN
    size_t subfield_count;
};

struct CategoryDef {
    uint32_t category;
    const ItemDef *items; // ascending type
    size_t item_count;
    const CompoundDef *compounds; // ascending type
    size_t compound_count;
    const qor_datarecord_getters_t *getters; // null: none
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

// Size rules for the tables, beside the exported qor_dataitem_get_size_*.
template <size_t N>
size_t fixed(const uint8_t *data, size_t len) { return qor_dataitem_get_size_fixed(data, len, N); }
template <size_t N>
size_t rep(const uint8_t *data, size_t len) { return qor_dataitem_get_size_repeat(data, len, N); }
template <size_t Max>
size_t fx(const uint8_t *data, size_t len) { return qor_dataitem_get_size_variable(data, len, Max); }
template <uint32_t Type>
size_t compound(const uint8_t *data, size_t len) { return compound_get_size(data, len, Type); }
