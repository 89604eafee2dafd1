// The orbit flight dialog: the check of every field in form order, the
// values it fills, and Create and Cancel.
#include "orbitaircraftwindow.h"
#include "uitestutil.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using uitest::child;
using uitest::isRed;

namespace {

// Compared as a whole, spaces included: F300 and N500 are level and speed, then come the start
// fix, the orbit leg and the stop fix. The leg reads centre/radius/enter azimuth/orbit degrees, so
// an azimuth of 0 is written as 000.
const QString kDefaultRoute =
    QStringLiteral("F300N500 200000N0800000E ORBIT/150000N0850000E/100/000/540 100000N0900000E");

// Sets a line edit's text or a spin box's value by object name.
void setField(QWidget *dialog, const QString &name, const QVariant &value)
{
    QWidget *field = dialog->findChild<QWidget *>(name);
    // QVERIFY2 leaves only this helper when the name is not found; the calling test is marked as
    // failed but runs on.
    QVERIFY2(field, qPrintable(name));
    // The value is converted to what the widget holds. A spin box clamps it to its own range, so a
    // row's value must lie inside that range to reach the check unchanged.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setText(value.toString());
    else if (auto *spin = qobject_cast<QSpinBox *>(field))
        spin->setValue(value.toInt());
    else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(field))
        dspin->setValue(value.toDouble());
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot once per row of its
// _data partner. Every run builds its own dialog, so no row sees the fields or marks of another.
class TestOrbitAircraftWindow : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void rejectedField_data();
    void rejectedField();
    void acceptedEntries_data();
    void acceptedEntries();
    void createAndCancel();
};

void TestOrbitAircraftWindow::defaults()
{
    OrbitAircraftWindow dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Orbit Flight"));
    QVERIFY(!dialog.windowIcon().isNull());
    // The box shows the octal digits, so its text is compared here; the decoded number is checked
    // through ssrCode below.
    QCOMPARE(child<QSpinBox>(&dialog, "spnSquawk")->text(), QStringLiteral("1200"));
    QVERIFY(!child<QLineEdit>(&dialog, "edtIcaoAddr")->isEnabled());

    // The members compared below, the route and the exit azimuth are filled by this call, so it
    // has to come first.
    QVERIFY(dialog.checkParameters());
    QCOMPARE(child<QLineEdit>(&dialog, "edtRoute")->text(), kDefaultRoute);
    // Enter azimuth plus orbit degrees, modulo 360: 0 + 540 leaves 180.
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "spnExitAzimuth")->text(), QStringLiteral("180.00"));
    QCOMPARE(dialog.callsign, QStringLiteral("ORB001"));
    QCOMPARE(dialog.ssrCode, 640u); // octal 1200
    // Level 300 in hundreds of feet.
    QCOMPARE(dialog.altitude, 30000u);
    QCOMPARE(dialog.speed, 500.0);
    QCOMPARE(dialog.startFix, QGeoCoordinate(20, 80));
    QCOMPARE(dialog.stopFix, QGeoCoordinate(10, 90));
    QCOMPARE(dialog.centre, QGeoCoordinate(15, 85));
    QCOMPARE(dialog.radius, 100.0);
    QCOMPARE(dialog.enterAzimuth, 0.0);
    QCOMPARE(dialog.orbitDegrees, 540.0);
}

void TestOrbitAircraftWindow::rejectedField_data()
{
    QTest::addColumn<QString>("field");
    // QVariant lets one column carry text for line edits and numbers for spin boxes.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("empty callsign") << "edtCallsign" << QVariant(QString());
    QTest::newRow("callsign of 9") << "edtCallsign" << QVariant(QStringLiteral("ABCDEFGHI"));
    QTest::newRow("speed 0") << "spnSpeed" << QVariant(0);
    // Fixes are not upper-cased before parsing, while a callsign is.
    QTest::newRow("start fix lower case") << "edtStartFix" << QVariant(QStringLiteral("200000n0800000E"));
    QTest::newRow("stop fix 95N") << "edtStopFix" << QVariant(QStringLiteral("950000N0800000E"));
    QTest::newRow("centre empty") << "edtOrbitCenter" << QVariant(QString());
    QTest::newRow("radius abc") << "edtOrbitRadius" << QVariant(QStringLiteral("abc"));
    QTest::newRow("radius 0") << "edtOrbitRadius" << QVariant(QStringLiteral("0"));
    QTest::newRow("radius -5") << "edtOrbitRadius" << QVariant(QStringLiteral("-5"));
    QTest::newRow("radius inf") << "edtOrbitRadius" << QVariant(QStringLiteral("inf"));
}

