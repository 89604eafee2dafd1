// The recorder under load: 20,000 datagrams of 200 octets per second for
// 10 s through the UDP input, to the UDP output and into the recording.
// How many the engine takes in time depends on the machine (a busy one
// drops some on the input's socket); what holds on any machine is that
// every datagram sent is either forwarded, in order, to both outputs, or
// counted as dropped, by the kernel and in the input's status line alike.
// The rate taken without loss is a benchmark figure (bench_forwarding).

#include "loadrun.h"
#include "lyverntest.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace lyverntest;

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    void everyDatagramIsForwardedOrCountedAsDropped()
    {
        QTemporaryDir dir;
        const LoadResult result = runLoad(20000, 10, 200, dir.path());
        QCOMPARE(result.sent, qint64(200000));
        const qint64 forwarded = qint64(result.forwarded.size());
        qInfo("%lld sent, %lld forwarded, %lld dropped on the input's socket", result.sent, forwarded,
              result.dropped);
        QCOMPARE(forwarded + result.dropped, result.sent);
        QCOMPARE(result.dropped, result.kernelDropped);
        const auto outOfOrder = std::adjacent_find(result.forwarded.begin(), result.forwarded.end(),
                                                   [](quint32 a, quint32 b) { return b <= a; });
        QVERIFY2(outOfOrder == result.forwarded.end(), "forwarded out of order or twice");

        // The UDP output: all of them in order, but for what the test's own
        // receiver could not take in time (counted by the kernel as well).
        QCOMPARE(result.received + result.receiverDropped, forwarded);
        QVERIFY(result.inOrder);

        // The recording: exactly the datagrams forwarded.
        Qor::RexFileReader reader;
        QVERIFY(reader.open(dir.filePath(QStringLiteral("load.rex")), Qor::RecFile::Rex));
        size_t recorded = 0;
        bool recordedAsForwarded = true;
        while (reader.isOpen() && !reader.atEnd()) {
            const DataPacket packet = reader.read();
            if (packet.data.isEmpty())
                continue;
            recordedAsForwarded = recordedAsForwarded && recorded < result.forwarded.size()
                                  && packet.data.size() == 200
                                  && detail::sequenceOf(packet.data.constData()) == result.forwarded[recorded];
            ++recorded;
        }
        QCOMPARE(qint64(recorded), forwarded);
        QVERIFY(recordedAsForwarded);
    }
};

QTEST_GUILESS_MAIN(TestLoad)
#include "tst_load.moc"
