// The texts of the data view: ASCII, AFTN and decoded ASTERIX (the
// hexadecimal one is the UI kit's toHexDump).
// Expected texts are worked out by hand from the octets.

#include "datatext.h"

#include <QtTest>

class TestDataText : public QObject
{
    Q_OBJECT

private slots:
    void ascii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("STX A ETX") << QStringLiteral("\x02" "A\x03") << QStringLiteral("<STX>A<ETX>");
        QTest::newRow("CR LF") << QStringLiteral("\r\n") << QStringLiteral("<CR><LF>\n");
        QTest::newRow("SOH VT") << QStringLiteral("\x01\x0b") << QStringLiteral("<SOH><VT>");
        QTest::newRow("other controls") << QString::fromLatin1("\0\t\x7f", 3) << QStringLiteral("<XXX><XXX><XXX>");
        QTest::newRow("printable") << QStringLiteral("Hi ~") << QStringLiteral("Hi ~");
        QTest::newRow("Latin-1 letter") << QString(QChar(0xE9)) << QString(QChar(0xE9));
        QTest::newRow("Latin-1 control") << QString(QChar(0x85)) << QStringLiteral("<XXX>");
        QTest::newRow("beyond Latin-1") << QString(QChar(0x20AC)) << QStringLiteral("<XXX>");
    }

    void ascii()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(asciiText(text), shown);
    }

    void aftnCollectsAcrossChunks()
    {
        AftnCollector aftn;
        aftn.add("\x01ZCZC ABC");
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>ZCZC ABC"));
        aftn.add("\r\nTEXT");
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>ZCZC ABC<CR><LF>\nTEXT"));
        aftn.add("\r\nNNNN");
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>ZCZC ABC<CR><LF>\nTEXT<CR><LF>\nNNNN"));
        // The finished message stays shown until the next chunk starts anew.
        aftn.add("Q");
        QCOMPARE(aftn.text(), QStringLiteral("Q"));
        // SOH inside a chunk drops what came before it.
        aftn.add("junk\x01X");
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>X"));
    }

    void aftnEndsOnNnnnSplitAcrossChunks()
    {
        AftnCollector aftn;
        for (const char* chunk : {"\x01M\rN", "N", "N\x7f", "N"})
            aftn.add(chunk);
        // "N<XXX>N" is no end: the message goes on.
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>M<CR>NNN<XXX>N"));
        for (const char* chunk : {"NN", "N"})
            aftn.add(chunk);
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>M<CR>NNN<XXX>NNNN"));
        aftn.add("Q");
        QCOMPARE(aftn.text(), QStringLiteral("Q"));
    }

    void aftnDropsAnOverlongMessage()
    {
        AftnCollector aftn;
        aftn.add(QByteArray(AftnCollector::maxLength + 100, 'A'));
        QCOMPARE(aftn.text(), QString(99, QLatin1Char('A')));
        aftn.add("\x01Y");
        QCOMPARE(aftn.text(), QStringLiteral("<SOH>Y"));
    }

    void asterix_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<QString>("shown");
        // CAT048, LEN 9, FSPEC C0: I048/010 SAC 1 SIC 2, I048/140 0x546000 =
        // 5529600/128 s = 43200 s = 12:00:00.000.
        const QString cat048 = QStringLiteral("Data record: 1\n"
                                              "[I048/010][Size: 2] SAC:001 SIC:002\n"
                                              "[I048/140][Size: 3] TOD:12:00:00.000\n");
        const QString unknown = QStringLiteral("Unrecoginized data");
        QTest::newRow("CAT048 block") << QByteArray::fromHex("300009c00102546000") << cat048;
        QTest::newRow("after two octets of another protocol") << QByteArray::fromHex("aabb300009c00102546000") << cat048;
        // A second block, SAC 3 SIC 4 at 0x546040 = 43200.5 s.
        const QByteArray second = QByteArray::fromHex("300009c00304546040");
        const QString secondText = QStringLiteral("Data record: 1\n"
                                                  "[I048/010][Size: 2] SAC:003 SIC:004\n"
                                                  "[I048/140][Size: 3] TOD:12:00:00.500\n");
        QTest::newRow("two blocks") << QByteArray::fromHex("300009c00102546000") + second
                                    << cat048 + QLatin1Char('\n') + secondText;
        QTest::newRow("two blocks after two octets")
            << QByteArray::fromHex("aabb300009c00102546000") + second << cat048 + QLatin1Char('\n') + secondText;
        // LEN 6 leaves no room for I048/140: the block is skipped by its LEN.
        QTest::newRow("broken block, then a whole one") << QByteArray::fromHex("300006c00102") + second << secondText;
        QTest::newRow("not ASTERIX") << QByteArray::fromHex("0102030405") << unknown;
        QTest::newRow("empty") << QByteArray() << unknown;
        QTest::newRow("one octet") << QByteArray::fromHex("30") << unknown;
        QTest::newRow("two octets") << QByteArray::fromHex("3000") << unknown;
        QTest::newRow("four octets") << QByteArray::fromHex("aa300004") << unknown;
        QTest::newRow("LEN beyond the chunk") << QByteArray::fromHex("3000ffc001") << unknown;
    }

    // CAT048 blocks of 257 records (LEN 3 + 6 * 257 = 1545): every record
    // shown, numbered on through the block, the next block from 1 again.
    void asterixLargeBlock()
    {
        QByteArray chunk = QByteArray::fromHex("300609");
        QString block;
        for (int r = 1; r <= 257; ++r) {
            chunk += QByteArray::fromHex("c00102546000");
            block += QStringLiteral("Data record: %1\n"
                                    "[I048/010][Size: 2] SAC:001 SIC:002\n"
                                    "[I048/140][Size: 3] TOD:12:00:00.000\n").arg(r);
        }
        QCOMPARE(asterixText(chunk + chunk), block + QLatin1Char('\n') + block);
    }

    void asterix()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(QString, shown);
        // A copy of exactly the chunk's size: the sanitizers see any read
        // beyond it.
        QScopedArrayPointer<char> exact(new char[std::max(1, chunk.size())]);
        memcpy(exact.data(), chunk.constData(), chunk.size());
        QCOMPARE(asterixText(QByteArray::fromRawData(exact.data(), chunk.size())), shown);
    }
};

QTEST_GUILESS_MAIN(TestDataText)
#include "tst_datatext.moc"
