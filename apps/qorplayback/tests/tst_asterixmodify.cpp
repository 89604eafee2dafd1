// The ASTERIX rewrite of a datagram. Expected octets are worked out by hand
// from the item layouts: I048/010 and I034/010 are SAC, SIC; I048/140 and
// I034/030 are the time of day in 1/128 s, three octets.
#include "asterixmodify.h"
#include "jitterrandom.h"
#include "playbacktestfiles.h"
#include "systemtime.h"

#include <QtTest>

#include <limits>

using playbacktest::hex;

// Sends hand-made datagrams through modifyAsterixData and compares the octets that come back, for
// the SAC/SIC rewrite, the time rewrite and both together. The `_data` functions fill tables that
// the slot of the same name runs through row by row. Results that depend on time need a fixed
// clock and fixed random draws, so those tests put functions into SystemTime and JitterRandom
// before the call, and cleanup takes them out again. The last test checks the random generator's
// seeding on its own. The settings type is declared to the metatype system here because it travels
// through a test table column.
Q_DECLARE_METATYPE(Qor::ChannelInfo::Asterix)

namespace {

// The time rewrite stays at its default, which the rows expecting unchanged times rely on. The
// arguments are plain ints so that a row can pass values no octet holds, such as 300 or -1.
Qor::ChannelInfo::Asterix sacSic(int sac, int sic)
{
    Qor::ChannelInfo::Asterix a;
    a.sacSicEnabled = true;
    a.sac = sac;
    a.sic = sic;
    return a;
}

// Leaves the SAC/SIC rewrite at its default, so the expected octets keep 01 02.
Qor::ChannelInfo::Asterix timeNow(int delay, int jitter)
{
    Qor::ChannelInfo::Asterix a;
    a.timeEnabled = true;
    a.timeNow = true;
    a.delay = delay;
    a.jitter = jitter;
    return a;
}

// CAT048, one record: I048/010 01 02, I048/140 12:00:00, I048/250 with `rep`
// empty Mode S registers (8 octets each). FSPEC C1 20: FRNs 1, 2 and 10.
QByteArray cat048WithModeS(int rep)
{
    QByteArray record = hex("C1 20 01 02 54 60 00");
    // The repetition count is one octet, so `rep` must not exceed 255.
    record.append(char(rep));
    record.append(QByteArray(rep * 8, '\0'));
    QByteArray block;
    // LEN counts its own three header octets: with 2 registers the record is 7 + 1 + 16 = 24
    // octets and LEN is 27.
    const int len = record.size() + 3;
    // LEN goes out high octet first: 523 becomes 02 0B.
    block.append(char(0x30)).append(char(len >> 8)).append(char(len & 0xFF)).append(record);
    return block;
}

} // namespace

