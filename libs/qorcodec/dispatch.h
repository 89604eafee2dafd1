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
