#ifndef QORANALYZER_COMPONENTFIXTURES_H
#define QORANALYZER_COMPONENTFIXTURES_H

// Data blocks worked out by hand from the standard profiles; each comment
// says what the octets hold.

#include "datarecordref.h"

#include <qorcodec.h>

#include <QByteArray>
#include <QDateTime>

namespace fixture {

// CAT048: SAC 12 SIC 252, 12:00:00, I048/020 0xA0, rho 10 NM theta 90,
// Mode 3/A 3065 (octal), FL 310, address 0049F4, "SAI1401", track 798.
// The record is octets 3 to 29.
inline QByteArray d48()
{
    return QByteArray::fromHex("30001EFDD00CFC546000A00A004000063504D80049F44C1271D30C60031E");
}

// CAT048 like d48: track 100, Mode 3/A 7700, address 0049F5, "CCA123", FL 310.
inline QByteArray d48b()
{
    return QByteArray::fromHex("30001EFDD00CFC546000A00A0040000FC004D80049F50C3071CB38200064");
}

// CAT002 north marker of SAC 12 SIC 252 at 12:00:00.
inline QByteArray d02()
{
    return QByteArray::fromHex("02000AD00CFC01546000");
}

// CAT034 north marker: the codec has no record getters for CAT034.
inline QByteArray d34()
{
    return QByteArray::fromHex("22000AE00CFC01546000");
}

// CAT062: SAC 12 SIC 252, WGS-84 48.8647/2.34901 (I062/105), track 798,
// 31000 ft (I062/136: 1240 x 25 ft).
inline QByteArray d62()
{
    return QByteArray::fromHex("3E0014890920" "0CFC" "008AFE300006AE7F" "031E" "04D8");
}

// CAT021 edition 2.1: SAC 12 SIC 253, position 48.8647/2.34901 (I021/130,
// LSB 180/2^23: 0x22BF8C, 0x01ABA0), address 0049F5, FL 310 (1240 quarter
// FL); with `callsign`, I021/170 "CCA123".
inline QByteArray d21(bool callsign)
{
    // FSPEC: FRN 1 (010), 6 (130), 11 (080), 21 (145), 29 (170).
    return callsign ? QByteArray::fromHex("15001B" "8511030180" "0CFD" "22BF8C01ABA0" "0049F5" "04D8" "0C3071CB3820")
                    : QByteArray::fromHex("150013" "851102" "0CFD" "22BF8C01ABA0" "0049F5" "04D8");
}

// The first record of a data block, decoded under `uap`.
inline qor_datarecord_t firstRecord(const QByteArray& block, qor_uap_t uap = QOR_UAP_STANDARD)
{
    const qor_datablock_t decoded =
        qor_datablock_decode(reinterpret_cast<const uint8_t*>(block.constData()), block.size(), uap);
    return decoded.records[0];
}

// The first record of a block stored the way the analyzer keeps records.
inline DataRecordRef storedRecord(const QByteArray& block, const QDateTime& time, qor_uap_t uap = QOR_UAP_STANDARD)
{
    const qor_datarecord_t r = firstRecord(block, uap);
    return DataRecordRef(r.category, uap,
                         QByteArray(reinterpret_cast<const char*>(r.data), static_cast<int>(r.length)), 0, time);
}

}  // namespace fixture

#endif
