// Bounded text writers and the small text conversions of the codec.
#include "text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>

const char QOR_HTML_TABLE_END_OF_ROW[] = "QOR_HTML_TABLE_END_OF_ROW";

namespace {

// The bounded output of the formatter: octets past len - 1 are counted but
// not written, as vsnprintf counts them.
struct Out {
    char *buf;
    size_t len;
    size_t used;
    void put(char c)
    {
        if (used + 1 < len)
            buf[used] = c;
        ++used;
    }
    // What of n octets still fits before the terminator.
    size_t fitting(size_t n) const
    {
        const size_t room = used + 1 < len ? len - 1 - used : 0;
        return n < room ? n : room;
    }
    void put(const char *s, size_t n)
    {
        if (n == 0)
            return;
        char *const to = buf + used;
        for (size_t i = 0, m = fitting(n); i < m; ++i)
            to[i] = s[i];
        used += n;
    }
    void fill(char c, size_t n)
    {
        if (n == 0)
            return;
        char *const to = buf + used;
        for (size_t i = 0, m = fitting(n); i < m; ++i)
            to[i] = c;
        used += n;
    }
};

struct Conversion {
    bool left = false;
    bool zero = false;
    size_t width = 0;
    int precision = -1;
};

// Sign, leading zeros and digits, padded to the width as printf pads them.
inline void put_padded(Out &out, const Conversion &fmt, bool negative, size_t zeros, const char *digits, size_t n, bool zero_pad)
{
    const size_t body = (negative ? 1 : 0) + zeros + n;
    const size_t pad = fmt.width > body ? fmt.width - body : 0;
    if (!fmt.left && !zero_pad)
        out.fill(' ', pad);
    if (negative)
        out.put('-');
    if (!fmt.left && zero_pad)
        out.fill('0', pad);
    out.fill('0', zeros);
    out.put(digits, n);
    if (fmt.left)
        out.fill(' ', pad);
}

inline void put_integer(Out &out, const Conversion &fmt, bool negative, unsigned long long magnitude, unsigned base, bool upper)
{
    const char *const alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24];
    size_t n = 0;
    char *const end = digits + sizeof digits;
    // Constant divisors: the compiler turns them into multiplications and shifts.
    if (base == 10) {
        for (; magnitude != 0; magnitude /= 10)
            *(end - ++n) = char('0' + magnitude % 10);
    } else {
        const unsigned shift = base == 8 ? 3 : 4;
        for (; magnitude != 0; magnitude >>= shift)
            *(end - ++n) = alphabet[magnitude & (base - 1)];
    }
    const size_t min_digits = fmt.precision < 0 ? 1 : size_t(fmt.precision);
    const size_t zeros = min_digits > n ? min_digits - n : 0;
    put_padded(out, fmt, negative, zeros, end - n, n, fmt.zero && fmt.precision < 0);
}

