/*
 * Runs one analysis of a recording on the GUI thread and gathers its lines for the log pane and
 * for Save Log. startAnalysis() checks the settings, echoes them and resets the counters before
 * runLoop() reads the packets. Each packet goes through m_pass, which calls back handleRecord();
 * this filters by radar and hands service messages to the subclass's check. appendLine() fills two
 * lists, one waiting for flushLog() and one kept whole for saving. Stop works through m_running,
 * which the loop looks at between packets.
 */
#include "analysistoolwindow.h"

#include "analysisconfigdialog.h"
#include "savedfile.h"

#include <elidetext.h>
#include <filereader.h>
#include <helpdesk.h>
#include <recfile.h>
#include <reifile.h>
#include <savefiledialog.h>
#include <userfolders.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace {

// Handed out by reference, so an assignment through setSaveFileDialog() holds for every window,
// including those already open.
FileNameDialog& saveFileDialog()
{
    static FileNameDialog dialog = askSaveFileName;
    return dialog;
}

constexpr int kEventInterval = 1000;  // packets between two turns of the event loop
// The pane takes new lines at a turn of the event loop, the first turn of a
// run and then at most this often: drawing it at every turn would take
// more time than the run itself.
constexpr qint64 kShowIntervalMs = 100;

} // namespace

AnalysisToolWindow::AnalysisToolWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_pass([this](const DataRecordRef& record) { handleRecord(record); })
    , m_radars([this](const QString& line) { appendLine(line); })
{
}

AnalysisToolWindow::~AnalysisToolWindow() = default;

void AnalysisToolWindow::setSaveFileDialog(FileNameDialog dialog)
{
    saveFileDialog() = std::move(dialog);
}

// Call it once per window: a second call would connect each action again, and one click would then
// run its slot twice.
void AnalysisToolWindow::attach(const Widgets& widgets, AnalysisConfigDialog* dialog)
{
    m_widgets = widgets;
    m_dialog = dialog;
    connect(widgets.config, &QAction::triggered, this, &AnalysisToolWindow::showConfig);
    connect(widgets.start, &QAction::triggered, this, &AnalysisToolWindow::startAnalysis);
    connect(widgets.stop, &QAction::triggered, this, &AnalysisToolWindow::stopAnalysis);
    connect(widgets.saveLog, &QAction::triggered, this, &AnalysisToolWindow::saveLog);
    connect(widgets.close, &QAction::triggered, this, &QWidget::close);
    connect(widgets.help, &QAction::triggered, this, &AnalysisToolWindow::showHelp);
}

void AnalysisToolWindow::appendLine(const QString& line)
{
    appendLine(line, line);
}

// Both lists must grow together. flushLog() empties the pending one, while the saved one lasts
// until the next Start, so a saved log covers the whole run.
void AnalysisToolWindow::appendLine(const QString& line, const QString& shown)
{
    m_pendingLines.append(shown);
    m_savedLines.append(line);
}

void AnalysisToolWindow::appendBlankLine()
{
    // A paragraph holding one line break.
    appendLine(QString(QChar::LineSeparator));
}

void AnalysisToolWindow::flushLog()
{
    if (m_pendingLines.isEmpty())
        return;
    // Plain text in one insertion: each '\n' starts a paragraph, and nothing
    // in a file name or a decoded value is taken for markup.
    QTextDocument* document = m_widgets.log->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one empty paragraph, so a new block there would leave a blank
    // line at the top. Otherwise the text would run on from the last line.
    if (!document->isEmpty())
        cursor.insertBlock();
    cursor.insertText(m_pendingLines.join(QLatin1Char('\n')));
    m_pendingLines.clear();
    m_widgets.log->moveCursor(QTextCursor::End);
}

void AnalysisToolWindow::showConfig()
{
    // handleRecord() reads the settings for every service message, so they must not change under a
    // running loop.
    if (m_loopActive)
        return;
    // startAnalysis() comes here right after appending "Config error!"; without this the line
    // would stay hidden while the dialog is open.
    flushLog();
    if (m_dialog->exec() != QDialog::Accepted)
        return;
    m_inputFile = QFileInfo(m_dialog->inputFile());
    m_sac = m_dialog->sac();
    m_sic = m_dialog->sic();
    m_verifySacSic = m_dialog->verifySacSic();
    m_frameType = m_dialog->frameType();
    m_frameName = m_dialog->frameName();
    copySettings();
}

