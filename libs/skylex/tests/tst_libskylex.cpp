// The reference-data set: database loading, the cache file and copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "libskylex.h"
#include "testsupport.h"

using Skylex::LibSkylex;

namespace {

// The tiny set whose cache file is checked octet by octet below.
QStringList tinyRows()
{
    return {
        QStringLiteral("INSERT INTO region VALUES ('EUR','Eu'), ('AFI','Af')"),
        QStringLiteral("INSERT INTO country VALUES ('DE','DEU','Germany','Germany','德国')"),
        QStringLiteral("INSERT INTO block VALUES (3932160, 16515072, 'de')"), // 0x3C0000/0xFC0000
        QStringLiteral("INSERT INTO sac VALUES (100,'EUR','DE'), (100,'afi','DE'), (5,'EUR','XX')"),
        QStringLiteral("INSERT INTO sensor VALUES ('R1','PSR',100,5,'DE','M','X',NULL)"),
    };
}

// Pieces of the payload, worked out by hand from QDataStream's layout:
// numbers and counts 4 octets big-endian, a bool 1 octet, a text its length
// in octets (FFFFFFFF when null) and then UTF-16BE.
const char kEUR[] = "00000006 0045 0055 0052";
const char kAFI[] = "00000006 0041 0046 0049";
const char kEu[] = "00000004 0045 0075";
const char kAf[] = "00000004 0041 0066";
const char kCountryDE[] = "01"                                          // valid
                          "00000004 0044 0045"                          // "DE"
                          "00000006 0044 0045 0055"                     // "DEU"
                          "0000000e 0047 0065 0072 006d 0061 006e 0079" // "Germany"
                          "0000000e 0047 0065 0072 006d 0061 006e 0079" // "Germany"
                          "00000004 5fb7 56fd";                         // "德国"
const char kCountryNone[] = "00 ffffffff ffffffff ffffffff ffffffff ffffffff"; // invalid, five null texts

QByteArray tinyPayload()
{
    // Regions and countries: greatest key first.
    const QByteArray regions = octets("00000002") + octets(kEUR) + octets("01") + octets(kEUR) + octets(kEu)
        + octets(kAFI) + octets("01") + octets(kAFI) + octets(kAf);
    const QByteArray countries = octets("00000001 00000004 0044 0045") + octets(kCountryDE);
    const QByteArray blocks = octets("00000001 003c0000 00fc0000") + octets(kCountryDE);
    // Greatest SAC first; within SAC 100 the row stored first comes first.
    const QByteArray sacs = octets("00000003")
        + octets("00000064 01") + octets(kEUR) + octets(kEu) + octets("00000064") + octets(kCountryDE)
        + octets("00000064 01") + octets(kAFI) + octets(kAf) + octets("00000064") + octets(kCountryDE)
        + octets("00000005 01") + octets(kEUR) + octets(kEu) + octets("00000005") + octets(kCountryNone);
    const QByteArray sensors = octets("00000001 000186a5")         // key 100 × 1000 + 5
        + octets("00000004 0052 0031 00000006 0050 0053 0052")     // "R1", "PSR"
        + octets("00000064 00000005") + octets(kCountryDE)         // SAC, SIC
        + octets("00000002 004d 00000002 0058 ffffffff");          // "M", "X", NULL description
    return regions + countries + blocks + sacs + sensors;
}

std::string str(const QString& text)
{
    return text.toStdString();
}

class SetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tinyDb = dir.filePath(QStringLiteral("tiny.db"));
        makeDatabase(tinyDb, fixtureSchema() + tinyRows());
    }

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // What the tiny set answers, wherever it was loaded from.
    static void expectTinySet(LibSkylex& set)
    {
        const Skylex::ICAOAddrInfo info = set.getICAOAddrDict().getICAOAddrInfo(0x3C1234u);
        EXPECT_TRUE(info.isValid());
        EXPECT_EQ(str(info.country().name()), "Germany");
        EXPECT_EQ(info.country().chineseName(), QStringLiteral("德国"));
        const QList<Skylex::SACInfo> sacs = set.getSACDict().getSACInfoList(100);
        ASSERT_EQ(sacs.size(), 2);
        EXPECT_EQ(str(sacs[0].region().code()), "AFI"); // stored last, listed first
        EXPECT_EQ(str(sacs[1].region().code()), "EUR");
        ASSERT_EQ(set.getSACDict().getSACInfoList(5).size(), 1);
        EXPECT_FALSE(set.getSACDict().getSACInfoList(5)[0].country().isValid());
        const QList<Skylex::SensorInfo> sensors = set.getSensorDict().getSensorInfoList(100, 5);
        ASSERT_EQ(sensors.size(), 1);
        EXPECT_EQ(str(sensors[0].model()), "X");
        EXPECT_EQ(str(set.getRegionDict().fromCode(QStringLiteral("AFI")).name()), "Af");
    }

    QTemporaryDir dir;
    QString tinyDb;
};

} // namespace

