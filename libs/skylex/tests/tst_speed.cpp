// Start-up cost of the reference data: the analyzer loads the database and
// saves and reloads the cache each time it starts. The time is printed
// against its target (under one second), never asserted: a slow or busy
// machine must not fail a correct build. The cache must read back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "libskylex.h"

#include <benchfigure.h>

TEST(Speed, RealDatabaseAndCacheRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QFileInfo cache(dir.filePath(QStringLiteral("skylex.dat")));

    QElapsedTimer timer;
    timer.start();
    Skylex::LibSkylex set;
    ASSERT_TRUE(set.loadFromSQLite(QFileInfo(QStringLiteral(SKYLEX_DB_PATH))));
    ASSERT_TRUE(set.saveToDataFile(cache));
    Skylex::LibSkylex reloaded;
    ASSERT_TRUE(reloaded.loadFromDataFile(cache));
    const qint64 ms = timer.elapsed();

    EXPECT_TRUE(reloaded.getICAOAddrDict().getICAOAddrInfo(0x4CA2D1u).isValid());
    RecordProperty("milliseconds", static_cast<int>(ms));
    benchfigure::atMost("reference data: load database + save and load cache", ms, "ms", 1000);
}
