/*
 * Creates an empty main window that carries only a title.
 */
#include "radarcoveragewindow.h"

RadarCoverageWindow::RadarCoverageWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Radar Coverage Analyze"));
}
