/*
 * Builds the window around its analysis model and keeps panels, actions and busy state in step
 * with it. The user's actions arrive through the connections made in the constructor; the handlers
 * change the model first and then call the update functions, which only read it. Two separate
 * mechanisms guard long calls: setRunning and setLoading disable actions, while the busy count
 * tells outside code when the window may go. The two change flags of the model decide whether the
 * user is asked before an analysis is replaced.
 */
#include "radarcoveragewindow.h"

#include "coveragedialogs.h"
#include "ui_radarcoveragewindow.h"

#include <helpdesk.h>
#include <userfolders.h>

#include <QSettings>
#include <QTime>
#include <QtCharts/QPolarChart>

namespace {

// Returns text with two decimals, so 1 of 3 gives "33.33". A base of zero gives "0.00" instead of
// a division by zero, which is the case for the panels of an empty analysis.
QString percent(quint64 value, quint64 base)
{
    return QString::number(base == 0 ? 0.0 : double(value) / double(base) * 100.0, 'f', 2);
}

// Multiplied by the font height, so the log pane follows the font: at 16 pixels a line it asks for
// 96.
constexpr int kMessageLines = 6;

}  // namespace

// The chart is created without a parent because the view takes ownership of it in setChart. The
// order of the body matters: widgets first, then the log sink, then default settings and an empty
// model, and only then the panels and the chart that read them.
RadarCoverageWindow::RadarCoverageWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::RadarCoverageWindow)
    , chart(new QtCharts::QPolarChart)
{
    // The icons live in this static library; make sure they are linked in.
    Q_INIT_RESOURCE(coverage_icons);
    ui->setupUi(this);
    // The view hands back the chart it was built with without deleting it.
    QtCharts::QChart* builtIn = ui->ctvCoverageChart->chart();
    ui->ctvCoverageChart->setChart(chart);
    // Deleted only after the swap, when the view no longer refers to it.
    delete builtIn;
    ui->ctvCoverageChart->setRenderHint(QPainter::Antialiasing);
    // A few log lines below the chart: the window fits a 1280 x 720 screen
    // and the chart keeps most of it.
    resizeDocks({ui->dkwMessageWindow}, {kMessageLines * fontMetrics().height()}, Qt::Vertical);
    // showLog writes to a widget, so the sink can be set only once setupUi has run. It captures
    // this, which outlives the model as its member.
    model.setLogSink([this](const QString& line) { showLog(line); });

    loadDefaultConfig();
    clearAnalyze();
    updateConfigInfo();
    updateStatistics();
    initChart();

    // Connected last, so the layer list filled above does not call back.
    connect(ui->actOpen, &QAction::triggered, this, &RadarCoverageWindow::openAnalyze);
    connect(ui->actConfig, &QAction::triggered, this, &RadarCoverageWindow::configAnalyze);
    connect(ui->actProcess, &QAction::triggered, this, &RadarCoverageWindow::startAnalyze);
    connect(ui->actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actNew, &QAction::triggered, this, &RadarCoverageWindow::newAnalyze);
    connect(ui->actSave, &QAction::triggered, this, &RadarCoverageWindow::saveAnalyze);
    connect(ui->actSaveAs, &QAction::triggered, this, &RadarCoverageWindow::saveAnalyzeAs);
    connect(ui->actStop, &QAction::triggered, this, &RadarCoverageWindow::stopAnalyze);
    connect(ui->actShowMessageWindow, &QAction::triggered, ui->dkwMessageWindow, &QWidget::show);
    connect(ui->actHelp, &QAction::triggered, this, &RadarCoverageWindow::showHelp);
    // The signal has more than one overload in Qt 5, so the int version has to be picked by name.
    connect(ui->cboCoverageChartLayer, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RadarCoverageWindow::selectDisplayLayer);
    connect(ui->chkCoverageChartUpdate, &QCheckBox::stateChanged, this,
            &RadarCoverageWindow::selectDisplayLiveUpdate);
    connect(ui->btnSaveChart, &QPushButton::clicked, this, &RadarCoverageWindow::saveChartSvg);
}

