#include "orbitaircraftwindow.h"
#include "ui_orbitaircraftwindow.h"

#include "coordinate.h"
#include "fieldmark.h"
#include "simulatoricons.h"

#include <fieldwidth.h>

#include <cmath>

namespace {

// Truncated to an integer, at least three digits, as flight-plan texts
// write levels, speeds and angles; a radius too large for an integer type is
// written in full rather than converted.
QString threeDigits(double value)
{
    if (std::fabs(value) < 1e15)
        return QStringLiteral("%1").arg(qint64(value), 3, 10, QLatin1Char('0'));
    return QString::number(std::trunc(value), 'f', 0);
}

// The route in flight-plan style from the texts of its parts.
QString routeText(const QString &level, const QString &speed, const QString &startFix, const QString &centre,
                  const QString &radius, const QString &enterAzimuth, const QString &orbitDegrees,
                  const QString &stopFix)
{
    return QStringLiteral("F%1N%2 %3 ORBIT/%4/%5/%6/%7 %8")
        .arg(level, speed, startFix, centre, radius, enterAzimuth, orbitDegrees, stopFix);
}

} // namespace

OrbitAircraftWindow::OrbitAircraftWindow(QWidget *parent) : QDialog(parent), ui(new Ui::OrbitAircraftWindow)
{
    initSimulatorIcons();
    ui->setupUi(this);
    // Callsigns have up to 8 characters, ICAO addresses 6 hexadecimal digits;
    // the route is longest with every number at its maximum and every fix
    // at its longest.
    const QString longestRadius = QStringLiteral("999.9");
    const QString longestRoute =
        routeText(threeDigits(ui->spnFlightLevel->maximum()), threeDigits(ui->spnSpeed->maximum()),
                  longestCoordinate(), longestCoordinate(), threeDigits(longestRadius.toDouble()),
                  threeDigits(ui->spnEnterAzimuth->maximum()), threeDigits(ui->spnOrbitAzimuth->maximum()),
                  longestCoordinate());
    FieldWidth::fitFields(this, {{ui->edtCallsign, QStringLiteral("WWWWWWWW")},
                                 {ui->edtIcaoAddr, QStringLiteral("DDDDDD")},
                                 {ui->edtStartFix, longestCoordinate()},
                                 {ui->edtStopFix, longestCoordinate()},
                                 {ui->edtOrbitCenter, longestCoordinate()},
                                 {ui->edtOrbitRadius, longestRadius},
                                 {ui->edtRoute, longestRoute}});
    connect(ui->btnCheck, &QPushButton::clicked, this, &OrbitAircraftWindow::checkParameters);
    connect(ui->btnCreate, &QPushButton::clicked, this, &OrbitAircraftWindow::createFlightPlan);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

OrbitAircraftWindow::~OrbitAircraftWindow()
{
    delete ui;
}

bool OrbitAircraftWindow::checkParameters()
{
    const QString text = ui->edtCallsign->text();
    const bool callsignGood = !text.isEmpty() && text.size() <= 8;
    markField(ui->edtCallsign, callsignGood);
    if (!callsignGood)
        return false;
    callsign = text.toUpper();
    ssrCode = quint32(ui->spnSquawk->value());
    altitude = quint32(ui->spnFlightLevel->value()) * 100;

    // A flight at 0 kt would never reach its orbit: its times are infinite.
    const bool speedGood = ui->spnSpeed->value() > 0;
    markField(ui->spnSpeed, speedGood);
    if (!speedGood)
        return false;
    speed = ui->spnSpeed->value();

    if (!readCoordinate({ui->edtStartFix}, &startFix) || !readCoordinate({ui->edtStopFix}, &stopFix)
        || !readCoordinate({ui->edtOrbitCenter}, &centre))
        return false;

    bool isNumber = false;
    double r = ui->edtOrbitRadius->text().toDouble(&isNumber);
    if (!isNumber)
        r = 0.0;
    // "inf" reads as a number but gives no circle.
    const bool radiusGood = std::isfinite(r) && r > 0.0;
    markField(ui->edtOrbitRadius, radiusGood);
    if (!radiusGood)
        return false;
    radius = r;

    enterAzimuth = ui->spnEnterAzimuth->value();
    orbitDegrees = ui->spnOrbitAzimuth->value();
    // Shown only: the flight computes its own exit from the untruncated sum.
    ui->spnExitAzimuth->setValue(qint64(enterAzimuth + orbitDegrees) % 360);

    ui->edtRoute->setText(routeText(threeDigits(altitude / 100), threeDigits(speed), formatCoordinate(startFix),
                                    formatCoordinate(centre), threeDigits(radius), threeDigits(enterAzimuth),
                                    threeDigits(orbitDegrees), formatCoordinate(stopFix)));
    return true;
}

void OrbitAircraftWindow::createFlightPlan()
{
    if (checkParameters())
        accept();
}
