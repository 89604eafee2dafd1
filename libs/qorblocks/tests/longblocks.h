#ifndef QORBLOCKS_LONGBLOCKS_H
#define QORBLOCKS_LONGBLOCKS_H

#include <QByteArray>

// A CAT034 block of `count` sector crossing messages of SAC 1 SIC 2, eight
// octets each: FSPEC F0 (I034/010, 000, 030, 020), 01 02, type 02, time of
// day i * 16 (i / 8 s), sector i % 256. LEN is 3 + 8 * count: more than
// 256 records for the readers that take a long block in passes, and up to
// 8,191 records within a 16-bit LEN.
inline QByteArray sectorCrossings(int count)
{
    QByteArray block;
    const int length = 3 + 8 * count;
    block += char(34);
    block += char(length >> 8);
    block += char(length & 0xFF);
    for (int i = 0; i < count; ++i) {
        const int tod = i * 16;
        const char record[] = {char(0xF0), 1, 2, 2, char(tod >> 16), char(tod >> 8), char(tod), char(i)};
        block += QByteArray(record, sizeof record);
    }
    return block;
}

#endif
