// Bounded text writers and the small text conversions of the codec.
#include "text.h"

#include <cmath>
#include <cstdio>

const char QOR_HTML_TABLE_END_OF_ROW[] = "QOR_HTML_TABLE_END_OF_ROW";

size_t text_vprintf(char *buf, size_t len, const char *format, va_list args)
{
    if (!buf || len == 0)
        return 0;
    int n = vsnprintf(buf, len, format, args);
    if (n < 0) {
        buf[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(n) < len ? static_cast<size_t>(n) : len - 1;
}

size_t text_printf(char *buf, size_t len, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    size_t n = text_vprintf(buf, len, format, args);
    va_end(args);
    return n;
}

size_t text_copy(char *buf, size_t len, const char *text)
{
    if (!buf || len == 0)
        return 0;
    size_t n = text ? strnlen(text, len - 1) : 0;
    if (n > 0)
        memcpy(buf, text, n);
    buf[n] = '\0';
    return n;
}

namespace {

// The replacement of one octet in HTML text, or null when it stands as is.
// Octets from 0x80 up are left alone so that UTF-8 names of the reference
// data keep their letters; on their own they cannot open or close markup.
const char *html_entity(unsigned char c)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    default: break;
    }
    if (c < 0x20 || c == 0x7F)
        return "&#xFFFD;";
    return nullptr;
}

} // namespace

size_t html_escape_n(char *buf, size_t len, const char *text, size_t count)
{
    if (!buf || len == 0)
        return 0;
    size_t used = 0;
    for (size_t i = 0; text && i < count; ++i) {
        const char *entity = html_entity(static_cast<unsigned char>(text[i]));
        size_t n = entity ? strlen(entity) : 1;
        // An entity is written whole or not at all, so a cut never leaves a
        // stray '&' that would change what follows.
        if (used + n >= len)
            break;
        if (entity)
            memcpy(buf + used, entity, n);
        else
            buf[used] = text[i];
        used += n;
    }
    buf[used] = '\0';
    return used;
}

size_t html_escape(char *buf, size_t len, const char *text)
{
    return html_escape_n(buf, len, text, text ? strlen(text) : 0);
}

Appender &Appender::printf(const char *format, ...)
{
    if (room() > 1) {
        va_list args;
        va_start(args, format);
        used_ += text_vprintf(end(), room(), format, args);
        va_end(args);
    }
    return *this;
}

const char *octet_to_bin_str(uint8_t octet)
{
    static char text[9];
    for (int bit = 0; bit < 8; ++bit)
        text[bit] = (octet & (0x80 >> bit)) ? '1' : '0';
    text[8] = '\0';
    return text;
}

namespace {

struct Dms {
    long long degrees;
    long long minutes;
    long long seconds;
};

// Degrees, minutes and seconds of |value|, the seconds rounded half away
// from zero and carried, so a rounded 60 never shows (48.5 is 48 30 00).
Dms to_dms(double value)
{
    double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude) || magnitude > 1.0e6)
        magnitude = 0.0;
    long long total = std::llround(magnitude * 3600.0);
    return {total / 3600, (total % 3600) / 60, total % 60};
}

} // namespace

const char *wgs84_to_dms_str(double latitude, double longitude)
{
    static char text[20];
    Dms lat = to_dms(latitude);
    Dms lon = to_dms(longitude);
    text_printf(text, sizeof text, "%02lld%02lld%02lld%c%03lld%02lld%02lld%c", lat.degrees, lat.minutes,
             lat.seconds, latitude > 0 ? 'N' : 'S', lon.degrees, lon.minutes, lon.seconds,
             longitude > 0 ? 'E' : 'W');
    return text;
}

uint8_t ascii_to_icao6(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A' + 1);
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 1);
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c);
    if (c == ' ')
        return 32;
    return 0;
}

char icao6_to_ascii(uint8_t code)
{
    code &= 0x3F;
    if (code >= 1 && code <= 26)
        return static_cast<char>('A' + code - 1);
    if (code >= 48 && code <= 57)
        return static_cast<char>(code);
    if (code == 32)
        return ' ';
    return '\0';
}
