/*
 * qorcodec.h -- the ASTERIX codec: framing, decoding, rendering, encoding.
 *
 * A flat C interface. Every structure is a plain value: a decoded block,
 * record or item points into the caller's buffer and owns nothing, and stays
 * meaningful as long as that buffer is left unchanged. No function allocates
 * memory or takes ownership. Failure is reported through the valid and
 * complete flags and zero sizes of the results, never through error codes;
 * diagnostics go to the log handler the host registers (qor_log_handler_reg).
 *
 * Item type: category * 1000 + item number (48140 is I048/140). The item
 * numbers 998 and 999 are the reserved expansion and special purpose fields;
 * 902..910 stand for CAT021 items of editions before 2.1 whose layout differs
 * from the edition 2.1 item of the same number (902 I021/130 of 0.24-0.26,
 * 903 I021/040 before 0.26, 904 I021/131 of 0.26, 905 I021/090 before 0.26,
 * 906 I021/210 before 0.26, 907 I021/165 rate of turn, 908 and 909 I021/155
 * and 157 as 16-bit rates, 910 I021/200 as one emergency number). Item type
 * 0 means no item.
 *
 * The library keeps process-wide state (log handler, callbacks, the profile
 * automatic decoding tried last, static text buffers) without locks: use it
 * from one thread.
 *
 * Text functions write at the start of the buffer they are given and always
 * terminate what they write, cut to the buffer; a buffer of length 0 is left
 * untouched. Functions that return a text return a static buffer that the
 * next call of the same function overwrites.
 */
#ifndef QORCODEC_H
#define QORCODEC_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(QORCODEC_BUILD)
#define QOR_API __attribute__((visibility("default")))
#else
#define QOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Capacities                                                               */
/* ------------------------------------------------------------------------ */

/* Records kept per data block; a longer block is decoded up to this many
 * records, reported not complete and logged. */
#define QOR_MAX_RECORDS 256
/* Present items kept per record; a record with more is not valid. */
#define QOR_MAX_ITEMS 64
/* Item values per encoding request or replacement list. */
#define QOR_MAX_VALUES 32
/* Subfields of a compound item: five primary-subfield octets. */
#define QOR_MAX_SUBFIELDS 35

/* ------------------------------------------------------------------------ */
/* Framing                                                                  */
/* ------------------------------------------------------------------------ */

/* A user application profile: which item type stands at which FRN. */
typedef struct {
    /* Number of FRNs of the category's profile. */
    uint32_t (*max_frn)(uint32_t category);
    /* Item type at (category, FRN); 0 for a spare or undefined FRN. */
    uint32_t (*item_type)(uint32_t category, uint32_t frn);
} qor_uap_t;

/* A decoded field specification. FRN n (from 1) is bit 0x80 >> ((n-1) % 7)
 * of octet (n-1) / 7; bit 0x01 of every octet is the FX bit. */
typedef struct {
    const uint8_t *data; /* first FSPEC octet */
    size_t length;       /* FSPEC octets; 0 when not valid */
    size_t max_frn;      /* 7 * length */
    size_t set_count;    /* FRN bits set, FX bits not counted */
    bool valid;          /* the FSPEC ended inside the buffer */
} qor_fspec_t;

/* One located data item. */
typedef struct {
    const uint8_t *data; /* first octet of the item */
    size_t size;         /* octets of the item; 0 when not located */
    uint32_t type;       /* item type */
    bool valid;          /* located, and its size is known */
} qor_dataitem_t;

/* One decoded data record. */
typedef struct {
    const uint8_t *data;  /* first octet of the record (its FSPEC) */
    size_t length;        /* FSPEC plus all items; 0 unless decoded completely */
    uint32_t category;
    qor_uap_t uap;        /* the profile used */
    qor_fspec_t fspec;    /* all zero when the FSPEC was not valid */
    qor_dataitem_t items[QOR_MAX_ITEMS]; /* present items, in FRN order */
    size_t item_count;
    bool valid;           /* FSPEC and every present item were located */
} qor_datarecord_t;

/* One decoded data block: CAT, LEN (two octets, MSB first, header
 * included) and the records. Entries of records beyond record_count are
 * undefined. */
