// HTML fragments of the detail views, and the exported item and record
// renderings built from them.
#include "callbacks.h"
#include "dispatch.h"
#include "text.h"

#include <cstring>

namespace {

// Every second data row of a detail table carries the even_row class. One
// flag for the process: a page is built by one caller from start to end.
bool row_parity = false;

// Bits of a bit table row, and octets of a hex table row.
constexpr size_t kBinRowOctets = 4;
constexpr size_t kHexRowOctets = 16;

// Map images are asked for at this size, into buffers of this length.
constexpr size_t kMapUrlLength = 512;
constexpr int32_t kMapWidth = 600;
constexpr int32_t kMapHeight = 400;

// Room for one item summary in the record's item table.
constexpr size_t kSummaryLength = 256;

} // namespace

void html_table_begin(char *buf, size_t len)
{
    row_parity = false;
    text_copy(buf, len, "<table class=\"detail_table\">");
}

void html_table_end(char *buf, size_t len)
{
    text_copy(buf, len, "</table><br/>");
}

// The flag is an int, not a bool: the parameter before the cells is the one
// va_start names, and a bool there would undergo default argument promotion
// (undefined behaviour).
void html_table_row(char *buf, size_t len, int header, ...)
{
    Appender out(buf, len);
    if (header) {
        row_parity = false;
        out.printf("<tr>");
    } else {
        out.printf(row_parity ? "<tr class=\"even_row\">" : "<tr>");
    }
    va_list cells;
    va_start(cells, header);
    for (;;) {
        const char *cell = va_arg(cells, const char *);
        if (!cell || strcmp(cell, QOR_HTML_TABLE_END_OF_ROW) == 0)
            break;
        out.printf(header ? "<th>%s</th>" : "<td>%s</td>", cell);
    }
    va_end(cells);
    out.printf("</tr>");
    if (!header)
        row_parity = !row_parity;
}

namespace {

// The formatted text between an opening and a closing tag.
void tagged(char *buf, size_t len, const char *open, const char *close, const char *format, va_list args)
{
    Appender out(buf, len);
    out.printf("%s", open);
    out.put(text_vprintf, format, args);
    out.printf("%s", close);
}

} // namespace

void html_heading(char *buf, size_t len, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    tagged(buf, len, "<h4>", "</h4>", format, args);
    va_end(args);
}

void html_paragraph(char *buf, size_t len, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    tagged(buf, len, "<p>", "</p>", format, args);
    va_end(args);
}

void html_location(char *buf, size_t len, double latitude, double longitude)
{
    text_printf(buf, len, "<h4>Location %s</h4>", wgs84_to_dms_str(latitude, longitude));
}

void html_map_images(char *buf, size_t len, double latitude, double longitude)
{
    text_copy(buf, len, "");
    char overview[kMapUrlLength] = "";
    char close_view[kMapUrlLength] = "";
    // Both views are always asked for, the overview first.
    const bool have_overview = get_map_url(overview, sizeof overview, kMapWidth, kMapHeight, 0, latitude, longitude);
    const bool have_close_view =
        get_map_url(close_view, sizeof close_view, kMapWidth, kMapHeight, 1, latitude, longitude);
    if (!have_overview || !have_close_view)
        return;
    text_printf(buf, len, "<img src=\"%s\" /><br/><br/><img src=\"%s\" />", close_view, overview);
}

void html_bin_table(char *buf, size_t len, const uint8_t *data, size_t count)
{
    Appender out(buf, len);
    if (!data || count == 0)
        return;
    out.printf("<table class=\"bin_table\">");
    size_t rows = (count - 1) / kBinRowOctets + 1;
    for (size_t row = 0; row < rows; ++row) {
        out.printf("<tr class=\"caption_row\">");
        for (size_t i = row * kBinRowOctets; i < (row + 1) * kBinRowOctets; ++i) {
            if (i < count)
                out.printf("<td colspan=8>Octet %zu - %.2X</td>", i + 1, data[i]);
            else
                out.printf("<td colspan=8>Octet %zu - --</td>", i + 1);
        }
        out.printf("</tr><tr class=\"data_row\">");
        for (size_t i = row * kBinRowOctets; i < (row + 1) * kBinRowOctets; ++i) {
            for (int bit = 7; bit >= 0; --bit) {
                if (i < count)
                    out.printf("<td>%d</td>", (data[i] >> bit) & 1);
                else
                    out.printf("<td>-</td>");
            }
        }
        out.printf("</tr>");
    }
    out.printf("</table>");
}

