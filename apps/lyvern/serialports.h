#ifndef LYVERN_SERIALPORTS_H
#define LYVERN_SERIALPORTS_H

#include <QList>
#include <QString>

// One serial port of the host, as the dialog lists it and the serial input
// logs it.
struct SerialPortEntry {
    QString portName;        // what the configuration stores
    QString systemLocation;  // the device the port is opened by
    QString description;
    QString manufacturer;
    bool hasVendorIdentifier = false;
    quint16 vendorIdentifier = 0;
    bool hasProductIdentifier = false;
    quint16 productIdentifier = 0;
    bool busy = false;
};

using SerialPortLister = QList<SerialPortEntry> (*)();

// The serial ports present, from the current lister: by default the system's
// list (QSerialPortInfo::availablePorts).
QList<SerialPortEntry> availableSerialPorts();

// Replaces the lister; nullptr restores the system's list. QSerialPortInfo
// lists no pseudo terminal, so tests name theirs through this.
void setSerialPortLister(SerialPortLister lister);

#endif