typedef struct {
    const uint8_t *data;         /* the buffer handed in (CAT octet) */
    size_t length;               /* LEN when the block fits the buffer, else 0 */
    uint32_t category;           /* 0 when the buffer is shorter than 3 octets */
    qor_uap_t uap;               /* the profile handed in */
    const uint8_t *records_data; /* data + 3 */
    size_t records_length;       /* LEN - 3 when the block fits, else 0 */
    qor_datarecord_t records[QOR_MAX_RECORDS];
    size_t record_count;
    bool complete;               /* the records end exactly at LEN */
} qor_datablock_t;

/* Decodes the data block at buf. Octets after LEN are not looked at.
 * Decoding stops at the first record that does not decode. */
QOR_API qor_datablock_t qor_datablock_decode(const uint8_t *buf, size_t len, qor_uap_t uap);

/* Decodes one record at buf (FSPEC first) of the given category. */
QOR_API qor_datarecord_t qor_datarecord_decode(const uint8_t *buf, size_t len,
                                               uint32_t category, qor_uap_t uap);

/* Locates one item of the given type at buf; not valid when the type is
 * unknown or the item does not fit len. */
QOR_API qor_dataitem_t qor_dataitem_decode(const uint8_t *buf, size_t len, uint32_t item_type);

/* Copies a valid item's octets to dst; the result describes the copy, not
 * valid (nothing copied) when src is not valid or does not fit. */
QOR_API qor_dataitem_t qor_dataitem_copy(uint8_t *dst, size_t dst_len, qor_dataitem_t src);

QOR_API qor_fspec_t qor_fspec_decode(const uint8_t *buf, size_t len);
/* False for FRN 0, an FRN beyond max_frn and an FSPEC that is not valid. */
QOR_API bool qor_fspec_is_set(qor_fspec_t fspec, uint32_t frn);
/* Sets or clears one FRN bit (never an FX bit) in an FSPEC being written;
 * false, nothing changed, for FRN 0 or a buffer too short for its octet. */
QOR_API bool qor_fspec_set(uint8_t *fspec, size_t len, uint32_t frn, bool on);
/* Copies a valid FSPEC to dst; not valid when it does not fit. */
QOR_API qor_fspec_t qor_fspec_copy(uint8_t *dst, size_t dst_len, qor_fspec_t src);

/* "I%03d" of the category (static buffer). */
QOR_API const char *qor_category_to_str(uint32_t category);

/* ------------------------------------------------------------------------ */
/* Profiles and automatic choice                                            */
/* ------------------------------------------------------------------------ */

QOR_API extern const qor_uap_t QOR_UAP_STANDARD;
QOR_API extern const qor_uap_t QOR_UAP_CAT001_PLOT;
QOR_API extern const qor_uap_t QOR_UAP_CAT021_VER023;
QOR_API extern const qor_uap_t QOR_UAP_CAT021_VER026;
QOR_API extern const qor_uap_t QOR_UAP_CAT021_VER21;
QOR_API extern const qor_uap_t QOR_UAP_RAYTHEON;
QOR_API extern const qor_uap_t QOR_UAP_THALES;

/* Decodes with the profile automatic decoding used last in the process
 * (initially QOR_UAP_STANDARD); when that block is not complete, tries the
 * seven profiles in the order above, remembering each before it is tried,
 * and returns the first complete block, or the one decoded under
 * QOR_UAP_THALES. A buffer without a whole block (under 3 octets, a LEN
 * under 3, or LEN past the buffer) is decoded under the remembered profile
 * and leaves it unchanged. */
QOR_API qor_datablock_t qor_datablock_smart_decode(const uint8_t *buf, size_t len);

/* ------------------------------------------------------------------------ */
/* Record getters and keywords                                              */
/* ------------------------------------------------------------------------ */