class TestAsterixModify : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and every table row. A clock or draw left in place would
    // reach the next test, and some of these functions refer to local variables of the test that
    // set them.
    void cleanup()
    {
        SystemTime::setSource(nullptr);
        JitterRandom::setSource(nullptr);
    }

    void rewrite_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Qor::ChannelInfo::Asterix>("settings");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray both = playbacktest::cat048AndCat034();
        // 25 is 19 in hexadecimal. The CAT048 block is the first 9 octets and the CAT034 block the
        // 10 after it, which is why the rows below cut at 9.
        const QByteArray both2503 = hex("30 00 09 C0 19 03 54 60 00 22 00 0A E0 19 03 01 54 60 00");
        const QByteArray cat062 = hex("3E 00 06 80 01 02");
        const QByteArray cat001 = hex("01 00 06 80 01 02");

        QTest::newRow("CAT048 and CAT034 get SAC/SIC 25/3") << both << sacSic(25, 3) << both2503;
        // An unhandled category at the front stops the rewrite for the whole datagram: the CAT048
        // and CAT034 blocks behind it keep 01 02 as well. A broken block, further down, only loses
        // its own rewrite.
        QTest::newRow("CAT062 first: nothing changes") << cat062 + both << sacSic(25, 3) << cat062 + both;
        QTest::newRow("trailing octets kept") << both + hex("FF FF") << sacSic(25, 3) << both2503 + hex("FF FF");
        // No clock is fixed for this row: the octets must come back unchanged, so the current time
        // has no part in the result.
        QTest::newRow("CAT001 with only the time rewrite") << cat001 + both << timeNow(1000, 3) << cat001 + both;
        QTest::newRow("CAT001 SAC/SIC rewritten") << cat001 << sacSic(25, 3) << hex("01 00 06 80 19 03");
        // 300 does not fit an octet. Cut to its low eight bits it would go out as 44, a wrong but
        // plausible SAC, so the expected result is no rewrite at all.
        QTest::newRow("SAC 300 refused") << both << sacSic(300, 3) << both;
        QTest::newRow("negative SIC refused") << both << sacSic(25, -1) << both;
        QTest::newRow("nothing enabled") << both + hex("FF") << Qor::ChannelInfo::Asterix() << both + hex("FF");
        // The second and third octets read as LEN 65535, far beyond the four octets there are.
        QTest::newRow("not ASTERIX") << hex("FF FF FF FF") << sacSic(25, 3) << hex("FF FF FF FF");
        QTest::newRow("empty") << QByteArray() << sacSic(25, 3) << QByteArray();

        // LEN 6 leaves no room for I048/140: that block goes out as it came,
        // and the blocks after it are rewritten.
        const QByteArray broken = hex("30 00 06 C0 01 02");
        QTest::newRow("broken block skipped, the next ones rewritten") << broken + both << sacSic(25, 3)
                                                                       << broken + both2503;
        QTest::newRow("broken block between two") << both.left(9) + broken + both.mid(9) << sacSic(25, 3)
                                                  << both2503.left(9) + broken + both2503.mid(9);

        // A block's size sets no bound: 3 + 2 + 2 + 3 + 1 + 64 * 8 = 523
        // octets and 27 octets alike.
        for (int rep : {2, 64}) {
            QByteArray rewritten = cat048WithModeS(rep);
            // Three header octets and two FSPEC octets come first, so SAC is at index 5 and SIC at
            // 6.
            rewritten[5] = char(25);
            rewritten[6] = char(3);
            QTest::addRow("block with LEN %d rewritten", rewritten.size())
                << cat048WithModeS(rep) << sacSic(25, 3) << rewritten;
        }

        Qor::ChannelInfo::Asterix orig = sacSic(25, 3);
        // The time rewrite is on but based on the recorded time. Delay and jitter are set to show
        // that they are ignored in this case.
        orig.timeEnabled = true;
        orig.timeNow = false;
        orig.delay = 1000;
        orig.jitter = 3;
        QTest::newRow("time base Orig: times kept, SAC/SIC rewritten") << both << orig << both2503;
        orig.sacSicEnabled = false;
        QTest::newRow("time base Orig alone: unchanged") << both << orig << both;
    }

    void rewrite()
    {
        QFETCH(QByteArray, input);
        QFETCH(Qor::ChannelInfo::Asterix, settings);
        QFETCH(QByteArray, expected);
        // Compared as spaced hexadecimal text, so that a failure prints readable octets.
        QCOMPARE(modifyAsterixData(input, settings).toHex(' '), expected.toHex(' '));
    }

    // t = now - delay + (jitter - 2 * (r mod jitter)) ms, as raw 1/128 s
    // truncated: 11:59:59.003 and .001 -> 5529472 (54 5F 80), 11:59:58.999
    // -> 5529471 (54 5F 7F); 23:59:59.200 -> 11059097 (A8 BF 99).
    void timeOfDay_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<Qor::ChannelInfo::Asterix>("settings");
        QTest::addColumn<quint32>("draw");
        QTest::addColumn<QByteArray>("expected");

        const QString noon = QStringLiteral("2024-01-01 12:00:00.000");
        const QString past = QStringLiteral("2024-01-02 00:00:00.200");
        // 11:59:59.003 is 43199.003 s, times 128 is 5529472.384. The next row's .001 gives
        // 5529472.128 and so the same octets.
        QTest::newRow("r mod 3 = 0: +3 ms") << noon << timeNow(1000, 3) << 3u
                                            << hex("30 00 09 C0 01 02 54 5F 80 22 00 0A E0 01 02 01 54 5F 80");
        QTest::newRow("r mod 3 = 1: +1 ms") << noon << timeNow(1000, 3) << 4u
                                            << hex("30 00 09 C0 01 02 54 5F 80 22 00 0A E0 01 02 01 54 5F 80");
        // 43198.999 s times 128 is 5529471.872: rounding would give ...80, truncation gives the
        // expected ...7F.
        QTest::newRow("r mod 3 = 2: -1 ms") << noon << timeNow(1000, 3) << 5u
                                            << hex("30 00 09 C0 01 02 54 5F 7F 22 00 0A E0 01 02 01 54 5F 7F");
        // 200 ms after midnight less one second falls on the day before, and the time of day has
        // to come out as 23:59:59.200 rather than negative. Jitter 0 must be handled before the
        // modulo, which has no result for it.
        QTest::newRow("wraps at midnight, jitter 0") << past << timeNow(1000, 0) << 7u
                                                     << hex("30 00 09 C0 01 02 A8 BF 99 22 00 0A E0 01 02 01 A8 BF 99");
        QTest::newRow("negative jitter adds nothing") << past << timeNow(1000, -5) << 7u
                                                      << hex("30 00 09 C0 01 02 A8 BF 99 22 00 0A E0 01 02 01 A8 BF 99");
        Qor::ChannelInfo::Asterix both = timeNow(1000, 3);
        both.sacSicEnabled = true;
        both.sac = 25;
        both.sic = 3;
        // Extremes a master file can hold (delay "2147483648" reads as
        // INT_MIN): noon + 2^31 ms is 08:31:23.648 (raw 3927506); noon - 1 s
        // + (J - 2 (J - 1)) ms with J = 2^31 - 1 is 15:28:35.355 (raw 7131565);
        // noon + 2^31 + J ms is 05:02:47.295 (raw 2325413).
        const int intMax = std::numeric_limits<int>::max();
        const int intMin = std::numeric_limits<int>::min();
        // INT_MIN has no positive counterpart in 32 bits, so the delay has to be subtracted in a
        // wider type to give noon + 2^31 ms.
        QTest::newRow("delay INT_MIN") << noon << timeNow(intMin, 0) << 0u
                                       << hex("30 00 09 C0 01 02 3B ED D2 22 00 0A E0 01 02 01 3B ED D2");
        // The draw is one below the jitter, so the modulo leaves it whole; doubling it exceeds 32
        // bits.
        QTest::newRow("jitter INT_MAX, largest draw") << noon << timeNow(1000, intMax) << quint32(intMax - 1)
                                                      << hex("30 00 09 C0 01 02 6C D1 AD 22 00 0A E0 01 02 01 6C D1 AD");
        QTest::newRow("delay INT_MIN, jitter INT_MAX") << noon << timeNow(intMin, intMax) << 0u
                                                       << hex("30 00 09 C0 01 02 23 7B A5 22 00 0A E0 01 02 01 23 7B A5");
        QTest::newRow("SAC/SIC and time") << noon << both << 5u
                                          << hex("30 00 09 C0 19 03 54 5F 7F 22 00 0A E0 19 03 01 54 5F 7F");
    }

    void timeOfDay()
    {
        QFETCH(QString, now);
        QFETCH(Qor::ChannelInfo::Asterix, settings);
        QFETCH(quint32, draw);
        QFETCH(QByteArray, expected);
        const QDateTime fixed = playbacktest::utc(now.toLatin1().constData());
        // Both functions capture by value and give the same answer however often they are asked,
        // so both blocks of the datagram get the same time.
        SystemTime::setSource([fixed] { return fixed; });
        JitterRandom::setSource([draw] { return draw; });
        QCOMPARE(modifyAsterixData(playbacktest::cat048AndCat034(), settings).toHex(' '), expected.toHex(' '));
    }

    // Each block draws its own offset: 5 then 3 give -1 ms then +3 ms.
    void eachBlockDrawsItsOwnJitter()
    {
        const QDateTime fixed = playbacktest::utc("2024-01-01 12:00:00.000");
        SystemTime::setSource([fixed] { return fixed; });
        QVector<quint32> draws = {5, 3};
        // Hands out the draws in order.
        JitterRandom::setSource([&draws] { return draws.takeFirst(); });
        QCOMPARE(modifyAsterixData(playbacktest::cat048AndCat034(), timeNow(1000, 3)).toHex(' '),
                 hex("30 00 09 C0 01 02 54 5F 7F 22 00 0A E0 01 02 01 54 5F 80").toHex(' '));
        // Two blocks use up two draws.
        QVERIFY(draws.isEmpty());
    }

    // A CAT034 block of 257 or 5,000 records (LEN 3 + 8 n), then a CAT048
    // block: every record of both gets the new SAC/SIC and the one time
    // drawn for its block (11:59:58.999 and 11:59:59.003).
    void everyRecordOfALargeBlock_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("257 records") << 257;
        QTest::newRow("5000 records") << 5000;
    }

    void everyRecordOfALargeBlock()
    {
        QFETCH(int, records);
        const QDateTime fixed = playbacktest::utc("2024-01-01 12:00:00.000");
        SystemTime::setSource([fixed] { return fixed; });
        QVector<quint32> draws = {5, 3};
        // Answers 0 once the list is empty, so an extra draw shows up as wrong octets. Drawing per
        // record would already give the second record 54 5F 80 instead of 54 5F 7F.
        JitterRandom::setSource([&draws] { return draws.isEmpty() ? 0u : draws.takeFirst(); });
        Qor::ChannelInfo::Asterix settings = timeNow(1000, 3);
        settings.sacSicEnabled = true;
        settings.sac = 25;
        settings.sic = 3;

        // FSPEC F0: I034/010, I034/000 (2: sector crossing), I034/030, I034/020.
        const int len = 3 + 8 * records;
        QByteArray input;
        // 5000 records make LEN 40003 (9C 43), still within the two octets.
        input.append(char(34)).append(char(len >> 8)).append(char(len & 0xFF));
        QByteArray expected = input;
        for (int r = 0; r < records; ++r) {
            // The last octet counts the records, modulo 256, so neighbouring records differ and a
            // lost or displaced one is noticed.
            input += hex("F0 01 02 02 54 60 00") + char(r);
            expected += hex("F0 19 03 02 54 5F 7F") + char(r);
        }
        // A block after the large one shows that the walk finds its end, and that the second draw
        // belongs to it.
        input += hex("30 00 09 C0 01 02 54 60 00");
        expected += hex("30 00 09 C0 19 03 54 5F 80");
        QCOMPARE(modifyAsterixData(input, settings).toHex(' '), expected.toHex(' '));
        QVERIFY(draws.isEmpty());
    }

    // The start-up seed is the milliseconds since midnight UTC.
    void seedFromCurrentUtc()
    {
        // 1.234 s after midnight, hence the seed 1234 below.
        const QDateTime fixed = playbacktest::utc("2024-01-01 00:00:01.234");
        SystemTime::setSource([fixed] { return fixed; });
        JitterRandom::seedFromCurrentUtc();
        const quint32 first = JitterRandom::next();
        const quint32 second = JitterRandom::next();
        // Seeding again restarts the sequence; two values are compared, so that the order counts
        // too.
        JitterRandom::seed(1234);
        QCOMPARE(JitterRandom::next(), first);
        QCOMPARE(JitterRandom::next(), second);
    }
};

// The rewrite needs no window system, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TestAsterixModify)
#include "tst_asterixmodify.moc"
