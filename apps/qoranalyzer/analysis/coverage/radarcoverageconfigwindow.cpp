/*
 * Carries a RadarCoverageConfig into form fields and back, and closes as accepted only when the
 * input holds together. The caller runs setConfig(), then exec(), then readConfig() after
 * acceptance. OK leads through applyConfig() to checkConfig(), which stops at the first failed
 * test, shows it in the error label and leaves the dialog open. The chosen feed directory is also
 * remembered in QSettings at once, even if the dialog is cancelled later.
 */
#include "radarcoverageconfigwindow.h"

#include "coveragedialogs.h"
#include "ui_radarcoverageconfigwindow.h"

#include <fieldwidth.h>
#include <userfolders.h>

#include <QFileInfo>
#include <QSettings>

RadarCoverageConfigWindow::RadarCoverageConfigWindow(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::RadarCoverageConfigWindow)
{
    ui->setupUi(this);
    FieldWidth::fitFields(this);
    // Comes after setupUi(), since it fills and connects widgets that setupUi() creates.
    initWindow();
}

RadarCoverageConfigWindow::~RadarCoverageConfigWindow()
{
    delete ui;
}

void RadarCoverageConfigWindow::initWindow()
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->cboFrame->clear();
    // Each item carries its enum value as data; readConfig() casts that back, so the order of the
    // list may change freely.
    for (FrameType type : {FrameNone, FrameHdlc, FrameUdp})
        ui->cboFrame->addItem(frameTypeToString(type), int(type));
    ui->cboFrame->setCurrentIndex(0);
    connect(ui->btnFeedDir, &QPushButton::clicked, this, &RadarCoverageConfigWindow::selectFeedDir);
    connect(ui->btnOkay, &QPushButton::clicked, this, &RadarCoverageConfigWindow::applyConfig);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void RadarCoverageConfigWindow::setConfig(const RadarCoverageConfig& c)
{
    ui->edtName->setText(c.radarName);
    // Limited while still unsigned: a file value of 4294967295 would turn into -1 as an int,
    // whereas this way the box gets 255.
    ui->spnSac->setValue(int(qMin(c.sac, RadarCoverageConfig::kMaxCode)));
    ui->spnSic->setValue(int(qMin(c.sic, RadarCoverageConfig::kMaxCode)));
    // Index 0 means a Mode S feed, and readConfig() tests for the same index; the two must change
    // together.
    ui->cboModeS->setCurrentIndex(c.modeS ? 0 : 1);
    ui->spnMaxCoverage->setValue(int(qMin(c.maxCoverage, RadarCoverageConfig::kMaxCoverage)));
    // findText() gives -1 for a type that is not listed; the selection then stays where
    // initWindow() put it.
    const int frame = ui->cboFrame->findText(frameTypeToString(c.frameType));
    if (frame >= 0)
        ui->cboFrame->setCurrentIndex(frame);
    ui->chkVerifySacSic->setChecked(c.verifySacSic);
    ui->spnMinLevel->setValue(c.minLevel);
    ui->spnMaxLevel->setValue(c.maxLevel);
    ui->spnLayerLevel->setValue(c.layerLevel);
    ui->edtFeedDir->setText(c.feedDirectory.absolutePath());
}

void RadarCoverageConfigWindow::readConfig(RadarCoverageConfig& c) const
{
    c.radarName = ui->edtName->text();
    c.sac = unsigned(ui->spnSac->value());
    c.sic = unsigned(ui->spnSic->value());
    c.maxCoverage = unsigned(ui->spnMaxCoverage->value());
    c.minLevel = ui->spnMinLevel->value();
    c.maxLevel = ui->spnMaxLevel->value();
    c.layerLevel = ui->spnLayerLevel->value();
    c.modeS = ui->cboModeS->currentIndex() == 0;
    c.frameType = FrameType(ui->cboFrame->currentData().toInt());
    c.verifySacSic = ui->chkVerifySacSic->isChecked();
    c.feedDirectory.setPath(ui->edtFeedDir->text());
}

void RadarCoverageConfigWindow::applyConfig()
{
    if (checkConfig())
        accept();
}

bool RadarCoverageConfigWindow::checkConfig()
{
    // Clears the message of an earlier attempt before testing anew.
    showError(QString());
    const QString dir = ui->edtFeedDir->text();
    const QFileInfo feed(dir);
    if (dir.isEmpty() || !feed.isDir() || !feed.isReadable()) {
        showError(tr("Feed Dir Not Accessible"));
        return false;
    }
    const int min = ui->spnMinLevel->value();
    const int max = ui->spnMaxLevel->value();
    const int layer = ui->spnLayerLevel->value();
    if (min > max) {
        showError(tr("Level Range Error"));
        return false;
    }
    // With a layer of 10, a minimum of 25 leaves 5 and is refused, while 20 passes. Since the
    // maximum must divide too, the last layer starts exactly at the maximum level.
    if (min % layer != 0) {
        showError(tr("Min Level and Layer Mismatch"));
        return false;
    }
    if (max % layer != 0) {
        showError(tr("Max Level and Layer Mismatch"));
        return false;
    }
    return true;
}

void RadarCoverageConfigWindow::showError(const QString& text)
{
    ui->lblErrorMsg->setText(text.toUpper());
    ui->lblErrorMsg->setStyleSheet(text.isEmpty() ? QString()
                                                  : QStringLiteral("QLabel { background: red; color: white; font: bold}"));
}

void RadarCoverageConfigWindow::selectFeedDir()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("RadarCoverageAnalyze"));
    const QString start = dialogStartFrom(settings.value(QStringLiteral("feedDir")).toString());
    const QString chosen = CoverageDialogs::directory(this, tr("Select Radar Coverage Analyze Feed Directory"), start);
    // An empty path means the choice was cancelled; the field and the remembered directory stay.
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    ui->edtFeedDir->setText(path);
    settings.setValue(QStringLiteral("feedDir"), path);
}
