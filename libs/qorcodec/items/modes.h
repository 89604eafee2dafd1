// Mode S MB data (I020/250, I021/250, I048/250) and the Comm-B registers
// BDS 1,0 to 6,0.
//
// A register travels as a qor_dataitem_t whose data points at its 7 MB
// octets, whose size is 7 and whose type holds the register code
// (BDS1 * 16 + BDS2, so BDS 4,0 is 0x40) instead of an item type. MB bits
// are numbered 1 to 56, bit 1 the most significant bit of the first octet.
// Every decoder answers all fields 0 (valid false) for a register that is
// not valid, not 7 octets or of another code.
#pragma once

#include "qorcodec.h"

// Registers one MB data item holds.
#define QOR_MAX_BDS_REGISTERS 8

typedef struct {
    bool valid;
    // The REP octet, cut to 8 (0 for an item shorter than 9 octets). An item
    // announcing more than 8 registers is not valid; its first 8 are held.
    size_t count;
    qor_dataitem_t registers[QOR_MAX_BDS_REGISTERS]; // in item order
} qor_dataitem_modes_mb_data_t;

// BDS 3,0: ACAS active resolution advisory.
typedef struct {
    bool valid;
    bool ara_active;
    bool rac_active;
    bool rat;
    bool mte;
    uint32_t tti;              // 0 none or unknown, 1 Mode S address, 2 other threat data
    uint8_t threat_address[3]; // bits 31-54, when tti is 1
} qor_bds30_t;

// BDS 4,0: selected vertical intention.
typedef struct {
    bool valid;
    bool mcp_status;
    uint32_t mcp_altitude; // ft
    bool fms_status;
    uint32_t fms_altitude; // ft
    bool baro_status;
    double baro_setting; // mb
    bool mode_status;
    bool vnav;
    bool alt_hold;
    bool approach;
    bool source_status;
    uint32_t source; // 0 to 3
} qor_bds40_t;

// BDS 5,0: track and turn report.
typedef struct {
    bool valid;
    bool roll_status;
    bool roll_sign;
    double roll; // degrees, left wing down negative
    bool track_status;
    bool track_sign;
    double true_track; // degrees, 0 to below 360
    bool gs_status;
    double ground_speed; // kt
    bool rate_status;
    double track_rate; // degrees/s
    bool tas_status;
    uint32_t true_airspeed; // kt
} qor_bds50_t;

// BDS 6,0: heading and speed report.
typedef struct {
    bool valid;
    bool heading_status;
    bool heading_sign;
    double magnetic_heading; // degrees, 0 to below 360
    bool ias_status;
    uint32_t ias; // kt
    bool mach_status;
    double mach;
    bool baro_rate_status;
    double baro_rate; // ft/min
    bool ivv_status;
    double inertial_vv; // ft/min
} qor_bds60_t;

typedef void (*bds_detail_fn_t)(char *buf, size_t len, qor_dataitem_t reg);

// The MB data item: REP, then REP entries of 7 MB octets and the register
// code. Not valid unless the item is exactly 1 + 8 * REP octets, at least 9.
qor_dataitem_modes_mb_data_t modes_mb_data_decode(qor_dataitem_t item);
void modes_mb_data_get_summary(char *buf, size_t len, qor_dataitem_t item);
void modes_mb_data_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// A register over data; valid when at least 7 octets remain.
qor_dataitem_t bds_register_make(const uint8_t *data, size_t remaining, uint32_t code);
// The register's detail function; null (and a logged warning) for a code
// without one.
bds_detail_fn_t bds_get_detail_fn(uint32_t code);
// Detail HTML of a valid register through its detail function.
void bds_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
const char *bds_get_name(uint32_t code);
// "BDS %X,%X" and "%X,%X" of the code, each in its own static buffer that
// the next call overwrites.
const char *bds_to_str(uint32_t code);
const char *bds_code_to_str(uint32_t code);

// BDS 2,0 decodes only when the first MB octet is 0x20.
qor_callsign_t bds20_decode(qor_dataitem_t reg);
qor_bds30_t bds30_decode(qor_dataitem_t reg);
qor_bds40_t bds40_decode(qor_dataitem_t reg);
qor_bds50_t bds50_decode(qor_dataitem_t reg);
qor_bds60_t bds60_decode(qor_dataitem_t reg);

void bds10_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
void bds20_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
void bds30_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
void bds40_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
void bds50_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
void bds60_get_detail_html(char *buf, size_t len, qor_dataitem_t reg);
