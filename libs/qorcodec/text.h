// Bounded text and HTML writers shared by the core and the item codecs.
//
// Every function writes its fragment at the start of the buffer it is given,
// replacing what was there, cut to len and always terminated; a buffer of
// length 0 is left untouched. To append, pass the end of the text and the
// room left, or use Appender.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Ends the cell list of html_table_row; recognised by its content.
extern const char QOR_HTML_TABLE_END_OF_ROW[];

// printf into buf, cut and terminated; returns the length written.
size_t text_printf(char *buf, size_t len, const char *format, ...) __attribute__((format(printf, 3, 4)));
size_t text_vprintf(char *buf, size_t len, const char *format, va_list args);
// Copies text, cut and terminated; returns the length written.
size_t text_copy(char *buf, size_t len, const char *text);
// Copies text with <, >, &, " and non-printable octets escaped for HTML.
size_t html_escape(char *buf, size_t len, const char *text);
// The same for exactly count octets (which need not be terminated).
size_t html_escape_n(char *buf, size_t len, const char *text, size_t count);

// <table class="detail_table">; clears the row parity.
void html_table_begin(char *buf, size_t len);
// </table><br/>
void html_table_end(char *buf, size_t len);
// One row: header cells (th) when header is non-zero (callers pass true or
// false), else data cells (td) with every second data row of class even_row.
// Cell texts follow, ended by QOR_HTML_TABLE_END_OF_ROW. header is an int
// because it is the last named parameter of a variadic function.
void html_table_row(char *buf, size_t len, int header, ...);
// <h4>formatted</h4>
void html_heading(char *buf, size_t len, const char *format, ...) __attribute__((format(printf, 3, 4)));
// <p>formatted</p>
void html_paragraph(char *buf, size_t len, const char *format, ...) __attribute__((format(printf, 3, 4)));
// <h4>Location DMS</h4>
void html_location(char *buf, size_t len, double latitude, double longitude);
// Two map images of the position, or the empty text without a map callback.
void html_map_images(char *buf, size_t len, double latitude, double longitude);
// The bit table of count octets; empty for 0.
void html_bin_table(char *buf, size_t len, const uint8_t *data, size_t count);
// The hexadecimal table of count octets; empty for 0.
void html_hex_table(char *buf, size_t len, const uint8_t *data, size_t count);

// Eight "0"/"1" characters, most significant bit first (static buffer).
const char *octet_to_bin_str(uint8_t octet);
// "DDMMSSNDDDMMSSE" of a position (static buffer).
const char *wgs84_to_dms_str(double latitude, double longitude);
// A..Z/a..z -> 1..26, digits keep their codes, blank 32, else 0.
uint8_t ascii_to_icao6(char c);
// 1..26 -> A..Z, 48..57 digits, 32 blank, else 0 (low 6 bits used).
char icao6_to_ascii(uint8_t code);

// Appends fragments at the end of a caller's text. The constructor makes
// the buffer the empty text (when it has room for one).
class Appender {
public:
    Appender(char *buf, size_t len) : buf_(buf), len_(len), used_(0)
    {
        if (buf_ && len_ > 0)
            buf_[0] = '\0';
    }
    char *end() { return buf_ + used_; }
    size_t room() const { return len_ > used_ ? len_ - used_ : 0; }
    // Calls writer(end(), room(), args...) and moves past what it wrote.
    template <typename Writer, typename... Args>
    Appender &put(Writer writer, Args... args)
    {
        if (room() > 1) {
            writer(end(), room(), args...);
            used_ += strnlen(end(), room());
            if (used_ >= len_)
                used_ = len_ - 1;
        }
        return *this;
    }
    Appender &printf(const char *format, ...) __attribute__((format(printf, 2, 3)));

private:
    char *buf_;
    size_t len_;
    size_t used_;
};
