#ifndef QORANALYZER_MCASTADDRESS_H
#define QORANALYZER_MCASTADDRESS_H

#include <QHostAddress>
#include <QString>

// The multicast dialog's fields, read strictly. The address field's input
// mask pads octets with zeros or blanks, so every octet is read in decimal
// ("239.001.010.001" is 239.1.10.1, never octal).

// A dotted IPv4 address of four decimal octets 0-255 (blanks around each
// octet ignored) inside 224.0.0.0/4; a null address for anything else.
QHostAddress parseMulticastGroup(const QString& text);

// A decimal port 1-65535 (blanks ignored); 0 for anything else.
quint16 parsePort(const QString& text);

#endif