// The decimals of a value of the common kind (below 1e15, at most four
// decimals, not tiny), exactly and with ties to even as printf rounds:
// |v| = m / 2^k exactly, so the rounded v * 10^p is integer arithmetic.
// Returns the length written, 0 when the value is not of that kind.
size_t fixed_digits(double magnitude, int precision, char *out, size_t size)
{
    static const uint64_t kPow10[] = {1, 10, 100, 1000, 10000};
    if (precision > 4 || !(magnitude < 1e15) || size < 24)
        return 0;
    uint64_t bits;
    memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> 52) & 0x7FF;
    const uint64_t m = biased ? (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52) : bits & ((uint64_t(1) << 52) - 1);
    const int k = biased ? 1075 - biased : 1074; // magnitude = m / 2^k
    if (m != 0 && (k < 0 || k > 100))
        return 0;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow10[precision];
    uint64_t q = m == 0 ? 0 : static_cast<uint64_t>(scaled >> k);
    if (m != 0 && k > 0) {
        const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(q) << k);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    char reversed[24];
    size_t n = 0;
    for (int d = 0; d < precision; ++d, q /= 10)
        reversed[n++] = char('0' + q % 10);
    if (precision > 0)
        reversed[n++] = '.';
    do {
        reversed[n++] = char('0' + q % 10);
        q /= 10;
    } while (q != 0);
    for (size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

// The formats of the codec's texts without the C library's printf: flags
// '-' and '0', a width, a precision, the length modifiers and d i u o x X c
// s f F %. False for anything else (and for values %f would write with more
// digits than this formatter keeps), which vsnprintf then writes.
bool format_fast(Out &out, const char *f, va_list *args)
{
    const size_t limit = out.len - 1; // len > 0 here
    while (*f) {
        // Literal text, scanned and copied in one pass.
        for (; *f && *f != '%'; ++f, ++out.used)
            if (out.used < limit)
                out.buf[out.used] = *f;
        if (!*f)
            break;
        ++f;
        Conversion fmt;
        for (;; ++f) {
            if (*f == '-')
                fmt.left = true;
            else if (*f == '0')
                fmt.zero = true;
            else
                break;
        }
        while (*f >= '0' && *f <= '9')
            fmt.width = fmt.width * 10 + size_t(*f++ - '0');
        if (*f == '.') {
            ++f;
            fmt.precision = 0;
            while (*f >= '0' && *f <= '9')
                fmt.precision = fmt.precision * 10 + (*f++ - '0');
        }
        char length = 0; // h, H (hh), l, L (ll), z, j, t
        if (*f == 'h' || *f == 'l') {
            length = *f++;
            if (*f == length) {
                length = length == 'h' ? 'H' : 'L';
                ++f;
            }
        } else if (*f == 'z' || *f == 'j' || *f == 't') {
            length = *f++;
        }
        const char conv = *f++;
        switch (conv) {
        case 'd':
        case 'i': {
            long long v;
            switch (length) {
            case 'H': v = static_cast<signed char>(va_arg(*args, int)); break;
            case 'h': v = static_cast<short>(va_arg(*args, int)); break;
            case 'l': v = va_arg(*args, long); break;
            case 'L': v = va_arg(*args, long long); break;
            case 'z': case 't': v = va_arg(*args, ptrdiff_t); break;
            case 'j': v = va_arg(*args, intmax_t); break;
            default: v = va_arg(*args, int); break;
            }
            const unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                                       : static_cast<unsigned long long>(v);
            put_integer(out, fmt, v < 0, magnitude, 10, false);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v;
            switch (length) {
            case 'H': v = static_cast<unsigned char>(va_arg(*args, unsigned)); break;
            case 'h': v = static_cast<unsigned short>(va_arg(*args, unsigned)); break;
            case 'l': v = va_arg(*args, unsigned long); break;
            case 'L': v = va_arg(*args, unsigned long long); break;
            case 'z': case 't': v = va_arg(*args, size_t); break;
            case 'j': v = va_arg(*args, uintmax_t); break;
            default: v = va_arg(*args, unsigned); break;
            }
            put_integer(out, fmt, false, v, conv == 'u' ? 10 : conv == 'o' ? 8 : 16, conv == 'X');
            break;
        }
        case 'c': {
            if (length)
                return false;
            const char c = static_cast<char>(va_arg(*args, int));
            put_padded(out, fmt, false, 0, &c, 1, false);
            break;
        }
        case 's': {
            if (length)
                return false;
            const char *s = va_arg(*args, const char *);
            if (!s)
                return false;
            if (fmt.width == 0) {
                // Nothing to pad: copied while its end is looked for.
                const size_t max = fmt.precision < 0 ? SIZE_MAX : size_t(fmt.precision);
                for (size_t i = 0; i < max && s[i]; ++i, ++out.used)
                    if (out.used < limit)
                        out.buf[out.used] = s[i];
                break;
            }
            const size_t n = fmt.precision < 0 ? strlen(s) : strnlen(s, size_t(fmt.precision));
            put_padded(out, fmt, false, 0, s, n, false);
            break;
        }
        case 'f':
        case 'F': {
            if (length && length != 'l')
                return false;
            const double v = va_arg(*args, double);
            const int precision = fmt.precision < 0 ? 6 : fmt.precision;
            // Beyond these bounds printf's own (rare) texts are kept.
            if (!std::isfinite(v) || std::fabs(v) >= 1e15 || precision > 17)
                return false;
            char digits[48];
            const bool negative = std::signbit(v);
            size_t n = fixed_digits(std::fabs(v), precision, digits, sizeof digits);
            if (n == 0) {
                // Exact decimal conversion, ties to even: what printf writes.
                const std::to_chars_result r =
                    std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::fixed, precision);
                if (r.ec != std::errc())
                    return false;
                n = size_t(r.ptr - digits);
            }
            Conversion padding = fmt;
            padding.precision = -1;
            put_padded(out, padding, negative, 0, digits, n, fmt.zero);
            break;
        }
        case '%':
            if (length || fmt.left || fmt.zero || fmt.width || fmt.precision >= 0)
                return false;
            out.put('%');
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

size_t text_vprintf(char *buf, size_t len, const char *format, va_list args)
{
    if (!buf || len == 0)
        return 0;
    // Two copies: the fallback must start from the first argument again.
    va_list work;
    va_list again;
    va_copy(work, args);
    va_copy(again, args);
    Out out{buf, len, 0};
    size_t n = 0;
    const bool fast = format && format_fast(out, format, &work);
    va_end(work);
    if (fast) {
        n = out.used;
    } else {
        const int written = vsnprintf(buf, len, format, again);
        if (written < 0) {
            va_end(again);
            buf[0] = '\0';
            return 0;
        }
        n = static_cast<size_t>(written);
    }
    va_end(again);
    n = n < len ? n : len - 1;
    buf[n] = '\0';
    return n;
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
