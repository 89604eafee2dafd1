// Keyword kinds: their names, a record's value as display text, and the
// comparison of that value with a text typed by a user.
#include "qorcodec.h"
#include "text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// The keyword value is the index into this table, so the order must follow qor_keyword_t.
const char *const kKeywordNames[] = {
    "SAC/SIC",      "Time Stamp",   "Type",     "Track Number",      "Mode 3/A",          "Flight Level",
    "Callsign",     "ICAO Address", "Polar Coordinates", "WGS84 Coordinates", "Speed", "Heading",
};
constexpr uint32_t kKeywordCount = sizeof kKeywordNames / sizeof kKeywordNames[0];

// Indexed by message type minus 1; the caller checks for 1 to 6 first.
const char *const kMessageTypes[] = {"North", "Sector", "Plot", "Track", "ADS-B", "Mlat"};

// A number read from the start of a search text: leading blanks, an
// optional sign, then digits up to the first other character. Found only
// when at least one digit was read, so an empty or wordy search never
// stands for 0.
struct Number {
    bool found;
    long long value; // saturates far above any value compared
};

Number read_integer(const char *text, int base)
{
    // Once the value reaches this limit further digits are read but not added. The test comes
    // before the multiplication, so in base 10 the value stays below about 1.1e13 and cannot
    // overflow.
    const long long kLimit = 1LL << 40;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    Number number = {false, 0};
    // The base also sets which digits count: in base 8 the text "78" stops at the 8 and gives 7. A
    // sign alone leaves found false.
    for (; *text >= '0' && *text < '0' + base; ++text) {
        number.found = true;
        if (number.value < kLimit)
            number.value = number.value * base + (*text - '0');
    }
    if (negative)
        number.value = -number.value;
    return number;
}

struct Decimal {
    bool found;
    double value;
};

// As read_integer, with an optional fraction after a point.
Decimal read_decimal(const char *text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    char digits[64];
    size_t used = 0;
    bool found = false;
    if (*text == '+' || *text == '-')
        digits[used++] = *text++;
    // The bound leaves room for a point and the terminator. found is set only after a digit was
    // taken, so "." is no number, while ".5" and "5." are.
    for (; isdigit(static_cast<unsigned char>(*text)) && used < sizeof digits - 2; ++text, found = true)
        digits[used++] = *text;
    if (*text == '.') {
        digits[used++] = *text++;
        for (; isdigit(static_cast<unsigned char>(*text)) && used < sizeof digits - 1; ++text, found = true)
            digits[used++] = *text;
    }
    digits[used] = '\0';
    // strtod sees only a sign, digits and a point, so exponents, hex forms and words like "inf" in
    // the search text never reach it.
    return {found, found ? strtod(digits, nullptr) : 0.0};
}

bool is_word_end(char c) { return c == '\0' || c == ' '; }

} // namespace

void qor_keyword_to_str(char *buf, size_t len, qor_keyword_t keyword)
{
    text_copy(buf, len, keyword < kKeywordCount ? kKeywordNames[keyword] : "");
}