typedef struct { bool valid; uint32_t sac; uint32_t sic; } qor_sacsic_t;
typedef struct { bool valid; uint32_t hour; uint32_t minute; uint32_t second; uint32_t millisecond; } qor_timeofday_t;
/* type: 1 north marker, 2 sector crossing, 3 plot, 4 track, 5 ADS-B, 6 multilateration */
typedef struct { bool valid; uint32_t type; } qor_msgtype_t;
typedef struct { bool valid; uint32_t number; } qor_tracknum_t;
/* code: the 12 bits of the four octal digits */
typedef struct { bool valid; uint32_t code; bool garbled; bool smoothed; } qor_squawk_t;
typedef struct { bool valid; char text[9]; } qor_callsign_t;
typedef struct { bool valid; uint32_t address; } qor_icaoaddr_t;
typedef struct { bool valid; double longitude; double latitude; } qor_coordinate_t;
typedef struct { bool valid; double altitude; } qor_flightlevel_t;   /* feet */
typedef struct { bool valid; double rho; double theta; } qor_polarcoord_t; /* NM, degrees */
typedef struct {
    bool valid; /* either part present */
    bool mag_valid;
    double magnetic_heading; /* degrees, -1.0 when absent */
    bool tt_valid;
    double true_track;       /* degrees, -1.0 when absent */
} qor_heading_t;

/* The record getters of one category; a null slot means the category does
 * not answer that question. */
typedef struct {
    qor_sacsic_t (*sacsic)(qor_datarecord_t record);
    qor_timeofday_t (*timeofday)(qor_datarecord_t record);
    qor_msgtype_t (*msgtype)(qor_datarecord_t record);
    qor_tracknum_t (*tracknum)(qor_datarecord_t record);
    qor_squawk_t (*squawk)(qor_datarecord_t record);
    qor_callsign_t (*callsign)(qor_datarecord_t record);
    qor_icaoaddr_t (*icaoaddr)(qor_datarecord_t record);
    qor_coordinate_t (*coordinate)(qor_datarecord_t record);
    qor_flightlevel_t (*flightlevel)(qor_datarecord_t record);
    qor_polarcoord_t (*polarcoord)(qor_datarecord_t record);
    qor_heading_t (*heading)(qor_datarecord_t record);
} qor_datarecord_getters_t;

/* Each getter answers through the record's category; the result's valid
 * flag is false (with the documented defaults) when the record is not
 * valid, its category has no such getter or the item is absent. */
QOR_API qor_sacsic_t qor_datarecord_get_sacsic(qor_datarecord_t record);
QOR_API qor_timeofday_t qor_datarecord_get_timeofday(qor_datarecord_t record);
QOR_API qor_msgtype_t qor_datarecord_get_msgtype(qor_datarecord_t record);
QOR_API qor_tracknum_t qor_datarecord_get_tracknum(qor_datarecord_t record);
QOR_API qor_squawk_t qor_datarecord_get_squawk(qor_datarecord_t record);
QOR_API qor_callsign_t qor_datarecord_get_callsign(qor_datarecord_t record);
QOR_API qor_icaoaddr_t qor_datarecord_get_icaoaddr(qor_datarecord_t record);
QOR_API qor_coordinate_t qor_datarecord_get_coordinate(qor_datarecord_t record);
QOR_API qor_flightlevel_t qor_datarecord_get_flightlevel(qor_datarecord_t record);
QOR_API qor_polarcoord_t qor_datarecord_get_polarcoord(qor_datarecord_t record);
QOR_API qor_heading_t qor_datarecord_get_heading(qor_datarecord_t record);

/* Keyword kinds: the vocabulary of keyword filters and track tables. */
typedef uint32_t qor_keyword_t;
#define QOR_KEYWORD_SACSIC 0      /* "SAC/SIC" */
#define QOR_KEYWORD_TIMESTAMP 1   /* "Time Stamp" */
#define QOR_KEYWORD_TYPE 2        /* "Type" */
#define QOR_KEYWORD_TRACKNUM 3    /* "Track Number" */
#define QOR_KEYWORD_SQUAWK 4      /* "Mode 3/A" */
#define QOR_KEYWORD_FLIGHTLEVEL 5 /* "Flight Level" */
#define QOR_KEYWORD_CALLSIGN 6    /* "Callsign" */
#define QOR_KEYWORD_ICAOADDR 7    /* "ICAO Address" */
#define QOR_KEYWORD_POLARCOORD 8  /* "Polar Coordinates" */
#define QOR_KEYWORD_COORDINATE 9  /* "WGS84 Coordinates" */
#define QOR_KEYWORD_SPEED 10      /* "Speed" */
#define QOR_KEYWORD_HEADING 11    /* "Heading" */

