// The random flight dialog: the check in form order with its red marks, the
// values it fills, and Create and Cancel.
#include "randomaircraftwindow.h"
#include "randomflymodel.h"
#include "uitestutil.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

using uitest::child;
using uitest::isRed;

namespace {

// "field=text" pairs typed in order.
void type(QWidget *dialog, const QStringList &entries)
{
    for (const QString &entry : entries) {
        // Split at the first equals sign. With nothing after it, as in "edtAirlineCode=", mid()
        // gives an empty string and the field is cleared.
        const int eq = entry.indexOf(QLatin1Char('='));
        auto *edit = dialog->findChild<QLineEdit *>(entry.left(eq));
        // A failure returns from this helper only: the remaining entries are not typed, and the
        // calling test goes on, marked as failed.
        QVERIFY2(edit, qPrintable(entry));
        edit->setText(entry.mid(eq + 1));
    }
}

} // namespace

// Every run of a test, and so every data row, starts from a fresh dialog with its default texts.
// Rows therefore list only the fields they change and rely on the defaults for the rest.
class TestRandomAircraftWindow : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void rejected_data();
    void rejected();
    void accepted_data();
    void accepted();
    void createAndCancel();
    void flyRange_data();
    void flyRange();
};

void TestRandomAircraftWindow::defaults()
{
    RandomAircraftWindow dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Random Flight"));
    QVERIFY(!dialog.windowIcon().isNull());
    // Fills the members compared below from the untouched fields.
    QVERIFY(dialog.checkParameters());
    QCOMPARE(dialog.number, 10);
    QCOMPARE(dialog.airlineCode, QStringLiteral("RAN"));
    QCOMPARE(dialog.ssrBegin, 1025); // octal 2001
    QCOMPARE(dialog.ssrEnd, 3584);   // octal 7000
    // Levels are typed in hundreds of feet and stored in feet: 290 becomes 29000.
    QCOMPARE(dialog.altitudeBegin, 29000);
    QCOMPARE(dialog.altitudeEnd, 41000);
    QCOMPARE(dialog.speedBegin, 250);
    QCOMPARE(dialog.speedEnd, 500);
    // To is the north-east corner, taken from the Max fields, and From the south-west one, taken
    // from the Min fields.
    QCOMPARE(dialog.flyRangeTo, QGeoCoordinate(20, 90));
    QCOMPARE(dialog.flyRangeFrom, QGeoCoordinate(10, 80));
}

void TestRandomAircraftWindow::rejected_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("red");
    // Fields that must stay unmarked although the check failed, which shows where it stopped.
    QTest::addColumn<QStringList>("unmarked");
    const QStringList none;
    QTest::newRow("empty airline") << QStringList{"edtAirlineCode="} << QStringList{"edtAirlineCode"} << none;
    QTest::newRow("airline ABCD") << QStringList{"edtAirlineCode=ABCD"} << QStringList{"edtAirlineCode"} << none;
    // Below the default begin of 290. In a reversed range the end field gets the mark, not the
    // begin.
    QTest::newRow("FL 290 to 280") << QStringList{"edtAltitudeEnd=280"} << QStringList{"edtAltitudeEnd"} << none;
    QTest::newRow("FL abc") << QStringList{"edtAltitudeBegin=abc"} << QStringList{"edtAltitudeBegin"} << none;
    // Times 100 this is 3,000,000,000 feet, beyond the 2,147,483,647 that a 32-bit int can hold.
    QTest::newRow("FL too high for feet") << QStringList{"edtAltitudeEnd=30000000"}
                                          << QStringList{"edtAltitudeEnd"} << none;
    // Speeds are whole numbers; a fraction is refused, not rounded.
    QTest::newRow("speed 250.5") << QStringList{"edtSpeedBegin=250.5"} << QStringList{"edtSpeedBegin"} << none;
    QTest::newRow("speed 0") << QStringList{"edtSpeedBegin=0"} << QStringList{"edtSpeedBegin"} << none;
    // The two are in rising order, so only their sign is wrong. The begin is refused first and the
    // end keeps its normal look.
    QTest::newRow("speed -100 to -50") << QStringList{"edtSpeedBegin=-100", "edtSpeedEnd=-50"}
                                       << QStringList{"edtSpeedBegin"} << QStringList{"edtSpeedEnd"};
    QTest::newRow("speed 300 to 299") << QStringList{"edtSpeedBegin=300", "edtSpeedEnd=299"}
                                      << QStringList{"edtSpeedEnd"} << none;
    // Latitude and longitude are judged together as one corner, so a fault in one marks both.
    QTest::newRow("From latitude 100000X") << QStringList{"edtLatMin=100000X"}
                                           << QStringList{"edtLatMin", "edtLonMin"} << none;
    // The To corner is found first; the From corner is not examined.
    QTest::newRow("bad To corner") << QStringList{"edtLatMax=950000N", "edtLatMin=100000X"}
                                   << QStringList{"edtLatMax", "edtLonMax"}
                                   << QStringList{"edtLatMin", "edtLonMin"};
}

