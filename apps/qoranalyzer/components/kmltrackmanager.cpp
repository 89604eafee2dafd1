/*
 * Collects record positions into flights and renders the flights as KML text. addRecord picks the
 * key of each record and appends a point to that flight in the shared map; toStaticKml and
 * toDynamicKml only read the map. Both go through document(), which writes the header, the style
 * and one Placemark per long enough flight, and calls back for the geometry alone. The two
 * settings are read while records are added, so they must be set before the first addRecord to
 * hold for the whole map.
 */
#include "kmltrackmanager.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const char kKmlNamespace[] = "http://www.opengis.net/kml/2.2";
const char kGxNamespace[] = "http://www.google.com/kml/ext/2.2";
constexpr double kMetresPerFoot = 0.3048;

enum class Kind { Static, Dynamic };

// The 6 counts significant digits, not decimals: 12.3456789 becomes 12.3457 and 103.856789 becomes
// 103.857.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// A gx:Track needs a date and time for every coordinate.
bool dated(const KmlTrackPoint& point)
{
    return point.time.isValid() && point.time.date().isValid();
}

// The points a document of this kind writes of the track.
int writtenPoints(const KmlTrack& track, Kind kind)
{
    if (kind == Kind::Static)
        return track.points.size();
    // Must count by the same test as the loop in toDynamicKml, or the minimum would be checked
    // against points that are not written. A flight of 12 points, 3 of them undated, counts 9: it
    // is left out here but kept in the static document.
    return int(std::count_if(track.points.cbegin(), track.points.cend(), dated));
}

// The callsign wins when there is one. Without it, the dynamic document prefers the ICAO address
// even for flights keyed by track number, while the static one names the flight by its key. The
// address is printed in decimal.
QString trackName(const KmlTrack& track, Kind kind)
{
    if (!track.callsign.isEmpty())
        return track.callsign;
    if (kind == Kind::Dynamic && track.icaoAddress > 0)
        return QStringLiteral("ADDR:%1").arg(track.icaoAddress);
    // The -1 is for a track whose id type was never set; addRecord stores only types 0 and 1.
    const int id = track.idType == 0 ? track.trackNumber : track.idType == 1 ? track.icaoAddress : -1;
    return QStringLiteral("TID:%1").arg(id);
}

