// Category 048 (monoradar target reports): the values only this category
// has, and its item functions.
#pragma once

#include "dispatch.h"
#include "qorcodec.h"

// I048/020 Target Report Descriptor. Second-octet fields only when present.
typedef struct {
    bool valid;
    uint32_t typ;     // 0 to 7
    uint32_t sim;     // 0 or 1
    uint32_t rdp;     // chain 1 or 2
    bool spi;
    bool rab;
    bool tst;
    bool me;
    bool mi;
    uint32_t foe_fri; // 0 no Mode 4, 1 friendly, 2 unknown, 3 no reply
} qor_cat048_target_report_descriptor_t;

// I048/230 Communications/ACAS Capability and Flight Status.
typedef struct {
    bool valid;
    uint32_t com;  // 0 to 4; 8 for the unassigned codes 5 to 7
    uint32_t stat; // 0 to 5; 8 for the codes 6 and 7
    bool mssc;
    bool arc;      // true 25 ft, false 100 ft
    bool aic;
    bool b1a;
    uint8_t b1b;   // BDS 1,0 bits 37 to 40
} qor_cat048_comms_acas_t;

// I048/130 Radar Plot Characteristics (SRL, SRR and SAM decoded; the other
// subfields only located).
typedef struct {
    bool valid;
    qor_compound_t compound;
    bool srl_present;
    uint16_t srl_raw;
    double srl_deg; // raw * 360 / 2^13
    bool srr_present;
    uint32_t srr;
    bool sam_present;
    int32_t sam;    // dBm, a signed octet
} qor_cat048_plot_characteristics_t;

const char *cat048_get_item_name(uint32_t item_type);

qor_cat048_target_report_descriptor_t cat048_020_decode(qor_dataitem_t item);
void cat048_020_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat048_030_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_030_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat048_040_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_040_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat048_042_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_042_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat048_110_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_110_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_cat048_plot_characteristics_t cat048_130_decode(qor_dataitem_t item);
void cat048_130_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat048_170_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_cat048_comms_acas_t cat048_230_decode(qor_dataitem_t item);
void cat048_230_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_230_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat048_260_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat048_260_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_sacsic_t cat048_get_sacsic(qor_datarecord_t record);
qor_timeofday_t cat048_get_timeofday(qor_datarecord_t record);
qor_msgtype_t cat048_get_msgtype(qor_datarecord_t record);
qor_tracknum_t cat048_get_tracknum(qor_datarecord_t record);
qor_squawk_t cat048_get_squawk(qor_datarecord_t record);
qor_callsign_t cat048_get_callsign(qor_datarecord_t record);
qor_icaoaddr_t cat048_get_icaoaddr(qor_datarecord_t record);
qor_flightlevel_t cat048_get_flightlevel(qor_datarecord_t record);
qor_polarcoord_t cat048_get_polarcoord(qor_datarecord_t record);
qor_heading_t cat048_get_heading(qor_datarecord_t record);
