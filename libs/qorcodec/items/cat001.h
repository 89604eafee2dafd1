// Category 001 (monoradar target reports): the item functions and record
// getters only this category has.
#pragma once

#include "qorcodec.h"

// I001/020 Target Report Descriptor. The first extension's fields stay 0
// when the item has one octet.
typedef struct {
    bool valid;
    uint32_t typ;       // 0 plot, 1 track
    uint32_t sim;
    uint32_t detection; // 0 none, 1 sole primary, 2 sole secondary, 3 combined
    uint32_t antenna;   // 1 or 2
    bool spi;
    bool rab;
    bool tst;
    uint32_t emergency; // 0 default, 1 7500, 2 7600, 3 7700
    bool me;
    bool mi;
} qor_cat001_target_report_descriptor_t;

const char *cat001_get_item_name(uint32_t item_type);

qor_cat001_target_report_descriptor_t cat001_020_decode(qor_dataitem_t item);
void cat001_020_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat001_040_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_040_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat001_042_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_042_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat001_090_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_141_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_141_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat001_170_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat001_170_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_sacsic_t cat001_get_sacsic(qor_datarecord_t record);
qor_msgtype_t cat001_get_msgtype(qor_datarecord_t record);
qor_tracknum_t cat001_get_tracknum(qor_datarecord_t record);
qor_squawk_t cat001_get_squawk(qor_datarecord_t record);
qor_flightlevel_t cat001_get_flightlevel(qor_datarecord_t record);
qor_polarcoord_t cat001_get_polarcoord(qor_datarecord_t record);
