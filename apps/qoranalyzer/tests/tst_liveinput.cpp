// Live input: the multicast dialog, datagrams on the loopback, restarts,
// failures, hostile datagrams, and datagrams lost to a full buffer.
#include "mainwindowfixture.h"
#include "modalhelper.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    return probe.localPort();
}

// To the group, which the live input joined on the default interface; the
// datagram loops back to this machine.
void send(quint16 port, const QByteArray& datagram, const QString& group = QStringLiteral("239.1.1.1"))
{
    QUdpSocket sender;
    sender.writeDatagram(datagram, QHostAddress(group), port);
}

// Long enough for a busy machine; a wait ends as soon as it holds.
constexpr int kWaitMs = 30000;

bool waitForRows(MainWindowFixture& f, int rows)
{
    return QTest::qWaitFor([&] { return f.packetModel().rowCount() >= rows; }, kWaitMs);
}

} // namespace

TEST(LiveInput, DatagramsBecomePacketsStampedOnReceipt)
{
    MainWindowFixture f;
    const quint16 port = freePort();
    f.openMcast("239.001.001.001", port);
    ASSERT_TRUE(f.reading());
    EXPECT_FALSE(f.readingFile());
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), QString("Mcast 239.1.1.1:%1").arg(port));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    send(port, octets(kD48) + octets(kD34));
    ASSERT_TRUE(waitForRows(f, 1));
    const QDateTime shown = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.packetModel(), 0, 1), "40");
    const QDateTime stamp = f.packets()[0].time;
    EXPECT_GE(stamp, before.addMSecs(-1));
    EXPECT_LE(stamp, shown);
    EXPECT_EQ(stamp.timeSpec(), Qt::UTC);

    // Stop: nothing more is taken, and the socket is closed at once.
    f.ui()->actStopProc->trigger();
    EXPECT_FALSE(f.mcastSocket().isOpen());
    send(port, octets(kD48));
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
}

TEST(LiveInput, ARestartListensOnTheNewPortOnly)
{
    MainWindowFixture f;
    const quint16 first = freePort();
    f.openMcast("239.1.1.1", first);
    f.ui()->actStopProc->trigger();

    quint16 second = freePort();
    while (second == first)
        second = freePort();
    f.openMcast("239.1.1.2", second);
    ASSERT_TRUE(f.reading());
    EXPECT_EQ(f.mcastSocket().localPort(), second);
    send(first, octets(kD48));
    send(second, octets(kD48b), "239.1.1.2");
    ASSERT_TRUE(waitForRows(f, 1));
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 4), "100");  // D48b's track

    // A recording opened now stops the live input first: no datagram mixes in.
    const QString rex = f.writeRex("r.rex", {packetOf(octets(kD48))});
    f.load(rex);
    send(second, octets(kD48b), "239.1.1.2");
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 4), "798");
    EXPECT_FALSE(f.mcastSocket().isOpen());
}

TEST(LiveInput, APortInUseGivesAWarningAndKeepsWhatIsOnScreen)
{
    QUdpSocket holder;  // bound without sharing, so the analyzer cannot bind
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    // On screen: a recording loaded, or a live input still running; the
    // port asked for is held by another program, or, on the live input's
    // own port, the new group is.
    struct Case { const char* name; bool live; bool ownPort; };
    const Case cases[] = {
        {"recording loaded", false, false},
        {"live input running", true, false},
        {"live input running, its own port", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const quint16 port = freePort();
        if (c.live) {
            f.openMcast("239.1.1.1", port);
            send(port, octets(kD48));
            ASSERT_TRUE(waitForRows(f, 1));
        } else {
            f.load(f.writeRex("r.rex", {packetOf(octets(kD48))}));
        }
        QUdpSocket groupHolder;
        if (c.ownPort) {
            ASSERT_TRUE(groupHolder.bind(QHostAddress("239.1.1.2"), port, QUdpSocket::DontShareAddress));
        }
        const quint16 taken = c.ownPort ? port : holder.localPort();
        const QString title = f.window()->windowTitle();
        QString text;
        onNextModal<QMessageBox>([&text](QMessageBox* box) {
            text = box->windowTitle() + ": " + box->text();
            box->close();
        });
        f.openMcast("239.1.1.2", taken);
        EXPECT_TRUE(text.startsWith("Warning: ")) << text.toStdString();
        EXPECT_TRUE(text.contains("239.1.1.2")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::number(taken))) << text.toStdString();
        EXPECT_EQ(f.window()->windowTitle(), title);
        EXPECT_EQ(f.packetModel().rowCount(), 1);
        EXPECT_EQ(f.trackModel().rowCount(), 1);
        EXPECT_EQ(f.reading(), c.live);
        EXPECT_EQ(f.mcastSocket().isOpen(), c.live);
        if (c.live) {
            send(port, octets(kD48b));
            EXPECT_TRUE(waitForRows(f, 2));
            f.ui()->actStopProc->trigger();
        }
    }
}

