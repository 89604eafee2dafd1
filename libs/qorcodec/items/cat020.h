// Categories 019 (multilateration system status), 020 (multilateration
// target reports) and 023 (ADS-B ground station status): the values and
// item functions only these categories have.
#pragma once

#include "dispatch.h"
#include "qorcodec.h"

// I020/020 Target Report Descriptor; the second-octet fields are false (CHN
// 1) for a one-octet item.
typedef struct {
    bool valid;
    bool ssr;
    bool ms;
    bool hf;
    bool vdl4;
    bool uat;
    bool dme;
    bool ot;
    bool rab;
    bool spi;
    uint32_t chn; // 1 or 2
    bool gbs;
    bool crt;
    bool sim;
    bool tst;
} cat020_target_report_descriptor_t;

// I020/230 Communications/ACAS Capability and Flight Status; COM 5 and
// STAT 6 when not decoded.
typedef struct {
    bool valid;
    uint32_t com;  // 0 to 4 as coded, 5 for the codes 5 to 7
    uint32_t stat; // 0 to 7
    bool mssc;
    bool arc;
    bool aic;
    bool b1a;
    uint8_t b1b;
} cat020_comms_acas_t;

// I020/500 Position Accuracy: raw 16-bit values of the present subfields.
typedef struct {
    bool valid;
    bool dop_present;
    bool sdp_present;
    bool sdh_present;
    uint32_t dop_x;
    uint32_t dop_y;
    uint32_t dop_xy;
    uint32_t sdp_x;
    uint32_t sdp_y;
    uint32_t sdp_xy;
    uint32_t sdh;
} cat020_position_accuracy_t;

// I020/400 Contributing Receivers; flag n - 1 is receiver n.
enum { kCat020MaxReceivers = 64 };
typedef struct {
    bool valid;
    uint32_t receiver_count; // 8 x REP, at most 64
    uint32_t set_count;
    bool flags[kCat020MaxReceivers];
} cat020_contributing_receivers_t;

const char *cat019_get_item_name(uint32_t item_type);
void cat019_000_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat019_550_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat019_550_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

const char *cat020_get_item_name(uint32_t item_type);
size_t cat020_055_get_size(const uint8_t *data, size_t len);
size_t cat020_100_get_size(const uint8_t *data, size_t len);
size_t cat020_500_get_size(const uint8_t *data, size_t len);
cat020_target_report_descriptor_t cat020_target_report_descriptor_decode(qor_dataitem_t item);
cat020_comms_acas_t cat020_comms_acas_decode(qor_dataitem_t item);
cat020_position_accuracy_t cat020_position_accuracy_decode(qor_dataitem_t item);
cat020_contributing_receivers_t cat020_contributing_receivers_decode(qor_dataitem_t item);
void cat020_020_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat020_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat020_170_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat020_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat020_230_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat020_230_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat020_400_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat020_400_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat020_500_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat020_500_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_sacsic_t cat020_get_sacsic(qor_datarecord_t record);
qor_timeofday_t cat020_get_timeofday(qor_datarecord_t record);
qor_msgtype_t cat020_get_msgtype(qor_datarecord_t record);
qor_tracknum_t cat020_get_tracknum(qor_datarecord_t record);
qor_squawk_t cat020_get_squawk(qor_datarecord_t record);
qor_callsign_t cat020_get_callsign(qor_datarecord_t record);
qor_icaoaddr_t cat020_get_icaoaddr(qor_datarecord_t record);
qor_coordinate_t cat020_get_coordinate(qor_datarecord_t record);
qor_flightlevel_t cat020_get_flightlevel(qor_datarecord_t record);

const char *cat023_get_item_name(uint32_t item_type);
void cat023_000_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat023_100_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat023_100_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
