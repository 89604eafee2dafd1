#ifndef QORANALYZER_RADARNORTHMARKERWINDOW_H
#define QORANALYZER_RADARNORTHMARKERWINDOW_H

#include <QMainWindow>

// Stand-in until the tool is built: opens and closes, nothing else.
class RadarNorthMarkerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit RadarNorthMarkerWindow(QWidget* parent = nullptr);
};

#endif
