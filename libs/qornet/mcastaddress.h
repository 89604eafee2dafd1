#ifndef QORNET_MCASTADDRESS_H
#define QORNET_MCASTADDRESS_H

#include <QHostAddress>
#include <QString>

// Addresses, multicast groups and ports as the dialogs take them, read
// strictly, and the one check of a group that the inputs make. Addresses
// typed or stored with octets padded with zeros or blanks (as the analyzer's
// masked field once gave them) are read in decimal: "239.001.010.001" is
// 239.1.10.1, never octal; and an IPv4 address has all four octets
// ("239.84.3" is no address, not 239.84.0.3).

// A dotted IPv4 address of four decimal octets 0-255 (blanks around each
// octet ignored); a null address for anything else.
QHostAddress parseIPv4Address(const QString& text);

// The same inside 224.0.0.0/4; a null address for anything else.
QHostAddress parseMulticastGroup(const QString& text);

// A peer's address, a server or a destination: an IPv4 address as
// parseIPv4Address reads it, or an IPv6 address as QHostAddress reads it
// ("::1", "fe80::1%eth0"); a null address for anything else.
QHostAddress parseHostAddress(const QString& text);

// An IPv4 address (not an IPv6 one, nor the null address).
bool isIPv4Address(const QHostAddress& address);

// An IPv4 address inside 224.0.0.0/4 (not an IPv6 one).
bool isMulticastGroup(const QHostAddress& address);

// An IPv4 or an IPv6 address (not the null address).
bool isHostAddress(const QHostAddress& address);

// A host address that datagrams can be sent to: not the unspecified address
// (0.0.0.0, ::), which names no host: the system sends to it on this
// machine only.
bool isDestination(const QHostAddress& address);

// Why text is no address, as the dialogs and the logs say it:
// "\"239.84.0.333\" is not an IPv4 address (0.0.0.0 to 255.255.255.255) or
// an IPv6 address".
QString notHostAddress(const QString& text);

// Why text is no destination: as notHostAddress for what is no address,
// "\"0.0.0.0\" is the unspecified address, not one to send to" for the
// unspecified address.
QString notDestination(const QString& text);

// Why text is no group, as the dialogs and the logs say it:
// "\"10.1.2.3\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)".
QString notMulticastGroup(const QString& text);

// A decimal port 1-65535 (blanks around it and leading zeros ignored, so
// "00080" is 80); 0 for anything else, however many digits it has.
quint16 parsePort(const QString& text);

// Why text is no port, as the dialogs say it:
// "\"70000\" is not a port between 1 and 65535".
QString notPortNumber(const QString& text);

#endif
