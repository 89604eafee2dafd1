#ifndef QORANALYZER_RDCUEXTRACTWINDOW_H
#define QORANALYZER_RDCUEXTRACTWINDOW_H

#include <QDialog>

// Stand-in until the tool is built: opens and closes, nothing else.
class RdcuExtractWindow : public QDialog
{
    Q_OBJECT
public:
    explicit RdcuExtractWindow(QWidget* parent = nullptr);
};

#endif
