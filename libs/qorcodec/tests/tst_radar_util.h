// Helpers shared by the radar category tests (CAT001, 002, 008, 034, 048).
#pragma once

#include "dispatch.h"
#include "log_capture.h"
#include "pcap_tshark.h"
#include "qorcodec.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace radar_test {

using Octets = std::vector<uint8_t>;

// A decoded block is large (256 records of 64 items): keep it on the heap.
inline std::unique_ptr<qor_datablock_t> decode_block(const Octets &octets, qor_uap_t uap = QOR_UAP_STANDARD)
{
    return std::unique_ptr<qor_datablock_t>(new qor_datablock_t(qor_datablock_decode(octets.data(), octets.size(), uap)));
}
// The block points into the octets: they must outlive it.
std::unique_ptr<qor_datablock_t> decode_block(Octets &&octets, qor_uap_t uap = QOR_UAP_STANDARD) = delete;

// A block of the category holding these records, its length filled in.
inline Octets block_of(uint8_t category, std::initializer_list<Octets> records)
{
    Octets out = {category, 0, 0};
    for (const Octets &record : records)
        out.insert(out.end(), record.begin(), record.end());
    out[1] = uint8_t(out.size() >> 8);
    out[2] = uint8_t(out.size());
    return out;
}

// The records of a block: what follows its three-octet header.
inline Octets records_of(const Octets &block) { return Octets(block.begin() + 3, block.end()); }

// One record written by qor_datablock_encode (standard profile) into room
// octets, and the octets of the block it wrote.
struct Encoded {
    std::unique_ptr<qor_datablock_t> block;
    Octets octets;
};

inline Encoded encode_block(uint32_t category, std::initializer_list<qor_dataitem_value_t> items, size_t room)
{
    qor_datarecord_values_t values = {};
    values.category = category;
    values.uap = QOR_UAP_STANDARD;
    for (const qor_dataitem_value_t &v : items)
        values.values[values.count++] = v;
    Octets out(room, 0);
    Encoded e;
    e.block.reset(new qor_datablock_t(qor_datablock_encode(out.data(), out.size(), values)));
    e.octets.assign(out.begin(), out.begin() + e.block->length);
    return e;
}

// Summary of an item of the type located at the start of the octets.
inline std::string summary(uint32_t type, const Octets &octets)
{
    char buf[256];
    qor_dataitem_get_summary(buf, sizeof buf, qor_dataitem_decode(octets.data(), octets.size(), type));
    return buf;
}

inline std::string summary(uint32_t type, const char *octets) { return summary(type, hex(octets)); }

inline std::string summary(qor_dataitem_t item)
{
    char buf[256];
    qor_dataitem_get_summary(buf, sizeof buf, item);
    return buf;
}

inline std::string detail(uint32_t type, const Octets &octets)
{
    std::vector<char> buf(16384);
    qor_dataitem_get_detail_html(buf.data(), buf.size(), qor_dataitem_decode(octets.data(), octets.size(), type));
    return buf.data();
}

inline std::string detail(uint32_t type, const char *octets) { return detail(type, hex(octets)); }

// Summary and detail of subfield frn of a compound item.
inline std::string subfield_summary(uint32_t type, const Octets &octets, uint32_t frn)
{
    const qor_dataitem_t item = qor_dataitem_decode(octets.data(), octets.size(), type);
    const uint32_t code = type * 1000 + frn;
    const qor_subfield_desc_t desc = get_subfield_desc(code);
    char buf[256] = "unset";
    if (desc.summary)
        desc.summary(buf, sizeof buf, item, code);
    return buf;
}

inline std::string subfield_detail(uint32_t type, const Octets &octets, uint32_t frn)
{
    const qor_dataitem_t item = qor_dataitem_decode(octets.data(), octets.size(), type);
    const uint32_t code = type * 1000 + frn;
    const qor_subfield_desc_t desc = get_subfield_desc(code);
    std::vector<char> buf(8192, 'x');
    buf[0] = '\0';
    if (desc.detail)
        desc.detail(buf.data(), buf.size(), item, code);
    return buf.data();
}

// The data rows (td cells) of every table in an HTML fragment, in order.
inline std::vector<std::vector<std::string>> data_rows(const std::string &html)
{
    std::vector<std::vector<std::string>> rows;
    size_t pos = 0;
    while ((pos = html.find("<tr", pos)) != std::string::npos) {
        const size_t end = html.find("</tr>", pos);
        if (end == std::string::npos)
            break;
        const std::string row = html.substr(pos, end - pos);
        pos = end;
        if (row.find("<td>") == std::string::npos)
            continue;
        std::vector<std::string> cells;
        size_t c = 0;
        while ((c = row.find("<td>", c)) != std::string::npos) {
            const size_t ce = row.find("</td>", c);
            cells.push_back(row.substr(c + 4, ce - c - 4));
            c = ce;
        }
        rows.push_back(cells);
    }
    return rows;
}

// The header cells (th) of the first header row.
inline std::vector<std::string> header_row(const std::string &html)
{
    std::vector<std::string> cells;
    size_t c = 0;
    while ((c = html.find("<th>", c)) != std::string::npos) {
        const size_t ce = html.find("</th>", c);
        cells.push_back(html.substr(c + 4, ce - c - 4));
        c = ce;
        if (html.compare(ce + 5, 5, "</tr>") == 0)
            break;
    }
    return cells;
}

inline std::string keyword(const qor_datarecord_t &record, qor_keyword_t kind)
{
    char buf[128] = "";
    if (!qor_datarecord_get_keyword(buf, sizeof buf, record, kind))
        return "<none>";
    return buf;
}

// Summaries of a record's items, in item order.
inline std::vector<std::string> summaries(const qor_datarecord_t &record)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < record.item_count; ++i)
        out.push_back(summary(record.items[i]));
    return out;
}

inline std::vector<uint32_t> item_types(const qor_datarecord_t &record)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < record.item_count; ++i)
        out.push_back(record.items[i].type);
    return out;
}

// ASTERIX blocks found one after the other in a datagram.
inline std::vector<Octets> split_blocks(const Octets &payload)
{
    std::vector<Octets> blocks;
    size_t pos = 0;
    while (pos + 3 <= payload.size()) {
        const size_t len = size_t(payload[pos + 1]) << 8 | payload[pos + 2];
        if (len < 3 || pos + len > payload.size())
            break;
        blocks.emplace_back(payload.begin() + pos, payload.begin() + pos + len);
        pos += len;
    }
    return blocks;
}

using pcap_test::testdata;

// The blocks of one category in a real capture, in capture order.
inline std::vector<Octets> capture_blocks(const char *name, uint8_t category)
{
    std::vector<Octets> out;
    for (const Octets &payload : pcap_test::read_udp_payloads(testdata(name)))
        for (Octets &octets : split_blocks(payload))
            if (octets[0] == category)
                out.push_back(std::move(octets));
    return out;
}

} // namespace radar_test
