// Compound items: a primary subfield (FSPEC-like) announcing subfields,
// sized, decoded, summarised and rendered from the CompoundDef rows.
#include "category.h"
#include "dispatch.h"
#include "log.h"
#include "qorcodec.h"
#include "text.h"

#include <cstring>

namespace {

// The primary subfield may not announce FRNs past the octet that holds the
// last subfield the item's table knows, nor more than five octets: the
// octets after an unknown subfield could not be placed.
bool primary_fits(const qor_fspec_t &primary, const CompoundDef *def)
{
    if (!primary.valid || primary.max_frn > QOR_MAX_SUBFIELDS || !def || def->subfield_count == 0)
        return false;
    const uint32_t last_known = def->subfields[def->subfield_count - 1].frn;
    return primary.length <= (size_t(last_known) + 6) / 7;
}

size_t subfield_size(const qor_subfield_desc_t &desc, const uint8_t *data, size_t len, uint32_t code)
{
    return desc.size ? desc.size(data, len, code) : 0;
}

} // namespace

size_t compound_get_size(const uint8_t *data, size_t len, uint32_t item_type)
{
    // On the framing's hot path: the primary subfield is walked bit by bit
    // and each present subfield sized straight from its row.
    if (!data)
        return 0;
    const qor_fspec_t primary = fspec_decode(data, len);
    const CompoundDef *def = nullptr;
    const SubfieldDef *const *rows = compound_subfield_rows(item_type, &def);
    if (!primary_fits(primary, def))
        return 0;
    size_t total = primary.length;
    uint32_t frn = 0;
    for (size_t o = 0; o < primary.length; ++o) {
        const uint8_t octet = data[o];
        for (uint8_t mask = 0x80; mask > 0x01; mask = uint8_t(mask >> 1)) {
            ++frn;
            if ((octet & mask) == 0)
                continue;
            const SubfieldDef *row = rows[frn];
            if (!row) {
                if (def->log_unknown_subfield)
                    log_message(QOR_LOG_CRITICAL, "Unsupported Subfield type %u", item_type * 1000 + frn);
                return 0;
            }
            const size_t size = row->size ? row->size(data + total, len - total) : 0;
            // A present subfield of unknown size would leave the rest unplaced.
            if (size == 0 || size > len - total)
                return 0;
            total += size;
        }
    }
    return total;
}

qor_compound_t compound_decode(qor_dataitem_t item)
{
    qor_compound_t compound;
    memset(&compound, 0, sizeof compound);
    if (!item.valid || !item.data)
        return compound;
    const qor_fspec_t primary = fspec_decode(item.data, item.size);
    if (!primary_fits(primary, find_compound_def(item.type)))
        return compound;
    compound.primary = primary;

    const qor_subfield_desc_t desc = get_subfield_desc(item.type * 1000);
    const CompoundDef *def = nullptr;
    const SubfieldDef *const *rows = compound_subfield_rows(item.type, &def);
    size_t offset = primary.length;
    for (uint32_t frn = 1; frn <= primary.max_frn; ++frn) {
        qor_subfield_t &slot = compound.subfields[frn - 1];
        slot.code = item.type * 1000 + frn;
        slot.present = qor_fspec_is_set(primary, frn);
        if (slot.present) {
            slot.size = subfield_size(desc, item.data + offset, item.size - offset, slot.code);
            // As in compound_get_size: an unsized or cut subfield leaves
            // the rest unplaced (an item handed in shorter than its
            // subfields).
            if (slot.size == 0 || slot.size > item.size - offset)
                return qor_compound_t{};
            slot.data = item.data + offset;
            offset += slot.size;
        } else {
            // An absent subfield is sized on the octets that follow it; a
            // fixed one knows its size without them.
            const size_t fixed = rows[frn] ? fixed_rule_size(rows[frn]->size) : 0;
            slot.size = fixed ? fixed : subfield_size(desc, item.data + offset, item.size - offset, slot.code);
        }
        slot.size_known = slot.size != 0;
    }
    compound.subfield_count = primary.max_frn;
    compound.valid = true;
    return compound;
}

qor_subfield_t compound_find(qor_dataitem_t item, uint32_t frn)
{
    qor_subfield_t none{false, nullptr, 0, item.type * 1000 + frn, false};
    if (frn == 0 || frn > QOR_MAX_SUBFIELDS)
        return none;
    const qor_compound_t compound = compound_decode(item);
    if (!compound.valid || frn > compound.subfield_count || !compound.subfields[frn - 1].present)
        return none;
    return compound.subfields[frn - 1];
}

namespace {

// Clears buf and decodes the item into compound; false when there is no
// room or the item does not decode.
bool view_begin(char *buf, size_t len, const qor_dataitem_t &item, qor_compound_t &compound)
{
    if (!buf || len == 0)
        return false;
    buf[0] = '\0';
    compound = compound_decode(item);
    return compound.valid;
}

} // namespace

void compound_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    qor_compound_t compound;
    if (!view_begin(buf, len, item, compound))
        return;
    unsigned present = 0;
    unsigned known = 0;
    for (size_t i = 0; i < compound.subfield_count; ++i) {
        present += compound.subfields[i].present ? 1 : 0;
        known += compound.subfields[i].size_known ? 1 : 0;
    }
    text_printf(buf, len, "SUBFIELDS:%02u/%02u", present, known);
}

void compound_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    qor_compound_t compound;
    if (!view_begin(buf, len, item, compound))
        return;
    const qor_subfield_desc_t desc = get_subfield_desc(item.type * 1000);
    auto short_name = [&](uint32_t code) { return desc.short_name ? desc.short_name(code) : "---"; };
    auto long_name = [&](uint32_t code) {
        return desc.long_name ? desc.long_name(code) : "UNKNOWN_SUBFIELD_NAME";
    };

    Appender out(buf, len);
    out.put(html_heading, "%s", "Primary Subfield");
    out.put(html_table_begin);
    out.put(html_table_row, true, "Subfield", "ID", "Name", "Size", "Existing", "Summary",
            QOR_HTML_TABLE_END_OF_ROW);
    for (size_t i = 0; i < compound.subfield_count; ++i) {
        const qor_subfield_t &sf = compound.subfields[i];
        if (!sf.size_known)
            continue;
        char frn[24];  // at most 35
        char size[24]; // shown with at most four digits
        char summary[64];
        text_printf(frn, sizeof frn, "%zu", i + 1);
        text_printf(size, sizeof size, "%zu", sf.size);
        size[4] = '\0';
        if (desc.summary)
            desc.summary(summary, sizeof summary, item, sf.code);
        else
            text_copy(summary, sizeof summary, "NOT_IMPLEMENTED");
        // Summaries are plain text and may carry octets of the data.
        char escaped[sizeof summary * 8];
        html_escape(escaped, sizeof escaped, summary);
        out.put(html_table_row, false, frn, short_name(sf.code), long_name(sf.code), size,
                sf.present ? "1" : "0", static_cast<const char *>(escaped), QOR_HTML_TABLE_END_OF_ROW);
    }
    out.put(html_table_end);

    for (size_t i = 0; i < compound.subfield_count; ++i) {
        const qor_subfield_t &sf = compound.subfields[i];
        if (!sf.present || !sf.size_known)
            continue;
        out.put(html_heading, "Subfield #%u - %s", unsigned(i + 1), long_name(sf.code));
        out.put(html_bin_table, sf.data, sf.size);
        out.put(html_paragraph, "%s", "");
        if (desc.detail)
            out.put(desc.detail, item, sf.code);
    }
}
