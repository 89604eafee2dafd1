#ifndef QORNET_MCASTADDRESS_H
#define QORNET_MCASTADDRESS_H

#include <QHostAddress>
#include <QString>

// Multicast groups and ports as the dialogs take them, read strictly, and
// the one check of a group that the inputs make. An address field with an
// input mask pads octets with zeros or blanks, so every octet is read in
// decimal ("239.001.010.001" is 239.1.10.1, never octal).

// A dotted IPv4 address of four decimal octets 0-255 (blanks around each
// octet ignored) inside 224.0.0.0/4; a null address for anything else.
QHostAddress parseMulticastGroup(const QString& text);

// An IPv4 address inside 224.0.0.0/4 (not an IPv6 one).
bool isMulticastGroup(const QHostAddress& address);

// Why text is no group, as the dialogs and the logs say it:
// "\"10.1.2.3\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)".
QString notMulticastGroup(const QString& text);

// A decimal port 1-65535 (blanks ignored); 0 for anything else.
quint16 parsePort(const QString& text);

#endif
