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

// Data source identifier (fixed 2): SAC, SIC.
void sacsic_get_summary(char *buf, size_t len, qor_dataitem_t item);
void sacsic_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t sacsic_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// One-octet message type or service identification (fixed 1).
void service_id_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Time of day (fixed 3), 1/128 s since midnight.
void time_of_day_get_summary(char *buf, size_t len, qor_dataitem_t item);
void time_of_day_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t time_of_day_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Track number (fixed 2).
qor_tracknum_t track_number_decode(qor_dataitem_t item);
void track_number_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Target address (fixed 3), ICAO 24-bit.
qor_icaoaddr_t target_address_decode(qor_dataitem_t item);
void target_address_get_summary(char *buf, size_t len, qor_dataitem_t item);
void target_address_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t target_address_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Aircraft identification (fixed 6): eight ICAO 6-bit characters.
qor_callsign_t decode_icao6_callsign(const uint8_t *six_octets);
void aircraft_id_get_summary(char *buf, size_t len, qor_dataitem_t item);
void aircraft_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t aircraft_id_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// Target identification (fixed 7): STI and eight ICAO 6-bit characters.
qor_dataitem_target_id_t target_id_decode(qor_dataitem_t item);
void target_id_get_summary(char *buf, size_t len, qor_dataitem_t item);
void target_id_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// Sector number (fixed 1).
void sector_number_get_summary(char *buf, size_t len, qor_dataitem_t item);
void sector_number_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// Reserved expansion and special purpose fields (explicit length).
size_t explicit_length_get_size(const uint8_t *data, size_t len);
void reserved_expansion_get_summary(char *buf, size_t len, qor_dataitem_t item);
void special_purpose_get_summary(char *buf, size_t len, qor_dataitem_t item);

// --- code, level, position and kinematics ---------------------------------

qor_dataitem_mode3a_t mode3a_decode(qor_dataitem_t item);
void mode3a_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode3a_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t mode3a_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

void mode3a_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode3a_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_dataitem_flight_level_t flight_level_decode(qor_dataitem_t item);
void flight_level_get_summary(char *buf, size_t len, qor_dataitem_t item);
void flight_level_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_dataitem_mode_c_confidence_t mode_c_confidence_decode(qor_dataitem_t item);
void mode_c_confidence_get_summary(char *buf, size_t len, qor_dataitem_t item);
void mode_c_confidence_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

void height_get_summary(char *buf, size_t len, qor_dataitem_t item);
void height_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// WGS-84 position, 8 octets (180/2^25 per LSB; edition 2.1 I021/131 uses
// 180/2^30, see wgs84_hires_*).
qor_dataitem_wgs84_t wgs84_decode(qor_dataitem_t item);
void wgs84_get_summary(char *buf, size_t len, qor_dataitem_t item);
void wgs84_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t wgs84_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

// WGS-84 position, 6 octets (180/2^23 per LSB).
qor_dataitem_wgs84_t wgs84_short_decode(qor_dataitem_t item);
void wgs84_short_get_summary(char *buf, size_t len, qor_dataitem_t item);
void wgs84_short_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t wgs84_short_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);

void cartesian_position_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cartesian_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item);
void polar_velocity_get_summary(char *buf, size_t len, qor_dataitem_t item);
void polar_velocity_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void vertical_rate_get_summary(char *buf, size_t len, qor_dataitem_t item);
void vertical_rate_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void binary_get_summary(char *buf, size_t len, qor_dataitem_t item);
