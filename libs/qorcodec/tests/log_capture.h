// Collects what the codec logs while a test runs; octets to and from hex
// text.
#pragma once

#include "qorcodec.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Registers a static handler for its lifetime and keeps each message with its level, in order of
// arrival. The list is static because the handler has no object to write to, so all instances
// share it: constructing another empties it, and destroying any one unregisters the handler. The
// free functions convert octets to and from text.
class LogCapture {
public:
    using Line = std::pair<int32_t, std::string>;

    LogCapture()
    {
        lines().clear();
        qor_log_handler_reg(&LogCapture::handler);
    }
    ~LogCapture() { qor_log_handler_reg(nullptr); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<Line> &all() const { return lines(); }
    size_t count(const std::string &text) const
    {
        // Counts exact matches of the whole message, whatever its level.
        size_t n = 0;
        for (const Line &l : lines())
            n += l.second == text ? 1 : 0;
        return n;
    }
    void clear() { lines().clear(); }

private:
    static std::vector<Line> &lines()
    {
        static std::vector<Line> l;
        return l;
    }
    static void handler(int32_t level, const char *message) { lines().emplace_back(level, message); }
};

// "30 00 0F C0" -> octets.
inline std::vector<uint8_t> hex(const char *text)
{
    std::vector<uint8_t> out;
    int nibble = -1;
    for (const char *p = text; *p; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;
        // The first digit of a pair waits here until the second arrives; other characters are
        // skipped, even between the two. An unpaired last digit is dropped.
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(uint8_t(nibble << 4 | v));
            nibble = -1;
        }
    }
    return out;
}

// Octets -> "30 00 0F C0".
inline std::string hex_of(const uint8_t *data, size_t n)
{
    std::string s;
    // Room for a space, two digits and the terminator.
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, i ? " %.2X" : "%.2X", data[i]);
        s += b;
    }
    return s;
}
inline std::string hex_of(const std::vector<uint8_t> &octets) { return hex_of(octets.data(), octets.size()); }