void TestRandomAircraftWindow::rejected()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, red);
    QFETCH(QStringList, unmarked);
    RandomAircraftWindow dialog;
    QStringList defaults;
    // The old texts are saved as "field=text" before anything is typed, so that type() can replay
    // them later to mend the dialog.
    for (const QString &entry : entries) {
        const QString name = entry.left(entry.indexOf(QLatin1Char('=')));
        defaults << name + QLatin1Char('=') + dialog.findChild<QLineEdit *>(name)->text();
    }
    type(&dialog, entries);
    // Must follow the typing: the marks tested below are set by this check.
    QVERIFY(!dialog.checkParameters());
    for (const QString &field : red)
        QVERIFY2(isRed(&dialog, field), qPrintable(field));
    for (const QString &field : unmarked)
        QVERIFY2(!isRed(&dialog, field), qPrintable(field));

    // Mended, every mark goes again.
    type(&dialog, defaults);
    QVERIFY(dialog.checkParameters());
    for (const QString &field : red)
        QVERIFY2(!isRed(&dialog, field), qPrintable(field));
}

void TestRandomAircraftWindow::accepted_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("airline");
    QTest::addColumn<int>("ssrBegin");
    QTest::addColumn<int>("altitudeEnd");
    QTest::addColumn<int>("speedEnd");
    QTest::newRow("ran") << QStringList{"edtAirlineCode=ran"} << "RAN" << 1025 << 41000 << 500;
    // Equal ends form a valid range, for levels here and for speeds in the next row.
    QTest::newRow("FL 290 to 290") << QStringList{"edtAltitudeEnd=290"} << "RAN" << 1025 << 29000 << 500;
    QTest::newRow("speed 250 to 250") << QStringList{"edtSpeedEnd=250"} << "RAN" << 1025 << 41000 << 250;
    // No octal number: code 0, and no mark.
    QTest::newRow("SSR 8000") << QStringList{"edtSSRBegin=8000"} << "RAN" << 0 << 41000 << 500;
}

void TestRandomAircraftWindow::accepted()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, airline);
    QFETCH(int, ssrBegin);
    QFETCH(int, altitudeEnd);
    QFETCH(int, speedEnd);
    RandomAircraftWindow dialog;
    type(&dialog, entries);
    // Each row is a single change from the defaults, so the columns it does not touch repeat the
    // default results.
    QVERIFY(dialog.checkParameters());
    QCOMPARE(dialog.airlineCode, airline);
    QCOMPARE(dialog.ssrBegin, ssrBegin);
    // Tested in every row, but it matters for SSR 8000, where 8 is no octal digit and the code
    // becomes 0 without a complaint.
    QVERIFY(!isRed(&dialog, QStringLiteral("edtSSRBegin")));
    QCOMPARE(dialog.altitudeEnd, altitudeEnd);
    QCOMPARE(dialog.speedEnd, speedEnd);
}