TEST(LiveInput, RandomAndMutatedDatagramsDoNotHurt)
{
    MainWindowFixture f;
    const quint16 port = freePort();
    f.openMcast("239.1.1.1", port);
    ASSERT_TRUE(f.reading());
    QRandomGenerator random(1998);
    const QByteArray seeds[] = {octets(kD48) + octets(kD34), octets(kD62), octets(kD02), octets(kD48b)};
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    while (clock.elapsed() < 3000) {
        QByteArray datagram;
        if (sent % 2) {
            datagram = seeds[random.bounded(4)];
            for (int flips = random.bounded(1, 6); flips > 0; --flips)
                datagram[random.bounded(datagram.size())] = char(random.bounded(256));
        } else {
            datagram.resize(random.bounded(0, 300));
            for (char& c : datagram)
                c = char(random.bounded(256));
        }
        send(port, datagram);
        ++sent;
        if (sent % 20 == 0)
            QTest::qWait(5);
    }
    // Every datagram is taken, or counted as lost when the window could not
    // keep up; how many were taken is the machine's.
    const auto accounted = [&] { return int(f.packets().size() + f.mcastSocket().dropped()) == sent; };
    EXPECT_TRUE(QTest::qWaitFor(accounted, kWaitMs)) << f.packets().size() << " taken, "
                                                     << f.mcastSocket().dropped() << " lost of " << sent;
    EXPECT_GT(f.packets().size(), 0u);
    f.selectPacket(f.packetModel().rowCount() - 1);
    f.ui()->actStopProc->trigger();
}

TEST(LiveInput, DatagramsLostToAFullBufferShowInTheStatusBar)
{
    // Stopped once the window has taken what reached it, or at once while
    // it is still taking the burst.
    for (const bool stopAtOnce : {false, true}) {
        SCOPED_TRACE(stopAtOnce ? "stopped at once" : "stopped after the burst was taken");
        MainWindowFixture f;
        const quint16 port = freePort();
        f.openMcast("239.1.1.1", port);
        ASSERT_TRUE(f.reading());
        auto* lost = f.window()->findChild<QLabel*>("lostStatus");
        ASSERT_TRUE(lost);
        EXPECT_FALSE(lost->isVisibleTo(f.window()));

        // The kernel's smallest buffer, and a burst while the window is busy
        // (this thread sends and reads nothing meanwhile).
        const int tiny = 1;
        ASSERT_EQ(setsockopt(f.mcastSocket().socketDescriptor(), SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny), 0);
        const int burst = 300;
        for (int i = 0; i < burst; ++i)
            send(port, octets(kD48));
        if (stopAtOnce) {
            QTimer::singleShot(0, f.ui()->actStopProc, &QAction::trigger);
            QTest::qWait(300);
            ASSERT_FALSE(f.reading());
        } else {
            // The few queued datagrams are taken.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return f.packetModel().rowCount() + lost->text().section(": ", 1).toInt() == burst; },
                kWaitMs));
        }
        ASSERT_TRUE(lost->isVisibleTo(f.window()));
        const int rows = f.packetModel().rowCount();
        const int dropped = lost->text().section(": ", 1).toInt();
        EXPECT_EQ(lost->text(), QString("Datagrams lost: %1").arg(dropped));
        EXPECT_GT(dropped, 0);
        // The few still queued at a stop are neither shown nor dropped.
        if (stopAtOnce)
            EXPECT_LE(dropped, burst - rows);
        else
            EXPECT_EQ(dropped, burst - rows);

        // Stopping keeps the figure in view; the next input starts from none.
        f.ui()->actStopProc->trigger();
        EXPECT_TRUE(lost->isVisibleTo(f.window()));
        EXPECT_EQ(lost->text(), QString("Datagrams lost: %1").arg(dropped));
        f.load(f.writeRex("r.rex", {packetOf(octets(kD48))}));
        EXPECT_FALSE(lost->isVisibleTo(f.window()));
    }
}
