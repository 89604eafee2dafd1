/*
 * Opens an empty main window that carries only a title.
 */
#include "messagedelaywindow.h"

MessageDelayWindow::MessageDelayWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Message Delay Analyze"));
}