void AnalysisToolWindow::startAnalysis()
{
    if (m_loopActive)
        return;
    m_pendingLines.clear();
    m_savedLines.clear();
    m_widgets.log->clear();

    // Looked at afresh: the file may have gone since the dialog was accepted.
    const QFileInfo input(m_inputFile.filePath());
    // With no file chosen yet, the first Start ends up here. Accepting the dialog does not begin
    // the run; the user has to press Start again.
    if (m_inputFile.filePath().isEmpty() || !input.isFile() || !input.isReadable() || !checkSettings()) {
        appendLine(QStringLiteral("Config error!"));
        showConfig();
        return;
    }

    const QString path = input.absoluteFilePath();
    appendLine(QStringLiteral("Configuration:"));
    appendLine(QStringLiteral("File: %1").arg(path), QStringLiteral("File: %1").arg(elideMiddle(path)));
    appendLine(QStringLiteral("SAC/SIC: %1/%2").arg(m_sac, 3, 10, QLatin1Char('0')).arg(m_sic, 3, 10, QLatin1Char('0')));
    echoSettings();

    // All of this has to precede runLoop(), since the first packet may already count a record or
    // reach a check.
    m_pass.statistics().reset();
    m_pass.setFrameType(m_frameType);
    m_radars.reset(m_verifySacSic);
    m_otherRadarRecords = 0;
    resetChecks();

    // False means that the recording could not be opened: no report is written and runFinished()
    // is not emitted.
    if (!runLoop(path)) {
        flushLog();
        return;
    }
    // Still set when the loop ran to the end of the recording. A Stop served in the last turn of
    // the event loop counts as an interruption even if no packet was left.
    if (!m_running) {
        appendLine(QStringLiteral("Analysis interrupted!"));
    } else {
        appendLine(QStringLiteral("Analysis finish."));
        appendBlankLine();
        for (const QString& line : m_pass.statistics().report()) {
            if (line.isEmpty())
                appendBlankLine();
            else
                appendLine(line);
        }
        if (m_verifySacSic) {
            appendBlankLine();
            appendLine(QStringLiteral("Records of other radars skipped: %1").arg(m_otherRadarRecords));
        }
        showResults();
    }
    flushLog();
    emit runFinished();
}

bool AnalysisToolWindow::runLoop(const QString& path)
{
    const Qor::RecFile::Format format = Qor::RecFile::formatFromFileName(path);
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(format));
    const bool opened = reader && reader->open(path, format);
    if (!opened)
        appendLine(QStringLiteral("Failed to open recording file!"));
    if (reader) {
        for (const QString& line : Qor::skippedEntryLines(*reader))
            appendLine(QStringLiteral("Skipped: ") + line, QStringLiteral("Skipped: ") + elideMiddle(line));
    }
    if (!opened)
        return false;

    appendBlankLine();
    appendLine(QStringLiteral("Analysis start."));
    // Set after a successful open, so a failed one leaves Start and the settings enabled.
    m_running = true;
    setLoopActive(true);
    PacketStatistics& statistics = m_pass.statistics();
    statistics.analyzeStartTime = QDateTime::currentDateTimeUtc();
    QElapsedTimer shown;  // since the pane last took lines; invalid before
    // Counted here, not by the statistics: these count datagrams only, and a
    // long run of empty packets must still let the user stop it.
    for (quint32 reads = 1; m_running && !reader->atEnd(); ++reads) {
        // A statement of its own, because readMessage() is asked about the packet just read.
        const DataPacket packet = reader->read();
        m_pass.process(packet, reader->readMessage());
        // Counting from 1 puts the first turn at read 1000; a recording of 999 reads never serves
        // events and shows its lines at the end.
        if (reads % kEventInterval == 0) {
            m_radars.release();
            if (!shown.isValid() || shown.hasExpired(kShowIntervalMs)) {
                flushLog();
                shown.start();
            }
            // Stop, Save Log and closing the window are served here, inside the run. Start and the
            // settings stay shut out by m_loopActive.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    statistics.analyzeEndTime = QDateTime::currentDateTimeUtc();
    m_radars.release();
    reader->close();
    reader.reset();
    setLoopActive(false);
    return true;
}

void AnalysisToolWindow::handleRecord(const DataRecordRef& record)
{
    const ServiceMessage message = decodeServiceMessage(record);
    if (!message.service)
        return;
    // With the filter on, a message without a valid SAC/SIC counts as one of another radar. With
    // it off, such a message is still checked, under the number that meet() returns.
    if (m_verifySacSic && !(message.source.valid && message.source.sac == quint32(m_sac)
                            && message.source.sic == quint32(m_sic))) {
        ++m_otherRadarRecords;
        return;
    }
    checkMessage(message, record.time(), m_radars.meet(message.source));
}

void AnalysisToolWindow::setLoopActive(bool active)
{
    m_loopActive = active;
    m_widgets.start->setEnabled(!active);
    m_widgets.config->setEnabled(!active);
}

void AnalysisToolWindow::stopAnalysis()
{
    // Takes effect when processEvents() returns to the loop. Outside a run it does nothing
    // lasting, as runLoop() sets the flag again.
    m_running = false;
}

void AnalysisToolWindow::saveLog()
{
    flushLog();
    // During a run this slot is called from the loop's own processEvents(), so reading stands
    // still until the dialog has returned a path.
    const QString path = saveFileDialog()(
        this, QStringLiteral("Save Log File"),
        defaultUserFolder(),
        QStringLiteral("Log File (*.log)"));
    if (path.isEmpty())
        return;
    // The pane's text, as QTextDocument::toPlainText gives it, but with
    // names whole; file names in the log may hold any character.
    QString text = m_savedLines.join(QLatin1Char('\n'));
    // A blank line is stored as a lone separator: "a", separator, "b" becomes "a", two empty
    // lines, "b".
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    SavedFile::save(this, QStringLiteral("Save Log File"), path, text.toUtf8());
}

void AnalysisToolWindow::showHelp()
{
    HelpDesk::showHelp(helpTopic(), this);
}
