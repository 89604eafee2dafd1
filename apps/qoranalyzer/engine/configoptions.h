#ifndef QORANALYZER_CONFIGOPTIONS_H
#define QORANALYZER_CONFIGOPTIONS_H

#include <qorcodec.h>

#include <QString>
#include <QStringList>

// The analyzer's options, kept in its settings (organisation "Keltane",
// application "QorAnalyzer"):
//   TreeView/DetailDescription/mapService   int, 1
//   TreeView/DetailDescription/styleName    "Classic"
//   TreeView/DetailDescription/styleFile    "style_qt.css"
//   TreeView/DetailDescription/baiduKey     access key, none by default
//   TreeView/DetailDescription/tencentKey   access key, none by default
//   TrackView/General/noUpdateTrackView     false
struct ConfigOptions {
    int mapService = QOR_MAP_SERVICE_GOOGLE;
    QString styleName = QStringLiteral("Classic");
    QString styleFile = QStringLiteral("style_qt.css");
    bool noUpdateTrackView = false;
    // The user's own keys of the services that need one; never logged.
    QString baiduKey;
    QString tencentKey;
};

ConfigOptions loadConfigOptions();
void saveConfigOptions(const ConfigOptions& options);

// "Don't Show Map", "Google Maps", "Tencent Map (China Only)", "Baidu Map",
// "Open Street Map" for 0 to 4; "Google Maps" for any other number.
QString mapServiceName(int service);

// Registers the map-URL builder of the service (Google for an unknown
// number) and hands the codec the map keys. Without a key a keyed service
// shows no map images.
void applyMapOptions(const ConfigOptions& options);

// The names of the keyed services whose key in `options` the codec refuses
// (characters it does not allow, too long); leaves the keys in use as
// they were.
QStringList refusedMapKeys(const ConfigOptions& options);

#endif
