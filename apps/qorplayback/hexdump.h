#pragma once

#include <QByteArray>
#include <QString>

// The hexadecimal dump of a packet in the "Original" and "Modified" views:
// every octet as two upper-case digits, a line break after every 16th octet
// and a blank after every other one: three octets give "30 00 09 ", sixteen
// end with a line break.
QString toHexDump(const QByteArray &data);
