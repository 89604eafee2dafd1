// Helpers of the ADS-B and multilateration tests: item texts of octets
// given in hex, and tshark as the outside decoder. For tshark the blocks go
// into a minimal pcap (one Ethernet/IPv4/UDP datagram each) in a fresh
// temporary folder, and its ASTERIX dissector prints the fields asked for,
// one line per datagram.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "log_capture.h"
#include "pcap_tshark.h"
#include "qorcodec.h"

namespace adsb_test {

using Octets = pcap_test::Octets;
using pcap_test::tshark_available;

// The summary, detail view and size of the item of this type in octets.
inline std::string summary(uint32_t type, const char *octets)
{
    const Octets data = hex(octets);
    char buf[256];
    return qor_dataitem_get_summary(buf, sizeof buf, qor_dataitem_decode(data.data(), data.size(), type));
}

inline std::string detail(uint32_t type, const char *octets)
{
    const Octets data = hex(octets);
    static char buf[65536];
    qor_dataitem_get_detail_html(buf, sizeof buf, qor_dataitem_decode(data.data(), data.size(), type));
    return buf;
}

inline size_t size_of(uint32_t type, const char *octets)
{
    const Octets data = hex(octets);
    return qor_dataitem_get_size(data.data(), data.size(), type);
}

// Per datagram, each field's text ("" when absent; repeated fields joined
// by ','). preference is one "-o" setting, or empty.
inline std::vector<std::map<std::string, std::string>>
tshark_fields(const std::vector<Octets> &blocks, const std::vector<std::string> &fields,
              const std::string &preference = "")
{
    std::vector<std::map<std::string, std::string>> out;
    const std::string folder = pcap_test::temp_dir("qor_adsb");
    if (folder.empty())
        return out;
    const std::string pcap = folder + "/blocks.pcap";
    pcap_test::write_udp_payloads(pcap, blocks);
    std::string options = "-n";
    if (!preference.empty())
        options += " -o \"" + preference + "\"";
    options += " -T fields -E separator=/t -E occurrence=a -E aggregator=,";
    for (const std::string &f : fields)
        options += " -e " + f;
    // A private HOME keeps the user's Wireshark preferences out of the run.
    const std::string text = pcap_test::tshark_output(pcap, options, folder);
    pcap_test::remove_dir(folder);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::map<std::string, std::string> row;
        size_t col = 0;
        size_t pos = 0;
        while (col < fields.size()) {
            size_t tab = line.find('\t', pos);
            row[fields[col++]] = line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
            if (tab == std::string::npos)
                break;
            pos = tab + 1;
        }
        out.push_back(row);
    }
    return out;
}

inline double number(const std::map<std::string, std::string> &row, const std::string &field)
{
    auto it = row.find(field);
    return it == row.end() || it->second.empty() ? -1e300 : std::strtod(it->second.c_str(), nullptr);
}

} // namespace adsb_test
