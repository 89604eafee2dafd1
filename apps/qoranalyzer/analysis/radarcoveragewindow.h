#ifndef QORANALYZER_RADARCOVERAGEWINDOW_H
#define QORANALYZER_RADARCOVERAGEWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RadarCoverageWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RadarCoverageWindow(QWidget* parent = nullptr);
};

#endif
