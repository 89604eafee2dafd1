#include "sensor.h"

#include <QUdpSocket>

SensorChannel::SensorChannel() : m_socket(std::make_unique<QUdpSocket>()) {}

SensorChannel::~SensorChannel() = default;

void SensorChannel::send(const QByteArray &data)
{
    if (m_enabled)
        m_socket->writeDatagram(data, m_address, m_port);
}

Sensor::Sensor(quint32 sac, quint32 sic)
    : m_name(QStringLiteral("Sensor %1/%2").arg(sac, 3, 10, QLatin1Char('0')).arg(sic, 3, 10, QLatin1Char('0'))),
      m_sac(sac),
      m_sic(sic)
{
}

Sensor::~Sensor() = default;

void Sensor::setRange(quint32 min, quint32 max)
{
    m_rangeMin = min;
    m_rangeMax = max;
}

void Sensor::setPeriod(quint32 ticks)
{
    // The tick count is taken modulo the period.
    m_period = ticks == 0 ? 1 : ticks;
}

void Sensor::sendData(const QByteArray &data)
{
    m_channel1.send(data);
    m_channel2.send(data);
    emit asterixDataSent(data);
}
