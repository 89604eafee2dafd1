#ifndef QORANALYZER_RADARNORTHMARKERWINDOW_H
#define QORANALYZER_RADARNORTHMARKERWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RadarNorthMarkerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RadarNorthMarkerWindow(QWidget* parent = nullptr);

    // The main window's shutdown protocol: a tool whose run is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const { return false; }
    void requestStop() {}

signals:
    void runFinished();
};

#endif
