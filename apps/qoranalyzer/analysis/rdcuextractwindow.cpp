/*
 * Builds an empty dialog that carries nothing but its title.
 */
#include "rdcuextractwindow.h"

RdcuExtractWindow::RdcuExtractWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("RDCU Recording Extractor"));
}
