#include "mainwindow.h"

#include "blockdecoder.h"
#include "componentprompts.h"
#include "configwindow.h"
#include "messagedelaywindow.h"
#include "radarcoveragewindow.h"
#include "radarnorthmarkerwindow.h"
#include "rdcuextractwindow.h"
#include "rdcuviewwindow.h"
#include "referencedata.h"
#include "resources.h"
#include "ui_mainwindow.h"

#include <aboutwindow.h>
#include <helpdesk.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QString kGeometryKey = QStringLiteral("mainWindowGeometry");
const QString kStateKey = QStringLiteral("mainWindowState");

// The window of a kind that the main window keeps as its child: created on
// first use, the same one afterwards.
template <class Window>
Window* childWindow(QWidget* parent, bool* created = nullptr)
{
    auto* window = parent->findChild<Window*>(QString(), Qt::FindDirectChildrenOnly);
    if (created)
        *created = !window;
    return window ? window : new Window(parent);
}

// A tool window's run is on the stack: ask it to stop and, given
// `retries`, try the close again once it has returned (the connection goes
// there).
template <class Tool>
bool stopIfRunning(Tool* tool, QWidget* mainWindow, std::vector<QMetaObject::Connection>* retries)
{
    if (!tool || !tool->isRunning())
        return false;
    if (retries)
        retries->push_back(QObject::connect(tool, &Tool::runFinished, mainWindow, &QWidget::close,
                                            Qt::QueuedConnection));
    tool->requestStop();
    return true;
}

// The suite's programs are installed side by side: the one beside the
// running analyzer is taken first, so a build folder that is not on the
// search path works too; otherwise the platform's program search finds it.
void startProgram(QWidget* parent, const char* program, const char* failure)
{
    const QString name = QString::fromLatin1(program);
    const QString beside = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    if (!QProcess::startDetached(beside.isEmpty() ? name : beside, QStringList()))
        Prompts::warning(parent, MainWindow::tr("Warning"), MainWindow::tr(failure));
}
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui(new Ui::MainWindow),
      blockDecoder(std::make_unique<BlockDecoder>())
{
    initAnalyzerResources();
    clearData();
    ui->setupUi(this);
    initActions();
    restoreWindowSettings();
    resetPacketTables(true, true);
    resetTrackTables(true, true);
    applyOptions(ConfigWindow::loadOptions());
    registerCodecCallbacks();
    loadReferenceData(QCoreApplication::applicationDirPath());
    HelpDesk::setOnlinePriority(false);
    HelpDesk::setDefaultBook(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::restoreWindowSettings()
{
    QSettings settings;
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
    restoreState(settings.value(kStateKey).toByteArray(), 0);
}

void MainWindow::saveWindowSettings()
{
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState(0));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close retried after a tool's run, or one asked for again: the
    // earlier retries are done with, whatever this close decides.
    for (const QMetaObject::Connection& retry : closeRetries)
        disconnect(retry);
    closeRetries.clear();
    // Nothing is deleted under a running loop: a running tool stops first.
    if (stopRunningTools()) {
        event->ignore();
        return;
    }
    if (coverageWindow) {
        if (!coverageWindow->confirmDiscard()) {
            event->ignore();
            return;
        }
        coverageWindow->close();
        delete coverageWindow;
        coverageWindow = nullptr;
    }
    // The close is decided: only now does the input stop.
    closeInput();
    saveWindowSettings();
    QMainWindow::closeEvent(event);
}

bool MainWindow::stopRunningTools(bool retryClose)
{
    const auto direct = Qt::FindDirectChildrenOnly;
    auto* const retries = retryClose ? &closeRetries : nullptr;
    bool running = false;
    running |= stopIfRunning(findChild<RdcuViewWindow*>(QString(), direct), this, retries);
    running |= stopIfRunning(findChild<RdcuExtractWindow*>(QString(), direct), this, retries);
    running |= stopIfRunning(findChild<RadarNorthMarkerWindow*>(QString(), direct), this, retries);
    running |= stopIfRunning(findChild<MessageDelayWindow*>(QString(), direct), this, retries);
    running |= stopIfRunning(coverageWindow, this, retries);
    return running;
}

void MainWindow::quitOnSignal()
{
    // Nothing is closed or deleted here: this may run nested in a run's
    // loop or a modal box, which return first. A close waiting for a tool
    // is not retried, and the coverage window's unsaved work is not asked
    // about.
    for (const QMetaObject::Connection& retry : closeRetries)
        disconnect(retry);
    closeRetries.clear();
    stopRunningTools(false);
    filterRunning = false;
    closeInput();
    saveWindowSettings();
    QCoreApplication::quit();
}

void MainWindow::applyOptions(const ConfigOptions& options)
{
    applyMapOptions(options);
    cssFile = options.styleFile;
    noUpdateTrackView = options.noUpdateTrackView;
}

void MainWindow::showConfigWindow()
{
    if (!configWindow)
        configWindow = new ConfigWindow();
    if (configWindow->exec() != QDialog::Accepted)
        return;
    const ConfigOptions options = configWindow->options();
    applyOptions(options);
    ConfigWindow::saveOptions(options);
}

void MainWindow::showRadarNorthMarkerAnalyze()
{
    childWindow<RadarNorthMarkerWindow>(this)->show();
}

void MainWindow::showRadarCoverageAnalyze()
{
    if (!coverageWindow)
        coverageWindow = new RadarCoverageWindow(nullptr);
    coverageWindow->show();
}

void MainWindow::showMessageDelayAnalyze()
{
    childWindow<MessageDelayWindow>(this)->show();
}

void MainWindow::showRdcuViewer()
{
    childWindow<RdcuViewWindow>(this)->show();
}

void MainWindow::showRdcuExtractor()
{
    childWindow<RdcuExtractWindow>(this)->show();
}

void MainWindow::runLyvern()
{
    startProgram(this, "lyvern", QT_TR_NOOP("Failed to run Lyvern!"));
}

void MainWindow::runPlayback()
{
    startProgram(this, "qorplayback", QT_TR_NOOP("Failed to run Playback!"));
}

void MainWindow::runSimulator()
{
    startProgram(this, "qorsimulator", QT_TR_NOOP("Failed to run Simulator!"));
}

void MainWindow::showHelp()
{
    HelpDesk::showHelp(QStringLiteral("index"), this);
}

void MainWindow::openWebsite()
{
    HelpDesk::openPage(QUrl(QStringLiteral(QORANALYZER_WEBSITE)), this);
}

void MainWindow::showAbout()
{
    bool created = false;
    AboutWindow* about = childWindow<AboutWindow>(this, &created);
    if (created)
        about->setAppDescription(tr("An Eurocontrol ASTERIX format analyzing and inspection tool"));
    about->show();
}
