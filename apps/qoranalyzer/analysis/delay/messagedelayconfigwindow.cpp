/*
 * Sets up the settings dialog of the delay analysis, sizes its number fields to their widest text
 * and hands out the two delay limits as integers.
 */
#include "messagedelayconfigwindow.h"

#include "ui_messagedelayconfigwindow.h"

#include <fieldwidth.h>

MessageDelayConfigWindow::MessageDelayConfigWindow(QWidget* parent)
    : AnalysisConfigDialog(QStringLiteral("MessageDelayAnalyze"), parent)
    , ui(new Ui::MessageDelayConfigWindow)
{
    // Creates the widgets; the ui pointers used below are unset before it.
    ui->setupUi(this);
    // Delays in milliseconds: five digits hold 10 s and more.
    FieldWidth::fitFields(this, {{ui->edtSensorSAC, QStringLiteral("255")},
                                 {ui->edtSensorSIC, QStringLiteral("255")},
                                 {ui->edtTmdWarning, QStringLiteral("99999")},
                                 {ui->edtTmdMaxDelay, QStringLiteral("99999")}});
    initWindow({ui->edtSensorSAC, ui->edtSensorSIC, ui->chkVerifySacSic, ui->cboFrame,
                ui->edtFile, ui->btnFile, ui->buttonBox});
}

// Stands here because deleting the Ui object needs its complete type.
MessageDelayConfigWindow::~MessageDelayConfigWindow() = default;

int MessageDelayConfigWindow::warningThreshold() const
{
    // An empty field gives 0, so each accepted delay above 0 ms warns.
    return ui->edtTmdWarning->text().toInt();
}

int MessageDelayConfigWindow::maxAllowedDelay() const
{
    return ui->edtTmdMaxDelay->text().toInt();
}