/* The keyword's display name. */
QOR_API void qor_keyword_to_str(char *buf, size_t len, qor_keyword_t keyword);
/* Writes the record's value for the keyword as display text; false (empty
 * text) when the record does not carry it. */
QOR_API bool qor_datarecord_get_keyword(char *buf, size_t len, qor_datarecord_t record,
                                        qor_keyword_t keyword);
/* True when the record carries a value for the keyword. */
QOR_API bool qor_datarecord_contain_keyword(qor_datarecord_t record, qor_keyword_t keyword);
/* Compares the record's value for the keyword with a text typed by a user. */
QOR_API bool qor_datarecord_match_keyword(qor_datarecord_t record, qor_keyword_t keyword,
                                          const char *search, bool case_sensitive);
/* Compares a value text with a search text under the keyword rules. */
QOR_API bool qor_keyword_match(const char *value, const char *search, bool case_sensitive);

/* ------------------------------------------------------------------------ */
/* Item values (inputs of encoding, results of the exported decoders)       */
/* ------------------------------------------------------------------------ */

typedef struct { bool valid; uint32_t value; } qor_dataitem_message_type_t;
/* raw: 1/128 s since midnight; hour is not reduced modulo 24 */
typedef struct {
    bool valid;
    uint32_t raw;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t millisecond;
} qor_dataitem_time_of_day_t;
/* azimuth = raw * 360 / 256 degrees */
typedef struct { bool valid; uint32_t raw; double azimuth; } qor_dataitem_sector_number_t;
typedef struct {
    bool valid;
    uint32_t sti;  /* 0 to 3 */
    char text[9];  /* 8 characters, then NUL */
} qor_dataitem_target_id_t;
typedef struct {
    bool valid;
    bool validated; /* V bit clear */
    bool garbled;   /* G bit */
    bool smoothed;  /* bit 6 of octet 1 (L) */
    bool changed;   /* the same bit, as I062/060 means it */
    uint32_t code;  /* A4 A2 A1 B4 B2 B1 C4 C2 C1 D4 D2 D1 */
} qor_dataitem_mode3a_t;
typedef struct {
    bool valid;
    bool validated;
    bool garbled;
    int32_t level; /* 1/4 FL */
} qor_dataitem_flight_level_t;
typedef struct {
    bool valid;
    bool validated;
    bool garbled;
    uint32_t code;          /* four octal digits of the Mode C pulses */
    bool pulse[12];         /* A4 A2 A1 B4 B2 B1 C4 C2 C1 D4 D2 D1 */
    bool low_quality[12];   /* same order */
} qor_dataitem_mode_c_confidence_t;
typedef struct {
    bool valid;
    int32_t raw_latitude;
    int32_t raw_longitude;
    double latitude;  /* degrees */
    double longitude; /* degrees */
} qor_dataitem_wgs84_t;
typedef struct {
    bool valid;
    int32_t raw_speed; /* 2^-14 NM/s */
    double speed;      /* knots */
    double angle;      /* degrees, 0 to below 360 */
} qor_dataitem_ground_vector_t;
typedef struct {
    bool valid;
    bool dcr;
    bool gbs;
    bool sim;
    bool tst;
    bool rab;
    bool saa;
    bool spi;
    uint32_t atp; /* 0 to 7 */
    uint32_t arc; /* 0 to 3 */
} qor_dataitem_target_report_descriptor_t;

/* Exported item decoders, for items located by the framing. Each answers
 * not valid (all zero) for an item that is not valid or not of the
 * layout's size. */
QOR_API qor_sacsic_t qor_dataitem_data_source_identifier_decode(qor_dataitem_t item);
QOR_API qor_dataitem_message_type_t qor_dataitem_message_type_decode(qor_dataitem_t item);
QOR_API qor_dataitem_message_type_t qor_dataitem_service_id_decode(qor_dataitem_t item);
QOR_API qor_dataitem_time_of_day_t qor_dataitem_time_of_day_decode(qor_dataitem_t item);
QOR_API qor_dataitem_sector_number_t qor_dataitem_sector_number_decode(qor_dataitem_t item);

