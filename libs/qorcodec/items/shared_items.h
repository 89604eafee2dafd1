// Codecs of item layouts that several categories share. Each category's
// table points at these; a layout is written once.
//
// Summary and detail functions write the empty text for an item that is not
// valid or not of the layout's size. Encoders write nothing and return an
// item that is not valid for a null value or buffer, a value whose valid
// flag is false, a short buffer or a field out of its range.
#pragma once

#include "qorcodec.h"

// --- identification, address and time ------------------------------------

// Data source identifier (fixed 2): SAC, SIC. The encoder reads a
// qor_sacsic_t and refuses SAC or SIC above 255. The detail view asks the
// SAC-info and SAC/SIC-sensor callbacks.
void sacsic_get_summary(char *buf, size_t len, qor_dataitem_t item);
void sacsic_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t sacsic_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// One-octet message type or service identification (fixed 1).
void service_id_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Time of day (fixed 3), 1/128 s since midnight; decoded by
// qor_dataitem_time_of_day_decode. The encoder reads a
// qor_dataitem_time_of_day_t: raw, or, when raw is 0 and any other field is
// not, the time from hour, minute, second and millisecond; it refuses a time
// of 2^24 units (about 36.4 h) or more.
void time_of_day_get_summary(char *buf, size_t len, qor_dataitem_t item);
void time_of_day_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t time_of_day_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Track number (fixed 2): 16 bits for I001/161 and I062/040, 12 otherwise.
qor_tracknum_t track_number_decode(qor_dataitem_t item);
void track_number_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Target address (fixed 3), ICAO 24-bit. The encoder refuses 0 and
// addresses above 0xFFFFFF; the detail view asks the ICAO-address callback.
qor_icaoaddr_t target_address_decode(qor_dataitem_t item);
void target_address_get_summary(char *buf, size_t len, qor_dataitem_t item);
void target_address_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t target_address_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Aircraft identification (fixed 6): eight ICAO 6-bit characters.
// decode_icao6_callsign reads six packed octets (null: not valid); a code
// without a character ends the text. The encoder reads at most 8 characters
// of the qor_callsign_t text and pads with blanks.
qor_callsign_t decode_icao6_callsign(const uint8_t *six_octets);
void aircraft_id_get_summary(char *buf, size_t len, qor_dataitem_t item);
void aircraft_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t aircraft_id_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Target identification (fixed 7): STI and eight ICAO 6-bit characters. An
// item that does not decode gives sti 3. The texts name what the characters
// are: STI 1 and 2 swap their labels between CAT020 and I062/245.
qor_dataitem_target_id_t target_id_decode(qor_dataitem_t item);
void target_id_get_summary(char *buf, size_t len, qor_dataitem_t item);
void target_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// Sector number (fixed 1); decoded by qor_dataitem_sector_number_decode.
void sector_number_get_summary(char *buf, size_t len, qor_dataitem_t item);
void sector_number_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// Reserved expansion and special purpose fields: the first octet is the
// length, itself included; 0 when empty, 0 or longer than what remains.
size_t explicit_length_get_size(const uint8_t *data, size_t len);
void reserved_expansion_get_summary(char *buf, size_t len, qor_dataitem_t item);
void special_purpose_get_summary(char *buf, size_t len, qor_dataitem_t item);

// --- code, level, position and kinematics ---------------------------------

// Mode 3/A code (fixed 2). Decoders of an item that is not valid or not of
// the layout's size answer valid false, validated true, the rest 0. The
// encoder refuses a code above 07777.
qor_dataitem_mode3a_t mode3a_decode(qor_dataitem_t item);
void mode3a_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode3a_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t mode3a_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

void mode3a_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode3a_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// Flight level (fixed 2): 14-bit two's complement, 1/4 FL.
qor_dataitem_flight_level_t flight_level_decode(qor_dataitem_t item);
void flight_level_get_summary(char *buf, size_t len, qor_dataitem_t item);
void flight_level_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_dataitem_mode_c_confidence_t mode_c_confidence_decode(qor_dataitem_t item);
void mode_c_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode_c_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

void height_get_summary(char *buf, size_t len, qor_dataitem_t item);
void height_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// WGS-84 position, 8 octets: 32-bit two's complement latitude and longitude,
// 180/2^25 degrees per LSB, except item type 21131 (edition 2.1 I021/131),
// which these functions read and write at 180/2^30 like wgs84_hires_*.
// The encoders refuse latitude beyond +-90 or longitude beyond +-180 and
// truncate toward zero.
qor_dataitem_wgs84_t wgs84_decode(qor_dataitem_t item);
void wgs84_get_summary(char *buf, size_t len, qor_dataitem_t item);
void wgs84_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t wgs84_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// High-resolution WGS-84 position, 8 octets, 180/2^30 degrees per LSB
// (edition 2.1 I021/131), whatever the item type.
qor_dataitem_wgs84_t wgs84_hires_decode(qor_dataitem_t item);
void wgs84_hires_get_summary(char *buf, size_t len, qor_dataitem_t item);
void wgs84_hires_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t wgs84_hires_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// WGS-84 position, 6 octets (180/2^23 per LSB).
qor_dataitem_wgs84_t wgs84_short_decode(qor_dataitem_t item);
void wgs84_short_get_summary(char *buf, size_t len, qor_dataitem_t item);
void wgs84_short_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t wgs84_short_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Radar positions (fixed 4). Polar: RHO at 1/rho_per_nm NM, THETA at
// 360/2^16 degrees. Cartesian: X and Y 16-bit two's complement at 1/per_nm
// NM, shown in metres. CAT001 counts 128 (polar) and 64 (Cartesian) per NM,
// CAT048 256 and 128.
qor_polarcoord_t polar_position_decode(qor_dataitem_t item, unsigned rho_per_nm);
void polar_position_get_summary(char *buf, size_t len, qor_dataitem_t item, unsigned rho_per_nm);
void polar_position_get_detail_html(char *buf, size_t len, qor_dataitem_t item, unsigned rho_per_nm);
void cartesian_nm_get_summary(char *buf, size_t len, qor_dataitem_t item, unsigned per_nm);
void cartesian_nm_get_detail_html(char *buf, size_t len, qor_dataitem_t item, unsigned per_nm);

void cartesian_position_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cartesian_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item);
void polar_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item);
void polar_velocity_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void vertical_rate_get_summary(char *buf, size_t len, qor_dataitem_t item);
void vertical_rate_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
// "BIN:" and every octet of any valid item in binary.
void binary_get_summary(char *buf, size_t len, qor_dataitem_t item);

// --- communications/ACAS capability and flight status ----------------------

// The two octets of I020/230 and I048/230 as coded, into the category's
// decoded form T (valid, com, stat, mssc, arc, aic, b1a, b1b). What an
// unassigned COM or STAT code reads is the category's to decide.
template <typename T>
void comms_acas_read(T &v, const uint8_t *d)
{
    v.valid = true;
    v.com = d[0] >> 5;
    v.stat = (d[0] >> 2) & 7;
    v.mssc = d[1] & 0x80;
    v.arc = d[1] & 0x40;
    v.aic = d[1] & 0x20;
    v.b1a = d[1] & 0x10;
    v.b1b = d[1] & 0x0F;
}
