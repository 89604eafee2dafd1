/*
 * Writes and reads region and country records field by field. No tags or lengths of the record are
 * stored, so a write and its read must keep the same field order.
 */
#include "streamcodec.h"

#include <QDataStream>

#include "country.h"
#include "region.h"

namespace Skylex {

void StreamCodec::write(QDataStream& stream, const Region& region)
{
    stream << region.m_valid << region.m_code << region.m_name;
}

void StreamCodec::read(QDataStream& stream, Region& region)
{
    stream >> region.m_valid >> region.m_code >> region.m_name;
}

void StreamCodec::write(QDataStream& stream, const Country& country)
{
    stream << country.m_valid << country.m_isoCode2 << country.m_isoCode3 << country.m_name
           << country.m_fullName << country.m_chineseName;
}

void StreamCodec::read(QDataStream& stream, Country& country)
{
    stream >> country.m_valid >> country.m_isoCode2 >> country.m_isoCode3 >> country.m_name
        >> country.m_fullName >> country.m_chineseName;
}

quint32 StreamCodec::readCount(QDataStream& stream)
{
    // Stays 0 when the stream has ended, so the caller's loop does not run.
    quint32 count = 0;
    stream >> count;
    return count;
}

// A QDataStream keeps its first error until it is reset, so one check covers all reads before it.
bool StreamCodec::isGood(const QDataStream& stream)
{
    return stream.status() == QDataStream::Ok;
}

} // namespace Skylex
