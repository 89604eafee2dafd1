// Entry fields widened for the longest value they take, whatever the font:
// the text then shows without scrolling, and a field with room keeps it.
#include "fieldwidth.h"

#include <windowfit.h>

#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>


class TestFieldWidth : public QObject
{
    Q_OBJECT

private slots:
    void lineEditShowsItsLongestText_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("longest");
        // Three sizes by three texts give nine rows, each named after both, such as "12 pt port".
        for (const int points : {9, 12, 16}) {
            const QByteArray size = QByteArray::number(points) + " pt ";
            QTest::newRow(size + "port") << points << FieldWidth::longestPort();
            QTest::newRow(size + "address") << points << FieldWidth::longestAddress();
            QTest::newRow(size + "coordinate") << points << QStringLiteral("900000S1800000W");
        }
    }

    void lineEditShowsItsLongestText()
    {
        QFETCH(int, pointSize);
        QFETCH(QString, longest);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* edit = new QLineEdit;
        QFont font = edit->font();
        font.setPointSize(pointSize);
        edit->setFont(font);
        edit->setMaximumWidth(40); // as the forms had it
        layout->addWidget(edit);
        layout->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Checked before the fit too: under the cap of 40 pixels the text must not fit, or the
        // check after fitText would prove nothing.
        edit->setText(longest);
        QVERIFY(!windowfit::showsWhole(edit));

        FieldWidth::fitText(edit, longest);
        // The window takes the size its layout now asks for, and the pending layout events must
        // run before the field's width means anything.
        window.adjustSize();
        QCoreApplication::processEvents();
        QVERIFY2(windowfit::showsWhole(edit), qPrintable(QString::number(edit->width())));
    }

    void roomIsKept()
    {
        QLineEdit edit;
        // 300 pixels stand for a field that already has more room than a port needs: the fit must
        // not shrink it, nor put a maximum on a field that had none (QWIDGETSIZE_MAX is Qt's "no
        // limit").
        edit.setMinimumWidth(300);
        FieldWidth::fitText(&edit, FieldWidth::longestPort());
        QCOMPARE(edit.minimumWidth(), 300);
        QCOMPARE(edit.maximumWidth(), QWIDGETSIZE_MAX);
    }

    void spinBoxesTakeTheirRange()
    {
        QWidget dialog;
        auto* octal = new QSpinBox(&dialog);
        // Shown in base 8, the upper end 4095 reads 7777.
        octal->setRange(0, 4095);
        octal->setDisplayIntegerBase(8);
        octal->setMaximumWidth(20);
        auto* degrees = new QDoubleSpinBox(&dialog);
        degrees->setRange(0, 3600);
        degrees->setMaximumWidth(20);
        // Only the parent is handed over, so both spin boxes have to be found as its children.
        FieldWidth::fitFields(&dialog);
        for (QAbstractSpinBox* spin : {static_cast<QAbstractSpinBox*>(octal), static_cast<QAbstractSpinBox*>(degrees)}) {
            // Qt works out a spin box's size hint from the texts of its range ends; the old cap of
            // 20 must have risen to at least that width.
            QCOMPARE(spin->minimumWidth(), spin->sizeHint().width());
            QVERIFY(spin->maximumWidth() >= spin->minimumWidth());
        }
    }
};

QTEST_MAIN(TestFieldWidth)
#include "tst_fieldwidth.moc"