// Only the struct of widget pointers is freed here; the widgets themselves are children of the
// window and go with it.
RadarCoverageWindow::~RadarCoverageWindow()
{
    delete ui;
}

// The Stop action's enabled state stands for a run that can still be stopped, so a load or a save
// is left to finish.
void RadarCoverageWindow::requestStop()
{
    if (ui->actStop->isEnabled())
        stopAnalyze();
}

// Calls nest: an autosave raises the count from 1 to 2, and its own leaveBusy brings it back to 1
// and announces nothing. Only the outermost call gets past the test.
void RadarCoverageWindow::leaveBusy()
{
    if (--busy > 0)
        return;
    // Announced from the event loop, once this call has left the stack, so
    // a receiver may delete the window.
    QMetaObject::invokeMethod(
        this, [this] {
            // Checked again because another run, load or save may have begun before this event is
            // handled; the announcement is then left to the end of that one.
            if (!isRunning())
                emit runFinished();
        },
        Qt::QueuedConnection);
}

bool RadarCoverageWindow::confirmDiscard()
{
    if (!model.configChanged && !model.dataChanged)
        return true;
    switch (CoverageDialogs::askUnsaved(this)) {
    case QMessageBox::Save:
        saveAnalyze();
        // saveAnalyze returns nothing, so the flags tell how it went. A cancelled file picker
        // leaves them set, and the caller then keeps the current analysis.
        return !model.configChanged && !model.dataChanged;
    case QMessageBox::Discard:
        return true;
    // Cancel and closing the question both count as a no.
    default:
        return false;
    }
}

// With configured cleared, startAnalyze refuses to run. The user folder is used only when no feed
// directory is stored.
void RadarCoverageWindow::loadDefaultConfig()
{
    configured = false;
    QSettings settings;
    settings.beginGroup(QStringLiteral("RadarCoverage"));
    model.loadDefaultConfig(
        QDir(settings.value(QStringLiteral("feedDir"), defaultUserFolder()).toString()));
}

void RadarCoverageWindow::clearAnalyze()
{
    feedFiles.clear();
    model.clear();
}

// Open calls this both before its picker and after a failed load, so it must reset everything by
// itself. Model and file are reset before the panels are redrawn from them.
void RadarCoverageWindow::showNewAnalyze()
{
    loadDefaultConfig();
    clearAnalyze();
    // Forgets the previous file, so that a Save of the new analysis does not write into it.
    analyzeFile = QFileInfo();
    initChart();
    updateConfigInfo();
    updateStatistics();
}

void RadarCoverageWindow::newAnalyze()
{
    if (confirmDiscard())
        showNewAnalyze();
}

void RadarCoverageWindow::setFileActionsEnabled(bool enabled)
{
    for (QAction* action : {ui->actOpen, ui->actNew, ui->actSave, ui->actSaveAs, ui->actConfig,
                            ui->actProcess, ui->actExit})
        action->setEnabled(enabled);
}

void RadarCoverageWindow::setRunning(bool running)
{
    setFileActionsEnabled(!running);
    ui->btnSaveChart->setEnabled(!running);
    ui->actStop->setEnabled(running);
}

// Leaves Stop and the chart button as they are. The false call enables the file actions whatever
// the run state, so it must not be made in the middle of a run.
void RadarCoverageWindow::setLoading(bool loading)
{
    setFileActionsEnabled(!loading);
}