void TestRandomAircraftWindow::createAndCancel()
{
    RandomAircraftWindow dialog;
    bool stayedOpen = false;
    // Has to be set up before exec(), which returns only once the callback has closed the dialog.
    // The flag is captured by reference and outlives that call.
    uitest::onNextModal([&stayedOpen](QWidget *modal) {
        child<QLineEdit>(modal, "edtSpeedBegin")->setText(QStringLiteral("fast"));
        uitest::click(modal, "btnCreate");
        stayedOpen = modal->isVisible();
        uitest::click(modal, "btnCancel");
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);

    uitest::onNextModal([](QWidget *modal) {
        // Replaces the bad text left from the first round, as the dialog is the same object. 300
        // stays below the default end of 500.
        child<QLineEdit>(modal, "edtSpeedBegin")->setText(QStringLiteral("300"));
        child<QSpinBox>(modal, "spnNumber")->setValue(3);
        uitest::click(modal, "btnCreate");
    });
    // Accepted only after a good check, so the members already hold the typed values here.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.speedBegin, 300);
    QCOMPARE(dialog.number, 3);
}

void TestRandomAircraftWindow::flyRange_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("flies");
    // Negative coordinates and a corner at exactly 0/0 are ordinary values, not a sign of an empty
    // field.
    QTest::newRow("south-west of 0/0") << QStringList{"edtLatMin=100000S", "edtLonMin=0100000W",
                                                      "edtLatMax=000000N", "edtLonMax=0000000E"}
                                       << true;
    // 30 north against the default To corner at 20 north.
    QTest::newRow("From north of To") << QStringList{"edtLatMin=300000N"} << false;
    QTest::newRow("From east of To") << QStringList{"edtLonMin=0950000E"} << false;
    // Both corners lie at 20 north. Unlike levels and speeds, the box may not have equal ends.
    QTest::newRow("no height") << QStringList{"edtLatMin=200000N"} << false;
    // From 179 to -179 degrees: the west edge is numerically the greater one, so the box counts as
    // reversed.
    QTest::newRow("across 180 degrees") << QStringList{"edtLatMin=000000N", "edtLonMin=1790000E",
                                                       "edtLatMax=010000N", "edtLonMax=1790000W"}
                                        << false;
}

// A box is accepted exactly when a random flight can fly it; any other is
// refused with all four corner fields red and a message.
void TestRandomAircraftWindow::flyRange()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, flies);
    RandomAircraftWindow dialog;
    type(&dialog, entries);
    // An accepted box shows no message box: one would block the check.
    QString message;
    // Registered only where a message is expected, so that no callback is left waiting after an
    // accepted box.
    if (!flies) {
        uitest::onNextModal([&message](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The text is copied before accept() closes the box and lets checkParameters()
                // return.
                message = box->text();
                box->accept();
            }
        });
    }
    QCOMPARE(dialog.checkParameters(), flies);
    if (!flies)
        QVERIFY2(message.contains(QLatin1String("south-west")), qPrintable(message));
    // One loop covers both outcomes: four marks on a refused box, none on an accepted one.
    for (const char *field : {"edtLatMin", "edtLonMin", "edtLatMax", "edtLonMax"})
        QCOMPARE(isRed(&dialog, QLatin1String(field)), !flies);

    // The same corners go to the flight model itself, so the dialog's rule and planTrajectory()
    // have to agree on each row. A change to one of them alone makes this test fail.
    RandomFlyModel model;
    model.setAltitude(dialog.altitudeBegin);
    model.setSpeed(dialog.speedBegin);
    // To comes before From. Both are QGeoCoordinate, so the compiler would not notice a swap.
    model.setFlyRange(dialog.flyRangeTo, dialog.flyRangeFrom);
    QCOMPARE(model.planTrajectory(), flies);
}

// Provides main() and the application object; the moc include has to stay below the class it
// describes.
QTEST_MAIN(TestRandomAircraftWindow)
#include "tst_randomaircraftwindow.moc"
