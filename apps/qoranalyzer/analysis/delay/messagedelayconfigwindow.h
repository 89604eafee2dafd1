#ifndef QORANALYZER_MESSAGEDELAYCONFIGWINDOW_H
#define QORANALYZER_MESSAGEDELAYCONFIGWINDOW_H

#include "analysisconfigdialog.h"

#include <memory>

namespace Ui {
class MessageDelayConfigWindow;
}

// Settings of the message transmission delay analysis.
class MessageDelayConfigWindow : public AnalysisConfigDialog
{
    Q_OBJECT

public:
    explicit MessageDelayConfigWindow(QWidget* parent);
    ~MessageDelayConfigWindow() override;

    // Milliseconds; 0 when not a whole number.
    int warningThreshold() const;
    int maxAllowedDelay() const;

private:
    std::unique_ptr<Ui::MessageDelayConfigWindow> ui;
};

#endif
