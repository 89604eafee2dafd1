// Open, Save and Save As of RadarCoverageWindow, and the analysis file
// functions behind them.
#include "radarcoveragewindow.h"

#include "coveragedialogs.h"
#include "radarcoveragefile.h"

#include <elidetext.h>
#include <userfolders.h>

#include <QSettings>

namespace {

const char kFilter[] = QT_TRANSLATE_NOOP("RadarCoverageWindow", "Analyze Database Files (*.sqlite)");

QString analyzeFileDir()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("RadarCoverage"));
    return dialogStartFrom(settings.value(QStringLiteral("analyzeFileDir")).toString());
}

void setAnalyzeFileDir(const QFileInfo& file)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("RadarCoverage"));
    settings.setValue(QStringLiteral("analyzeFileDir"), file.absolutePath());
}

}  // namespace

bool RadarCoverageWindow::saveAnalyzeFile(const QFileInfo& file, QString* reason)
{
    enterBusy();
    const bool saved = RadarCoverageFile::save(model, file.absoluteFilePath(), reason);
    leaveBusy();
    return saved;
}

bool RadarCoverageWindow::loadAnalyzeFile(const QFileInfo& file)
{
    enterBusy();
    const bool loaded = RadarCoverageFile::load(model, file.absoluteFilePath());
    leaveBusy();
    return loaded;
}

void RadarCoverageWindow::openAnalyze()
{
    if (!confirmDiscard())
        return;
    // What was shown is gone even when the picker is cancelled.
    showNewAnalyze();
    const QString name = CoverageDialogs::openFileName(this, tr("Open File"), analyzeFileDir(), tr(kFilter));
    if (name.isEmpty())
        return;
    setLoading(true);
    analyzeFile = QFileInfo(name);
    setAnalyzeFileDir(analyzeFile);
    if (loadAnalyzeFile(analyzeFile)) {
        updateConfigInfo();
        updateStatistics();
        initChart();
        showLayerWithData();
    } else {
        const QString path = elideMiddle(analyzeFile.absoluteFilePath());
        CoverageDialogs::critical(this, tr("Open File Failed"), tr("Failed to open analyze file\n%1").arg(path));
        showLog(tr("Failed to open analyze file %1").arg(path));
        // Nothing half-read stays behind: the window shows a new analysis, as after New.
        showNewAnalyze();
    }
    setLoading(false);
}

bool RadarCoverageWindow::saveWith(bool newFile)
{
    setLoading(true);
    const QString path = analyzeFile.absoluteFilePath();
    bool saved = false;
    QString reason;
    if (newFile) {
        enterBusy();
        saved = RadarCoverageFile::saveAs(model, path, &reason);
        leaveBusy();
    } else {
        saved = saveAnalyzeFile(analyzeFile, &reason);
    }
    if (!saved) {
        // The reason as the other writers give it: the path, then why.
        CoverageDialogs::critical(this, tr("Save File Failed"),
                                  tr("Failed to save analyze file\n%1\n%2").arg(elideMiddle(path), elideMiddle(reason)));
        showLog(tr("Failed to save analyze file %1").arg(elideMiddle(path)));
    }
    setLoading(false);
    return saved;
}

void RadarCoverageWindow::saveAnalyze()
{
    if (!model.configChanged && !model.dataChanged)
        return;
    if (RadarCoverageFile::isWritable(analyzeFile.filePath()))
        saveWith(false);
    else
        saveAnalyzeAs();
}

void RadarCoverageWindow::saveAnalyzeAs()
{
    const QString name = CoverageDialogs::saveFileName(this, tr("Save File"), analyzeFileDir(), tr(kFilter));
    if (name.isEmpty())
        return;
    const QFileInfo previous = analyzeFile;
    analyzeFile = QFileInfo(name);
    setAnalyzeFileDir(analyzeFile);
    // A failed Save As leaves the chosen file as it was: it must not become
    // the file that a later Save writes into.
    if (!saveWith(true))
        analyzeFile = previous;
}
