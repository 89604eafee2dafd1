// A port field as a user fills it: keys typed one by one and texts pasted,
// through the validator. The field shows the digits given, blanks left out,
// and never less than was typed; what is no port is left to the dialog's OK.
#include "portvalidator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

class TestPortValidator : public QObject
{
    Q_OBJECT

private slots:
    void fieldShowsTheDigitsGiven_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("port") << false << "52001" << "52001";
        QTest::newRow("above 65535, typed") << false << "70000" << "70000";
        QTest::newRow("above 65535, pasted") << true << "65536" << "65536";
        QTest::newRow("0") << false << "0" << "0";
        QTest::newRow("leading zeros") << false << "000080" << "000080";
        QTest::newRow("long paste") << true << "123456789012345678901234567890" << "123456789012345678901234567890";
        QTest::newRow("blank before, pasted") << true << " 64004" << "64004";
        QTest::newRow("blanks around, pasted") << true << "\t64004 \n" << "64004";
        QTest::newRow("blank between, typed") << false << "1 2" << "12";
        QTest::newRow("sign and letters, typed") << false << "+5a2-0 1" << "5201";
        QTest::newRow("sign, pasted") << true << "+64004" << "";
        QTest::newRow("letter, pasted") << true << "6400x" << "";
        QTest::newRow("blanks only, pasted") << true << "  " << "";
    }

    void fieldShowsTheDigitsGiven()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QLineEdit field;
        field.setValidator(new PortValidator(&field));
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        if (pasted) {
            QApplication::clipboard()->setText(given);
            field.paste();
        } else {
            QTest::keyClicks(&field, given);
        }
        QCOMPARE(field.text(), shown);
        QCOMPARE(field.cursorPosition(), shown.size());
        QCOMPARE(field.hasAcceptableInput(), !shown.isEmpty());
    }

    // A blank typed in the middle moves no digit: the cursor stays where
    // the next key goes.
    void blankInTheMiddleKeepsTheCursor()
    {
        QLineEdit field;
        field.setValidator(new PortValidator(&field));
        QTest::keyClicks(&field, QStringLiteral("5201"));
        field.setCursorPosition(2);
        QTest::keyClicks(&field, QStringLiteral(" 9"));
        QCOMPARE(field.text(), QStringLiteral("52901"));
        QCOMPARE(field.cursorPosition(), 3);
    }
};

QTEST_MAIN(TestPortValidator)
#include "tst_portvalidator.moc"
