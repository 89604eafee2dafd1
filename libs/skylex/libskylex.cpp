#include "libskylex.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QtEndian>

#include <utility>

namespace Skylex {

namespace {

constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 5;
constexpr int kVersionPatch = 1;

// Our own connection name, so a process that also uses Qt's default
// connection is not disturbed by loading the reference data.
const char kConnectionName[] = "skylex-reference-data";

// Deflate cannot expand data by more than 1032:1, so a length field
// promising more than that of the compressed octets is a lie; checking it
// keeps qUncompress from allocating on the word of a damaged file.
bool envelopeLengthPlausible(const QByteArray& data)
{
    if (data.size() < 4)
        return false;
    const quint32 claimed = qFromBigEndian<quint32>(data.constData());
    return quint64(claimed) <= quint64(data.size() - 4) * 1032u;
}

} // namespace

LibSkylex::LibSkylex()
    : m_icaoAddrDict(m_countryDict)
    , m_sacDict(m_regionDict, m_countryDict)
    , m_sensorDict(m_countryDict)
{
}

LibSkylex::LibSkylex(const LibSkylex& other)
    : m_regionDict(other.m_regionDict)
    , m_countryDict(other.m_countryDict)
    , m_icaoAddrDict(m_countryDict)
    , m_sacDict(m_regionDict, m_countryDict)
    , m_sensorDict(m_countryDict)
{
    m_icaoAddrDict.m_blocks = other.m_icaoAddrDict.m_blocks;
    m_sacDict.m_entries = other.m_sacDict.m_entries;
    m_sensorDict.m_entries = other.m_sensorDict.m_entries;
}

LibSkylex::LibSkylex(LibSkylex&& other) noexcept
    : m_regionDict(std::move(other.m_regionDict))
    , m_countryDict(std::move(other.m_countryDict))
    , m_icaoAddrDict(m_countryDict)
    , m_sacDict(m_regionDict, m_countryDict)
    , m_sensorDict(m_countryDict)
{
    m_icaoAddrDict.m_blocks = std::move(other.m_icaoAddrDict.m_blocks);
    m_sacDict.m_entries = std::move(other.m_sacDict.m_entries);
    m_sensorDict.m_entries = std::move(other.m_sensorDict.m_entries);
}

LibSkylex::~LibSkylex() = default;

RegionDictionary& LibSkylex::getRegionDict()
{
    return m_regionDict;
}

CountryDictionary& LibSkylex::getCountryDict()
{
    return m_countryDict;
}

ICAOAddrDictionary& LibSkylex::getICAOAddrDict()
{
    return m_icaoAddrDict;
}

SACDictionary& LibSkylex::getSACDict()
{
    return m_sacDict;
}

SensorDictionary& LibSkylex::getSensorDict()
{
    return m_sensorDict;
}

bool LibSkylex::loadFromSQLite(const QFileInfo& file)
{
    const QString connection = QString::fromLatin1(kConnectionName);
    const QString path = file.absoluteFilePath();
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-only: SQLite would otherwise create a missing file, and an
        // empty database must not pass for a good one.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        database.setDatabaseName(path);
        if (!database.open()) {
            qDebug().noquote() << "Failed to open database: " << path;
        } else {
            // Regions and countries first: the later loaders resolve codes
            // through them.
            const bool regions = m_regionDict.loadFromSqlDb(database);
            const bool countries = m_countryDict.loadFromSqlDb(database);
            const bool blocks = m_icaoAddrDict.loadFromSqlDb(database);
            const bool sacs = m_sacDict.loadFromSqlDb(database);
            const bool sensors = m_sensorDict.loadFromSqlDb(database);
            ok = regions && countries && blocks && sacs && sensors;
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool LibSkylex::loadFromDataFile(const QFileInfo& file)
{
    const QFileInfo info(file.absoluteFilePath()); // fresh, not the caller's cached state
    if (!info.exists() || !info.isReadable())
        return false;

    const QString path = info.canonicalFilePath();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Failed to open data file: " << path;
        return false;
    }
    const QByteArray data = in.readAll();
    in.close();
    qDebug() << "Skylex size:" << data.size();

    if (!envelopeLengthPlausible(data))
        return false;
    const QByteArray payload = qUncompress(data);
    if (payload.isEmpty())
        return false;

    // Read into a scratch set and take it over only when every section read
    // whole, so a damaged cache never leaves a half-filled set behind.
    LibSkylex scratch;
    QDataStream stream(payload);
    if (!scratch.m_regionDict.loadFromDataStream(stream) || !scratch.m_countryDict.loadFromDataStream(stream)
        || !scratch.m_icaoAddrDict.loadFromDataStream(stream) || !scratch.m_sacDict.loadFromDataStream(stream)
        || !scratch.m_sensorDict.loadFromDataStream(stream))
        return false;

    m_regionDict = std::move(scratch.m_regionDict);
    m_countryDict = std::move(scratch.m_countryDict);
    m_icaoAddrDict.m_blocks = std::move(scratch.m_icaoAddrDict.m_blocks);
    m_sacDict.m_entries = std::move(scratch.m_sacDict.m_entries);
    m_sensorDict.m_entries = std::move(scratch.m_sensorDict.m_entries);
    return true;
}

bool LibSkylex::saveToDataFile(const QFileInfo& file) const
{
    QByteArray payload;
    {
        QBuffer buffer(&payload);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        m_regionDict.saveToDataStream(stream);
        m_countryDict.saveToDataStream(stream);
        m_icaoAddrDict.saveToDataStream(stream);
        m_sacDict.saveToDataStream(stream);
        m_sensorDict.saveToDataStream(stream);
    }
    const QByteArray compressed = qCompress(payload, 9);

    // QSaveFile: a short write (full disk) is reported, and the earlier
    // cache stays whole until the new one is complete.
    QSaveFile out(file.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(compressed) != compressed.size())
        return false; // not committed: the earlier file stays
    return out.commit();
}

QString LibSkylex::version()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch);
}

QString LibSkylex::build()
{
    return QStringLiteral(__DATE__);
}

QString LibSkylex::copyright()
{
    return QStringLiteral("skylex, the reference-data library of the QOR suite. All rights reserved by its authors.");
}

QString LibSkylex::contact()
{
    return QStringLiteral("https://qor-suite.example.org/");
}

} // namespace Skylex
