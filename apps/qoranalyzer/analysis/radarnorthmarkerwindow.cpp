#include "radarnorthmarkerwindow.h"

RadarNorthMarkerWindow::RadarNorthMarkerWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Radar North Marker Analyze"));
}