/* ------------------------------------------------------------------------ */
/* Encoding and in-place modification                                       */
/* ------------------------------------------------------------------------ */

/* One item value: the item type and the value structure its encoder reads
 * (owned by the caller, read during the call only). */
typedef struct { uint32_t type; const void *value; } qor_dataitem_value_t;

/* The input of encoding, and the replacement list of modification (which
 * reads only values and count). */
typedef struct {
    uint32_t category;
    qor_uap_t uap;
    qor_dataitem_value_t values[QOR_MAX_VALUES];
    size_t count;
} qor_datarecord_values_t;

/* Writes one item through its type's encoder; not valid, nothing written,
 * without an encoder, with a null buffer or value, or a value out of range. */
QOR_API qor_dataitem_t qor_dataitem_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);
/* Writes one record (FSPEC and items in FRN order) of the values. */
QOR_API qor_datarecord_t qor_datarecord_encode(uint8_t *buf, size_t len, qor_datarecord_values_t values);
/* Writes a data block of one record; complete when written. */
QOR_API qor_datablock_t qor_datablock_encode(uint8_t *buf, size_t len, qor_datarecord_values_t values);
/* Rewrites one record into buf: FSPEC kept, items whose type is in the
 * replacement list encoded anew, every other item copied. */
QOR_API qor_datarecord_t qor_datarecord_modify(uint8_t *buf, size_t len, qor_datarecord_t source,
                                               qor_datarecord_values_t replacements);
/* Rewrites every record of a complete block into buf; not complete when the
 * source is not complete, a record fails or the buffer is too short. */
QOR_API qor_datablock_t qor_datablock_modify(uint8_t *buf, size_t len, qor_datablock_t source,
                                             qor_datarecord_values_t replacements);

/* ------------------------------------------------------------------------ */
/* Item-type dispatch                                                       */
/* ------------------------------------------------------------------------ */

typedef size_t (*qor_dataitem_size_fn_t)(const uint8_t *data, size_t len);
typedef const char *(*qor_dataitem_name_fn_t)(uint32_t item_type);
typedef void (*qor_dataitem_summary_fn_t)(char *buf, size_t len, qor_dataitem_t item);
typedef void (*qor_dataitem_detail_fn_t)(char *buf, size_t len, qor_dataitem_t item);
typedef qor_dataitem_t (*qor_dataitem_encode_fn_t)(uint8_t *buf, size_t len, qor_dataitem_value_t value);

/* What the codec knows of one item type; any slot may be null. */
typedef struct {
    qor_dataitem_size_fn_t size;
    qor_dataitem_name_fn_t name;
    qor_dataitem_summary_fn_t summary;
    qor_dataitem_detail_fn_t detail;
    qor_dataitem_encode_fn_t encode;
} qor_dataitem_desc_t;

/* Subfield code: item type * 1000 + subfield FRN (62380025). */
typedef size_t (*qor_subfield_size_fn_t)(const uint8_t *data, size_t len, uint32_t code);
typedef const char *(*qor_subfield_name_fn_t)(uint32_t code);
typedef void (*qor_subfield_text_fn_t)(char *buf, size_t len, qor_dataitem_t compound, uint32_t code);

typedef struct {
    qor_subfield_size_fn_t size;
    qor_subfield_name_fn_t short_name;
    qor_subfield_name_fn_t long_name;
    qor_subfield_text_fn_t summary;
    qor_subfield_text_fn_t detail;
} qor_subfield_desc_t;

typedef struct {
    bool present;        /* its primary-subfield bit is set */
    const uint8_t *data; /* set only when present */
    size_t size;         /* computed for every FRN */
    uint32_t code;
    bool size_known;     /* size is not 0 */
} qor_subfield_t;

typedef struct {
    bool valid;
    qor_fspec_t primary;
    qor_subfield_t subfields[QOR_MAX_SUBFIELDS]; /* one per FRN from 1 */
    size_t subfield_count;                       /* the primary's max FRN */
} qor_compound_t;

