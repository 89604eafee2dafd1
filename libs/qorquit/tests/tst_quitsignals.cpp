// The quit signals raised in this process: each is noted and wakes the
// event loop, one ignored at the start stays ignored, and the object's end
// closes its socket pair and gives the signals back as they were, unless a
// quit is under way.

#include "quitsignals.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> earlierHandlerCalls{0};

void earlierHandler(int)
{
    ++earlierHandlerCalls;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A test run started in the background may ignore SIGINT.
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, earlierHandler);
    }

    void cleanup()
    {
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
    }

    void aSignalIsNotedAndWakesTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aSignalIsNotedAndWakesTheEventLoop()
    {
        QFETCH(int, signal);
        QuitSignals quit;
        QSignalSpy received(&quit, &QuitSignals::received);
        QVERIFY(!QuitSignals::caught());
        QCOMPARE(std::raise(signal), 0);
        // Noted at once, for a loop that does not serve events; the rest
        // happens on the event loop.
        QVERIFY(QuitSignals::caught());
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(earlierHandlerCalls.load(), 0);
        // A second one wakes it again.
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(received.count(), 2);
    }

    void anIgnoredSignalStaysIgnored()
    {
        std::signal(SIGHUP, SIG_IGN);
        QuitSignals quit;
        QSignalSpy received(&quit, &QuitSignals::received);
        QCOMPARE(std::raise(SIGHUP), 0);
        QTest::qWait(100);
        QVERIFY(!QuitSignals::caught());
        QCOMPARE(received.count(), 0);
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(received.count(), 1);
    }

    void theEndGivesTheSignalsBack()
    {
        const int before = openDescriptors();
        earlierHandlerCalls = 0;
        {
            QuitSignals quit;
            QCOMPARE(openDescriptors(), before + 2);
        }
        QCOMPARE(openDescriptors(), before);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            QCOMPARE(std::raise(signal), 0);
        QCOMPARE(earlierHandlerCalls.load(), 3);
        QVERIFY(!QuitSignals::caught());
    }

    // The teardown after a quit is the quit itself: a second signal neither
    // ends the process with its own status nor reaches the earlier action
    // (here a handler, in a program the default one). One ignored at the
    // start stays ignored.
    void aQuitKeepsTheSignalsToTheProcessEnd()
    {
        std::signal(SIGHUP, SIG_IGN);
        const int before = openDescriptors();
        earlierHandlerCalls = 0;
        {
            QuitSignals quit;
            QCOMPARE(std::raise(SIGINT), 0);
            QVERIFY(QuitSignals::caught());
        }
        QVERIFY(!QuitSignals::caught());
        QCOMPARE(openDescriptors(), before);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            QCOMPARE(std::raise(signal), 0);
        QCOMPARE(earlierHandlerCalls.load(), 0);
        struct sigaction action = {};
        QCOMPARE(::sigaction(SIGHUP, nullptr, &action), 0);
        QVERIFY(action.sa_handler == SIG_IGN);
        // Caught, not ignored: a program started now still ends by them.
        for (const char* signal : {"TERM", "INT"}) {
            QProcess child;
            child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -%1 $$; exit 0").arg(QLatin1String(signal))});
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
