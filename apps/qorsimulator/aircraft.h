#pragma once

#include <QString>

#include <memory>

class FlyModel;

// The kind of trajectory an aircraft flies.
enum FlyModelType : quint32 {
    RandomFlight = 1,
    OrbitFlight = 2,
    // A type name the aircraft table can show; no model exists for it.
    PlannedFlight = 3,
};

// One simulated aircraft: its identity as surveillance sees it and the fly
// model that gives its position. Created by AircraftList only.
class Aircraft
{
public:
    Aircraft(quint32 id, quint32 flyModelType);
    Aircraft(const Aircraft &) = delete;
    Aircraft &operator=(const Aircraft &) = delete;
    ~Aircraft();

    quint32 id() const { return m_id; }
    // ICAO 24-bit address; 0 until the creator sets one.
    quint32 icaoAddress() const { return m_icaoAddress; }
    void setIcaoAddress(quint32 address) { m_icaoAddress = address; }
    // At least six upper-case hexadecimal digits (0x680000 gives 680000).
    QString icaoAddressText() const;
    QString callsign() const { return m_callsign; }
    void setCallsign(const QString &callsign) { m_callsign = callsign; }
    // The Mode 3/A code as the 12-bit number of its four octal digits (code
    // 1200 is 640); 2000 decimal (3720 octal) until the creator sets one.
    quint32 ssrCode() const { return m_ssrCode; }
    void setSsrCode(quint32 code) { m_ssrCode = code; }
    quint32 flyModelType() const { return m_flyModelType; }
    // Owned by the aircraft; null for a type without a model.
    FlyModel *flyModel() const { return m_flyModel.get(); }
    // The fly model's route text, or an empty text without a model.
    QString route() const;

private:
    quint32 m_id;
    quint32 m_icaoAddress = 0;
    QString m_callsign;
    quint32 m_ssrCode = 2000;
    quint32 m_flyModelType;
    std::unique_ptr<FlyModel> m_flyModel;
};
