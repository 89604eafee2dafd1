/*
 * Turns each aircraft in a station's coverage into one encoded CAT021 data block and sends it. On
 * a due tick, update builds an all-round scan volume from the sensor's settings, asks the aircraft
 * list what lies inside it at time t, and has each aircraft encoded from its position at that same
 * t. The simulated time only picks the position: the time inside the report comes from the real
 * UTC clock.
 */
#include "adsb.h"

#include "aircraft.h"
#include "aircraftlist.h"
#include "coordinate.h"
#include "flymodel.h"

#include <qorcodec.h>

#include <QDateTime>
#include <QDebug>

ADSB::ADSB(quint32 sac, quint32 sic) : Sensor(sac, sic)
{
    m_type = SensorTypeADSB;
}

void ADSB::update(const AircraftList &aircraft, quint32 t, quint32 tick)
{
    // With a period of 4, ticks 0, 4 and 8 report and the ticks between them return here.
    if (tick % period() != 0)
        return;
    qDebug().noquote() << "ADS-B sensor " + name() << "updated at time (sim/real) " << t << "/" << tick;

    ScanVolume volume;
    volume.centre = location();
    volume.rangeMin = rangeMin();
    volume.rangeMax = rangeMax();
    // The list compares these limits inclusively, so the full circle admits every bearing and,
    // between the altitude limits, only the distance from the station decides.
    volume.azimuthMin = 0.0;
    volume.azimuthMax = 360.0;
    volume.altitudeMin = 0;
    volume.altitudeMax = 100000;
    if (!volume.isValid()) {
        qDebug().noquote() << "ERROR: invalid scan volume";
        return;
    }
    qDebug().noquote() << "Scan volume" << formatCoordinate(volume.centre) << volume.rangeMin << volume.rangeMax
                       << volume.azimuthMin << volume.azimuthMax;

    // Aircraft without a fly model or without a valid state at t are already left out here, which
    // is why the loop below can use flyModel() without a null test.
    const QList<Aircraft *> detected = aircraft.aircraftInScanVolume(volume, t);
    qDebug().noquote() << detected.size() << "aircrafts detected in scan volme";
    // One datagram per aircraft; reports never share one.
    for (Aircraft *a : detected)
        sendData(encodeCat021Record(a, a->flyModel()->positionAt(t)));
}

QByteArray ADSB::encodeCat021Record(const Aircraft *aircraft, const FlightState &state) const
{
    if (!aircraft || !state.valid)
        return QByteArray();

    const qor_sacsic_t sacsic = {true, sac(), sic()};

    const QTime now = QDateTime::currentDateTimeUtc().time();
    const double msOfDay = now.isValid() ? now.msecsSinceStartOfDay() : 0;
    qor_dataitem_time_of_day_t timeOfDay = {};
    timeOfDay.valid = true;
    // Counts 1/128 second steps since midnight and drops the fraction: noon is 43200000 ms, which
    // gives 5529600.
    timeOfDay.raw = quint32(msOfDay * 128.0 / 1000.0);

    qor_dataitem_target_report_descriptor_t descriptor = {};
    descriptor.valid = true;
    descriptor.saa = true;
    descriptor.atp = 1;
    descriptor.arc = 1;

    qor_dataitem_mode3a_t mode3a = {};
    mode3a.valid = true;
    mode3a.validated = true;
    mode3a.code = aircraft->ssrCode();

    const qor_icaoaddr_t address = {true, aircraft->icaoAddress()};

    qor_dataitem_wgs84_t position = {};
    position.valid = true;
    position.latitude = state.position.latitude();
    position.longitude = state.position.longitude();
    const qor_dataitem_wgs84_t highResolution = position;

    qor_dataitem_flight_level_t level = {};
    level.valid = true;
    // An altitude of 35000 gives 1400, that is 350 whole flight levels.
    level.level = state.altitude / 25; // quarter flight levels, truncated toward zero

    qor_dataitem_ground_vector_t vector = {};
    vector.valid = true;
    vector.speed = state.speed;
    vector.angle = state.heading;

    qor_callsign_t callsign = {};
    callsign.valid = true;
    // Cut to eight characters; qstrncpy also stops at the array's size and always ends the text
    // with a null.
    qstrncpy(callsign.text, aircraft->callsign().toLatin1().left(8).constData(), sizeof callsign.text);

    qor_datarecord_values_t values = {};
    values.category = 21;
    // The default branch serves v0.26 and also any format value not named here.
    switch (format()) {
    case FormatCat021Ed023:
        values.uap = QOR_UAP_CAT021_VER023;
        break;
    case FormatCat021Ed21:
        values.uap = QOR_UAP_CAT021_VER21;
        break;
    default:
        values.uap = QOR_UAP_CAT021_VER026;
        break;
    }
    // Each edition's profile takes the types it lists and skips the others.
    const qor_dataitem_value_t items[] = {
        {21010, &sacsic},  {21030, &timeOfDay},      {21903, &descriptor},     {21070, &mode3a},
        {21080, &address}, {21130, &position},       {21131, &highResolution}, {21902, &highResolution},
        {21145, &level},   {21160, &vector},         {21170, &callsign},
    };
    // The entries hold pointers to the locals above, so the block has to be encoded before this
    // function returns.
    for (const qor_dataitem_value_t &item : items)
        values.values[values.count++] = item;

    uint8_t buffer[256];
    const qor_datablock_t block = qor_datablock_encode(buffer, sizeof buffer, values);
    // An incomplete block is dropped whole, so no part of a record is ever returned.
    if (!block.complete)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(buffer), int(block.length));
}
