/*
 * Shows the form for one ADS-B station and copies its contents into the public fields once the
 * user's OK is accepted. The OK button leads to the overridden accept, which tests the ports of
 * the checked channels and returns early on a bad one. Otherwise QDialog::accept closes the dialog
 * and emits accepted, and that signal runs readParameters. Callers should therefore read the
 * fields only after acceptance.
 */
#include "adsbwindow.h"
#include "ui_adsbwindow.h"

#include "coordinate.h"
#include "sensor.h"
#include "simulatoricons.h"

#include <elidetext.h>
#include <fieldwidth.h>
#include <mcastaddress.h>

#include <QMessageBox>

namespace {

// An unsigned decimal number; 0 for any other text.
quint32 unsignedNumber(const QLineEdit *field)
{
    // Text such as "12a", "-5" or a number too large for 32 bits gives 0, so callers cannot tell
    // it from a typed 0.
    bool ok = false;
    const quint32 value = field->text().toUInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

ADSBWindow::ADSBWindow(QWidget *parent) : QDialog(parent), ui(new Ui::ADSBWindow)
{
    initSimulatorIcons();
    ui->setupUi(this);
    // Each entry carries its OutputFormat value as item data, which readParameters reads back, so
    // labels and order can change without altering the result. The index set below must still
    // point at the wanted default, now v0.26.
    ui->cboOutputFormat->clear();
    ui->cboOutputFormat->addItem(tr("CAT021 v0.23"), quint32(FormatCat021Ed023));
    ui->cboOutputFormat->addItem(tr("CAT021 v0.26"), quint32(FormatCat021Ed026));
    ui->cboOutputFormat->addItem(tr("CAT021 v2.1"), quint32(FormatCat021Ed21));
    ui->cboOutputFormat->setCurrentIndex(1);
    // The model is free text; its default at least shows whole.
    FieldWidth::fitFields(this, {{ui->edtModel, ui->edtModel->text()},
                                 {ui->edtSAC, QStringLiteral("255")},
                                 {ui->edtSIC, QStringLiteral("255")},
                                 {ui->edtLocation, longestCoordinate()},
                                 {ui->edtMinCoverage, QStringLiteral("999")},
                                 {ui->edtMaxCoverage, QStringLiteral("999")},
                                 {ui->edtMcastAddr1, FieldWidth::longestAddress()},
                                 {ui->edtPort1, FieldWidth::longestPort()},
                                 {ui->edtMcastAddr2, FieldWidth::longestAddress()},
                                 {ui->edtPort2, FieldWidth::longestPort()}});
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ADSBWindow::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The connection is direct, so the fields are filled before a caller's exec() returns.
    connect(this, &QDialog::accepted, this, &ADSBWindow::readParameters);
}

ADSBWindow::~ADSBWindow()
{
    // Frees only the Ui helper object; the widgets are children of the dialog and go with it.
    delete ui;
}

void ADSBWindow::accept()
{
    // A port outside 1-65535 would be wrapped or sent to no port at all.
    const struct {
        const QCheckBox *channel;
        const QLineEdit *port;
    } channels[] = {{ui->chkChannel1, ui->edtPort1}, {ui->chkChannel2, ui->edtPort2}};
    // Stops at the first bad port, so two bad ports are reported one at a time, on successive
    // presses of OK.
    for (const auto &c : channels) {
        if (c.channel->isChecked() && parsePort(c.port->text()) == 0) {
            const QString why = notPortNumber(elideMiddle(c.port->text()));
            // Both texts go into one arg call, so a "%2" within the first is not taken for a
            // placeholder.
            QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 port: %2.").arg(c.channel->text(), why));
            return;
        }
    }
    QDialog::accept();
}

void ADSBWindow::readParameters()
{
    name = ui->edtName->text();
    sac = unsignedNumber(ui->edtSAC);
    sic = unsignedNumber(ui->edtSIC);
    location = parseCoordinate(ui->edtLocation->text());
    rangeMin = unsignedNumber(ui->edtMinCoverage);
    rangeMax = unsignedNumber(ui->edtMaxCoverage);
    period = quint32(ui->spnRefreshPeriod->value());
    format = ui->cboOutputFormat->currentData().toUInt();

    channel1Enabled = ui->chkChannel1->isChecked();
    if (channel1Enabled) {
        channel1Address = QHostAddress(ui->edtMcastAddr1->text());
        // Not 0 when reached through accept, which has already tested the same text.
        channel1Port = parsePort(ui->edtPort1->text());
    }
    channel2Enabled = ui->chkChannel2->isChecked();
    if (channel2Enabled) {
        channel2Address = QHostAddress(ui->edtMcastAddr2->text());
        channel2Port = parsePort(ui->edtPort2->text());
    }
}
