// The simulator's windows on a 1600 x 1000 and a 1280 x 720 screen: fields
// that show their longest values, windows that fit, and a picture of each.
#include "adsbwindow.h"
#include "mainwindow.h"
#include "orbitaircraftwindow.h"
#include "randomaircraftwindow.h"

#include <aboutwindow.h>
#include <windowfit.h>

namespace {

// The longest a dotted IPv4 address gets: four octets of three digits, 15 characters.
const QString kAddress = QStringLiteral("255.255.255.255");
// The highest 16-bit port number, five digits.
const QString kPort = QStringLiteral("65535");
// A latitude of seven characters (900000S) followed by a longitude of eight (1800000W), 15 in all;
// randomFlight() enters the two halves in separate fields.
const QString kCoordinate = QStringLiteral("900000S1800000W");

} // namespace

// Qt Test runs each private slot as a test of its own. Each builds its window on the stack, so it
// is destroyed even when QCOMPARE leaves the slot early on a failure. An empty string from
// windowfit::check is the pass; any other text fails the comparison and is printed with it.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    // The empty list means that no field texts are handed to the check.
    void mainWindow()
    {
        MainWindow window;
        QCOMPARE(windowfit::check(&window, QStringLiteral("qorsimulator"), {}), QString());
    }

    // The field names are plain strings that the compiler can't match with the dialog, so renaming
    // a field there means changing it here too. SAC and SIC are one octet each, hence 255.
    void adsb()
    {
        ADSBWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("qorsimulator_adsb"),
            {{QStringLiteral("edtName"), QString()}, {QStringLiteral("edtModel"), QStringLiteral("Keltane 1090ES ADS-B Receiver")},
             {QStringLiteral("edtSAC"), QStringLiteral("255")}, {QStringLiteral("edtSIC"), QStringLiteral("255")},
             {QStringLiteral("edtLocation"), kCoordinate},
             {QStringLiteral("edtMinCoverage"), QStringLiteral("999")},
             {QStringLiteral("edtMaxCoverage"), QStringLiteral("999")},
             {QStringLiteral("edtMcastAddr1"), kAddress}, {QStringLiteral("edtPort1"), kPort},
             {QStringLiteral("edtMcastAddr2"), kAddress}, {QStringLiteral("edtPort2"), kPort}}), QString());
    }

    // W is among the widest letters of a proportional font, so eight of them need more room than
    // most callsigns; D plays that part among the hexadecimal digits of the address.
    void orbit()
    {
        OrbitAircraftWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("qorsimulator_orbit"),
            {{QStringLiteral("edtCallsign"), QStringLiteral("WWWWWWWW")},
             {QStringLiteral("edtIcaoAddr"), QStringLiteral("DDDDDD")},
             {QStringLiteral("edtStartFix"), kCoordinate}, {QStringLiteral("edtStopFix"), kCoordinate},
             {QStringLiteral("edtOrbitCenter"), kCoordinate},
             {QStringLiteral("edtOrbitRadius"), QStringLiteral("999.9")},
             // What Check shows for FL500, 999 kt, the longest fixes, a
             // 999.9 NM radius, enter azimuth 369.99 and 3600 degrees.
             {QStringLiteral("edtRoute"),
              QStringLiteral("F500N999 900000S1800000W ORBIT/900000S1800000W/999/369/3600 900000S1800000W")}}),
                 QString());
    }

    // SSR codes are four octal digits, which makes 7777 the highest. Both ends of each range get
    // the same text, as either field may have to show the longest value.
    void randomFlight()
    {
        RandomAircraftWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("qorsimulator_random"),
            {{QStringLiteral("edtAirlineCode"), QStringLiteral("WWW")},
             {QStringLiteral("edtSSRBegin"), QStringLiteral("7777")},
             {QStringLiteral("edtSSREnd"), QStringLiteral("7777")},
             {QStringLiteral("edtAltitudeBegin"), QStringLiteral("999")},
             {QStringLiteral("edtAltitudeEnd"), QStringLiteral("999")},
             {QStringLiteral("edtSpeedBegin"), QStringLiteral("999")},
             {QStringLiteral("edtSpeedEnd"), QStringLiteral("999")},
             {QStringLiteral("edtLatMin"), QStringLiteral("900000S")},
             {QStringLiteral("edtLatMax"), QStringLiteral("900000S")},
             {QStringLiteral("edtLonMin"), QStringLiteral("1800000W")},
             {QStringLiteral("edtLonMax"), QStringLiteral("1800000W")}}), QString());
    }

    void about()
    {
        AboutWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("qorsimulator_about"), {}), QString());
    }
};

// Creates the application object before any slot runs, which the widgets need in order to be
// constructed.
QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
