// The real lyvern program ended by a signal, as a shutdown or a logout
// (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends it: it
// finishes and compresses its recording first, as closing its window does.
// The program runs on the offscreen platform with a home of its own, and a
// test plugin presses its Start.

#include "lyverntest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

using namespace lyverntest;

namespace {

// Whether /proc shows the process catching the signal (SigCgt, bit n-1).
bool catches(pid_t pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1) & 1;
    }
    return false;
}

// Whether the child has ended; it stays unreaped (a zombie), so its number
// names no other process while the test still signals it.
bool ended(pid_t pid)
{
    siginfo_t info = {};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// A spawned program, killed and reaped if the test leaves it early.
struct Spawned
{
    pid_t pid = 0;
    ~Spawned()
    {
        if (pid > 0 && ::kill(pid, SIGKILL) == 0)
            ::waitpid(pid, nullptr, 0);
    }
};

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xz")).isEmpty())
            QSKIP("xz not installed");
        // A test run started in the background may ignore SIGINT, and the
        // program would inherit that.
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
    }

    // A second signal while xz runs (a logout may send SIGTERM and SIGHUP)
    // asks nothing: the program goes on waiting and ends with xz.
    void aSignalFinishesAndCompressesTheRecording_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("second");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
        QTest::newRow("SIGINT") << int(SIGINT) << 0;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
        QTest::newRow("SIGTERM, SIGTERM") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("SIGTERM, SIGHUP") << int(SIGTERM) << int(SIGHUP);
    }

    void aSignalFinishesAndCompressesTheRecording()
    {
        QFETCH(int, signal);
        QFETCH(int, second);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString config = home.filePath(QStringLiteral("config"));
        const QString recordings = home.filePath(QStringLiteral("recordings"));
        const QString bin = home.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(recordings) && QDir().mkpath(bin));
        // The receiver first: made after the probe, it could take the port
        // that the probe found free for the program's input.
        Receiver rx;
        const quint16 port = freeUdpPort();
        writeFile(config + QStringLiteral("/default.ioc"),
                  QStringLiteral("[udp_input]\nenable=true\nport=%1\n"
                                 "[udp_mcast_output]\nenable=true\naddress=127.0.0.1\nport=%2\n"
                                 "[file_output]\nenable=true\npath=%3\nname_pattern=signalled\n"
                                 "apply_datetime_keywords=false\ncompress=true\n")
                      .arg(port)
                      .arg(rx.port())
                      .arg(recordings)
                      .toUtf8());
        // The program's xz is the real one, held until the test lets it go
        // (or the program is gone).
        const QString xz = bin + QStringLiteral("/xz");
        writeFile(xz, QStringLiteral("#!/bin/sh\n: > \"$0.started\"\n"
                                     "while [ ! -e \"$0.go\" ] && kill -0 $PPID; do sleep 0.05; done\n"
                                     "exec '%1' \"$@\"\n")
                          .arg(QStandardPaths::findExecutable(QStringLiteral("xz")))
                          .toUtf8());
        QVERIFY(QFile::setPermissions(xz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess lyvern;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LYVERN_TEST_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("lyvernstart"));
        lyvern.setProcessEnvironment(env);
        lyvern.setProcessChannelMode(QProcess::MergedChannels);
        lyvern.start(QStringLiteral(LYVERN_PROGRAM), QStringList());
        QVERIFY(lyvern.waitForStarted());

        // The recording is opened after the input: once it is there, the
        // input takes datagrams.
        const QString rex = QDir(recordings).filePath(QStringLiteral("signalled.rex"));
        QVERIFY2(waitUntil([&] { return QFileInfo::exists(rex); }), lyvern.readAll().constData());
        const QList<QByteArray> sent = {"first", QByteArray(1400, 'x'), QByteArray::fromHex("300003"), "last"};
        for (const QByteArray& data : sent)
            sendTo(port, data);
        // Forwarded, so recorded.
        QVERIFY(waitUntil([&] { return rx.datagrams.size() == sent.size(); }));

        QCOMPARE(::kill(pid_t(lyvern.processId()), signal), 0);
        if (second) {
            // Once xz has started, the first signal has been taken.
            QVERIFY(waitUntil([&] { return QFileInfo::exists(xz + QStringLiteral(".started")); }));
            QCOMPARE(::kill(pid_t(lyvern.processId()), second), 0);
            // Time to take the second signal while xz is held: taken after
            // xz, it would find nothing to wait for.
            QTest::qWait(1000);
            QCOMPARE(lyvern.state(), QProcess::Running);
        }
        writeFile(xz + QStringLiteral(".go"), QByteArray());
        QVERIFY(lyvern.waitForFinished(60000));
        const QByteArray output = lyvern.readAll();
        const bool killed = lyvern.exitStatus() != QProcess::NormalExit;
        QVERIFY2(!killed && lyvern.exitCode() == 0,
                 qPrintable(QStringLiteral("%1 %2; files: %3\n%4")
                                .arg(killed ? QStringLiteral("ended by signal") : QStringLiteral("exit code"))
                                .arg(lyvern.exitCode())
                                .arg(QDir(recordings).entryList(QDir::Files).join(QLatin1Char(' ')),
                                     QString::fromLocal8Bit(output))));
        QCOMPARE(QDir(recordings).entryList(QDir::Files), QStringList{QStringLiteral("signalled.rex.xz")});
        const QByteArray xml = xzDecompress(rex + QStringLiteral(".xz"));
        QVERIFY(wellFormed(xml));
        QCOMPARE(xml.count("<datagram>"), sent.size());
        for (const QByteArray& data : sent)
            QVERIFY(xml.contains("<data>" + data.toHex() + "</data>"));
    }

    // From the first signal to the process's end, a further one changes
    // nothing: sent at several moments of an idle program's teardown, or
    // every 1 ms until it is gone, the program still ends with status 0.
    void aSecondSignalDuringTheTeardownChangesNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("delayMs"); // -1: every 1 ms to the end
        QTest::newRow("SIGINT, SIGINT at 20 ms") << int(SIGINT) << int(SIGINT) << 20;
        QTest::newRow("SIGINT, SIGINT at 50 ms") << int(SIGINT) << int(SIGINT) << 50;
        QTest::newRow("SIGTERM, SIGHUP at 100 ms") << int(SIGTERM) << int(SIGHUP) << 100;
        QTest::newRow("SIGINT, SIGINT every 1 ms") << int(SIGINT) << int(SIGINT) << -1;
        QTest::newRow("SIGHUP, SIGTERM every 1 ms") << int(SIGHUP) << int(SIGTERM) << -1;
    }

    void aSecondSignalDuringTheTeardownChangesNothing()
    {
        QFETCH(int, signal);
        QFETCH(int, second);
        QFETCH(int, delayMs);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        QList<QByteArray> entries;
        for (const QString& entry : env.toStringList())
            entries << entry.toLocal8Bit();
        std::vector<char*> envp;
        for (QByteArray& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        // Spawned rather than a QProcess, which reaps its child as soon as
        // it ends: the test waits for the end without reaping it.
        const QByteArray output = home.filePath(QStringLiteral("output")).toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char program[] = LYVERN_PROGRAM;
        char* argv[] = {program, nullptr};
        Spawned child;
        const int spawned = ::posix_spawn(&child.pid, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        QCOMPARE(spawned, 0);
        const pid_t pid = child.pid;
        const auto outputText = [&] { return QString::fromLocal8Bit(fileBytes(QString::fromLocal8Bit(output))); };
        QVERIFY2(waitUntil([&] { return (catches(pid, signal) && catches(pid, second)) || ended(pid); }),
                 qPrintable(outputText()));
        QVERIFY2(!ended(pid), qPrintable(outputText()));

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::kill(pid, signal), 0);
        bool secondInTime = true;
        if (delayMs >= 0) {
            QTest::qSleep(delayMs);
            secondInTime = !ended(pid);
            QCOMPARE(::kill(pid, second), 0);
        } else {
            while (!ended(pid) && !clock.hasExpired(60000)) {
                QCOMPARE(::kill(pid, second), 0);
                QTest::qSleep(1);
            }
        }
        QVERIFY(waitUntil([&] { return ended(pid); }, 60000));
        const qint64 endMs = clock.elapsed();
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        child.pid = 0;
        // What the run covered; no time is asserted.
        qInfo("ended %lld ms after the first signal%s", endMs,
              secondInTime ? "" : ", before the second");
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QStringLiteral("%1 %2\n%3")
                                .arg(WIFEXITED(status) ? QStringLiteral("exit code") : QStringLiteral("ended by signal"))
                                .arg(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status))
                                .arg(outputText())));
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