void html_hex_table(char *buf, size_t len, const uint8_t *data, size_t count)
{
    Appender out(buf, len);
    if (!data || count == 0)
        return;
    out.printf("<table class=\"hex_table\"><tr><th colspan=8 align=\"left\">Octet 1</th>"
               "<th colspan=8 align=\"right\">Octet 16</th></tr>");
    size_t rows = (count - 1) / kHexRowOctets + 1;
    for (size_t row = 0; row < rows; ++row) {
        out.printf("<tr>");
        for (size_t i = row * kHexRowOctets; i < (row + 1) * kHexRowOctets; ++i) {
            if (i < count)
                out.printf("<td>%.2X</td>", data[i]);
            else
                out.printf("<td>--</td>");
        }
        out.printf("</tr>");
    }
    out.printf("</table>");
}

const char *qor_dataitem_type_to_str(uint32_t item_type)
{
    // Wider than the ten characters a real type needs, so that no type
    // number, however odd, is shown cut.
    static char text[16];
    unsigned category = item_type / 1000;
    unsigned item = item_type % 1000;
    switch (item) {
    case 902: item = 130; break;
    case 903: item = 40; break;
    case 904: item = 131; break;
    case 905: item = 90; break;
    case 906: item = 210; break;
    case 907: item = 165; break;
    case 908: item = 155; break;
    case 909: item = 157; break;
    case 910: item = 200; break;
    case 998:
        text_printf(text, sizeof text, "I%03u/REF", category);
        return text;
    case 999:
        text_printf(text, sizeof text, "I%03u/SPF", category);
        return text;
    default: break;
    }
    text_printf(text, sizeof text, "I%03u/%03u", category, item);
    return text;
}

void qor_dataitem_get_hex_str(char *buf, size_t len, qor_dataitem_t item)
{
    Appender out(buf, len);
    if (!item.valid || !item.data)
        return;
    for (size_t i = 0; i < item.size; ++i)
        out.printf(i == 0 ? "%.2x" : " %.2x", item.data[i]);
}

void qor_dataitem_get_bin_str(char *buf, size_t len, qor_dataitem_t item)
{
    Appender out(buf, len);
    if (!item.data)
        return;
    for (size_t i = 0; i < item.size; ++i)
        out.printf(i == 0 ? "%s" : " %s", octet_to_bin_str(item.data[i]));
}

void qor_dataitem_get_hex_html(char *buf, size_t len, qor_dataitem_t item)
{
    text_copy(buf, len, "");
    if (item.valid)
        html_hex_table(buf, len, item.data, item.size);
}

void qor_dataitem_get_bin_html(char *buf, size_t len, qor_dataitem_t item)
{
    text_copy(buf, len, "");
    if (item.valid)
        html_bin_table(buf, len, item.data, item.size);
}

void qor_datarecord_get_hex_html(char *buf, size_t len, qor_datarecord_t record)
{
    text_copy(buf, len, "");
    if (record.valid)
        html_hex_table(buf, len, record.data, record.length);
}

void qor_datarecord_get_detail_html(char *buf, size_t len, qor_datarecord_t record)
{
    Appender out(buf, len);
    out.put(html_table_begin);
    out.put(html_table_row, true, "Dataitem", "Name", "Size", "Summary", QOR_HTML_TABLE_END_OF_ROW);
    size_t count = record.item_count < QOR_MAX_ITEMS ? record.item_count : QOR_MAX_ITEMS;
    for (size_t i = 0; i < count; ++i) {
        const qor_dataitem_t &item = record.items[i];
        // The type text lives in a static buffer that a log message of the
        // name look-up may overwrite: keep a copy.
        char type[16];
        text_copy(type, sizeof type, qor_dataitem_type_to_str(item.type));
        const char *name = qor_dataitem_get_name(item.type);
        char size[24];
        text_printf(size, sizeof size, "%02zu", item.size);
        char summary[kSummaryLength];
        qor_dataitem_get_summary(summary, sizeof summary, item);
        // Summaries are plain text and may carry octets of the data.
        char escaped[kSummaryLength * 8];
        html_escape(escaped, sizeof escaped, summary);
        out.put(html_table_row, false, type, name, size, escaped, QOR_HTML_TABLE_END_OF_ROW);
    }
    out.put(html_table_end);
}

char *qor_dataitem_get_summary(char *buf, size_t len, qor_dataitem_t item)
{
    text_copy(buf, len, "NOT_IMPLEMENTED");
    if (!buf || len == 0 || !item.valid)
        return buf;
    if (const qor_dataitem_summary_fn_t summary = dataitem_summary_fn(item.type))
        summary(buf, len, item);
    return buf;
}

void qor_dataitem_get_detail_html(char *buf, size_t len, qor_dataitem_t item)
{
    text_copy(buf, len, "");
    if (!buf || len == 0 || !item.valid)
        return;
    qor_dataitem_desc_t desc = get_dataitem_desc(item.type);
    if (desc.detail)
        desc.detail(buf, len, item);
}
