// Keyword expressions over the records of four hand-made blocks: D48
// (track 798, 3065, FL 310, SAI1401), D48b (track 100, 7700, FL 310,
// CCA123), a CAT002 north marker and a CAT034 north marker, all of SAC 12,
// SIC 252.
#include "keywordfilter.h"
#include "componentfixtures.h"

#include <QtTest>

// Checks how KeywordFilter splits a "key=value" expression and which records then pass. One table
// gives each expression with the key and value expected back and a string of four marks, one per
// fixture record; selection() parses the expression, runs the four records through matches() and
// compares the marks. Another table maps key names to keyword numbers without needing a filter
// object. The remaining test holds on to one filter, because it is about what a refused expression
// leaves behind.
class TestKeywordFilter : public QObject
{
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void badExpressionChangesNothing();
    void keyNames_data();
    void keyNames();
};

void TestKeywordFilter::selection_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("passing");  // one letter per record: D48, D48b, CAT002, CAT034

    QTest::newRow("callsign") << "callsign=SAI1401" << "callsign" << "SAI1401" << "1000";
    // Blanks around both parts are dropped and the case is kept in key() and value(), yet case
    // plays no role in finding the keyword or comparing the callsign.
    QTest::newRow("cs, blanks, case") << " CS = sai1401 " << "CS" << "sai1401" << "1000";
    QTest::newRow("acid") << "acid=cca123" << "acid" << "cca123" << "0100";
    QTest::newRow("targetid") << "TargetId=SAI1401" << "TargetId" << "SAI1401" << "1000";
    // The value is given as the octal digits of the code: D48b holds 0x0FC0, which is 7700 in
    // octal, while D48 holds 0x0635, which is 3065.
    QTest::newRow("ssr") << "ssr=7700" << "ssr" << "7700" << "0100";
    QTest::newRow("mode-3a") << "mode-3a=3065" << "mode-3a" << "3065" << "1000";
    QTest::newRow("mode3a") << "MODE3A=3065" << "MODE3A" << "3065" << "1000";
    QTest::newRow("squawk") << "squawk=7700" << "squawk" << "7700" << "0100";
    QTest::newRow("tracknum") << "tracknum=798" << "tracknum" << "798" << "1000";
    QTest::newRow("trackid") << "trackid=100" << "trackid" << "100" << "0100";
    QTest::newRow("track_num") << "track_num=798" << "track_num" << "798" << "1000";
    QTest::newRow("track_id") << "Track_ID = 100" << "Track_ID" << "100" << "0100";
    // Both CAT048 records hold 0x04D8 = 1240 quarter levels, and 1240 / 4 = 310, so both pass.
    QTest::newRow("level") << "level=310" << "level" << "310" << "1100";
    QTest::newRow("mode-c") << "mode-c=310" << "mode-c" << "310" << "1100";
    QTest::newRow("modec") << "modec=310" << "modec" << "310" << "1100";
    QTest::newRow("level off by half") << "level=310.5" << "level" << "310.5" << "0000";
    // The CAT034 north marker by its I034/010 (0C FC: SAC 12, SIC 252).
    QTest::newRow("sacsic") << "sacsic=12252" << "sacsic" << "12252" << "1111";
    QTest::newRow("id") << "id=12252" << "id" << "12252" << "1111";
    // The value is kept whole, but the comparison goes by its leading number: "012252 north"
    // counts as 12252, that is 12 * 1000 + 252.
    QTest::newRow("sacsic, words after") << "sacsic=012252 north" << "sacsic" << "012252 north" << "1111";
    QTest::newRow("another sic") << "sacsic=12253" << "sacsic" << "12253" << "0000";
    QTest::newRow("sacsic, no number") << "sacsic=north" << "sacsic" << "north" << "0000";
    // A key without a keyword is no parse error; the expression is accepted and then passes no
    // record.
    QTest::newRow("unknown key") << "speed=100" << "speed" << "100" << "0000";
    QTest::newRow("empty parts") << "=" << "" << "" << "0000";
    QTest::newRow("wrong track") << "tracknum=799" << "tracknum" << "799" << "0000";
}

void TestKeywordFilter::selection()
{
    QFETCH(QString, expression);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, passing);

    KeywordFilter filter;
    QVERIFY(filter.parse(expression));
    QCOMPARE(filter.key(), key);
    QCOMPARE(filter.value(), value);

    const QByteArray blocks[] = {fixture::d48(), fixture::d48b(), fixture::d02(), fixture::d34()};
    QString result;
    for (const QByteArray& block : blocks) {
        const qor_datarecord_t record = fixture::firstRecord(block);
        // An invalid record is refused by matches(), so without this check a broken fixture would
        // look like an ordinary '0'.
        QVERIFY(record.valid);
        result += filter.matches(record) ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(result, passing);
}

void TestKeywordFilter::badExpressionChangesNothing()
{
    KeywordFilter filter;
    QVERIFY(filter.parse("tracknum=798"));
    // Exactly one '=' is required: these have none or two, while a lone "=" is accepted in
    // selection_data().
    for (const char* bad : {"callsign", "a=b=c", "", "tracknum==798"}) {
        QVERIFY2(!filter.parse(bad), bad);
        QCOMPARE(filter.key(), QStringLiteral("tracknum"));
        QCOMPARE(filter.value(), QStringLiteral("798"));
    }
    const QByteArray block = fixture::d48();
    // The earlier expression must still work as a filter, not only be reported by key() and
    // value().
    QVERIFY(filter.matches(fixture::firstRecord(block)));

    // The track number still fits, so only the cleared flag can make the record fail.
    qor_datarecord_t invalid = fixture::firstRecord(block);
    invalid.valid = false;
    QVERIFY(!filter.matches(invalid));
}

void TestKeywordFilter::keyNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("keyword");
    // Names in one row share a keyword, and -1 means the name is not known. Near misses such as
    // "sac/sic" and "track number" are listed to show that only the exact spellings count, apart
    // from case.
    const struct { const char* key; int keyword; } names[] = {
        {"callsign", 6}, {"cs", 6}, {"acid", 6}, {"targetid", 6},
        {"ssr", 4}, {"mode-3a", 4}, {"mode3a", 4}, {"squawk", 4},
        {"tracknum", 3}, {"trackid", 3}, {"track_num", 3}, {"track_id", 3},
        {"level", 5}, {"mode-c", 5}, {"modec", 5},
        {"sacsic", 0}, {"id", 0}, {"SACSIC", 0},
        {"sac/sic", -1}, {"track number", -1}, {"icao", -1}, {"", -1},
    };
    for (const auto& n : names)
        QTest::newRow(n.key) << QString::fromLatin1(n.key) << n.keyword;
}

void TestKeywordFilter::keyNames()
{
    QFETCH(QString, key);
    QFETCH(int, keyword);
    QCOMPARE(KeywordFilter::keywordOfKey(key), keyword);
}

QTEST_GUILESS_MAIN(TestKeywordFilter)
#include "tst_keywordfilter.moc"
