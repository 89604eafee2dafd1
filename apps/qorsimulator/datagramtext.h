#pragma once

#include <QByteArray>
#include <QString>

// The decoded view of one sent datagram on the sensor output page (the
// hexadecimal one is the UI kit's toHexDump).

// The data block at the start of the datagram decoded with the codec's
// automatic profile choice: per record "Data record: <n>" and one line per
// item, "[I021/010][Size: 2] <summary>", each ending in a line feed; "Failed
// to decode data" when the block does not decode completely.
QString datagramDecodedText(const QByteArray &data);
