/*
 * Builds test input as raw octets and as .rex text. The CAT034 builders append variable octets to
 * a fixed hex prefix whose length octets are constants, so a change to what is appended needs a
 * new length and FSPEC in the prefix. recordRef() sends a block through the codec, so a test gets
 * the record as the decoder cuts it out.
 */
#include "toolwindowfixtures.h"

#include <QFile>

namespace fixtures {

namespace {

// Highest octet first: 0x465006 becomes 46 50 06. Bits above the 24th are dropped.
QByteArray todOctets(quint32 tod)
{
    QByteArray octets(3, '\0');
    octets[0] = char((tod >> 16) & 0xFF);
    octets[1] = char((tod >> 8) & 0xFF);
    octets[2] = char(tod & 0xFF);
    return octets;
}

} // namespace

QByteArray messageOfType(quint8 type, quint32 tod)
{
    // Six prefix octets, the type and three time octets make the 10 (0x0A) given in the header.
    return QByteArray::fromHex("22000AE00102") + QByteArray(1, char(type)) + todOctets(tod);
}

QByteArray northMarker(quint32 tod)
{
    return messageOfType(1, tod);
}

QByteArray sectorCrossing(quint8 sector, quint32 tod)
{
    return QByteArray::fromHex("22000BF0010202") + todOctets(tod) + QByteArray(1, char(sector));
}

QByteArray sectorWithoutTime(quint8 sector)
{
    // FSPEC 0xD0 is 0xF0 without the bit of the Time of Day item.
    return QByteArray::fromHex("220008D0010202") + QByteArray(1, char(sector));
}

QByteArray timeOfDayOnly(quint32 tod)
{
    return QByteArray::fromHex("220009A00102") + todOctets(tod);
}

QByteArray cat048Plot()
{
    // FSPEC 0x94: I048/010 SAC 1 SIC 2, I048/040 RHO 120.25 NM THETA 90 deg, I048/090 FL 350.
    return QByteArray::fromHex("30000C940102784040000578");
}

QByteArray fromRadar(QByteArray block, quint8 sac, quint8 sic)
{
    // Header (3 octets) and a one-octet FSPEC, then I034/010.
    block[4] = char(sac);
    block[5] = char(sic);
    return block;
}

quint32 tod(int hour, int minute, int second, int millisecond)
{
    // 64 bits are needed because a late clock time in ms times 128 exceeds 32 bits. Truncation
    // loses time: 10:00:00.046 gives 4608005, which is only 39 ms past the hour, while multiples
    // of 125 ms come out exact.
    const quint64 ms = ((quint64(hour) * 60 + quint64(minute)) * 60 + quint64(second)) * 1000 + quint64(millisecond);
    return quint32(ms * 128 / 1000);
}

QDateTime utc(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // Relabels the parsed clock time as UTC without shifting its digits.
    time.setTimeSpec(Qt::UTC);
    return time;
}

bool writeRex(const QString& path, const QList<Datagram>& datagrams)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recording>\n"
                     "    <file>fixture.rex</file>\n    <version>3</version>\n"
                     "    <datetime>2024-01-01 10:00:00.000</datetime>\n    <datagrams>\n";
    for (const Datagram& datagram : datagrams) {
        xml += "        <datagram>\n            <interval>0</interval>\n";
        xml += "            <timestamp>" + datagram.timestamp.toLatin1() + "</timestamp>\n";
        // The size counts octets, half the number of hex digits in the data element.
        xml += "            <size>" + QByteArray::number(datagram.data.size()) + "</size>\n";
        xml += "            <data>" + datagram.data.toHex() + "</data>\n        </datagram>\n";
    }
    xml += "    </datagrams>\n</recording>\n";
    return file.write(xml) == xml.size();
}

DataRecordRef recordRef(const QByteArray& block, const QDateTime& time)
{
    const qor_datablock_t decoded = qor_datablock_decode(
        reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()), QOR_UAP_STANDARD);
    if (!decoded.complete || decoded.record_count == 0)
        return DataRecordRef();
    const qor_datarecord_t& record = decoded.records[0];
    // The record's octets are copied, so the result does not depend on the decoder's output.
    return DataRecordRef(record.category, record.uap,
                         QByteArray(reinterpret_cast<const char*>(record.data), int(record.length)), 1, time);
}

} // namespace fixtures