/* Octets of an item of the type at data; 0 when unknown or not complete. */
QOR_API size_t qor_dataitem_get_size(const uint8_t *data, size_t len, uint32_t item_type);
/* The item's name; "UNKNOWN NAME" for a type the codec does not know. */
QOR_API const char *qor_dataitem_get_name(uint32_t item_type);
/* Writes "NOT_IMPLEMENTED", then the item's one-line summary when it is
 * valid and its type has one; returns buf. The buffer should hold at least
 * 16 characters. */
QOR_API char *qor_dataitem_get_summary(char *buf, size_t len, qor_dataitem_t item);
/* Writes the item's HTML detail fragment (empty when it has none). */
QOR_API void qor_dataitem_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
/* The detail function of types without a detail view: the empty text. */
QOR_API void qor_dataitem_get_detail_html_dummy(char *buf, size_t len, qor_dataitem_t item);

/* Generic size rules. fixed n: n octets. rep n: a count octet REP, then
 * REP * n octets. variable (FX) max m: octets up to the first whose bit
 * 0x01 is clear; a chain longer than m is logged and still measured whole. */
QOR_API size_t qor_dataitem_get_size_fixed(const uint8_t *data, size_t len, size_t n);
QOR_API size_t qor_dataitem_get_size_fixed_1_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_2_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_3_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_4_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_5_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_6_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_7_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_8_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_fixed_9_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_repeat(const uint8_t *data, size_t len, size_t n);
QOR_API size_t qor_dataitem_get_size_rep_1_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_2_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_3_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_4_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_6_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_8_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_rep_15_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_variable(const uint8_t *data, size_t len, size_t max);
QOR_API size_t qor_dataitem_get_size_var_1_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_var_2_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_var_3_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_var_4_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_var_23_byte(const uint8_t *data, size_t len);
QOR_API size_t qor_dataitem_get_size_var_unlimited(const uint8_t *data, size_t len);

/* ------------------------------------------------------------------------ */
/* Rendering                                                                */
/* ------------------------------------------------------------------------ */

/* "I%03d/%03d"; 902..910 print as 130, 040, 131, 090, 210, 165, 155, 157, 200; 998 as
 * "I%03d/REF", 999 as "I%03d/SPF" (static buffer, never null). */
QOR_API const char *qor_dataitem_type_to_str(uint32_t item_type);
/* The item's octets as "%.2x" separated by blanks; empty when not valid. */
QOR_API void qor_dataitem_get_hex_str(char *buf, size_t len, qor_dataitem_t item);
/* Eight binary digits per octet. */
QOR_API void qor_dataitem_get_bin_str(char *buf, size_t len, qor_dataitem_t item);
QOR_API void qor_dataitem_get_hex_html(char *buf, size_t len, qor_dataitem_t item);
QOR_API void qor_dataitem_get_bin_html(char *buf, size_t len, qor_dataitem_t item);
QOR_API void qor_datarecord_get_hex_html(char *buf, size_t len, qor_datarecord_t record);
QOR_API void qor_datarecord_get_detail_html(char *buf, size_t len, qor_datarecord_t record);

/* ------------------------------------------------------------------------ */
/* Host callbacks and map URLs                                              */
/* ------------------------------------------------------------------------ */

typedef struct {
    bool valid;
    uint32_t sac;
    const char *region_code;
    const char *region_name;
    const char *iso2;
    const char *iso3;
    const char *country_name;
    const char *country_full_name;
} qor_sac_info_t;

typedef struct { size_t count; qor_sac_info_t entries[6]; } qor_sac_info_list_t;

typedef struct {
    bool valid;
    uint32_t sac;
    uint32_t sic;
    const char *name;
    const char *iso3;
    const char *country_name;
    const char *type;
    const char *manufacturer;
    const char *model;
    const char *description;
} qor_sensor_info_t;

typedef struct { size_t count; qor_sensor_info_t entries[10]; } qor_sensor_info_list_t;

typedef struct {
    bool valid;
    const char *iso2;
    const char *iso3;
    const char *name;
    const char *full_name;
} _qor_country_t;

