/*
 * Lists the host's serial ports through one replaceable function pointer; nothing is cached, so
 * each request runs the current lister afresh.
 */
#include "serialports.h"

#include <QSerialPortInfo>

namespace {

QList<SerialPortEntry> systemSerialPorts()
{
    QList<SerialPortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        SerialPortEntry entry;
        entry.portName = info.portName();
        entry.systemLocation = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.hasVendorIdentifier = info.hasVendorIdentifier();
        entry.vendorIdentifier = info.vendorIdentifier();
        entry.hasProductIdentifier = info.hasProductIdentifier();
        entry.productIdentifier = info.productIdentifier();
        // Qt deprecates isBusy() in some versions; the suppression spans this one call, so other
        // deprecations here still warn.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        entry.busy = info.isBusy();
        QT_WARNING_POP
        ports << entry;
    }
    return ports;
}

SerialPortLister currentLister = systemSerialPorts;

} // namespace

QList<SerialPortEntry> availableSerialPorts()
{
    return currentLister();
}

void setSerialPortLister(SerialPortLister lister)
{
    // Null becomes the default here, so the pointer is never null and availableSerialPorts() can
    // call it unchecked.
    currentLister = lister ? lister : systemSerialPorts;
}
