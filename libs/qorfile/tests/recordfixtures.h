#ifndef QORFILE_TESTS_RECORDFIXTURES_H
#define QORFILE_TESTS_RECORDFIXTURES_H

// Small recordings of each binary format, written octet by octet from the
// record layouts, in hexadecimal (spaces only group the fields). Shared by the
// reader tests and the fuzz loop.

// 1498219200 = c0 02 4d 59 (little-endian) = 2017-06-23 12:00:00 UTC.
inline constexpr char kPcap[] =
    // magic, version 2.4, zone, accuracy, snapshot length 65535, Ethernet
    "d4c3b2a1 0200 0400 00000000 00000000 ffff0000 01000000"
    // 1498219200 s, 999500 us (rounds up to 1000 ms), captured 5, original 5
    "c0024d59 4c400f00 05000000 05000000 0102030405"
    // 1498219200 s, 1500 us (rounds half away from zero to 2 ms), 3 octets
    "c0024d59 dc050000 03000000 03000000 060708";

inline constexpr char kVast[] =
    "3e0006 010203"   // category 62, LEN 6
    "300003"          // LEN 3: no room for a record, consumed and dropped
    "010004 ff";      // category 1, LEN 4

inline constexpr char kRdcu[] =
    // begin 1498219200 (12:00:00), 12 unused; end 0x594d10d0 = 1498222800 (13:00:00), 12 unused
    "c0024d59 000000000000000000000000 d0104d59 000000000000000000000000"
    // 12:00:00 + 999999 us (999 ms, remainder dropped), link ff ff ff ff (LAN),
    // format 12 (ASTERIX ADS-B/MLAT), length 3
    "c0024d59 00000000 3f420f00 00000000 ffffffff 0c 000000 03000000 150003"
    // 12:00:01, serial line 7, format 2 (unknown), length 2
    "c1024d59 00000000 00000000 00000000 07000000 02 000000 02000000 aabb"
    // 12:00:02, octets 16 to 27 all zero: a filler record
    "c2024d59 00000000 00000000 00000000 00000000 00 000000 00000000";

inline constexpr char kKelatm[] =
    "e8030000 0300 300003"   // 1000 ms, 3 octets
    "055c2605 0100 01";      // 86400005 ms: a day and 5 ms, wraps to 00:00:00.005

inline constexpr char kCap[] =
    "4361 7074 4d73 6a4c 414e 2030 332e 3030"   // "CaptMsjLAN 03.00"
    // "M", length 21, 255 ms, 10.0.0.1 -> 239.1.2.3, port 5000, 4 octets
    "4d 0015 000000ff 0a000001 ef010203 1388 01020304";

#endif
