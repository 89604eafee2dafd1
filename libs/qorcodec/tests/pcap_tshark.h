// Captures and the tshark oracle for the item tests: UDP payloads of
// Ethernet/IPv4 pcap files in and out, the real captures, and tshark's
// reading of a capture. Only what the tests need: classic pcap (either byte
// order), link type Ethernet, IPv4 without fragments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "qortestdata.h"

namespace pcap_test {

using Octets = std::vector<uint8_t>;

inline uint32_t get32(const uint8_t *p, bool swapped)
{
    return swapped ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// One IPv4/UDP frame and where its UDP payload stands in it (as packet
// dissectors count positions).
struct UdpFrame {
    Octets frame;
    size_t payload_offset = 0;
    size_t payload_length = 0;
    const uint8_t *payload() const { return frame.data() + payload_offset; }
};

// Every IPv4/UDP frame, in file order. Frames of other kinds are skipped; a
// truncated file ends the list.
inline std::vector<UdpFrame> read_udp_frames(const std::string &path)
{
    std::vector<UdpFrame> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    Octets file;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
    if (file.size() < 24)
        return out;
    const uint32_t magic = get32(file.data(), false);
    bool swapped;
    if (magic == 0xA1B2C3D4 || magic == 0xA1B23C4D)
        swapped = false;
    else if (magic == 0xD4C3B2A1 || magic == 0x4D3CB2A1)
        swapped = true;
    else
        return out;
    if (get32(file.data() + 20, swapped) != 1) // Ethernet
        return out;
    size_t pos = 24;
    while (pos + 16 <= file.size()) {
        const uint32_t caplen = get32(file.data() + pos + 8, swapped);
        pos += 16;
        if (caplen > file.size() - pos)
            break;
        const uint8_t *frame = file.data() + pos;
        pos += caplen;
        if (caplen < 14 + 20 + 8 || frame[12] != 0x08 || frame[13] != 0x00)
            continue;
        const uint8_t *ip = frame + 14;
        const size_t ihl = size_t(ip[0] & 0x0F) * 4;
        if ((ip[0] >> 4) != 4 || ihl < 20 || ip[9] != 17 || 14 + ihl + 8 > caplen)
            continue;
        const uint8_t *udp = ip + ihl;
        const size_t udp_len = size_t(udp[4]) << 8 | udp[5];
        const size_t avail = caplen - 14 - ihl;
        if (udp_len < 8 || udp_len > avail)
            continue;
        UdpFrame u;
        u.frame.assign(frame, frame + caplen);
        u.payload_offset = 14 + ihl + 8;
        u.payload_length = udp_len - 8;
        out.push_back(std::move(u));
    }
    return out;
}

// The UDP payloads of every IPv4/UDP frame, in file order.
inline std::vector<Octets> read_udp_payloads(const std::string &path)
{
    std::vector<Octets> out;
    for (const UdpFrame &f : read_udp_frames(path))
        out.emplace_back(f.payload(), f.payload() + f.payload_length);
    return out;
}

// The ASTERIX blocks of a capture: UDP payloads holding blocks back to back,
// or (wrapped, as CAT001/002 come) each behind a six-octet header whose first
// two octets give the length of header and block together. A payload ends at
// the first length too short for a block or running past it.
inline std::vector<Octets> asterix_blocks(const std::string &path, bool wrapped)
{
    std::vector<Octets> blocks;
    for (const UdpFrame &f : read_udp_frames(path)) {
        const uint8_t *p = f.payload();
        const size_t n = f.payload_length;
        size_t pos = 0;
        const size_t skip = wrapped ? 6 : 0;
        while (pos + skip + 3 <= n) {
            const size_t len = wrapped ? (size_t(p[pos]) << 8 | p[pos + 1]) : (size_t(p[pos + 1]) << 8 | p[pos + 2]);
            if (len < skip + 3 || pos + len > n)
                break;
            blocks.emplace_back(p + pos + skip, p + pos + len);
            pos += len;
        }
    }
    return blocks;
}

// Writes one Ethernet/IPv4/UDP frame per payload (port 8600 to 8600).
inline bool write_udp_payloads(const std::string &path, const std::vector<Octets> &payloads)
{
    Octets file = {0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   0xFF, 0xFF, 0, 0, 1, 0, 0, 0};
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16be = [&file](size_t v) {
        file.push_back(uint8_t(v >> 8));
        file.push_back(uint8_t(v));
    };
    uint32_t seconds = 1700000000;
    for (const Octets &payload : payloads) {
        const size_t frame_len = 14 + 20 + 8 + payload.size();
        put32(seconds++);
        put32(0);
        put32(uint32_t(frame_len));
        put32(uint32_t(frame_len));
        const uint8_t eth[] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01, 0x02, 0x00,
                               0x00, 0x00, 0x00, 0x01, 0x08, 0x00};
        file.insert(file.end(), eth, eth + sizeof eth);
        const size_t ip_start = file.size();
        file.insert(file.end(), {0x45, 0x00});
        put16be(20 + 8 + payload.size());
        file.insert(file.end(), {0x00, 0x00, 0x40, 0x00, 0x40, 17, 0x00, 0x00, 10, 0, 0, 1, 239, 0, 0, 1});
        uint32_t sum = 0;
        for (size_t i = 0; i < 20; i += 2)
            sum += uint32_t(file[ip_start + i]) << 8 | file[ip_start + i + 1];
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        file[ip_start + 10] = uint8_t(~sum >> 8);
        file[ip_start + 11] = uint8_t(~sum);
        put16be(8600);
        put16be(8600);
        put16be(8 + payload.size());
        put16be(0); // no UDP checksum
        file.insert(file.end(), payload.begin(), payload.end());
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

// A real capture of the outside test data (whether it is there or not); a
// test that reads one asks QOR_REQUIRE_CAPTURE first, so it skips without it.
inline std::string testdata(const char *name) { return qor::testdata::path(name); }

// A fresh folder for capture files under TMPDIR (else /tmp); empty when none
// could be made.
inline std::string temp_dir(const char *prefix)
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

inline bool tshark_available() { return std::system("tshark -v > /dev/null 2>&1") == 0; }

// Removes a folder of temp_dir and what is in it.
inline void remove_dir(const std::string &dir)
{
    if (!dir.empty())
        std::system(("rm -rf '" + dir + "'").c_str());
}

// What tshark prints for the capture read with every UDP port as ASTERIX,
// options added as they stand ("-T json ..."); empty when it cannot run.
// With a home folder, tshark runs with that as its HOME and configuration
// folder, so no user preference changes how it decodes.
inline std::string tshark_output(const std::string &pcap, const std::string &options, const std::string &home = "")
{
    const std::string env = home.empty() ? "" : "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "' ";
    const std::string command =
        env + "tshark -r '" + pcap + "' -d udp.port==1-65535,asterix " + options + " 2>/dev/null";
    std::string text;
    if (FILE *p = popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0)
            text.append(chunk, n);
        pclose(p);
    }
    return text;
}

} // namespace pcap_test
