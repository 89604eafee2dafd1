/*
 * Turns the dialog's fields into numbers and flags at each call and stores nothing itself. The
 * analysis window takes its own copy of the values in copySettings(), so its checks work from that
 * copy and not from the fields.
 */
#include "radarnorthmarkerconfigwindow.h"

#include "ui_radarnorthmarkerconfigwindow.h"

RadarNorthMarkerConfigWindow::RadarNorthMarkerConfigWindow(QWidget* parent)
    : AnalysisConfigDialog(QStringLiteral("RadarNorthMarkerAnalyze"), parent)
    , ui(new Ui::RadarNorthMarkerConfigWindow)
{
    ui->setupUi(this);
    initWindow({ui->edtSensorSAC, ui->edtSensorSIC, ui->chkVerifySacSic, ui->cboFrame,
                ui->edtFile, ui->btnFile, ui->buttonBox});
}

RadarNorthMarkerConfigWindow::~RadarNorthMarkerConfigWindow() = default;

double RadarNorthMarkerConfigWindow::rotationPeriod() const
{
    // Text that is not a number gives 0, which the analysis window's checkSettings() refuses.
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
