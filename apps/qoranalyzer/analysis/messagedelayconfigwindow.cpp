/*
 * Reads two delay limits from the form, while the fields shared with other analyses go to the base
 * dialog through initWindow().
 */
#include "messagedelayconfigwindow.h"

#include "ui_messagedelayconfigwindow.h"

MessageDelayConfigWindow::MessageDelayConfigWindow(QWidget* parent)
    : AnalysisConfigDialog(QStringLiteral("MessageDelayAnalyze"), parent)
    , ui(new Ui::MessageDelayConfigWindow)
{
    ui->setupUi(this);
    initWindow({ui->edtSensorSAC, ui->edtSensorSIC, ui->chkVerifySacSic, ui->cboFrame,
                ui->edtFile, ui->btnFile, ui->buttonBox});
}

MessageDelayConfigWindow::~MessageDelayConfigWindow() = default;

int MessageDelayConfigWindow::warningThreshold() const
{
    return ui->edtTmdWarning->text().toInt();
}

int MessageDelayConfigWindow::maxAllowedDelay() const
{
    // toInt() gives 0 for an empty or non-numeric text.
    return ui->edtTmdMaxDelay->text().toInt();
}
