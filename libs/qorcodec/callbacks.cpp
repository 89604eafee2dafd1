// The host's callbacks and the ready-made map-URL builders.
#include "callbacks.h"

#include <cstdio>
#include <cstdarg>
#include <cstring>

namespace {

// Keeps the host's registered callbacks in file-wide slots and builds static-map URLs for several
// services. The registration functions fill the slots and small getters hand them out, except for
// the map slot, which get_map_url calls itself. The ready-made builders take the same arguments
// that get_map_url passes on, so a host can register one of them as its map callback. Baidu URLs,
// and Tencent URLs inside its coordinate box, need a key stored beforehand with
// qor_set_map_service_key. Slots and keys are plain variables without a lock, so setting them must
// not overlap with reads from another thread.
qor_callback_get_map_url_t map_url_slot = nullptr;
qor_callback_sac_get_info_t sac_info_slot = nullptr;
qor_callback_sacsic_get_sensor_t sensor_slot = nullptr;
qor_callback_icao_addr_get_country_t country_slot = nullptr;
qor_callback_get_national_flag_t flag_slot = nullptr;

// Service keys come from the host's settings; none is built in. Room for a
// key somewhat longer than today's (32 and 35 characters).
constexpr size_t kKeyLength = 128;
char baidu_key[kKeyLength] = "";
char tencent_key[kKeyLength] = "";

// Scheme and host of each service.
const char kGoogleAddress[] = "https://maps.googleapis.com";
const char kOsmAddress[] = "https://staticmap.openstreetmap.de";
const char kBaiduAddress[] = "https://api.map.baidu.com";
const char kTencentAddress[] = "https://apis.map.qq.com";

// A key is pasted into a URL that lands in an HTML attribute: only letters,
// digits and the few marks keys are made of may pass.
bool key_is_safe(const char *key)
{
    // An empty string would pass this loop; qor_set_map_service_key handles that case before it
    // gets here, as a request to clear the key.
    for (const char *c = key; *c; ++c) {
        bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                  *c == '-' || *c == '_' || *c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// snprintf that reports a cut (or any formatting failure) as false; the text
// is terminated either way, and a buffer of length 0 is left untouched.
bool url_printf(char *buf, size_t len, const char *format, ...) __attribute__((format(printf, 3, 4)));
bool url_printf(char *buf, size_t len, const char *format, ...)
{
    if (!buf || len == 0)
        return false;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buf, len, format, args);
    va_end(args);
    if (n < 0) {
        // After a negative result the buffer's content cannot be relied on, so it is emptied to
        // keep the promise of terminated text.
        buf[0] = '\0';
        return false;
    }
    // vsnprintf returns the length the full text needs, without its terminator. With len 100, a
    // result of 99 fits exactly, while 100 means the last character was cut.
    return n > 0 && static_cast<size_t>(n) < len;
}

bool google_url(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                double latitude, double longitude, const char *address)
{
    // Kind 1 gives zoom 12; any other value, negative ones included, gives 4.
    int zoom = zoom_kind == 1 ? 12 : 4;
    return url_printf(buf, len, "%s/maps/api/staticmap?center=%f,%f&size=%dx%d&zoom=%d&markers=%f,%f&sensor=false",
                      address, latitude, longitude, width, height, zoom, latitude, longitude);
}

} // namespace

// Each registration replaces the previous callback, and a null pointer unregisters it.
void qor_reg_callback_get_map_url(qor_callback_get_map_url_t callback) { map_url_slot = callback; }
void qor_reg_callback_sac_get_info(qor_callback_sac_get_info_t callback) { sac_info_slot = callback; }
void qor_reg_callback_sacsic_get_sensor(qor_callback_sacsic_get_sensor_t callback) { sensor_slot = callback; }
void qor_reg_callback_icao_addr_get_country(qor_callback_icao_addr_get_country_t callback) { country_slot = callback; }
void qor_reg_callback_get_national_flag(qor_callback_get_national_flag_t callback) { flag_slot = callback; }

qor_callback_sac_get_info_t callback_sac_get_info() { return sac_info_slot; }
qor_callback_sacsic_get_sensor_t callback_sacsic_get_sensor() { return sensor_slot; }
qor_callback_icao_addr_get_country_t callback_icao_addr_get_country() { return country_slot; }
qor_callback_get_national_flag_t callback_get_national_flag() { return flag_slot; }

bool get_map_url(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind, double latitude,
                 double longitude)
{
    // Without a callback buf is not written, so a caller may read it only after a true result.
    if (!map_url_slot)
        return false;
    return map_url_slot(buf, len, width, height, zoom_kind, latitude, longitude);
}

bool qor_set_map_service_key(uint32_t service, const char *key)
{
    char *slot = nullptr;
    if (service == QOR_MAP_SERVICE_BAIDU)
        slot = baidu_key;
    else if (service == QOR_MAP_SERVICE_TENCENT)
        slot = tencent_key;
    if (!slot)
        return false;
    // A null or empty key clears the stored one and counts as success. The service's builder then
    // refuses wherever it needs the key.
    if (!key || !*key) {
        slot[0] = '\0';
        return true;
    }
    // The longest accepted key has 127 characters, which leaves one octet for the terminator. Both
    // checks come before the copy, so a rejected key leaves the stored one as it was.
    if (strlen(key) >= kKeyLength || !key_is_safe(key))
        return false;
    strcpy(slot, key);
    return true;
}

bool qor_get_map_url_google(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                            double latitude, double longitude)
{
    return google_url(buf, len, width, height, zoom_kind, latitude, longitude, kGoogleAddress);
}

bool qor_get_map_url_osm(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                         double latitude, double longitude)
{
    int zoom = zoom_kind == 1 ? 12 : 4;
    return url_printf(buf, len, "%s/staticmap.php?center=%f,%f&size=%dx%d&zoom=%d&markers=%f,%f&sensor=false",
                      kOsmAddress, latitude, longitude, width, height, zoom, latitude, longitude);
}

bool qor_get_map_url_baidu(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                           double latitude, double longitude)
{
    // Refuses before formatting, so buf keeps its old content when no key is set.
    if (!baidu_key[0])
        return false;
    // This service has three levels: kind 0 gives 5, kind 1 gives 13 and the rest give 4.
    int zoom = zoom_kind == 0 ? 5 : zoom_kind == 1 ? 13 : 4;
    // Longitude comes before latitude here, in both center and markers, unlike in the other
    // builders. The arguments must keep that order.
    return url_printf(buf, len,
                      "%s/staticimage/v2?ak=%s&center=%f,%f&width=%d&height=%d&zoom=%d&markers=%f,%f&copyright=1",
                      kBaiduAddress, baidu_key, longitude, latitude, width, height, zoom, longitude, latitude);
}

bool qor_get_map_url_tencent(char *buf, size_t len, int32_t width, int32_t height, int32_t zoom_kind,
                             double latitude, double longitude)
{
    // A plain latitude and longitude box with inclusive edges. Latitude 31, longitude 121 lies
    // inside; 48.9, 2.4 lies outside because its longitude is below 73.5. A NaN coordinate fails
    // the comparisons and counts as outside.
    bool in_china = latitude >= 3.5 && latitude <= 53.0 && longitude >= 73.5 && longitude <= 135.0;
    if (!in_china)
        return google_url(buf, len, width, height, zoom_kind, latitude, longitude, kGoogleAddress);
    // Checked only after the box test, so positions outside the box get their Google URL even when
    // no Tencent key is set.
    if (!tencent_key[0])
        return false;
    int zoom = zoom_kind == 1 ? 11 : 4;
    return url_printf(buf, len,
                      "%s/ws/staticmap/v2/?size=%d*%d&key=%s&center=%f,%f&zoom=%d&format=png&markers=%f,%f",
                      kTencentAddress, width, height, tencent_key, latitude, longitude, zoom, latitude, longitude);
}

// Registering this builder has the same effect on get_map_url as registering none: the answer is
// false and buf is not touched.
bool qor_get_map_url_nomap(char *, size_t, int32_t, int32_t, int32_t, double, double)
{
    return false;
}