bool qor_datarecord_get_keyword(char *buf, size_t len, qor_datarecord_t record, qor_keyword_t keyword)
{
    // Each path that returns false does so before writing, so the caller's buffer then keeps its
    // old content.
    if (!buf || len == 0 || !record.valid)
        return false;
    switch (keyword) {
    case QOR_KEYWORD_SACSIC: {
        qor_sacsic_t v = qor_datarecord_get_sacsic(record);
        if (!v.valid)
            return false;
        text_printf(buf, len, "%.3u/%.3u", v.sac, v.sic);
        return true;
    }
    case QOR_KEYWORD_TIMESTAMP: {
        qor_timeofday_t v = qor_datarecord_get_timeofday(record);
        if (!v.valid)
            return false;
        text_printf(buf, len, "%02u:%02u:%02u.%03u", v.hour, v.minute, v.second, v.millisecond);
        return true;
    }
    case QOR_KEYWORD_TYPE: {
        qor_msgtype_t v = qor_datarecord_get_msgtype(record);
        // The range test guards the table index below.
        if (!v.valid || v.type < 1 || v.type > 6)
            return false;
        text_copy(buf, len, kMessageTypes[v.type - 1]);
        return true;
    }
    case QOR_KEYWORD_TRACKNUM: {
        qor_tracknum_t v = qor_datarecord_get_tracknum(record);
        if (!v.valid)
            return false;
        text_printf(buf, len, "%u", v.number);
        return true;
    }
    case QOR_KEYWORD_SQUAWK: {
        qor_squawk_t v = qor_datarecord_get_squawk(record);
        if (!v.valid)
            return false;
        // The code is padded to four octal digits, then G marks garbled and S smoothed, as in
        // "0007GS".
        text_printf(buf, len, "%.4o%s%s", v.code, v.garbled ? "G" : "", v.smoothed ? "S" : "");
        return true;
    }
    case QOR_KEYWORD_FLIGHTLEVEL: {
        qor_flightlevel_t v = qor_datarecord_get_flightlevel(record);
        // Converting NaN, infinity or a value too large for long long would be undefined, so these
        // are turned away before the cast.
        if (!v.valid || !std::isfinite(v.altitude) || std::fabs(v.altitude) > 1.0e15)
            return false;
        long long feet = static_cast<long long>(v.altitude);
        // Hundreds of feet, truncated toward zero: 35025 gives "0350" and -150 gives "-0001".
        text_printf(buf, len, "%.4lld", feet / 100);
        return true;
    }
    case QOR_KEYWORD_CALLSIGN: {
        qor_callsign_t v = qor_datarecord_get_callsign(record);
        if (!v.valid)
            return false;
        text_copy(buf, len, v.text);
        return true;
    }
    case QOR_KEYWORD_ICAOADDR: {
        qor_icaoaddr_t v = qor_datarecord_get_icaoaddr(record);
        if (!v.valid)
            return false;
        text_printf(buf, len, "%.6X", v.address);
        return true;
    }
    case QOR_KEYWORD_POLARCOORD: {
        qor_polarcoord_t v = qor_datarecord_get_polarcoord(record);
        if (!v.valid)
            return false;
        // The widths include the point and decimals, so 5.25 and 90 read "R:005.2500 T:090.00".
        text_printf(buf, len, "R:%08.4f T:%06.2f", v.rho, v.theta);
        return true;
    }
    case QOR_KEYWORD_COORDINATE: {
        qor_coordinate_t v = qor_datarecord_get_coordinate(record);
        if (!v.valid)
            return false;
        text_copy(buf, len, wgs84_to_dms_str(v.latitude, v.longitude));
        return true;
    }
    case QOR_KEYWORD_HEADING: {
        qor_heading_t v = qor_datarecord_get_heading(record);
        // Magnetic heading and true track have their own valid flags; either one alone is enough
        // for a text.
        if (v.mag_valid && v.tt_valid)
            text_printf(buf, len, "M:%06.2f T:%06.2f", v.magnetic_heading, v.true_track);
        else if (v.mag_valid)
            text_printf(buf, len, "M:%06.2f", v.magnetic_heading);
        else if (v.tt_valid)
            text_printf(buf, len, "T:%06.2f", v.true_track);
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

bool qor_datarecord_contain_keyword(qor_datarecord_t record, qor_keyword_t keyword)
{
    if (!record.valid)
        return false;
    // Only these five kinds are looked up. The others answer false, even those for which
    // qor_datarecord_get_keyword can write a text.
    switch (keyword) {
    case QOR_KEYWORD_TRACKNUM: return qor_datarecord_get_tracknum(record).valid;
    case QOR_KEYWORD_SQUAWK: return qor_datarecord_get_squawk(record).valid;
    case QOR_KEYWORD_FLIGHTLEVEL: return qor_datarecord_get_flightlevel(record).valid;
    case QOR_KEYWORD_CALLSIGN: return qor_datarecord_get_callsign(record).valid;
    case QOR_KEYWORD_ICAOADDR: return qor_datarecord_get_icaoaddr(record).valid;
    default: return false;
    }
}

bool qor_datarecord_match_keyword(qor_datarecord_t record, qor_keyword_t keyword, const char *search,
                                  bool case_sensitive)
{
    if (!record.valid || !search)
        return false;
    switch (keyword) {
    case QOR_KEYWORD_SACSIC: {
        qor_sacsic_t v = qor_datarecord_get_sacsic(record);
        Number n = read_integer(search, 10);
        // SAC and SIC are searched as one decimal number with three digits for SIC: SAC 8 and SIC
        // 5 match "8005" or "008005".
        return v.valid && n.found && n.value == static_cast<long long>(v.sac) * 1000 + v.sic;
    }
    case QOR_KEYWORD_TRACKNUM: {
        qor_tracknum_t v = qor_datarecord_get_tracknum(record);
        Number n = read_integer(search, 10);
        return v.valid && n.found && n.value == static_cast<long long>(v.number);
    }
    case QOR_KEYWORD_SQUAWK: {
        qor_squawk_t v = qor_datarecord_get_squawk(record);
        // The code is typed as octal digits, so "7700" is read as 4032 and compared with the
        // binary code. The whole number must agree; "77" does not find 7700.
        Number n = read_integer(search, 8);
        return v.valid && n.found && n.value == static_cast<long long>(v.code);
    }
    case QOR_KEYWORD_FLIGHTLEVEL: {
        qor_flightlevel_t v = qor_datarecord_get_flightlevel(record);
        Decimal d = read_decimal(search);
        // The search is in flight levels and the altitude in feet. Exact comparison works for
        // quarter levels because a double holds them exactly: "350.25" becomes 35025, while "350"
        // matches only 35000.
        return v.valid && d.found && d.value * 100.0 == v.altitude;
    }
    case QOR_KEYWORD_CALLSIGN: {
        qor_callsign_t v = qor_datarecord_get_callsign(record);
        return v.valid && qor_keyword_match(v.text, search, case_sensitive);
    }
    default:
        return false;
    }
}

bool qor_keyword_match(const char *value, const char *search, bool case_sensitive)
{
    if (!value || !search)
        return false;
    while (*value == ' ')
        ++value;
    while (*search == ' ')
        ++search;
    if (*value == '\0')
        return is_word_end(*search);
    // Compares the first word of each text as a whole. The padding of "DLH123  " does not matter,
    // "DLH" alone does not match it, and text after a blank in the search is ignored.
    for (;; ++value, ++search) {
        if (is_word_end(*value))
            return is_word_end(*search);
        if (is_word_end(*search))
            return false;
        char a = *value;
        char b = *search;
        if (!case_sensitive) {
            // tolower is undefined for negative values other than EOF, which a plain char above
            // 127 may be, hence the unsigned cast.
            a = static_cast<char>(tolower(static_cast<unsigned char>(a)));
            b = static_cast<char>(tolower(static_cast<unsigned char>(b)));
        }
        if (a != b)
            return false;
    }
}
