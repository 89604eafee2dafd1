// How the checks' lines name their radar, and that they go out while a run
// goes: held at most until the window's next turn of the event loop, and
// never more than RadarLog::kMaxHeld of them.
#include <radarlog.h>

#include <QtTest>

class TestRadarLog : public QObject
{
    Q_OBJECT

private slots:
    void naming_data();
    void naming();
    void heldLinesBounded_data();
    void heldLinesBounded();
};

namespace {

// Radar 1/2 ("A") and 25/13 ("B").
qor_sacsic_t source(QChar radar)
{
    return radar == QLatin1Char('A') ? qor_sacsic_t{true, 1, 2} : qor_sacsic_t{true, 25, 13};
}

} // namespace

void TestRadarLog::naming_data()
{
    // A script of steps: "A text" is a line of radar A ("A" alone: a message
    // of A that logs nothing), "release" a turn of the window's event loop.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one radar") << QStringList({"A a1", "A a2", "release", "A a3"})
                               << QStringList({"[NMM] a1", "[NMM] a2", "[NMM] a3"});
    QTest::newRow("both before the first turn")
        << QStringList({"A a1", "B b1", "A a2", "release"})
        << QStringList({"[NMM] SAC:001 SIC:002 a1", "[NMM] SAC:025 SIC:013 b1", "[NMM] SAC:001 SIC:002 a2"});
    // Lines already shown keep their form; one line says whose they were.
    QTest::newRow("second radar after lines were shown")
        << QStringList({"A a1", "release", "A a2", "B b1", "A a3"})
        << QStringList({"[NMM] a1", "[NMM] a2", "Radar SAC:025 SIC:013 met: lines above are of SAC:001 SIC:002",
                        "[NMM] SAC:025 SIC:013 b1", "[NMM] SAC:001 SIC:002 a3"});
    QTest::newRow("second radar after a quiet first turn")
        << QStringList({"A", "release", "B b1", "A a1"})
        << QStringList({"[NMM] SAC:025 SIC:013 b1", "[NMM] SAC:001 SIC:002 a1"});
}

void TestRadarLog::naming()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QStringList sent;
    RadarLog log([&](const QString& line) { sent << line; });
    log.reset(false);
    for (const QString& step : steps) {
        if (step == QLatin1String("release")) {
            log.release();
            continue;
        }
        const int radar = log.meet(source(step.at(0)));
        if (step.size() > 2)
            log.write(radar, "NMM", step.mid(2));
    }
    log.release();  // the end of the reading
    QCOMPARE(sent, expected);
}

void TestRadarLog::heldLinesBounded_data()
{
    QTest::addColumn<bool>("oneRadar");  // "Verify SAC/SIC"
    QTest::addColumn<int>("bound");
    QTest::newRow("any radar") << false << RadarLog::kMaxHeld;
    QTest::newRow("one radar verified") << true << 0;
}

void TestRadarLog::heldLinesBounded()
{
    QFETCH(bool, oneRadar);
    QFETCH(int, bound);
    // A lone radar logging far more lines than a turn of the event loop
    // would let pile up, with no turn at all.
    int sent = 0;
    RadarLog log([&](const QString& line) {
        QCOMPARE(line, QStringLiteral("[SCM] break"));
        ++sent;
    });
    log.reset(oneRadar);
    const int radar = log.meet({true, 1, 2});
    for (int written = 1; written <= 3 * RadarLog::kMaxHeld; ++written) {
        log.write(radar, "SCM", QStringLiteral("break"));
        QVERIFY2(written - sent <= bound, qPrintable(QStringLiteral("%1 of %2 lines held").arg(written - sent).arg(written)));
    }
    log.release();
    QCOMPARE(sent, 3 * RadarLog::kMaxHeld);
}

QTEST_GUILESS_MAIN(TestRadarLog)
#include "tst_radarlog.moc"
