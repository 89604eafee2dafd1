#ifndef QORKIT_HEXDUMP_H
#define QORKIT_HEXDUMP_H

#include "qorkit_global.h"

#include <QByteArray>
#include <QString>

// The hexadecimal dump the programs' data views show: every octet as two
// upper-case digits ("%.2X"), a line break after every 16th octet and a
// blank after every other one: three octets give "30 00 09 ", sixteen end
// with a line break.
QORKIT_EXPORT QString toHexDump(const QByteArray& data);

#endif // QORKIT_HEXDUMP_H