TEST(LibSkylexIdentity, VersionAndBuildDate)
{
    EXPECT_EQ(str(LibSkylex::version()), "0.5.1");
    const QString build = LibSkylex::build();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$")).match(build).hasMatch())
        << str(build);
}

TEST_F(SetTest, CacheFileHasTheExactLayout)
{
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    ASSERT_TRUE(set.saveToDataFile(QFileInfo(file("skylex.dat"))));

    const QByteArray data = readFile(file("skylex.dat"));
    const QByteArray payload = tinyPayload();
    ASSERT_EQ(payload.size(), 557);
    EXPECT_EQ(data.left(4).toHex(), QByteArray("0000022d"));   // uncompressed length, big-endian
    EXPECT_EQ(data.mid(4, 2).toHex(), QByteArray("78da"));     // zlib header of level 9
    EXPECT_EQ(qUncompress(data).toHex(), payload.toHex());
}

TEST_F(SetTest, CacheLoadsBackToTheSameSet)
{
    LibSkylex fromDb;
    ASSERT_TRUE(fromDb.loadFromSQLite(QFileInfo(tinyDb)));
    expectTinySet(fromDb);
    ASSERT_TRUE(fromDb.saveToDataFile(QFileInfo(file("a.dat"))));

    LibSkylex fromCache;
    ASSERT_TRUE(fromCache.loadFromDataFile(QFileInfo(file("a.dat"))));
    expectTinySet(fromCache);
    ASSERT_TRUE(fromCache.saveToDataFile(QFileInfo(file("b.dat"))));
    EXPECT_EQ(readFile(file("a.dat")), readFile(file("b.dat")));

    // A payload built by hand, not by our writer, reads the same way.
    writeFile(file("hand.dat"), qCompress(tinyPayload()));
    LibSkylex fromHand;
    ASSERT_TRUE(fromHand.loadFromDataFile(QFileInfo(file("hand.dat"))));
    expectTinySet(fromHand);
}

TEST_F(SetTest, EmptySetCacheHasFiveZeroCounts)
{
    LibSkylex empty;
    ASSERT_TRUE(empty.saveToDataFile(QFileInfo(file("empty.dat"))));
    EXPECT_EQ(qUncompress(readFile(file("empty.dat"))), QByteArray(20, '\0'));

    // An envelope holding a stored (uncompressed) deflate block, as any
    // zlib writer may produce: length 20, header 78 01, block of 20 zero
    // octets, Adler-32 00140001.
    writeFile(file("stored.dat"),
              octets("00000014 7801 01 1400 ebff") + QByteArray(20, '\0') + octets("00140001"));
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    ASSERT_TRUE(set.loadFromDataFile(QFileInfo(file("stored.dat"))));
    EXPECT_FALSE(set.getRegionDict().isInited());
    EXPECT_FALSE(set.getICAOAddrDict().isInited());
    EXPECT_FALSE(set.getSACDict().isInited());
    EXPECT_FALSE(set.getSensorDict().isInited());
    EXPECT_FALSE(set.getCountryDict().fromCode(QStringLiteral("DE")).isValid());
}