void RadarCoverageWindow::updateConfigInfo()
{
    const RadarCoverageConfig& c = model.config;
    // Pads codes to three decimal digits, so 7 is shown as 007.
    const auto code = [](unsigned v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); };
    // Joined with + rather than arg, so percent signs in the name stay as typed; the escaping
    // keeps it from being read as markup.
    ui->lblRadarName->setText(tr("Name: <b>") + c.radarName.toHtmlEscaped() + QStringLiteral("</b>"));
    ui->lblRadarSacSic->setText(tr("SAC/SIC: <b>%1/%2</b> Verify: <b>%3</b>")
                                    .arg(code(c.sac), code(c.sic), c.verifySacSic ? tr("YES") : tr("NO")));
    ui->lblMessageFormat->setText(tr("Format: <b>")
                                  + (c.modeS ? QStringLiteral("CAT008/034/048") : QStringLiteral("CAT001/002/008"))
                                  + QStringLiteral("</b>"));
    ui->lblRadarMaxCoverage->setText(tr("Maximum Coverage: <b>%1</b> NM").arg(c.maxCoverage));
    ui->lblMessageFrame->setText(tr("Frame: <b>") + frameTypeToString(c.frameType).toUpper() + QStringLiteral("</b>"));
    ui->lblFeedDir->setText(tr("Feed Dir: <b>") + c.feedDirectory.absolutePath().toHtmlEscaped() + QStringLiteral("</b>"));
    ui->lblFeedFile->setText(tr("Current File: <b>NULL</b>"));
    ui->lblLevelRange->setText(tr("Level Range: <b>%1 - %2</b> FL").arg(c.minLevel).arg(c.maxLevel));
    ui->lblLayer->setText(tr("Layer: <b>%1</b> FL").arg(c.layerLevel));
}

void RadarCoverageWindow::updateStatistics()
{
    const RadarCoverageCounters& n = model.counters;
    // Unsigned, so packetBad must not exceed packetTotal. With 200 packets and 10 bad ones the
    // label shows 190 / 200 [95.00%].
    const quint64 good = n.packetTotal - n.packetBad;
    ui->lblStatDataPackets->setText(tr("Data Packets (Good/Total): <b>%1 / %2 [%3%]</b>")
                                        .arg(good).arg(n.packetTotal).arg(percent(good, n.packetTotal)));
    ui->lblStatDataBlocksNonModeS->setText(tr("Data Blocks (CAT001/002): <b>%1 / %2</b>").arg(n.blockCat001).arg(n.blockCat002));
    ui->lblStatDataBlocksModeS->setText(tr("Data Blocks (CAT034/048): <b>%1 / %2</b>").arg(n.blockCat034).arg(n.blockCat048));
    ui->lblStatDataRecordsQualified->setText(tr("Data Records (Qualified/Total): <b>%1 / %2 [%3%]")
                                                 .arg(n.plotQualified).arg(n.plotTotal)
                                                 .arg(percent(n.plotQualified, n.plotTotal)));
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them up. Each share
    // is taken of plotTotal, so 30 filtered out of 400 plots show as 7.50%.
    const struct { QLabel* label; const char* text; quint64 value; } filtered[] = {
        {ui->lblStatDataRecordsFilteredSacSic, QT_TR_NOOP("Data Records (Filtered by SAC/SIC): <b>%1 [%2%]"), n.plotFilteredSacSic},
        {ui->lblStatDataRecordsFilteredLevel, QT_TR_NOOP("Data Records (Filtered by Level): <b>%1 [%2%]"), n.plotFilteredLevel},
        {ui->lblStatDataRecordsFilteredRange, QT_TR_NOOP("Data Records (Filtered by Range): <b>%1 [%2%]"), n.plotFilteredRange},
    };
    for (const auto& f : filtered)
        f.label->setText(tr(f.text).arg(f.value).arg(percent(f.value, n.plotTotal)));
}

void RadarCoverageWindow::showHelp()
{
    HelpDesk::showHelp(QStringLiteral("radar_coverage_analyze"), this);
}

void RadarCoverageWindow::showLog(const QString& message)
{
    // Both values go into one arg call, so a "%1" or "%2" inside the message is not replaced. The
    // stamp with its space is 11 characters long, which logLines in the tests cuts off.
    ui->txtLog->appendPlainText(QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), message));
}
