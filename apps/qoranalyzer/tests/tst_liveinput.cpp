// Live input: the multicast dialog, datagrams on the loopback, restarts,
// failures, and hostile datagrams.
#include "mainwindowfixture.h"
#include "modalhelper.h"
#include "mcastwindow.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Answers the multicast dialog with the group and port, then OK.
void answerMcastDialog(const QString& group, const QString& port)
{
    onNextModal<McastWindow>([group, port](McastWindow* dialog) {
        dialog->findChild<QLineEdit*>("edtAddr")->setText(group);
        dialog->findChild<QLineEdit*>("edtPort")->setText(port);
        dialog->accept();
    });
}

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    return probe.localPort();
}

void send(quint16 port, const QByteArray& datagram)
{
    QUdpSocket sender;
    sender.writeDatagram(datagram, QHostAddress::LocalHost, port);
}

bool waitForRows(MainWindowFixture& f, int rows)
{
    return QTest::qWaitFor([&] { return f.packetModel().rowCount() >= rows; }, 3000);
}

} // namespace

TEST(LiveInput, DatagramsBecomePacketsStampedOnReceipt)
{
    MainWindowFixture f;
    const quint16 port = freePort();
    answerMcastDialog("239.001.001.001", QString::number(port));
    f.ui()->actOpenMcast->trigger();
    ASSERT_TRUE(f.reading());
    EXPECT_FALSE(f.readingFile());
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), QString("Mcast 239.1.1.1:%1").arg(port));

    const QDateTime before = QDateTime::currentDateTimeUtc();
    send(port, octets(kD48) + octets(kD34));
    ASSERT_TRUE(waitForRows(f, 1));
    EXPECT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.packetModel(), 0, 1), "40");
    const QDateTime stamp = f.packets()[0].time;
    EXPECT_LE(qAbs(stamp.msecsTo(before)), 1000);
    EXPECT_EQ(stamp.timeSpec(), Qt::UTC);

    // Stop: nothing more is taken, and the socket is closed at once.
    f.ui()->actStopProc->trigger();
    EXPECT_EQ(f.mcastSocket().state(), QAbstractSocket::UnconnectedState);
    send(port, octets(kD48));
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
}

TEST(LiveInput, ARestartListensOnTheNewPortOnly)
{
    MainWindowFixture f;
    const quint16 first = freePort();
    answerMcastDialog("239.1.1.1", QString::number(first));
    f.ui()->actOpenMcast->trigger();
    f.ui()->actStopProc->trigger();

    quint16 second = freePort();
    while (second == first)
        second = freePort();
    answerMcastDialog("239.1.1.2", QString::number(second));
    f.ui()->actOpenMcast->trigger();
    ASSERT_TRUE(f.reading());
    EXPECT_EQ(f.mcastSocket().localPort(), second);
    send(first, octets(kD48));
    send(second, octets(kD48b));
    ASSERT_TRUE(waitForRows(f, 1));
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 4), "100");  // D48b's track

    // A recording opened now stops the live input first: no datagram mixes in.
    const QString rex = f.writeRex("r.rex", {packetOf(octets(kD48))});
    f.load(rex);
    send(second, octets(kD48b));
    QTest::qWait(200);
    EXPECT_EQ(f.packetModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 4), "798");
    EXPECT_EQ(f.mcastSocket().state(), QAbstractSocket::UnconnectedState);
}

TEST(LiveInput, APortInUseGivesAWarningAndStaysIdle)
{
    QUdpSocket holder;  // bound without sharing, so the analyzer cannot bind
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const quint16 port = holder.localPort();
    MainWindowFixture f;
    answerMcastDialog("239.1.1.1", QString::number(port));
    QString text;
    onNextModal<QMessageBox>([&text](QMessageBox* box) {
        text = box->windowTitle() + ": " + box->text();
        box->close();
    });
    f.ui()->actOpenMcast->trigger();
    EXPECT_TRUE(text.startsWith("Warning: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("239.1.1.1")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(port))) << text.toStdString();
    EXPECT_FALSE(f.reading());
    EXPECT_EQ(f.mcastSocket().state(), QAbstractSocket::UnconnectedState);
}

TEST(LiveInput, RandomAndMutatedDatagramsDoNotHurt)
{
    MainWindowFixture f;
    const quint16 port = freePort();
    answerMcastDialog("239.1.1.1", QString::number(port));
    f.ui()->actOpenMcast->trigger();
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
    QTest::qWait(200);
    EXPECT_GT(f.packetModel().rowCount(), sent / 2);
    f.selectPacket(f.packetModel().rowCount() - 1);
    f.ui()->actStopProc->trigger();
}
