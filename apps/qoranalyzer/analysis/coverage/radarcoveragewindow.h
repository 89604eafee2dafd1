#ifndef QORANALYZER_RADARCOVERAGEWINDOW_H
#define QORANALYZER_RADARCOVERAGEWINDOW_H

#include "radarcoverageanalysis.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMainWindow>

namespace QtCharts {
class QPolarChart;
class QValueAxis;
}
namespace Ui {
class RadarCoverageWindow;
}

// The radar coverage analysis: one analysis at a time, its settings and
// statistics as text panels, one layer of its coverage surface as a polar
// chart, a log pane, and the runs over the feed directory's recordings.
// Closing the window only hides it; the analysis stays for the next showing.
class RadarCoverageWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RadarCoverageWindow(QWidget* parent = nullptr);
    ~RadarCoverageWindow() override;

    // The main window's shutdown protocol. A run, a load or a save on the
    // stack keeps the window busy; requestStop() asks a run to stop after
    // its current file (the Stop action) and runFinished() tells that the
    // busy call has returned, so the window may be deleted.
    bool isRunning() const { return busy > 0; }
    void requestStop();
    // With unsaved changes asks the "Unsaved Analyze" question: true for
    // Discard and for a Save that succeeded, false otherwise.
    bool confirmDiscard();

    RadarCoverageAnalysis& analysis() { return model; }
    const QFileInfo& currentFile() const { return analyzeFile; }
    bool isConfigured() const { return configured; }

    // Default settings: feed directory from "RadarCoverage/feedDir", else
    // the Documents location; clears configured and configChanged.
    void loadDefaultConfig();
    // Empties the surface and the file list of the run, zeroes the counters.
    void clearAnalyze();
    int layerOfLevel(int level) const { return model.layerOfLevel(level); }
    void addPlot(double azimuth, double range, int level) { model.addPlot(azimuth, range, level); }
    void addCell(quint32 acp, double distance, int level, quint32 hits) { model.addCell(acp, distance, level, hits); }

    // While running only Stop, help, the message window, the layer list and
    // the live-update box act; while loading the file and run actions rest.
    void setRunning(bool running);
    void setLoading(bool loading);
    void updateConfigInfo();
    void updateStatistics();

    // Rebuilds chart, layer list and live update; draws the displayed layer.
    void initChart();
    void updateChart();
    // Draws the displayed layer; when it holds no data, the layer with the
    // most coverage vectors instead (the lowest of equals), selected in the
    // list where the list has it. After a run and an Open.
    void showLayerWithData();

    // The analysis file without dialogs; true on success. A save rewrites
    // what the change flags ask for, in one transaction; `reason` says why
    // one failed, as RadarCoverageFile::save does.
    bool saveAnalyzeFile(const QFileInfo& file, QString* reason = nullptr);
    bool loadAnalyzeFile(const QFileInfo& file);

signals:
    void runFinished();

private slots:
    void newAnalyze();
    void openAnalyze();
    void saveAnalyze();
    void saveAnalyzeAs();
    void configAnalyze();
    void startAnalyze();
    void stopAnalyze();
    void selectDisplayLayer(int index);
    void selectDisplayLiveUpdate(int state);
    void saveChartSvg();
    void showHelp();
    void showLog(const QString& message);

private:
    // Busy marks a run, load or save on the stack (they nest: a run autosaves).
    void enterBusy() { ++busy; }
    void leaveBusy();
    // A new analysis with the default settings, and the panels and chart
    // showing it.
    void showNewAnalyze();
    // Saves into analyzeFile with the file and run actions disabled: in
    // place, or as a complete new file put in its place; true on success.
    bool saveWith(bool newFile);
    void fillLayerList();
    // Range 0 to maxCoverage, a tick every 50 NM.
    void fitRadialAxis(QtCharts::QValueAxis* radial);
    void setFileActionsEnabled(bool enabled);
    bool readFeedFiles();
    void runFile(int index);
    void finishRun();

    Ui::RadarCoverageWindow* ui;
    int displayLayer = -1;
    QtCharts::QPolarChart* chart;
    bool liveUpdate = true;
    bool configured = false;
    RadarCoverageAnalysis model;  // settings, counters, surface, processed files, change flags
    bool stopRequested = false;
    QFileInfoList feedFiles;
    QDateTime analyzeStartTime;
    QDateTime analyzeEndTime;
    QDateTime refreshTime;
    QFileInfo analyzeFile;
    int busy = 0;
};

#endif
