#include "sensor.h"

#include <QDebug>
#include <QUdpSocket>

#include <cerrno>

SensorChannel::SensorChannel() : m_socket(std::make_unique<QUdpSocket>()) {}

SensorChannel::~SensorChannel() = default;

bool SensorChannel::send(const QByteArray &data)
{
    if (!m_enabled)
        return false;
    errno = 0;
    if (m_socket->writeDatagram(data, m_address, m_port) == data.size()) {
        const bool changed = !m_sendError.isEmpty();
        m_sendError.clear();
        return changed;
    }
    // The system's reason: Qt's socket keeps the text of its first failure
    // for good, and says "Unable to send a message" for most.
    const QString reason = errno != 0 ? qt_error_string(errno) : m_socket->errorString();
    if (reason == m_sendError)
        return false;
    m_sendError = reason;
    qWarning().noquote()
        << QStringLiteral("Cannot send to %1:%2: %3").arg(m_address.toString()).arg(m_port).arg(reason);
    return true;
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
    // Both channels send, whatever the first did, before a change is told.
    const bool changed1 = m_channel1.send(data);
    const bool changed2 = m_channel2.send(data);
    if (changed1 || changed2)
        emit sendErrorChanged();
    emit asterixDataSent(data);
}
