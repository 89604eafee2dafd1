// The dump of the programs' hexadecimal views.
#include "hexdump.h"

#include <QtTest>

class TestHexDump : public QObject
{
    Q_OBJECT

private slots:
    void dump_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // Each octet gives two upper-case digits, zero in front if needed, and a blank; after the
        // 16th a line feed replaces the blank. So a short line ends in a blank, and 16 octets end
        // in a line feed with nothing after it.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("upper case") << QByteArray::fromHex("30 ab 0f") << QStringLiteral("30 AB 0F ");
        QTest::newRow("16 octets end the line")
            << QByteArray::fromHex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e ff")
            << QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E FF\n");
        QTest::newRow("17th octet on the next line")
            << QByteArray::fromHex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10")
            << QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10 ");
    }

    void dump()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        // An exact comparison: blanks and line feeds at the end count too.
        QCOMPARE(toHexDump(data), expected);
    }
};

QTEST_GUILESS_MAIN(TestHexDump)
#include "tst_hexdump.moc"
