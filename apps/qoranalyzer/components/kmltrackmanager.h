#ifndef QORANALYZER_KMLTRACKMANAGER_H
#define QORANALYZER_KMLTRACKMANAGER_H

#include "datarecordref.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

// One position of a flight: degrees WGS-84, level in feet, the time of the
// packet that carried it.
struct KmlTrackPoint
{
    double longitude = 0.0;
    double latitude = 0.0;
    double level = 0.0;
    QDateTime time;
};

// One flight as the KML export writes it.
struct KmlTrack
{
    int idType = 2;  // 2 until a record is added, then the manager's id type
    QString callsign;
    int trackNumber = -1;
    int icaoAddress = -1;
    QVector<KmlTrackPoint> points;
};

// Groups stored records into flights, by track number or by ICAO address,
// and writes them as a KML 2.2 document: static (one line per flight) or
// dynamic (one time-stamped gx:Track per flight). Flights of fewer than ten
// points are left out; of the dynamic document, flights of fewer than ten
// points with a date and time.
class KmlTrackManager : public QObject
{
public:
    // Where the dynamic document's point icon comes from.
    static const char* const kIconHref;
    // Flights with fewer points are not written.
    static constexpr int kMinimumPoints = 10;

    explicit KmlTrackManager(QObject* parent = nullptr);

    // 0 track number, 1 ICAO address; any other value keys no record.
    void setTrackIdType(int type);
    // A point without a valid level takes the previous point's level (true)
    // or 0 (false).
    void setInvalidLevelAsPrevious(bool previous);

    // Adds one record; records without a position or without the key are
    // ignored.
    void addRecord(const DataRecordRef& record);

    const QMap<int, KmlTrack>& trackMap() const { return tracks; }

    QString toStaticKml() const;
    // Points without a valid date and time are left out: a gx:Track needs
    // a time for every coordinate.
    QString toDynamicKml() const;

private:
    QMap<int, KmlTrack> tracks;
    int trackIdType = 0;
    bool invalidLevelAsPrevious = true;
};

#endif
