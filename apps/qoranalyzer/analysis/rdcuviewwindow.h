#ifndef QORANALYZER_RDCUVIEWWINDOW_H
#define QORANALYZER_RDCUVIEWWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RdcuViewWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RdcuViewWindow(QWidget* parent = nullptr);
};

#endif
