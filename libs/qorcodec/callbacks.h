// Internal access to the host's callbacks, for the detail views.
#pragma once

#include "qorcodec.h"

qor_callback_sac_get_info_t callback_sac_get_info();
qor_callback_sacsic_get_sensor_t callback_sacsic_get_sensor();
qor_callback_icao_addr_get_country_t callback_icao_addr_get_country();
qor_callback_get_national_flag_t callback_get_national_flag();
// The registered map-URL callback's answer; false when none is registered.
bool get_map_url(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                 double latitude, double longitude);