TEST_F(SetTest, DamagedCacheFailsAndLeavesTheSetAsItWas)
{
    QByteArray good;
    {
        LibSkylex set;
        ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
        ASSERT_TRUE(set.saveToDataFile(QFileInfo(file("good.dat"))));
        good = readFile(file("good.dat"));
    }
    QByteArray noise;
    for (int i = 0; i < 100; ++i)
        noise.append(char(i * 37 + 11));
    const QByteArray payload = tinyPayload();

    struct Case {
        const char* what;
        QByteArray data;
    };
    const Case cases[] = {
        {"zero octets", QByteArray()},
        {"no compressed envelope", noise},
        {"file cut in the zlib stream", good.left(good.size() / 2)},
        // Regions and countries empty, then 2^28 ICAO blocks promised and
        // none there: must fail without trying to make room for them.
        {"huge block count", qCompress(octets("00000000 00000000 10000000"))},
        {"huge SAC count", qCompress(payload.left(62 + 75 + 75) + octets("7fffffff 00000064"))},
        {"payload cut inside the SAC section", qCompress(payload.left(62 + 75 + 75 + 50))},
        {"sensor section missing", qCompress(payload.left(payload.size() - 113))},
        {"text of odd length", qCompress(octets("00000001 00000003 0045 00"))},
        // The length field promises almost 2 GiB from a few hundred octets.
        {"absurd envelope length", octets("7f000000") + qCompress(payload).mid(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibSkylex set;
        ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
        writeFile(file("bad.dat"), c.data);
        EXPECT_FALSE(set.loadFromDataFile(QFileInfo(file("bad.dat"))));
        expectTinySet(set);
    }

    LibSkylex set;
    EXPECT_FALSE(set.loadFromDataFile(QFileInfo(file("missing.dat"))));
}

TEST_F(SetTest, MissingOrEmptyDatabaseIsNotCreatedAndFails)
{
    const QString missing = file("missing.db");
    capturedMessages().clear();
    LibSkylex set;
    EXPECT_FALSE(set.loadFromSQLite(QFileInfo(missing)));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(capturedMessages().contains(QStringLiteral("Failed to open database:  ") + missing))
        << str(capturedMessages().join(QLatin1Char('\n')));

    const QString empty = file("empty.db");
    writeFile(empty, QByteArray());
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    EXPECT_FALSE(set.loadFromSQLite(QFileInfo(empty)));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    expectTinySet(set); // every query failed, every dictionary kept
}

TEST_F(SetTest, FailingQueryKeepsThatDictionaryAndFailsTheLoad)
{
    const QString partial = file("partial.db");
    makeDatabase(partial, fixtureSchema()
                              + QStringList{QStringLiteral("INSERT INTO region VALUES ('NAT','North Atlantic')"),
                                            QStringLiteral("DROP VIEW sensor_view")});
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    EXPECT_FALSE(set.loadFromSQLite(QFileInfo(partial)));
    EXPECT_EQ(str(set.getRegionDict().fromCode(QStringLiteral("NAT")).name()), "North Atlantic");
    EXPECT_TRUE(set.getRegionDict().fromCode(QStringLiteral("EUR")).code().isEmpty());
    EXPECT_FALSE(set.getSACDict().isInited());                          // replaced by zero rows
    EXPECT_EQ(set.getSensorDict().getSensorInfoList(100, 5).size(), 1); // kept
}

TEST_F(SetTest, LoadingTwiceReplacesInsteadOfAdding)
{
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    expectTinySet(set); // still two SAC entries, one sensor

    ASSERT_TRUE(set.saveToDataFile(QFileInfo(file("once.dat"))));
    ASSERT_TRUE(set.loadFromDataFile(QFileInfo(file("once.dat"))));
    ASSERT_TRUE(set.loadFromDataFile(QFileInfo(file("once.dat"))));
    expectTinySet(set);
}

TEST_F(SetTest, OwnSqlConnectionIsRemovedAndTheDefaultOneLeftAlone)
{
    {
        QSqlDatabase mine = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        mine.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(mine.open());
    }
    capturedMessages().clear();
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    // Qt warns when a connection is removed while a query still holds it.
    EXPECT_TRUE(capturedMessages().filter(QStringLiteral("still in use")).isEmpty());
    EXPECT_EQ(QSqlDatabase::connectionNames(), QStringList{QString::fromLatin1(QSqlDatabase::defaultConnection)});
    EXPECT_TRUE(QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false).isOpen());
    QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
}

TEST_F(SetTest, CopiesAndMovesReferToTheirOwnDictionaries)
{
    auto original = std::make_unique<LibSkylex>();
    ASSERT_TRUE(original->loadFromSQLite(QFileInfo(tinyDb)));
    LibSkylex copy(*original);
    original.reset();
    expectTinySet(copy);
    // Reloading goes through the copy's own country dictionary; a copy
    // still bound to the deleted set's would read freed memory here.
    ASSERT_TRUE(copy.loadFromSQLite(QFileInfo(tinyDb)));
    expectTinySet(copy);

    LibSkylex moved(std::move(copy));
    ASSERT_TRUE(moved.loadFromSQLite(QFileInfo(tinyDb)));
    expectTinySet(moved);
}

TEST_F(SetTest, SavingWhereNoFileCanBeMadeFails)
{
    LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(tinyDb)));
    EXPECT_FALSE(set.saveToDataFile(QFileInfo(file("no-such-dir/skylex.dat"))));
    EXPECT_FALSE(QDir(file("no-such-dir")).exists());
}
