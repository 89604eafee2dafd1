/*
 * Builds an empty main window that carries nothing but its title.
 */
#include "rdcuviewwindow.h"

RdcuViewWindow::RdcuViewWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("RDCU Recording Viewer"));
}
