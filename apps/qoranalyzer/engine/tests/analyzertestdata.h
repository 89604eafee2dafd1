#ifndef QORANALYZER_ANALYZERTESTDATA_H
#define QORANALYZER_ANALYZERTESTDATA_H

// Test data shared by the engine tests and the main window tests: the
// hand-made data blocks and the small reference database, so that both
// suites assert against the same fixture.

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <stdexcept>

// "30 00 1E ..." -> octets; blanks are ignored.
inline QByteArray octets(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// D48: CAT048 SAC 12 SIC 252, 12:00:00.000, R 10 NM T 90 deg, Mode 3/A 3065,
//      FL 310, ICAO 0049F4, "SAI1401" (04 20 F1 CB 38 20 packs "ABC123"),
//      track 798 (30 octets; record 3..29).
inline constexpr const char* kD48 =
    "30 00 1E FD D0 0C FC 54 60 00 A0 0A 00 40 00 06 35 04 D8 00 49 F4 4C 12 71 D3 0C 60 03 1E";
// D34: CAT034 north marker, SAC 12 SIC 252.
inline constexpr const char* kD34 = "22 00 0A E0 0C FC 01 54 60 00";

// 42 octets of Ethernet, IPv4 and UDP header whose UDP length covers the
// payload, in front of it.
inline QByteArray udpCapture(const QByteArray& payload)
{
    QByteArray frame(42, 0);
    auto put16 = [&frame](int at, int value) {
        frame[at] = char(value >> 8);
        frame[at + 1] = char(value & 0xFF);
    };
    const char mac[] = "\x01\x00\x5e\x01\x01\x01\x02\x00\x00\x00\x00\x01";
    frame.replace(0, 12, QByteArray(mac, 12));
    put16(12, 0x0800);           // IPv4
    frame[14] = char(0x45);      // version 4, 20-octet header
    put16(16, 20 + 8 + payload.size());
    frame[22] = char(64);        // TTL
    frame[23] = char(17);        // UDP
    const char addresses[] = "\x0a\x00\x00\x01\xef\x01\x01\x01";  // 10.0.0.1 -> 239.1.1.1
    frame.replace(26, 8, QByteArray(addresses, 8));
    quint32 sum = 0;
    for (int i = 14; i < 34; i += 2)
        sum += quint8(frame[i]) << 8 | quint8(frame[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    put16(24, int(~sum & 0xFFFF));
    put16(34, 40000);
    put16(36, 40001);
    put16(38, 8 + payload.size());  // UDP length
    return frame + payload;
}

// Writes the small reference database to path (replacing any file there):
// ICAO block 004800/FFF800 of ZW Zimbabwe, SAC 12 with eight entries
// r1..r8 (stored in that order), SAC 13 with one of r9 (FR), and SAC/SIC
// 12/252 with twelve sensors "Radar 1".."Radar 12". Throws when it cannot.
inline void writeReferenceFixture(const QString& path)
{
    QStringList statements{
        "CREATE TABLE region (code TEXT, name TEXT)",
        "CREATE TABLE country (iso_code_2 TEXT, iso_code_3 TEXT, name TEXT, full_name TEXT, chinese_name TEXT)",
        "CREATE VIEW country_view AS SELECT iso_code_2, iso_code_3, name, full_name, chinese_name FROM country",
        "CREATE TABLE block (addr INTEGER, mask INTEGER, code TEXT)",
        "CREATE VIEW icao_addr_country_view AS SELECT addr, mask, code AS iso_code_2 FROM block",
        "CREATE TABLE sac (sac_code INTEGER, region_code TEXT, country_code TEXT)",
        "CREATE VIEW sac_view AS SELECT sac_code, region_code, country_code FROM sac",
        "CREATE TABLE sensor (name TEXT, type TEXT, sac INTEGER, sic INTEGER, country_code TEXT, "
        "manufacturer TEXT, model TEXT, description TEXT)",
        "CREATE VIEW sensor_view AS SELECT * FROM sensor",
        "INSERT INTO country VALUES ('ZW', 'ZWE', 'Zimbabwe', 'Republic of Zimbabwe', '')",
        "INSERT INTO country VALUES ('FR', 'FRA', 'France', 'French Republic', '')",
        "INSERT INTO block VALUES (18432, 16775168, 'ZW')",  // 0x004800 / 0xFFF800
    };
    for (int i = 1; i <= 9; ++i)
        statements << QString("INSERT INTO region VALUES ('r%1', 'Region %1')").arg(i);
    for (int i = 1; i <= 8; ++i)
        statements << QString("INSERT INTO sac VALUES (12, 'r%1', 'ZW')").arg(i);
    statements << "INSERT INTO sac VALUES (13, 'r9', 'FR')";
    for (int i = 1; i <= 12; ++i)
        statements << QString("INSERT INTO sensor VALUES ('Radar %1', 'PSR', 12, 252, 'ZW', 'Maker', 'M%1', 'Site %1')")
                          .arg(i);

    QFile::remove(path);
    const QString connection = "reference-fixture-writer";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create the reference fixture database");
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                throw std::runtime_error(statement.toStdString());
        }
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

#endif
