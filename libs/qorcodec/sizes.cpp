// Generic size rules of data items: fixed, repetitive and FX-extended.
//
// Every rule answers 0 when the item does not fit the octets available and
// never answers more than that.
#include "category.h"
#include "log.h"
#include "qorcodec.h"

// Works out how many octets a data item occupies, without decoding its content. One internal
// function multiplies a leading count by an element width, the other follows the low bit of each
// octet to the end of a chain. The exported C functions pass their arguments on to these two, or
// to the fixed rule, and the wrappers with a size in their name only fill in the last argument. No
// state is kept between calls.
size_t size_repeat(const uint8_t *data, size_t len, size_t n)
{
    if (len == 0 || n == 0 || !data)
        return 0;
    // The count octet is part of the size: a count of 3 with n = 2 gives 1 + 3 * 2 = 7, so 6
    // available octets answer 0. A count of zero gives 1.
    size_t size = 1 + size_t(data[0]) * n;
    return len >= size ? size : 0;
}

size_t size_variable(const uint8_t *data, size_t len, size_t max)
{
    if (len == 0 || max == 0 || !data)
        return 0;
    // A chain longer than the known maximum (a newer edition extended the
    // item) is still measured whole, so the items after it stay aligned; it
    // is logged once. A chain that never ends inside the buffer is not
    // locatable.
    for (size_t k = 1; k <= len; ++k) {
        // Tested before the end of chain, so a chain ending exactly at octet max + 1 is logged
        // too; the equality keeps it to one message per call.
        if (k == max + 1)
            log_message(QOR_LOG_CRITICAL, "Dataitem length exceed max: %zu", max);
        // A set low bit means another octet follows: 01 01 04 measures 3.
        if ((data[k - 1] & 0x01) == 0)
            return k;
    }
    return 0;
}

extern "C" {

// The octets are never read, so the pointer may be null; only the length decides.
QOR_API size_t qor_dataitem_get_size_fixed(const uint8_t *, size_t len, size_t n)
{
    return len >= n ? n : 0;
}

QOR_API size_t qor_dataitem_get_size_fixed_1_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 1); }
QOR_API size_t qor_dataitem_get_size_fixed_2_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 2); }
QOR_API size_t qor_dataitem_get_size_fixed_3_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 3); }
QOR_API size_t qor_dataitem_get_size_fixed_4_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 4); }
QOR_API size_t qor_dataitem_get_size_fixed_5_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 5); }
QOR_API size_t qor_dataitem_get_size_fixed_6_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 6); }
QOR_API size_t qor_dataitem_get_size_fixed_7_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 7); }
QOR_API size_t qor_dataitem_get_size_fixed_8_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 8); }
QOR_API size_t qor_dataitem_get_size_fixed_9_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_fixed(d, len, 9); }

QOR_API size_t qor_dataitem_get_size_repeat(const uint8_t *data, size_t len, size_t n)
{
    return size_repeat(data, len, n);
}

// The width excludes the count octet: with 4-octet elements and a count of 2 the item takes 9.
QOR_API size_t qor_dataitem_get_size_rep_1_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 1); }
QOR_API size_t qor_dataitem_get_size_rep_2_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 2); }
QOR_API size_t qor_dataitem_get_size_rep_3_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 3); }
QOR_API size_t qor_dataitem_get_size_rep_4_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 4); }
QOR_API size_t qor_dataitem_get_size_rep_6_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 6); }
QOR_API size_t qor_dataitem_get_size_rep_8_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 8); }
QOR_API size_t qor_dataitem_get_size_rep_15_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_repeat(d, len, 15); }

QOR_API size_t qor_dataitem_get_size_variable(const uint8_t *data, size_t len, size_t max)
{
    return size_variable(data, len, max);
}

// The number is a threshold for logging, not a cap: 01 00 measured here answers 2 and logs a
// maximum of 1.
QOR_API size_t qor_dataitem_get_size_var_1_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 1); }
QOR_API size_t qor_dataitem_get_size_var_2_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 2); }
QOR_API size_t qor_dataitem_get_size_var_3_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 3); }
QOR_API size_t qor_dataitem_get_size_var_4_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 4); }
QOR_API size_t qor_dataitem_get_size_var_23_byte(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 23); }
// Chains of up to 999 octets pass without a message; longer ones are still measured whole.
QOR_API size_t qor_dataitem_get_size_var_unlimited(const uint8_t *d, size_t len) { return qor_dataitem_get_size_variable(d, len, 999); }

} // extern "C"