typedef qor_sac_info_list_t (*qor_callback_sac_get_info_t)(uint32_t sac);
typedef qor_sensor_info_list_t (*qor_callback_sacsic_get_sensor_t)(uint32_t sac, uint32_t sic);
typedef _qor_country_t (*qor_callback_icao_addr_get_country_t)(uint32_t address);
typedef const char *(*qor_callback_get_national_flag_t)(const char *iso2);
/* zoom_kind: 1 close view, 0 overview. True when a URL was written. */
typedef bool (*qor_callback_get_map_url_t)(char *buf, size_t len, int32_t width, int32_t height,
                                           int32_t zoom_kind, double latitude, double longitude);

/* Registration: each replaces its slot; null empties it. */
QOR_API void qor_reg_callback_get_map_url(qor_callback_get_map_url_t callback);
QOR_API void qor_reg_callback_sac_get_info(qor_callback_sac_get_info_t callback);
QOR_API void qor_reg_callback_sacsic_get_sensor(qor_callback_sacsic_get_sensor_t callback);
QOR_API void qor_reg_callback_icao_addr_get_country(qor_callback_icao_addr_get_country_t callback);
QOR_API void qor_reg_callback_get_national_flag(qor_callback_get_national_flag_t callback);

/* Ready-made map-URL builders a host may register. Each answers true when
 * the whole URL was written, false when it had to be cut (the text is still
 * terminated) or, for Tencent and Baidu, when no key is set. */
QOR_API bool qor_get_map_url_google(char *buf, size_t len, int32_t width, int32_t height,
                                    int32_t zoom_kind, double latitude, double longitude);
QOR_API bool qor_get_map_url_osm(char *buf, size_t len, int32_t width, int32_t height,
                                 int32_t zoom_kind, double latitude, double longitude);
QOR_API bool qor_get_map_url_baidu(char *buf, size_t len, int32_t width, int32_t height,
                                   int32_t zoom_kind, double latitude, double longitude);
QOR_API bool qor_get_map_url_tencent(char *buf, size_t len, int32_t width, int32_t height,
                                     int32_t zoom_kind, double latitude, double longitude);
QOR_API bool qor_get_map_url_nomap(char *buf, size_t len, int32_t width, int32_t height,
                                   int32_t zoom_kind, double latitude, double longitude);

/* Map services, numbered as a host's settings keep them. */
#define QOR_MAP_SERVICE_NONE 0
#define QOR_MAP_SERVICE_GOOGLE 1
#define QOR_MAP_SERVICE_TENCENT 2
#define QOR_MAP_SERVICE_BAIDU 3
#define QOR_MAP_SERVICE_OSM 4

/* Sets the access key of a map service that needs one (Tencent, Baidu),
 * from the host's own settings; the library holds no key of its own. Until
 * a key is set, that service's builder writes nothing and answers false
 * (Tencent still answers with the Google URL outside China). A null or
 * empty key clears it. False, nothing changed, for a service without keys,
 * or a key of other characters than letters, digits, '-', '_' and '.', or
 * of 128 characters or more. The key is copied; it is never logged, but it
 * is part of every URL built, and so of the detail pages. */
QOR_API bool qor_set_map_service_key(uint32_t service, const char *key);

/* ------------------------------------------------------------------------ */
/* Logging and identity                                                     */
/* ------------------------------------------------------------------------ */

#define QOR_LOG_DEBUG 0
#define QOR_LOG_INFO 1
#define QOR_LOG_WARNING 2
#define QOR_LOG_CRITICAL 3
#define QOR_LOG_PANIC 4

/* Receives each diagnostic, at most 511 characters. */
typedef void (*qor_log_handler_t)(int32_t level, const char *message);

/* Replaces the log handler; null silences the library. */
QOR_API void qor_log_handler_reg(qor_log_handler_t handler);
/* A ready-made handler: "[LEVEL   ] message\n" on standard output. */
QOR_API void qor_log_stdout(int32_t level, const char *message);

/* "0.24.0" (static buffer). */
QOR_API const char *qor_library_version(void);
QOR_API uint32_t qor_library_version_major(void);
QOR_API uint32_t qor_library_version_minor(void);
QOR_API uint32_t qor_library_version_patch(void);
/* The build date as "Jun 23 2017". */
QOR_API const char *qor_library_build(void);
QOR_API const char *qor_library_about(void);
QOR_API const char *qor_library_contact(void);

#ifdef __cplusplus
}
#endif

#endif /* QORCODEC_H */
