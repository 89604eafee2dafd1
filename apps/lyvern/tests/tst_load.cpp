// The recorder under load: 20,000 datagrams of 200 octets per second for
// 10 s through the UDP input, to the UDP output and into the recording.
// Nothing may be lost or reordered at either output.

#include "loadrun.h"
#include "lyverntest.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace lyverntest;

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    void twentyThousandDatagramsPerSecond()
    {
        QTemporaryDir dir;
        const LoadResult result = runLoad(20000, 10, 200, dir.path());
        QCOMPARE(result.sent, qint64(200000));
        QCOMPARE(result.received, result.sent);
        QVERIFY(result.inOrder);

        Qor::RexFileReader reader;
        QVERIFY(reader.open(dir.filePath(QStringLiteral("load.rex")), Qor::RecFile::Rex));
        qint64 recorded = 0;
        bool recordedInOrder = true;
        while (reader.isOpen() && !reader.atEnd()) {
            const DataPacket packet = reader.read();
            if (packet.data.isEmpty())
                continue;
            recordedInOrder = recordedInOrder && packet.data.size() == 200
                              && detail::sequenceOf(packet.data.constData()) == quint32(recorded);
            ++recorded;
        }
        QCOMPARE(recorded, result.sent);
        QVERIFY(recordedInOrder);
    }
};

QTEST_GUILESS_MAIN(TestLoad)
#include "tst_load.moc"
