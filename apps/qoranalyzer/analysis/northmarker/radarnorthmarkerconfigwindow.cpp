/*
 * Gives the analysis window the values of its form, converted from text at the moment of each
 * call. The fields shared with other analyses are handed to the base dialog.
 */
#include "radarnorthmarkerconfigwindow.h"

#include "ui_radarnorthmarkerconfigwindow.h"

#include <fieldwidth.h>

RadarNorthMarkerConfigWindow::RadarNorthMarkerConfigWindow(QWidget* parent)
    : AnalysisConfigDialog(QStringLiteral("RadarNorthMarkerAnalyze"), parent)
    , ui(new Ui::RadarNorthMarkerConfigWindow)
{
    // Creates the fields, so it comes before the two calls that take pointers to them.
    ui->setupUi(this);
    // The rotation period in seconds with its fraction; the tolerance in percent.
    FieldWidth::fitFields(this, {{ui->edtSensorSAC, QStringLiteral("255")},
                                 {ui->edtSensorSIC, QStringLiteral("255")},
                                 {ui->edtSensorRotation, QStringLiteral("99.999")},
                                 {ui->edtNmmDelayTolarance, QStringLiteral("100")}});
    initWindow({ui->edtSensorSAC, ui->edtSensorSIC, ui->chkVerifySacSic, ui->cboFrame,
                ui->edtFile, ui->btnFile, ui->buttonBox});
}

RadarNorthMarkerConfigWindow::~RadarNorthMarkerConfigWindow() = default;

double RadarNorthMarkerConfigWindow::rotationPeriod() const
{
    return ui->edtSensorRotation->text().toDouble();
}

int RadarNorthMarkerConfigWindow::sectorCount() const
{
    return ui->cboSensorSectorNumber->currentText().toInt();
}

bool RadarNorthMarkerConfigWindow::northMarkerCheck() const
{
    return ui->chkAnalysisNmm->isChecked();
}

double RadarNorthMarkerConfigWindow::tolerancePercent() const
{
    return ui->edtNmmDelayTolarance->text().toDouble();
}

bool RadarNorthMarkerConfigWindow::sectorCheck() const
{
    return ui->chkAnalysisScm->isChecked();
}
