/*
 * Tests the build date parser with a table of texts, and the about dialog through its child
 * widgets, which are looked up by object name. The application's names and version are set once
 * before the tests, since the dialog reads them while it is constructed. Each dialog test creates
 * its own window and checks one aspect: labels and form properties, table contents, behaviour on
 * closing, or the painted result. The object names, sizes and versions expected here have to
 * change together with the form and the libraries.
 */
#include "aboutwindow.h"
#include "builddate.h"

#include <libqorfile.h>
#include <libskylex.h>
#include <qorcodec.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// A compiler build date read by Qt's own parser, as the expected release text.
QString releaseOf(const QString& build)
{
    // simplified() trims the text and folds the double blank, so "Jun  3 2017" is read as "Jun 3
    // 2017" and gives "2017-06-03". The C locale keeps the month names English whatever the
    // system's language.
    return QLocale::c().toDate(build.simplified(), QStringLiteral("MMM d yyyy"))
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// Finds a descendant at any depth by type and object name. A missing one, or one of another type,
// ends the whole test program through qFatal, so callers use the result without a check.
template <typename T>
T* child(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase before the others, and calls
// parseBuildDate once for each row of parseBuildDate_data.
class TestAboutWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseBuildDate_data();
    void parseBuildDate();
    void dialogAndLabels();
    void componentTable();
    void closingHidesOnly();
    void rendersUnclippedAtFixedSize();
};

void TestAboutWindow::initTestCase()
{
    // The application name and the display name differ in case on purpose of the checks: the table
    // must show the first and the label the second.
    QCoreApplication::setApplicationName(QStringLiteral("qoranalyzer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QorAnalyzer"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
}

void TestAboutWindow::parseBuildDate_data()
{
    // The column names and types must match the QFETCH lines of parseBuildDate, and each row gives
    // its values in this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("two-digit day") << "Jun 23 2017" << QDate(2017, 6, 23);
    // The compiler pads a one-digit day with a second blank.
    QTest::newRow("two blanks") << "Jun  3 2017" << QDate(2017, 6, 3);
    // This row and the next take the two ends of the parser's month table: index 0 gives month 1,
    // index 11 gives month 12.
    QTest::newRow("first month") << "Jan  1 2000" << QDate(2000, 1, 1);
    QTest::newRow("last month") << "Dec 31 1999" << QDate(1999, 12, 31);
    QTest::newRow("leap day") << "Feb 29 2016" << QDate(2016, 2, 29);
    // The outer blanks yield empty parts, which the parser drops, so three parts remain.
    QTest::newRow("outer blanks") << " Oct 5 2021 " << QDate(2021, 10, 5);
    // Month 0, or day and year that make no date: invalid.
    QTest::newRow("full month name") << "June 23 2017" << QDate();
    QTest::newRow("lower-case month") << "jun 23 2017" << QDate();
    QTest::newRow("no such day") << "Feb 30 2017" << QDate();
    QTest::newRow("not a leap year") << "Feb 29 2017" << QDate();
    // "xx" converts to day 0, which no month has.
    QTest::newRow("day not a number") << "Jun xx 2017" << QDate();
    // Another number of parts: null.
    QTest::newRow("two parts") << "Jun 23" << QDate();
    QTest::newRow("four parts") << "Jun 23 2017 12:00:00" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestAboutWindow::parseBuildDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    // The "::" is needed: inside the class the plain name means the test slot, which hides the
    // function.
    const QDate date = ::parseBuildDate(text);
    // Validity is compared first, so a row that fails there shows at once that a text was wrongly
    // accepted or refused.
    QCOMPARE(date.isValid(), expected.isValid());
    QCOMPARE(date, expected);
    // An invalid date formats to an empty text, which is what the dialog's release cell would then
    // show.
    if (!expected.isValid())
        QCOMPARE(date.toString(QStringLiteral("yyyy-MM-dd")), QString());
}

void TestAboutWindow::dialogAndLabels()
{
    AboutWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("AboutWindow"));
    QCOMPARE(w.windowTitle(), QStringLiteral("About"));
    // Equal size, minimum and maximum are what keeps the dialog from being resized.
    QCOMPARE(w.size(), QSize(600, 456));
    QCOMPARE(w.minimumSize(), QSize(600, 456));
    QCOMPARE(w.maximumSize(), QSize(600, 456));
    QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(w.isModal());
    QVERIFY(!(w.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(w.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(w.locale().language(), QLocale::C);

    auto* tabs = child<QTabWidget>(w, "tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("About"));
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tab"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Components"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tab_2"));

    const QPixmap logo = child<QLabel>(w, "lblLogo")->pixmap(Qt::ReturnByValue);
    QCOMPARE(logo.size(), QSize(348, 65));

    // The version is pinned, but the date changes with the build, so only its form is matched
    // here. The check after it rejects digits that fit the pattern and make no date, such as
    // "2017-13-40".
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^Version 1\\.8\\.0 Release Build (\\d{4}-\\d{2}-\\d{2})$"))
            .match(child<QLabel>(w, "lblQorkitVersion")->text());
    QVERIFY(version.hasMatch());
    QVERIFY(QDate::fromString(version.captured(1), Qt::ISODate).isValid());

    auto* appName = child<QLabel>(w, "lblAppName");
    QCOMPARE(appName->text(), QStringLiteral("QorAnalyzer 1.2.3"));
    QVERIFY(appName->font().bold());
    QCOMPARE(child<QLabel>(w, "lblAppDescription")->text(),
             QStringLiteral("An Eurocontrol ASTERIX Format Analyzing and Inspection Tool"));
    // The text checked before this call does not come from the constructor, which sets no
    // description; this one must replace it.
    w.setAppDescription(QStringLiteral("An ASTERIX Recorder"));
    QCOMPARE(child<QLabel>(w, "lblAppDescription")->text(), QStringLiteral("An ASTERIX Recorder"));
    QVERIFY(!child<QLabel>(w, "lblCopyRights")->text().isEmpty());

    // With openExternalLinks a label hands a clicked link to the desktop itself, so the dialog
    // needs no slot for it.
    for (const char* name : {"lblWebProduct", "lblWebCompany", "lblEmailSupport"}) {
        auto* link = child<QLabel>(w, name);
        QVERIFY2(link->openExternalLinks(), name);
        QVERIFY2(link->text().contains(QStringLiteral("<a href=")), name);
    }
    QVERIFY(child<QLabel>(w, "lblEmailSupport")->text().contains(QStringLiteral("mailto:")));

    auto* buttons = child<QDialogButtonBox>(w, "buttonBox");
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QVERIFY(buttons->centerButtons());
}

void TestAboutWindow::componentTable()
{
    AboutWindow w;
    auto* table = child<QTableWidget>(w, "tblComponents");

    QCOMPARE(table->columnCount(), 4);
    const char* headers[] = {"Name", "Type", "Version", "Release"};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(table->horizontalHeaderItem(c)->text(), QString::fromLatin1(headers[c]));
    QCOMPARE(table->editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(table->alternatingRowColors());
    QVERIFY(table->verticalHeader()->isHidden());

    // The program's row carries the UI kit's build date, the one in the version line.
    const QString kitRelease = child<QLabel>(w, "lblQorkitVersion")->text().right(10);
    const QString codecRelease = releaseOf(QString::fromLatin1(qor_library_build()));
    const QString fileRelease = releaseOf(Qor::LibQORFile::build());
    const QString skylexRelease = releaseOf(Skylex::LibSkylex::build());
    // A build date that Qt cannot read gives an empty text, which would match an equally empty
    // cell below and hide the failure.
    for (const QString& r : {codecRelease, fileRelease, skylexRelease})
        QVERIFY(!r.isEmpty());

    // In the order of the constructor's addComponentInfo calls, as rows are compared by position.
    const QStringList rows[] = {
        {"qoranalyzer", "App", "1.2.3", kitRelease},
        {"libqorcodec", "Lib", QString::fromLatin1(qor_library_version()), codecRelease},
        {"libqorfile", "Lib", Qor::LibQORFile::version(), fileRelease},
        {"libskylex", "Lib", Skylex::LibSkylex::version(), skylexRelease},
        {"gzip", "App", "1.2.4", "1997-12-02"},
        {"xz", "App", "5.2.3", "2016-12-30"},
        {"Qt", "Lib", QString::fromLatin1(qVersion()), "2016-06-10"},
        {"QHexEdit", "Lib", "0.6.3", "2014-12-12"},
        {"Lua", "Lib", "5.3.2", "2015-11-30"},
    };
    QCOMPARE(table->rowCount(), 9);
    // The libraries answer with their own versions.
    QCOMPARE(rows[1][2], QStringLiteral("0.24.0"));
    // Pinned as literals, because the loop below compares the cells with the answers of the same
    // functions and would follow a changed version unnoticed.
    QCOMPARE(rows[2][2], QStringLiteral("0.6.0"));
    QCOMPARE(rows[3][2], QStringLiteral("0.5.1"));
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            QVERIFY(item);
            QCOMPARE(item->text(), rows[r][c]);
            // 0 is what an item reports when no alignment was set, as for the name column.
            const int alignment = c == 0 ? 0 : int(Qt::AlignCenter);
            QCOMPARE(item->textAlignment(), alignment);
        }
    }
}

void TestAboutWindow::closingHidesOnly()
{
    // The QPointer turns null if the dialog is deleted, so QVERIFY(w) after each closing shows
    // that the object is still there.
    QPointer<AboutWindow> w = new AboutWindow;
    auto* ok = child<QDialogButtonBox>(*w, "buttonBox")->button(QDialogButtonBox::Ok);
    QVERIFY(ok);

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));

    // The second round proves that a closed dialog can be shown again, and that Escape closes it
    // with the other result.
    w->show();
    QVERIFY(w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // The dialog has no parent that would delete it.
    delete w;
}

void TestAboutWindow::rendersUnclippedAtFixedSize()
{
    AboutWindow w;
    w.setAppDescription(QStringLiteral("An Eurocontrol ASTERIX Format Analyzing and Inspection Tool"));
    w.show();
    // Label and column sizes are measured only once the window is exposed, when the layout has
    // been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const QImage image = w.grab().toImage();
    // The grab is in device pixels: at a ratio of 2 it measures 1200x912.
    QCOMPARE(image.size(), QSize(600, 456) * w.devicePixelRatioF());

    const auto labels = child<QWidget>(w, "tab")->findChildren<QLabel*>();
    // Fixes the number of labels on the first page, so an empty or partial search cannot let the
    // loop pass without checking them.
    QCOMPARE(labels.size(), 8);
    for (const QLabel* label : labels) {
        const QByteArray name = label->objectName().toLatin1();
        QVERIFY2(label->isVisible(), name.constData());
        // A label smaller than its size hint would cut its text or picture.
        const QSize hint = label->sizeHint();
        QVERIFY2(hint.width() <= label->width() && hint.height() <= label->height(),
                 qPrintable(QStringLiteral("%1: needs %2x%3, has %4x%5")
                                .arg(label->objectName())
                                .arg(hint.width()).arg(hint.height())
                                .arg(label->width()).arg(label->height())));
        // The label's position is relative to its own parent, so it is mapped to the dialog before
        // the two rectangles are compared.
        const QRect inDialog(label->mapTo(&w, QPoint(0, 0)), label->size());
        QVERIFY2(w.rect().contains(inDialog), name.constData());
    }

    // Every component cell shows its whole text.
    auto* table = child<QTableWidget>(w, "tblComponents");
    // The table sits on the second page and is visible only while that page is current.
    child<QTabWidget>(w, "tabWidget")->setCurrentIndex(1);
    QVERIFY(table->isVisible());
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, hence the call
    // through the base class.
    const QAbstractItemView* view = table;
    for (int c = 0; c < table->columnCount(); ++c) {
        QVERIFY2(view->sizeHintForColumn(c) <= table->columnWidth(c),
                 qPrintable(QStringLiteral("column %1: needs %2, has %3")
                                .arg(c).arg(view->sizeHintForColumn(c)).arg(table->columnWidth(c))));
    }
    // The columns together must fit the viewport, or the table would have to scroll sideways.
    QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    child<QTabWidget>(w, "tabWidget")->setCurrentIndex(0);

    // The logo is painted where its label centres it: compare its inner part
    // (the rounded corners blend with the background).
    const QLabel* logoLabel = child<QLabel>(w, "lblLogo");
    const QImage logo = logoLabel->pixmap(Qt::ReturnByValue).toImage();
    // Half of the spare room on each side is where a centred picture starts: a label 400 wide
    // would place the 348 wide logo at x = 26.
    const QPoint origin = logoLabel->mapTo(&w, QPoint((logoLabel->width() - logo.width()) / 2,
                                                      (logoLabel->height() - logo.height()) / 2));
    // Scaling back to the logical size lets one pixel of the grab stand for one of the logo; at a
    // ratio of 1 the size does not change.
    const QImage painted = image.scaled(w.size()).convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    // For the 348x65 logo the border of 12 leaves x from 12 to 335 and y from 12 to 52, so 324 x
    // 41 = 13284 pixels are compared.
    for (int y = 12; y < logo.height() - 12; ++y) {
        for (int x = 12; x < logo.width() - 12; ++x) {
            if (painted.pixel(origin + QPoint(x, y)) != logo.pixel(x, y))
                ++differing;
        }
    }
    // Counting instead of stopping at the first difference makes a failure show how much of the
    // logo is off.
    QCOMPARE(differing, 0);
}

// Creates the QApplication that widgets need before it runs the tests.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
