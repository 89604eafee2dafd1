/*
 * Moves the options between QSettings and a plain struct, and passes the map choice and the keys
 * on to the codec. Loading and saving use the same groups and names, so a value written by one is
 * found by the other. Two tables drive the map part: one pairs each service number with its label
 * and URL builder, the other pairs a keyed service with the struct member holding its key. The
 * codec keeps one set of keys for the process, which is why trying out keys has to end by putting
 * the stored ones back.
 */
#include "configoptions.h"

#include <QSettings>

namespace {
const QString kDetailGroup = QStringLiteral("TreeView/DetailDescription");
const QString kTrackGroup = QStringLiteral("TrackView/General");

struct MapService {
    int number;
    const char* name;
    qor_callback_get_map_url_t builder;
};
// Keep the entries in the order of their numbers, 0 to 4: the fallback in service() uses a service
// number as an index here.
constexpr MapService kServices[] = {
    {QOR_MAP_SERVICE_NONE, "Don't Show Map", qor_get_map_url_nomap},
    {QOR_MAP_SERVICE_GOOGLE, "Google Maps", qor_get_map_url_google},
    {QOR_MAP_SERVICE_TENCENT, "Tencent Map (China Only)", qor_get_map_url_tencent},
    {QOR_MAP_SERVICE_BAIDU, "Baidu Map", qor_get_map_url_baidu},
    {QOR_MAP_SERVICE_OSM, "Open Street Map", qor_get_map_url_osm},
};

// The services that need the user's own key, and where the options hold it.
struct KeyedService {
    int number;
    QString ConfigOptions::*key;
};
// A further keyed service needs its row here, and its key must also be loaded and saved; applying
// and checking then pick it up through the member pointer.
constexpr KeyedService kKeyedServices[] = {
    {QOR_MAP_SERVICE_BAIDU, &ConfigOptions::baiduKey},
    {QOR_MAP_SERVICE_TENCENT, &ConfigOptions::tencentKey},
};

bool setMapKey(const KeyedService& keyed, const ConfigOptions& options)
{
    // The Latin-1 bytes are a temporary that lives until this call returns. The result is false
    // when the codec refuses the key.
    return qor_set_map_service_key(uint32_t(keyed.number), (options.*keyed.key).toLatin1().constData());
}

const MapService& service(int number)
{
    for (const MapService& s : kServices) {
        if (s.number == number)
            return s;
    }
    // An unlisted number, say 9 from an edited settings file, ends here and gets the Google entry,
    // so callers need no range check.
    return kServices[QOR_MAP_SERVICE_GOOGLE];
}
}

ConfigOptions loadConfigOptions()
{
    const ConfigOptions defaults;
    ConfigOptions options;
    QSettings settings;
    settings.beginGroup(kDetailGroup);
    options.mapService = settings.value(QStringLiteral("mapService"), defaults.mapService).toInt();
    options.styleName = settings.value(QStringLiteral("styleName"), defaults.styleName).toString();
    options.styleFile = settings.value(QStringLiteral("styleFile"), defaults.styleFile).toString();
    options.baiduKey = settings.value(QStringLiteral("baiduKey")).toString();
    options.tencentKey = settings.value(QStringLiteral("tencentKey")).toString();
    settings.endGroup();
    settings.beginGroup(kTrackGroup);
    options.noUpdateTrackView = settings.value(QStringLiteral("noUpdateTrackView"), false).toBool();
    settings.endGroup();
    return options;
}

void saveConfigOptions(const ConfigOptions& options)
{
    QSettings settings;
    settings.beginGroup(kDetailGroup);
    settings.setValue(QStringLiteral("mapService"), options.mapService);
    settings.setValue(QStringLiteral("styleName"), options.styleName);
    settings.setValue(QStringLiteral("styleFile"), options.styleFile);
    settings.setValue(QStringLiteral("baiduKey"), options.baiduKey);
    settings.setValue(QStringLiteral("tencentKey"), options.tencentKey);
    settings.endGroup();
    settings.beginGroup(kTrackGroup);
    settings.setValue(QStringLiteral("noUpdateTrackView"), options.noUpdateTrackView);
    settings.endGroup();
}

QString mapServiceName(int number)
{
    return QString::fromLatin1(service(number).name);
}

void applyMapOptions(const ConfigOptions& options)
{
    for (const KeyedService& keyed : kKeyedServices)
        setMapKey(keyed, options);
    // The number was loaded unchecked; service() settles an unknown one here.
    qor_reg_callback_get_map_url(service(options.mapService).builder);
}

QStringList refusedMapKeys(const ConfigOptions& options)
{
    // The codec judges a key by taking it; the keys in use, the stored
    // ones, are given back afterwards.
    QStringList refused;
    for (const KeyedService& keyed : kKeyedServices) {
        if (!setMapKey(keyed, options))
            refused << mapServiceName(keyed.number);
    }
    // Read from the settings, not from `options`, whose keys may not be saved yet. This must
    // follow the loop above, since each accepted trial key has replaced the one in use.
    const ConfigOptions inUse = loadConfigOptions();
    for (const KeyedService& keyed : kKeyedServices)
        setMapKey(keyed, inUse);
    return refused;
}
