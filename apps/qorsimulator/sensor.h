#pragma once

#include <QByteArray>
#include <QGeoCoordinate>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class AircraftList;
class QUdpSocket;

// Kinds of sensor; an ADS-B ground station is the only one.
enum SensorType : quint32 {
    SensorTypeADSB = 16,
};

// The CAT021 edition a sensor reports in; any other value counts as 0.26.
enum OutputFormat : quint32 {
    FormatCat021Ed023 = 2,
    FormatCat021Ed026 = 3,
    FormatCat021Ed21 = 4,
};

// One UDP output of a sensor. The socket is never bound explicitly: the
// platform binds it to any local address and a free port on the first
// datagram. Destinations may be unicast or multicast.
//
// A datagram is sent only when the system took it whole; one it refused (no
// route, no destination) is dropped, and sendError() says why until one goes
// out.
class SensorChannel
{
public:
    SensorChannel();
    SensorChannel(const SensorChannel &) = delete;
    SensorChannel &operator=(const SensorChannel &) = delete;
    ~SensorChannel();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }

    // Sends one datagram when enabled. True when sendError() changed with
    // it: at the first of a run of refused datagrams (a warning names it),
    // or at the first sent after them.
    bool send(const QByteArray &data);
    // The system's reason for the last datagram refused; empty once one was
    // sent.
    QString sendError() const { return m_sendError; }

private:
    bool m_enabled = false;
    QHostAddress m_address;
    quint16 m_port = 0;
    QString m_sendError;
    std::unique_ptr<QUdpSocket> m_socket;
};

// A simulated surveillance source: reports the aircraft inside its coverage
// every period ticks, one ASTERIX data block per datagram, on up to two UDP
// channels.
class Sensor : public QObject
{
    Q_OBJECT
public:
    Sensor(quint32 sac, quint32 sic);
    ~Sensor() override;

    quint32 type() const { return m_type; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 sac() const { return m_sac; }
    quint32 sic() const { return m_sic; }
    // SAC x 255 + SIC (255, not 256: SAC s with SIC 255 and SAC s+1 with SIC
    // 0 share a key).
    quint32 key() const { return m_sac * 255 + m_sic; }
    QGeoCoordinate location() const { return m_location; }
    void setLocation(const QGeoCoordinate &location) { m_location = location; }
    // Coverage in NM from the antenna.
    quint32 rangeMin() const { return m_rangeMin; }
    quint32 rangeMax() const { return m_rangeMax; }
    void setRange(quint32 min, quint32 max);
    // Refresh period in clock ticks; at least 1 (0 is taken as 1).
    quint32 period() const { return m_period; }
    void setPeriod(quint32 ticks);
    quint32 format() const { return m_format; }
    void setFormat(quint32 format) { m_format = format; }

    SensorChannel &channel1() { return m_channel1; }
    SensorChannel &channel2() { return m_channel2; }
    const SensorChannel &channel1() const { return m_channel1; }
    const SensorChannel &channel2() const { return m_channel2; }

    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    quint32 startTick() const { return m_startTick; }
    void setStartTick(quint32 tick) { m_startTick = tick; }

    // One refresh step at simulation second t on clock tick n.
    virtual void update(const AircraftList &aircraft, quint32 t, quint32 tick) = 0;
    // Writes the data to channel 1, then channel 2 (each when enabled), then
    // announces it, whatever was written.
    void sendData(const QByteArray &data);

signals:
    void asterixDataSent(const QByteArray &data);
    // A channel's sendError() changed: once per run of refused datagrams,
    // and once when the channel sends again.
    void sendErrorChanged();

protected:
    quint32 m_type = 0;

private:
    QString m_name;
    const quint32 m_sac;
    const quint32 m_sic;
    QGeoCoordinate m_location;
    quint32 m_rangeMin = 0;
    quint32 m_rangeMax = 250;
    quint32 m_period = 4;
    quint32 m_format = FormatCat021Ed026;
    SensorChannel m_channel1;
    SensorChannel m_channel2;
    bool m_running = false;
    quint32 m_startTick = 0;
};
