#include "randomaircraftwindow.h"
#include "ui_randomaircraftwindow.h"

#include "fieldmark.h"
#include "simulatoricons.h"

#include <fieldwidth.h>

#include <QMessageBox>

#include <limits>

namespace {

// The field's text as a decimal integer whose product with scale still fits
// 32 bits; marks the field either way.
bool readInteger(QLineEdit *field, qint32 scale, qint32 *value)
{
    bool ok = false;
    const qint32 v = field->text().toInt(&ok, 10);
    ok = ok && qAbs(qint64(v) * scale) <= std::numeric_limits<qint32>::max();
    if (ok)
        *value = v * scale;
    markField(field, ok);
    return ok;
}

qint32 octalNumber(const QLineEdit *field)
{
    bool ok = false;
    const qint32 value = field->text().toInt(&ok, 8);
    return ok ? value : 0;
}

} // namespace

RandomAircraftWindow::RandomAircraftWindow(QWidget *parent) : QDialog(parent), ui(new Ui::RandomAircraftWindow)
{
    initSimulatorIcons();
    ui->setupUi(this);
    // SSR codes have four octal digits; levels and speeds three digits.
    FieldWidth::fitFields(this, {{ui->edtAirlineCode, QStringLiteral("WWW")},
                                 {ui->edtSSRBegin, QStringLiteral("7777")},
                                 {ui->edtSSREnd, QStringLiteral("7777")},
                                 {ui->edtAltitudeBegin, QStringLiteral("999")},
                                 {ui->edtAltitudeEnd, QStringLiteral("999")},
                                 {ui->edtSpeedBegin, QStringLiteral("999")},
                                 {ui->edtSpeedEnd, QStringLiteral("999")},
                                 {ui->edtLatMin, longestLatitude()},
                                 {ui->edtLatMax, longestLatitude()},
                                 {ui->edtLonMin, longestLongitude()},
                                 {ui->edtLonMax, longestLongitude()}});
    connect(ui->btnCheck, &QPushButton::clicked, this, &RandomAircraftWindow::checkParameters);
    connect(ui->btnCreate, &QPushButton::clicked, this, &RandomAircraftWindow::createFlightPlans);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

RandomAircraftWindow::~RandomAircraftWindow()
{
    delete ui;
}

bool RandomAircraftWindow::checkParameters()
{
    number = ui->spnNumber->value();

    const QString code = ui->edtAirlineCode->text();
    const bool codeGood = !code.isEmpty() && code.size() <= 3;
    markField(ui->edtAirlineCode, codeGood);
    if (!codeGood)
        return false;
    airlineCode = code.toUpper();

    ssrBegin = octalNumber(ui->edtSSRBegin);
    ssrEnd = octalNumber(ui->edtSSREnd);

    if (!readInteger(ui->edtAltitudeBegin, 100, &altitudeBegin))
        return false;
    qint32 end = 0;
    if (!readInteger(ui->edtAltitudeEnd, 100, &end))
        return false;
    if (end < altitudeBegin) {
        markField(ui->edtAltitudeEnd, false);
        return false;
    }
    altitudeEnd = end;

    qint32 begin = 0;
    if (!readInteger(ui->edtSpeedBegin, 1, &begin))
        return false;
    // At 0 kt or below a flight's waypoint times would be infinite or run
    // backwards.
    if (begin <= 0) {
        markField(ui->edtSpeedBegin, false);
        return false;
    }
    speedBegin = begin;
    if (!readInteger(ui->edtSpeedEnd, 1, &end))
        return false;
    if (end < speedBegin) {
        markField(ui->edtSpeedEnd, false);
        return false;
    }
    speedEnd = end;

    if (!readCoordinate({ui->edtLatMax, ui->edtLonMax}, &flyRangeTo)
        || !readCoordinate({ui->edtLatMin, ui->edtLonMin}, &flyRangeFrom))
        return false;

    // The flights draw their points between the corners, From being the
    // south-west one: a box turned round, flat, or across 180 degrees would
    // give them no route at all, so it is refused here and said why.
    const bool box = flyRangeFrom.latitude() < flyRangeTo.latitude()
        && flyRangeFrom.longitude() < flyRangeTo.longitude();
    for (QLineEdit *field : {ui->edtLatMin, ui->edtLonMin, ui->edtLatMax, ui->edtLonMax})
        markField(field, box);
    if (!box)
        QMessageBox::warning(this, windowTitle(),
                             tr("The fly range must run from its south-west corner (From) to its north-east "
                                "corner (To), both in the same half of the globe east or west of 180 degrees."));
    return box;
}

void RandomAircraftWindow::createFlightPlans()
{
    if (checkParameters())
        accept();
}
