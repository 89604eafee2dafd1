/*
 * Holds the codes and names of a country and turns them into the codec's record. The getters
 * return references to the members, while toQorCountry() copies four texts through fillCell() into
 * the shared g_store and hands out pointers to its cells. The Chinese name is not among them.
 */
#include "country.h"

#include <QByteArray>

#include <cstring>

namespace Skylex {

namespace {

// Fixed cells, so a record handed out earlier keeps pointing at live
// storage (showing the latest texts) instead of at freed memory.
constexpr std::size_t kCellSize = 256;

struct QorCountryStore {
    char iso2[kCellSize];
    char iso3[kCellSize];
    char name[kCellSize];
    char fullName[kCellSize];
};

QorCountryStore g_store;

const char* fillCell(char (&cell)[kCellSize], const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    // One octet is kept for the terminator: a text of 300 octets gives n = 255 and the '\0' goes
    // to cell[255]. An empty text gives n = 0, an empty string.
    const std::size_t n = qMin(static_cast<std::size_t>(latin1.size()), kCellSize - 1);
    std::memcpy(cell, latin1.constData(), n);
    cell[n] = '\0';
    return cell;
}

} // namespace

Country::Country()
    : m_valid(false)
{
}

bool Country::isValid() const
{
    return m_valid;
}

const QString& Country::isoCode2() const
{
    return m_isoCode2;
}

const QString& Country::isoCode3() const
{
    return m_isoCode3;
}

const QString& Country::name() const
{
    return m_name;
}

const QString& Country::fullName() const
{
    return m_fullName;
}

const QString& Country::chineseName() const
{
    return m_chineseName;
}

_qor_country_t Country::toQorCountry() const
{
    _qor_country_t record;
    record.valid = m_valid;
    // Returns before g_store is touched, so an invalid country leaves the texts of an earlier
    // record alone.
    if (!m_valid) {
        record.iso2 = nullptr;
        record.iso3 = nullptr;
        record.name = nullptr;
        record.full_name = nullptr;
        return record;
    }
    record.iso2 = fillCell(g_store.iso2, m_isoCode2);
    record.iso3 = fillCell(g_store.iso3, m_isoCode3);
    record.name = fillCell(g_store.name, m_name);
    record.full_name = fillCell(g_store.fullName, m_fullName);
    return record;
}

} // namespace Skylex
