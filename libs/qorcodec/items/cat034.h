// Category 034 (monoradar service messages): decoded compound items and the
// item functions only this category has.
#pragma once

#include "dispatch.h"
#include "qorcodec.h"

// I034/050 System Configuration and Status (COM and SSR decoded; PSR and
// MDS only located).
typedef struct {
    bool valid;
    qor_compound_t compound;
    bool com_present;
    bool nogo;
    uint32_t rdpc; // chain 1 or 2
    bool rdpr;
    bool ovl_rdp;
    bool ovl_xmt;
    bool com_msc_connected;
    bool tsv_valid;
    bool ssr_present;
    uint32_t ant;  // antenna 1 or 2
    uint32_t ch_ab; // 0 none, 1 A only, 2 B only, 3 invalid combination
    bool ssr_ovl;
    bool ssr_msc_connected;
} cat034_station_status_t;

// I034/060 System Processing Mode.
typedef struct {
    bool valid;
    qor_compound_t compound;
    bool com_present;
    uint32_t red_rdp;
    uint32_t red_xmt;
    bool psr_present;
    uint32_t psr_pol;
    uint32_t psr_red_rad;
    uint32_t psr_stc;
    bool ssr_present;
    uint32_t ssr_red_rad;
    bool mds_present;
    uint32_t mds_red_rad;
    bool mds_clu_autonomous;
} cat034_processing_mode_t;

// I034/070 Message Count Values. The value holds the first 16 counters;
// count says how many it holds (rep may say more).
constexpr size_t CAT034_MAX_COUNTERS = 16;
typedef struct {
    bool valid;
    uint32_t rep;
    size_t count;
    struct {
        uint32_t typ;
        uint32_t counter;
    } counters[CAT034_MAX_COUNTERS];
} cat034_message_counts_t;

const char *cat034_get_item_name(uint32_t item_type);

void cat034_000_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat034_041_get_summary(char *buf, size_t len, qor_dataitem_t item);
size_t cat034_050_get_size(const uint8_t *data, size_t len);
size_t cat034_060_get_size(const uint8_t *data, size_t len);
cat034_station_status_t cat034_050_decode(qor_dataitem_t item);
cat034_processing_mode_t cat034_060_decode(qor_dataitem_t item);
void cat034_050_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat034_050_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat034_060_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat034_060_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
cat034_message_counts_t cat034_070_decode(qor_dataitem_t item);
void cat034_070_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat034_070_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
