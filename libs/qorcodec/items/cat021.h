// Category 021 (ADS-B target reports), editions 0.23, 0.26 and 2.1: the
// item functions that only this category has.
//
// One item number means one layout. Where edition 2.1 changed the layout of
// a number the older editions also use, the older form has an item type of
// its own (21902 to 21910) and the profiles of the older editions name it;
// the plain number carries the edition 2.1 layout.
#pragma once

#include "dispatch.h"
#include "qorcodec.h"

// Older-edition forms whose numbers edition 2.1 reuses with another layout
// (printed as the item number in brackets).
enum : uint32_t {
    kCat021Pos8 = 21902,           // I021/130, 8 octets, 180/2^25 (0.24 - 0.26)
    kCat021TrdOld = 21903,         // I021/040, 2 octets
    kCat021SignalAmp = 21904,      // I021/131 signal amplitude (0.26)
    kCat021FigureOfMerit = 21905,  // I021/090
    kCat021LinkTech = 21906,       // I021/210
    kCat021RateOfTurnOld = 21907,  // I021/165, FX-extended rate of turn
    kCat021BaroRateOld = 21908,    // I021/155, 16-bit rate
    kCat021GeoRateOld = 21909,     // I021/157, 16-bit rate
    kCat021TargetStatusOld = 21910 // I021/200, one emergency number
};

const char *cat021_get_item_name(uint32_t item_type);

// Size rules.
size_t cat021_110_get_size(const uint8_t *data, size_t len);
size_t cat021_220_get_size(const uint8_t *data, size_t len);
size_t cat021_295_get_size(const uint8_t *data, size_t len);
size_t cat021_271_get_size(const uint8_t *data, size_t len);

// Items of every edition.
void cat021_020_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_020_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_032_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_032_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_095_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_132_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_140_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_140_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_145_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_145_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t cat021_145_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);
void cat021_146_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_146_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_151_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_151_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_ground_vector_t cat021_160_decode(qor_dataitem_t item);
void cat021_160_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_160_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t cat021_160_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);
void cat021_230_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Edition 2.1 layouts: I021/155 and I021/157 (range-exceeded bit and a
// 15-bit rate), I021/200 (bit fields).
void cat021_155_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_155_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_200_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Older-edition forms.
qor_dataitem_target_report_descriptor_t cat021_903_decode(qor_dataitem_t item);
void cat021_903_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_903_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
qor_dataitem_t cat021_903_encode(uint8_t *buf, size_t len, qor_dataitem_value_t value);
void cat021_904_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_905_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_905_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_906_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat021_906_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat021_910_get_summary(char *buf, size_t len, qor_dataitem_t item);

// Compound subfields of I021/110, I021/220 and I021/295.
struct CompoundDef;
extern const CompoundDef kCat021Compounds[];
constexpr size_t kCat021CompoundCount = 3;
void cat021_subfield_text_empty(char *buf, size_t len, qor_dataitem_t compound, uint32_t code);

// Record getters.
qor_sacsic_t cat021_get_sacsic(qor_datarecord_t record);
qor_timeofday_t cat021_get_timeofday(qor_datarecord_t record);
qor_msgtype_t cat021_get_msgtype(qor_datarecord_t record);
qor_squawk_t cat021_get_squawk(qor_datarecord_t record);
qor_callsign_t cat021_get_callsign(qor_datarecord_t record);
qor_icaoaddr_t cat021_get_icaoaddr(qor_datarecord_t record);
qor_coordinate_t cat021_get_coordinate(qor_datarecord_t record);
qor_flightlevel_t cat021_get_flightlevel(qor_datarecord_t record);
