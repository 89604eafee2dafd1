// A run of RadarCoverageWindow: the feed directory's new recordings read to
// their end, their plots added to the surface, a summary, and the autosave.
#include "radarcoveragewindow.h"

#include "radarcoveragefile.h"
#include "ui_radarcoveragewindow.h"

#include <elidetext.h>
#include <filereader.h>
#include <quitsignals.h>
#include <recfile.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// Statistics, and the chart with live update, are refreshed this often.
constexpr qint64 kRefreshMs = 1000;

}  // namespace

// Runs on the calling thread until finishRun returns, with runFile handling events between
// packets. Both early returns come before enterBusy, so they leave the busy count and the actions
// as they were. Past that point finishRun must be reached, because it holds the matching
// setRunning(false) and leaveBusy.
void RadarCoverageWindow::startAnalyze()
{
    if (!configured) {
        showLog(tr("Analyze is not configured, operation abort."));
        return;
    }
    showLog(tr("Analyze start."));
    if (!readFeedFiles()) {
        showLog(tr("No new file found, operation abort."));
        return;
    }
    enterBusy();
    setRunning(true);
    // Cleared for each run, or a stop of the previous one would end this run after its first file.
    stopRequested = false;
    analyzeStartTime = QDateTime::currentDateTimeUtc();
    refreshTime = analyzeStartTime;
    for (int i = 0; i < feedFiles.size(); ++i) {
        runFile(i);
        if (stopRequested)
            break;
    }
    finishRun();
}

// Fills feedFiles with the readable recordings whose names are not in model.processedFiles, and
// returns false when none is left. The listing comes unsorted, so the sort sets the processing
// order. It compares character codes: a name starting "a10" comes before one starting "a2".
bool RadarCoverageWindow::readFeedFiles()
{
    const QString wildcard = Qor::RecFile::formatWildcard(Qor::RecFile::Rex);
    feedFiles = model.config.feedDirectory.entryInfoList({wildcard}, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(feedFiles.begin(), feedFiles.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    showLog(tr("Find %1 recording files.").arg(feedFiles.size()));
    int ignored = 0;
    // erase returns the entry after the removed one, so only the branch that keeps a file advances
    // the iterator.
    for (auto it = feedFiles.begin(); it != feedFiles.end();) {
        if (model.processedFiles.contains(it->fileName(), Qt::CaseSensitive)) {
            showLog(tr("Ignore old file: %1.").arg(elideMiddle(it->fileName())));
            it = feedFiles.erase(it);
            ++ignored;
        } else {
            ++it;
        }
    }
    if (ignored > 0)
        showLog(tr("%1 old files ignored.").arg(ignored));
    return !feedFiles.isEmpty();
}

// Here `file` refers into feedFiles, so that list must not change while processEvents runs.
// setRunning has disabled New and Open, which would clear it.
void RadarCoverageWindow::runFile(int index)
{
    const QFileInfo& file = feedFiles.at(index);
    const QString name = elideMiddle(file.fileName());
    showLog(tr("Processing file: %1.").arg(name));
    // The name is escaped because the label text holds markup, and filled in last so that a "%1"
    // inside it is not taken for a placeholder.
    ui->lblFeedFile->setText(tr("Current File: <b>[%1/%2] %3</b>")
                                 .arg(index + 1).arg(feedFiles.size()).arg(name.toHtmlEscaped()));
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Rex));
    if (!reader || !reader->open(file.absoluteFilePath(), Qor::RecFile::Rex)) {
        showLog(tr("Failed to open file, ignore."));
        return;
    }
    // Stop waits for the file's end; a quit signal does not: the run stops
    // as stopped (nothing is saved), and the file, not read to its end, is
    // not counted as processed.
    while (!reader->atEnd()) {
        if (QuitSignals::caught()) {
            stopRequested = true;
            return;
        }
        const DataPacket packet = reader->read();
        if (!model.processPacket(packet, reader->readMessage()))
            continue;
        // With the last refresh at 0 ms, packets at 400 and 999 ms leave the panels alone and one
        // at 1000 ms redraws them.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (refreshTime.msecsTo(now) >= kRefreshMs) {
            updateStatistics();
            if (liveUpdate)
                updateChart();
            refreshTime = now;
        }
        // Lets a click on Stop and pending repaints through. Stop only sets stopRequested, which
        // startAnalyze tests once this file is done.
        QCoreApplication::processEvents();
    }
    showLog(tr("Reach file end, %1 packtes processed.").arg(model.counters.packetTotal));
    reader->close();
    model.processedFiles.append(name);
    QCoreApplication::processEvents();
}

// Reached after a stopped run too: the summary and the chart then show what was read so far, and
// only the autosave is left out.
void RadarCoverageWindow::finishRun()
{
    analyzeEndTime = QDateTime::currentDateTimeUtc();
    updateStatistics();
    for (auto layer = model.layers.cbegin(); layer != model.layers.cend(); ++layer)
        showLog(tr("Coverage layer FL%1: %2 cells, %3 vectors.")
                    .arg(paddedLevel(layer.key())).arg(layer->cells.size()).arg(layer->vectors.size()));
    // Whole seconds, cut off: 2999 ms counts as 2, and a run shorter than a second as 0.
    const qint64 seconds = analyzeStartTime.msecsTo(analyzeEndTime) / 1000;
    showLog(tr("Analyze time %1.").arg(analyzeTimeText(seconds)));
    showLog(tr("%1 plots/tracks processed per second.").arg(plotRate(model.counters.plotTotal, seconds)));
    showLayerWithData();
    // Stop is disabled before the autosave, so requestStop does nothing while the file is written.
    // The busy count stays up until the last line, so isRunning() still holds during the save.
    setRunning(false);
    // A quit signal that came after the last packet, not yet handled by the
    // window, saves nothing either.
    if (!stopRequested && !QuitSignals::caught() && RadarCoverageFile::isWritable(analyzeFile.filePath())) {
        showLog(tr("Autosave analyze to file %1...").arg(elideMiddle(analyzeFile.absoluteFilePath())));
        // With the file found writable just above, this saves in place instead of opening the Save
        // As picker at the end of a run. It returns at once when neither change flag is set.
        saveAnalyze();
    }
    showLog(tr("Analyze finish."));
    leaveBusy();
}

void RadarCoverageWindow::stopAnalyze()
{
    showLog(tr("Request to stop analyze."));
    showLog(tr("Analyze will stop after current file, please wait."));
    stopRequested = true;
}