// The bad field turns red, the check fails, and nothing after it is read:
// a later change of level, centre and azimuths leaves the values and the
// route of the last good check.
void TestOrbitAircraftWindow::rejectedField()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    OrbitAircraftWindow dialog;
    // A good check first, so that the members and the route hold known values that the failed
    // check must leave alone.
    QVERIFY(dialog.checkParameters());

    setField(&dialog, QStringLiteral("spnEnterAzimuth"), 10.0);
    setField(&dialog, QStringLiteral("edtOrbitCenter"), QStringLiteral("160000N0860000E"));
    // Set last, because the row with the empty centre has to overwrite the valid centre typed just
    // above.
    setField(&dialog, field, value);
    QVERIFY(!dialog.checkParameters());
    QVERIFY(isRed(&dialog, field));
    QCOMPARE(dialog.enterAzimuth, 0.0);
    QCOMPARE(child<QLineEdit>(&dialog, "edtRoute")->text(), kDefaultRoute);
    // The centre comes before the radius in form order, so in the radius rows it has already been
    // read when the check stops.
    if (field != QLatin1String("edtOrbitRadius"))
        QCOMPARE(dialog.centre, QGeoCoordinate(15, 85));

    // Mended, the mark goes again.
    setField(&dialog, QStringLiteral("edtCallsign"), QStringLiteral("ORB001"));
    // All fields that a row can spoil are restored, whichever one it was. The enter azimuth stays
    // at 10, which is valid.
    setField(&dialog, QStringLiteral("spnSpeed"), 500);
    setField(&dialog, QStringLiteral("edtStartFix"), QStringLiteral("200000N0800000E"));
    setField(&dialog, QStringLiteral("edtStopFix"), QStringLiteral("100000N0900000E"));
    setField(&dialog, QStringLiteral("edtOrbitCenter"), QStringLiteral("150000N0850000E"));
    setField(&dialog, QStringLiteral("edtOrbitRadius"), QStringLiteral("100"));
    QVERIFY(dialog.checkParameters());
    QVERIFY(!isRed(&dialog, field));
}

void TestOrbitAircraftWindow::acceptedEntries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<double>("enterAzimuth");
    QTest::addColumn<QString>("exitText");
    // A piece of the route. The slashes and the closing space fence the numbers in, so that
    // /000/3600 could not match a longer figure.
    QTest::addColumn<QString>("routePart");
    QTest::newRow("lower-case callsign") << "edtCallsign" << QVariant(QStringLiteral("orb1")) << "ORB1" << 0.0
                                         << "180.00" << "F300N500 ";
    // 890 modulo 360, truncated for the display only.
    QTest::newRow("enter 350.5") << "spnEnterAzimuth" << QVariant(350.5) << "ORB001" << 350.5 << "170.00"
                                 << "/100/350/540 ";
    // Levels are padded to three digits: 5 becomes F005.
    QTest::newRow("FL 5") << "spnFlightLevel" << QVariant(5) << "ORB001" << 0.0 << "180.00" << "F005N500 ";
    // Three digits are a minimum width.
    QTest::newRow("orbit 3600") << "spnOrbitAzimuth" << QVariant(3600.0) << "ORB001" << 0.0 << "0.00"
                                << "/000/3600 ";
    // The smallest speed that passes, since 0 is refused; it is padded like the level.
    QTest::newRow("speed 1 kt") << "spnSpeed" << QVariant(1) << "ORB001" << 0.0 << "180.00" << "F300N001 ";
}

void TestOrbitAircraftWindow::acceptedEntries()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, callsign);
    QFETCH(double, enterAzimuth);
    QFETCH(QString, exitText);
    QFETCH(QString, routePart);
    OrbitAircraftWindow dialog;
    setField(&dialog, field, value);
    QVERIFY(dialog.checkParameters());
    QCOMPARE(dialog.callsign, callsign);
    // The member keeps the half degree of 350.5, although the route shows 350 and the exit azimuth
    // 170.00.
    QCOMPARE(dialog.enterAzimuth, enterAzimuth);
    // Compared as text to pin the two decimals. An orbit of 3600 degrees is ten full turns, so it
    // shows 0.00.
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "spnExitAzimuth")->text(), exitText);
    QVERIFY2(child<QLineEdit>(&dialog, "edtRoute")->text().contains(routePart),
             qPrintable(child<QLineEdit>(&dialog, "edtRoute")->text()));
}

// Create with a bad field leaves the dialog open; Cancel then rejects it.
// Create with good fields accepts it.
void TestOrbitAircraftWindow::createAndCancel()
{
    OrbitAircraftWindow dialog;
    bool stayedOpen = false;
    // Registered before exec(), which blocks until the dialog closes; the callback runs inside
    // that call. Visibility is read before Cancel, as afterwards the dialog is hidden in either
    // case.
    uitest::onNextModal([&stayedOpen](QWidget *modal) {
        child<QLineEdit>(modal, "edtCallsign")->clear();
        uitest::click(modal, "btnCreate");
        stayedOpen = modal->isVisible();
        uitest::click(modal, "btnCancel");
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);

    // The same dialog is opened again with the callsign still cleared, so a new one is typed
    // before Create.
    uitest::onNextModal([](QWidget *modal) {
        child<QLineEdit>(modal, "edtCallsign")->setText(QStringLiteral("abc"));
        uitest::click(modal, "btnCreate");
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The upper-case callsign shows that Create ran the check and filled the members before
    // accepting.
    QCOMPARE(dialog.callsign, QStringLiteral("ABC"));
}

// Supplies main() with the application object that widgets need. The include below brings in the
// moc output, required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestOrbitAircraftWindow)
#include "tst_orbitaircraftwindow.moc"