// The document with one Placemark per flight of at least kMinimumPoints
// points that it writes; writeGeometry adds the flight's line or
// time-stamped track.
template <typename WriteGeometry>
QString document(const QMap<int, KmlTrack>& tracks, Kind kind, WriteGeometry writeGeometry)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kml"));
    xml.writeAttribute(QStringLiteral("xmlns"), QLatin1String(kKmlNamespace));
    // The prefix is declared by hand because the geometry callback writes its element names with a
    // literal "gx:".
    if (kind == Kind::Dynamic)
        xml.writeAttribute(QStringLiteral("xmlns:gx"), QLatin1String(kGxNamespace));
    xml.writeStartElement(QStringLiteral("Document"));
    xml.writeTextElement(QStringLiteral("name"), kind == Kind::Static ? QStringLiteral("Flights") : QStringLiteral("Tracks"));
    xml.writeStartElement(QStringLiteral("Style"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("TrajectoryStyle1"));
    xml.writeStartElement(QStringLiteral("LineStyle"));
    // KML colours are ordered alpha, blue, green, red: 7f00ffff is a half-transparent yellow.
    xml.writeTextElement(QStringLiteral("color"), kind == Kind::Static ? QStringLiteral("7f00ffff") : QStringLiteral("B0FFBF00"));
    xml.writeTextElement(QStringLiteral("width"), QStringLiteral("4"));
    xml.writeEndElement();
    // The static line is extruded, so it needs a fill colour for the surface below it; the dynamic
    // track shows an icon instead.
    if (kind == Kind::Static) {
        xml.writeStartElement(QStringLiteral("PolyStyle"));
        xml.writeTextElement(QStringLiteral("color"), QStringLiteral("7f00ffff"));
        xml.writeEndElement();
    } else {
        xml.writeStartElement(QStringLiteral("IconStyle"));
        xml.writeTextElement(QStringLiteral("scale"), QStringLiteral("0.8"));
        xml.writeStartElement(QStringLiteral("Icon"));
        xml.writeTextElement(QStringLiteral("href"), QLatin1String(KmlTrackManager::kIconHref));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();  // Style
    // QMap iterates in ascending key order, so flights come out by number or address, not in order
    // of arrival.
    for (auto it = tracks.cbegin(); it != tracks.cend(); ++it) {
        const KmlTrack& track = it.value();
        // Tested before the Placemark is opened, so a short flight leaves no empty element behind.
        if (writtenPoints(track, kind) < KmlTrackManager::kMinimumPoints)
            continue;
        xml.writeStartElement(QStringLiteral("Placemark"));
        xml.writeTextElement(QStringLiteral("name"), trackName(track, kind));
        xml.writeTextElement(QStringLiteral("visibility"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("description"), QString());
        xml.writeTextElement(QStringLiteral("styleUrl"), QStringLiteral("#TrajectoryStyle1"));
        // The callback must close every element it opens; otherwise the next writeEndElement would
        // close its element instead of the Placemark.
        writeGeometry(xml, track);
        xml.writeEndElement();  // Placemark
    }
    xml.writeEndElement();  // Document
    xml.writeEndElement();  // kml
    xml.writeEndDocument();
    return text;
}

}  // namespace

const char* const KmlTrackManager::kIconHref = "http://maps.google.com/mapfiles/kml/shapes/airports.png";

KmlTrackManager::KmlTrackManager(QObject* parent) : QObject(parent)
{
}

// Flights already in the map keep their keys. Changing the type between records mixes both kinds
// of key in one map, where equal numbers share an entry.
void KmlTrackManager::setTrackIdType(int type)
{
    trackIdType = type;
}

void KmlTrackManager::setInvalidLevelAsPrevious(bool previous)
{
    invalidLevelAsPrevious = previous;
}

void KmlTrackManager::addRecord(const DataRecordRef& record)
{
    const qor_datarecord_t decoded = record.decode();
    const qor_tracknum_t tracknum = qor_datarecord_get_tracknum(decoded);
    const qor_coordinate_t coordinate = qor_datarecord_get_coordinate(decoded);
    const qor_flightlevel_t level = qor_datarecord_get_flightlevel(decoded);
    const qor_callsign_t callsign = qor_datarecord_get_callsign(decoded);
    const qor_icaoaddr_t icao = qor_datarecord_get_icaoaddr(decoded);
    // Both this check and the key check return before the map is touched, because operator[] below
    // would insert an empty flight for a record that adds no point.
    if (!coordinate.valid)
        return;
    int key = 0;
    if (trackIdType == 0 && tracknum.valid)
        key = static_cast<int>(tracknum.number);
    else if (trackIdType == 1 && icao.valid)
        key = static_cast<int>(icao.address);
    else
        return;

    KmlTrack& track = tracks[key];
    track.idType = trackIdType;
    // The first usable value of each identity field stays. If the callsign SAI1401 first arrives
    // with a flight's third record, it names the whole flight, and a different later callsign is
    // ignored. A callsign of blanks trims to empty, so the field stays open.
    if (track.trackNumber < 1 && tracknum.valid)
        track.trackNumber = static_cast<int>(tracknum.number);
    if (track.callsign.isEmpty() && callsign.valid)
        track.callsign = QString::fromLatin1(callsign.text).trimmed();
    if (track.icaoAddress < 1 && icao.valid)
        track.icaoAddress = static_cast<int>(icao.address);

    KmlTrackPoint point;
    point.longitude = coordinate.longitude;
    point.latitude = coordinate.latitude;
    // A carried level becomes the stored level of this point, so it passes on through any run of
    // gaps: 35000, none, none is stored as 35000 three times. A flight that starts without a level
    // starts at 0, the default of the point.
    if (level.valid)
        point.level = level.altitude;
    else if (invalidLevelAsPrevious && !track.points.isEmpty())
        point.level = track.points.last().level;
    point.time = record.time();
    track.points.append(point);
}

QString KmlTrackManager::toStaticKml() const
{
    // Undated points are written too, since a LineString carries no times.
    return document(tracks, Kind::Static, [](QXmlStreamWriter& xml, const KmlTrack& track) {
        xml.writeStartElement(QStringLiteral("LineString"));
        xml.writeTextElement(QStringLiteral("extrude"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("tessellate"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("altitudeMode"), QStringLiteral("absolute"));
        QString coordinates = QStringLiteral("\n");
        for (const KmlTrackPoint& p : track.points) {
            // KML wants longitude first and metres for the height, with commas inside a point and
            // white space between points. A level of 35000 feet is written as 10668.
            coordinates += QStringLiteral("%1,%2,%3\n")
                               .arg(number(p.longitude), number(p.latitude), number(p.level * kMetresPerFoot));
        }
        xml.writeTextElement(QStringLiteral("coordinates"), coordinates);
        xml.writeEndElement();  // LineString
    });
}

QString KmlTrackManager::toDynamicKml() const
{
    return document(tracks, Kind::Dynamic, [](QXmlStreamWriter& xml, const KmlTrack& track) {
        xml.writeStartElement(QStringLiteral("gx:Track"));
        xml.writeTextElement(QStringLiteral("altitudeMode"), QStringLiteral("absolute"));
        for (const KmlTrackPoint& p : track.points) {
            if (!dated(p))
                continue;
            // Times and positions are matched by their order, so each point must write exactly one
            // of both. ISODate drops the milliseconds and adds a "Z" only to a UTC time.
            xml.writeTextElement(QStringLiteral("when"), p.time.toString(Qt::ISODate));
            // Unlike the coordinates of a LineString, the values in gx:coord are separated by
            // spaces.
            xml.writeTextElement(QStringLiteral("gx:coord"),
                                 QStringLiteral("%1 %2 %3")
                                     .arg(number(p.longitude), number(p.latitude), number(p.level * kMetresPerFoot)));
        }
        xml.writeEndElement();  // gx:Track
    });
}
