#ifndef QORANALYZER_ANALYSISTOOLWINDOW_H
#define QORANALYZER_ANALYSISTOOLWINDOW_H

#include "analysislog.h"
#include "filenamedialog.h"
#include "packetpass.h"
#include "radarlog.h"
#include "servicemessage.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStringList>

class AnalysisConfigDialog;
class QAction;
class QTextEdit;

// The skeleton of the north-marker and delay tool windows: a log pane, a
// settings dialog created once and kept, and a run that reads one recording
// packet by packet on the GUI thread (serving the event loop every 1000th
// packet), hands each service message (CAT002/CAT034 record) of every
// complete data block to the window's check, and ends with the statistics
// report and the window's results. With "Verify SAC/SIC" only the messages
// of the configured radar are checked and the others counted as skipped;
// without it each radar is checked on its own (RadarLog). The checks' lines
// show while the run goes (appendLine). Subclasses
// build their form, then call attach(), and fill in the hooks below.
//
// One run at a time: Start and Analyze Settings are disabled while the run's
// loop is on the stack. Closing the window only hides it; a run goes on.
class AnalysisToolWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~AnalysisToolWindow() override;

    // True while the run's loop is on the stack (events are served from it).
    bool isRunning() const { return m_loopActive; }
    // The Stop action: the loop ends before its next packet.
    void requestStop() { stopAnalysis(); }

    // Replaces the save dialog (askSaveFileName) for every window (tests).
    static void setSaveFileDialog(FileNameDialog dialog);

signals:
    // The run's loop has returned and the run's report is written; the
    // window touches nothing of itself after emitting it.
    void runFinished();

protected:
    struct Widgets
    {
        QTextEdit* log;
        QAction* config;
        QAction* start;
        QAction* stop;
        QAction* saveLog;
        QAction* close;
        QAction* help;
    };

    explicit AnalysisToolWindow(QWidget* parent);
    // Connects the actions; `dialog` is the window's settings dialog, a child
    // of the window.
    void attach(const Widgets& widgets, AnalysisConfigDialog* dialog);

    // Lines of the log pane, as they stand. A run shows them when it first
    // serves the event loop, then at most every 100 ms, and when it returns.
    void appendLine(const QString& line);
    // A line the pane shows as `shown` (a name cut to fit it) and Save Log
    // writes as `line`, whole.
    void appendLine(const QString& line, const QString& shown);
    void appendBlankLine();

    // The settings every window has, as last accepted.
    int sac() const { return m_sac; }
    int sic() const { return m_sic; }
    bool verifySacSic() const { return m_verifySacSic; }
    const QString& frameName() const { return m_frameName; }
    // The radars the current run has met, and the checks' lines.
    RadarLog& radarLog() { return m_radars; }

    // Hooks of the window.
    virtual void copySettings() = 0;                  // the dialog was accepted
    virtual bool checkSettings() const { return true; }  // beyond a readable file
    virtual void echoSettings() = 0;                  // lines after "SAC/SIC: ..."
    virtual void resetChecks() = 0;                   // at the start of a run
    // A message of radar number `radar` in a packet of time `packetTime`.
    virtual void checkMessage(const ServiceMessage& message, const QDateTime& packetTime, int radar) = 0;
    virtual void showResults() = 0;                   // after the statistics
    virtual QString helpTopic() const = 0;

private slots:
    void showConfig();
    void startAnalysis();
    void stopAnalysis();
    void saveLog();
    void showHelp();

private:
    bool runLoop(const QString& path);
    void handleRecord(const DataRecordRef& record);
    void setLoopActive(bool active);
    void flushLog();

    Widgets m_widgets = {};
    AnalysisConfigDialog* m_dialog = nullptr;
    PacketPass m_pass;
    RadarLog m_radars;
    quint32 m_otherRadarRecords = 0;  // skipped by "Verify SAC/SIC"
    QStringList m_pendingLines;
    QStringList m_savedLines;   // the pane's lines, with every name whole

    QFileInfo m_inputFile;
    int m_sac = 0;
    int m_sic = 0;
    bool m_verifySacSic = false;
    FrameType m_frameType = FrameNone;
    QString m_frameName;

    bool m_running = false;     // cleared only by Stop; stays set after a normal end
    bool m_loopActive = false;  // the run's loop is on the stack
};

#endif
