#ifndef QORANALYZER_MESSAGEDELAYWINDOW_H
#define QORANALYZER_MESSAGEDELAYWINDOW_H

#include "analysistoolwindow.h"
#include "messagedelaymeasurement.h"

#include <memory>

class MessageDelayConfigWindow;

namespace Ui {
class MessageDelayWindow;
}

// Measures how long a radar's service messages took from their sender to
// the recorder, summarises the delays in the log and draws them over time
// on the "Chart" tab, one line per radar. The chart shows the last finished
// run.
class MessageDelayWindow : public AnalysisToolWindow
{
    Q_OBJECT

public:
    explicit MessageDelayWindow(QWidget* parent = nullptr);
    ~MessageDelayWindow() override;

private:
    void copySettings() override;
    void echoSettings() override;
    void resetChecks() override;
    void checkMessage(const ServiceMessage& message, const QDateTime& packetTime, int radar) override;
    void showResults() override;
    QString helpTopic() const override;

    void showDelayChart();

    std::unique_ptr<Ui::MessageDelayWindow> ui;
    MessageDelayConfigWindow* m_dialog;

    int m_warningThreshold = 0;  // milliseconds
    int m_maxAllowedDelay = 0;   // milliseconds

    MessageDelayMeasurement m_delays;
};

#endif
