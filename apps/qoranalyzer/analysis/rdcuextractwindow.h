#ifndef QORANALYZER_RDCUEXTRACTWINDOW_H
#define QORANALYZER_RDCUEXTRACTWINDOW_H

#include <QDialog>

// Stand-in until the tool is built: opens and closes, nothing else.
class RdcuExtractWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RdcuExtractWindow(QWidget* parent = nullptr);

    // The main window's shutdown protocol: a tool whose run is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const { return false; }
    void requestStop() {}

signals:
    void runFinished();
};

#endif
