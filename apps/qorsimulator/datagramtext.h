#pragma once

#include <QByteArray>
#include <QString>

// The two views of one sent datagram on the sensor output page.

// Two upper-case hexadecimal digits per octet, each followed by a blank,
// except every 16th octet, which is followed by a line feed: 16 octets a
// line.
QString datagramHexText(const QByteArray &data);

// The data block at the start of the datagram decoded with the codec's
// automatic profile choice: per record "Data record: <n>" and one line per
// item, "[I021/010][Size: 2] <summary>", each ending in a line feed; "Failed
// to decode data" when the block does not decode completely.
QString datagramDecodedText(const QByteArray &data);
