// Internal item-type dispatch: from an item type to what the codec knows of it.
#pragma once

#include "qorcodec.h"

// The descriptor of an item type; all slots null for an unknown type (which
// is logged as "Unsupported dataitem %s" unless it is 0 or not positive).
qor_dataitem_desc_t get_dataitem_desc(uint32_t item_type);
// The subfield descriptor of the compound item whose type is code / 1000;
// all null for any other item.
qor_subfield_desc_t get_subfield_desc(uint32_t code);
// The record getters of a category; null when it has none.
const qor_datarecord_getters_t *get_datarecord_getters(uint32_t category);

// Compound items: primary subfield (an FSPEC) and the subfields it announces.
qor_compound_t compound_decode(qor_dataitem_t item);
size_t compound_get_size(const uint8_t *data, size_t len, uint32_t item_type);
void compound_get_summary(char *buf, size_t len, qor_dataitem_t item);
void compound_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
// The present subfield of a compound item; null data when absent.
qor_subfield_t compound_find(qor_dataitem_t item, uint32_t frn);

// The first present item of the type in a record; not valid when absent.
qor_dataitem_t record_find_item(const qor_datarecord_t &record, uint32_t item_type);

// The size rule of an item type; null (logged like get_dataitem_desc) for a
// type the codec does not know.
qor_dataitem_size_fn_t dataitem_size_fn(uint32_t item_type);
// The summary writer of an item type; null (logged the same way) when the
// codec does not know the type or it has none.
qor_dataitem_summary_fn_t dataitem_summary_fn(uint32_t item_type);

// qor_fspec_decode, for the library's own use.
qor_fspec_t fspec_decode(const uint8_t *buf, size_t len);

// Framing into a caller's structure, which is filled in place: only the
// header fields and the entries in use are written.
void dataitem_locate(qor_dataitem_t &item, const uint8_t *buf, size_t len, uint32_t type);
void datarecord_decode_into(qor_datarecord_t &record, const uint8_t *buf, size_t len, uint32_t category,
                            qor_uap_t uap);
void datablock_decode_into(qor_datablock_t &block, const uint8_t *buf, size_t len, qor_uap_t uap);
// The header of a record about to be decoded or written at buf: not valid,
// no FSPEC, no items, length 0 until it is complete.
inline void record_begin(qor_datarecord_t &record, const uint8_t *buf, uint32_t category, qor_uap_t uap)
{
    record.data = buf;
    record.length = 0;
    record.category = category;
    record.uap = uap;
    record.fspec = qor_fspec_t{};
    record.item_count = 0;
    record.valid = false;
}

// Profiles: the profile's function applied; 0 when the function is null.
uint32_t uap_get_item_type(qor_uap_t uap, uint32_t category, uint32_t frn);
uint32_t uap_get_max_frn(qor_uap_t uap, uint32_t category);
// One of the library's own profiles, which have no effect but their
// answers and log messages.
bool uap_is_builtin(qor_uap_t uap);
