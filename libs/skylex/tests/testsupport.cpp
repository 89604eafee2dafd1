/*
 * Supplies the tests with fixture databases, byte and file helpers, and the program's entry point.
 * main installs a message handler that appends Qt's messages to one shared list, which tests read
 * and clear through capturedMessages.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

// The views stand between the base tables and the loaders' queries. Some rename columns:
// block.code appears as iso_code_2. The tables have no keys or constraints, so fixtures may hold
// duplicate, NULL or unknown codes.
QStringList fixtureSchema()
{
    return {
        QStringLiteral("CREATE TABLE region (code TEXT, name TEXT)"),
        QStringLiteral("CREATE TABLE country (iso_code_2 TEXT, iso_code_3 TEXT, name TEXT, full_name TEXT, "
                       "chinese_name TEXT)"),
        QStringLiteral("CREATE VIEW country_view AS SELECT iso_code_2, iso_code_3, name, full_name, chinese_name "
                       "FROM country"),
        QStringLiteral("CREATE TABLE block (addr INTEGER, mask INTEGER, code TEXT)"),
        QStringLiteral("CREATE VIEW icao_addr_country_view AS SELECT addr, mask, code AS iso_code_2 FROM block"),
        QStringLiteral("CREATE TABLE sac (sac_code INTEGER, region_code TEXT, country_code TEXT)"),
        QStringLiteral("CREATE VIEW sac_view AS SELECT sac_code, region_code, country_code FROM sac"),
        QStringLiteral("CREATE TABLE sensor (name TEXT, type TEXT, sac INTEGER, sic INTEGER, country_code TEXT, "
                       "manufacturer TEXT, model TEXT, description TEXT)"),
        QStringLiteral("CREATE VIEW sensor_view AS SELECT * FROM sensor"),
    };
}

void makeDatabase(const QString& path, const QStringList& statements)
{
    const QString connection = QStringLiteral("fixture-writer");
    {
        // The inner scope destroys the database and query objects before removeDatabase, which
        // warns about a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // A failed ASSERT returns from this function, not from the calling test, which goes on.
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << ": "
                                               << query.lastError().text().toStdString();
        // Releases the statement so that the connection can close properly.
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QStringList& capturedMessages()
{
    // A function-local static is created on first use, so the handler can append to it at any
    // time.
    static QStringList messages;
    return messages;
}

QByteArray octets(const char* hex)
{
    QByteArray digits(hex);
    digits.replace(' ', "").replace('\n', "");
    // fromHex skips characters that are not hex digits, so a mistyped digit shortens the result
    // instead of failing.
    return QByteArray::fromHex(digits);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

namespace {

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedMessages().append(message);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv); // the SQL driver is a plugin
    // From here on Qt's messages are collected and no longer printed.
    qInstallMessageHandler(collect);
    return RUN_ALL_TESTS();
}
