#ifndef QORANALYZER_RADARCOVERAGEWINDOW_H
#define QORANALYZER_RADARCOVERAGEWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RadarCoverageWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RadarCoverageWindow(QWidget* parent = nullptr);

    // The main window's shutdown protocol: a tool whose run is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const { return false; }
    void requestStop() {}
    // Asks about unsaved work; false keeps the analyzer open.
    bool confirmDiscard() { return true; }

signals:
    void runFinished();
};

#endif
