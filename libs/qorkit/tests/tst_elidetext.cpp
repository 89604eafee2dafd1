// The elision of long names and paths on their way to the screen.
#include "elidetext.h"

#include <QtTest>

class TestElideText : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("short") << 12 << 12;
        QTest::newRow("one under") << 199 << 199;
        QTest::newRow("at the limit") << 200 << 200;
        QTest::newRow("one over") << 201 << 200;
        QTest::newRow("1 MB") << (1 << 20) << 200;
    }

    // A path of the given length: a folder, filler, a file name.
    void lengths()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        QString text = QStringLiteral("/home/ops/") + QString(length, QLatin1Char('d')) + QStringLiteral("/feed_b.rex");
        text = text.right(length);
        const QString result = elideMiddle(text);
        QCOMPARE(result.size(), shown);
        if (length <= kShownTextLength) {
            QCOMPARE(result, text);
            return;
        }
        // 99 characters of the start, the ellipsis, 100 of the end.
        QCOMPARE(result.left(99), text.left(99));
        QCOMPARE(result.at(99), QChar(0x2026));
        QCOMPARE(result.mid(100), text.right(100));
    }

    void keepsFolderAndFileName()
    {
        const QString path = QStringLiteral("/home/ops/") + QString(1 << 20, QLatin1Char('d')) + QStringLiteral("/feed_b.rex");
        const QString result = elideMiddle(path, 40);
        QCOMPARE(result, QStringLiteral("/home/ops/ddddddddd\u2026ddddddddd/feed_b.rex"));
    }

    // A character outside the Basic Multilingual Plane is two UTF-16 units:
    // the cut falls beside it, never between them.
    void keepsSurrogatePairsWhole()
    {
        const QString plane1 = QString::fromUtf8("\xF0\x9F\x93\xA1"); // U+1F4E1
        const QString text = QString(4, QLatin1Char('a')) + plane1 + QString(10, QLatin1Char('m')) + plane1
                             + QString(4, QLatin1Char('z'));
        // Head of 5 units would end on the pair's first half, tail of 5 start on its second.
        const QString result = elideMiddle(text, 11);
        QCOMPARE(result, QStringLiteral("aaaa\u2026zzzz"));
        QCOMPARE(elideMiddle(text, 13), QStringLiteral("aaaa") + plane1 + QChar(0x2026) + plane1 + QStringLiteral("zzzz"));
    }
};

QTEST_GUILESS_MAIN(TestElideText)
#include "tst_elidetext.moc"
