/*
 * Finds the country of an aircraft address by testing it against a list of masked blocks. A
 * database load resolves each country code through the CountryDictionary given at construction, so
 * the countries have to be loaded first; a stream carries the country within each block. Either
 * way the block holds its own copy, and a look-up does not consult the dictionary.
 */
#include "icaoaddrdictionary.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlQuery>

#include "countrydictionary.h"
#include "sqlloader.h"
#include "streamcodec.h"

namespace Skylex {

namespace {

QString hex6(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

} // namespace

// Only a reference is kept: the country dictionary must outlive this object.
ICAOAddrDictionary::ICAOAddrDictionary(const CountryDictionary& countries)
    : m_countries(countries)
{
}

// The copy refers to the same country dictionary as the original, which is why LibSkylex copies
// m_blocks by itself instead.
ICAOAddrDictionary::ICAOAddrDictionary(const ICAOAddrDictionary& other) = default;
ICAOAddrDictionary::ICAOAddrDictionary(ICAOAddrDictionary&& other) noexcept = default;
ICAOAddrDictionary::~ICAOAddrDictionary() = default;

ICAOAddrInfo ICAOAddrDictionary::getICAOAddrInfo(const ICAOAddr& address) const
{
    const quint32 value = address.toUInt();
    ICAOAddrInfo info;
    for (const ICAOAddrBlock& block : m_blocks) {
        // With address 0x3C0000 and mask 0xFC0000, the value 0x3C1234 is masked to 0x3C0000 and
        // matches. A block with both at 0 matches every value and hides the blocks after it.
        if ((value & block.mask) == block.address) {
            info.m_valid = true;
            info.m_icaoAddr = address;
            info.m_country = block.country;
            break;
        }
    }
    return info;
}

bool ICAOAddrDictionary::isInited() const
{
    return !m_blocks.isEmpty();
}

bool ICAOAddrDictionary::loadFromSqlDb(const QSqlDatabase& database)
{
    QSqlQuery query;
    if (!SqlLoader::run(database, QStringLiteral("SELECT addr, mask, iso_code_2 FROM icao_addr_country_view ORDER BY addr"),
                        query))
        return false;

    m_blocks.clear();
    while (query.next()) {
        ICAOAddrBlock block;
        block.address = SqlLoader::number(query, 0);
        block.mask = SqlLoader::number(query, 1);
        // An unknown code gives an invalid country, yet the block is stored and still matches.
        block.country = m_countries.fromCode(SqlLoader::text(query, 2).toUpper());
        qDebug().noquote() << "Load ICAO addr: " << hex6(block.address) << " mask:" << hex6(block.mask)
                           << " country:" << block.country.isoCode2() << "/" << block.country.isoCode3() << "/"
                           << block.country.name();
        m_blocks.append(block);
    }
    return true;
}

bool ICAOAddrDictionary::loadFromDataStream(QDataStream& stream)
{
    QVector<ICAOAddrBlock> blocks;
    const quint32 count = StreamCodec::readCount(stream);
    // The count comes from the stream, so its state is checked at each turn: a count larger than
    // the data ends at the first failed read.
    for (quint32 i = 0; i < count && StreamCodec::isGood(stream); ++i) {
        ICAOAddrBlock block;
        stream >> block.address >> block.mask;
        StreamCodec::read(stream, block.country);
        if (StreamCodec::isGood(stream))
            blocks.append(block);
    }
    if (!StreamCodec::isGood(stream))
        return false;
    m_blocks = blocks;
    return true;
}

bool ICAOAddrDictionary::saveToDataStream(QDataStream& stream) const
{
    // The count, then address, mask and country of each block: the order loadFromDataStream()
    // reads.
    stream << quint32(m_blocks.size());
    for (const ICAOAddrBlock& block : m_blocks) {
        stream << block.address << block.mask;
        StreamCodec::write(stream, block.country);
    }
    return true;
}

} // namespace Skylex
