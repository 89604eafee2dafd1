#ifndef QORANALYZER_RDCUVIEWWINDOW_H
#define QORANALYZER_RDCUVIEWWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RdcuViewWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RdcuViewWindow(QWidget* parent = nullptr);

    // The main window's shutdown protocol: a tool whose run is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const { return false; }
    void requestStop() {}

signals:
    void runFinished();
};

#endif
