// Category 062 (system track data): item codecs, compound subfields and
// decoded values, for the dispatch tables and white-box tests.
#pragma once

#include "category.h"
#include "qorcodec.h"

// --- decoded values --------------------------------------------------------

// I062/200 Mode of Movement.
typedef struct {
    bool valid;
    uint32_t TRANS; // 0 constant course, 1 right, 2 left, 3 undetermined
    uint32_t LONG;  // 0 constant groundspeed, 1 increasing, 2 decreasing, 3 undetermined
    uint32_t VERT;  // 0 level, 1 climb, 2 descent, 3 undetermined
} qor_cat062_mode_of_movement_t;

// I062/510 Composed Track Number: up to 16 parts are held.
#define QOR_CAT062_MAX_TRACK_PARTS 16
typedef struct {
    bool valid; // size a multiple of 3 and at most 16 parts
    uint32_t count;
    uint32_t unit[QOR_CAT062_MAX_TRACK_PARTS];
    uint32_t track[QOR_CAT062_MAX_TRACK_PARTS];
} qor_cat062_composed_track_number_t;

// I062/295 Track Data Age.
typedef struct {
    bool valid;
    qor_subfield_t subfields[QOR_MAX_SUBFIELDS];
    bool present[QOR_MAX_SUBFIELDS];
    uint32_t age[QOR_MAX_SUBFIELDS]; // 1/4 s, 0 when absent
} qor_cat062_track_data_ages_t;

// I062/380 Aircraft Derived Data: the subfields the getters read.
typedef struct {
    bool valid;
    qor_subfield_t subfields[QOR_MAX_SUBFIELDS];
    bool adr_present;
    uint8_t adr[3];
    bool id_present;
    char id[9];
} qor_cat062_aircraft_derived_data_t;

// I062/390 Flight Plan Related Data. The TOD fields are those of the first
// repetition; tod_count is the subfield's REP.
typedef struct {
    bool valid;
    qor_subfield_t subfields[QOR_MAX_SUBFIELDS];
    bool csn_present;
    char csn[8];
    bool fct_present;
    uint32_t gat_oat; // 0 unknown, 1 GAT, 2 OAT, 3 both
    uint32_t fr1_fr2; // 0 IFR, 1 VFR, 2 not used, 3 controlled VFR
    uint32_t rvsm;    // 0 unknown, 1 approved, 2 exempt, 3 not approved
    bool hpr;
    bool tac_present;
    char tac[5];
    bool wtc_present;
    char wtc;
    bool dep_present;
    char dep[5];
    bool dst_present;
    char dst[5];
    uint16_t cfl; // 1/4 FL
    bool tod_present;
    uint8_t tod_count;
    uint32_t tod_typ;
    uint32_t tod_day; // 0 today, 1 yesterday, 2 tomorrow
    uint32_t tod_hor;
    uint32_t tod_min;
    bool tod_seconds_available; // AVS clear
    uint32_t tod_sec;
} qor_cat062_flight_plan_data_t;

// --- items -----------------------------------------------------------------

const char *cat062_get_item_name(uint32_t item_type);

size_t cat062_510_get_size(const uint8_t *data, size_t len);
qor_cat062_composed_track_number_t cat062_510_decode(qor_dataitem_t item);
void cat062_510_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_510_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

qor_cat062_mode_of_movement_t cat062_200_decode(qor_dataitem_t item);
void cat062_200_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_200_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

void cat062_080_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_080_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat062_130_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_130_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat062_135_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_135_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat062_136_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_136_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat062_210_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_210_get_detail_html(char *buf, size_t len, qor_dataitem_t item);
void cat062_220_get_summary(char *buf, size_t len, qor_dataitem_t item);
void cat062_220_get_detail_html(char *buf, size_t len, qor_dataitem_t item);

// --- compound items ----------------------------------------------------------

// Subfield tables of I062/290, 295, 340, 380, 390 and 500, ascending type.
extern const CompoundDef kCat062Compounds[6];

qor_compound_t cat062_290_decode(qor_dataitem_t item);
qor_compound_t cat062_500_decode(qor_dataitem_t item); // I062/340 and I062/500
qor_cat062_track_data_ages_t cat062_295_decode(qor_dataitem_t item);
qor_cat062_aircraft_derived_data_t cat062_380_decode(qor_dataitem_t item);
qor_cat062_flight_plan_data_t cat062_390_decode(qor_dataitem_t item);

void cat062_subfield_get_summary_present(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_290_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_295_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_295_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_380_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_390_subfield_get_summary(char *buf, size_t len, qor_dataitem_t item, uint32_t code);
void cat062_390_subfield_get_detail_html(char *buf, size_t len, qor_dataitem_t item, uint32_t code);

// --- record getters ----------------------------------------------------------

qor_sacsic_t cat062_get_sacsic(qor_datarecord_t record);
qor_timeofday_t cat062_get_timeofday(qor_datarecord_t record);
qor_msgtype_t cat062_get_msgtype(qor_datarecord_t record);
qor_tracknum_t cat062_get_tracknum(qor_datarecord_t record);
qor_squawk_t cat062_get_squawk(qor_datarecord_t record);
qor_callsign_t cat062_get_callsign(qor_datarecord_t record);
qor_icaoaddr_t cat062_get_icaoaddr(qor_datarecord_t record);
qor_coordinate_t cat062_get_coordinate(qor_datarecord_t record);
qor_flightlevel_t cat062_get_flightlevel(qor_datarecord_t record);
