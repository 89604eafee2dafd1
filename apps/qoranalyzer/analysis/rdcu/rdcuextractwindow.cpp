#include "rdcuextractwindow.h"

#include "rdcudecompression.h"
#include "rdcudialogs.h"
#include "rdcuextractfiles.h"
#include "rdcuicons.h"
#include "rdcuprogress.h"
#include "ui_rdcuextractwindow.h"

#include <fieldwidth.h>
#include <indexfile.h>
#include <quitsignals.h>
#include <rdcufile.h>
#include <rexfile.h>
#include <safesave.h>
#include <userfolders.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSettings>

#include <memory>

namespace {

constexpr int kRefreshEvery = 1024;
const char* const kGroup = "RDCUExtractor";
const char* const kGeometryKey = "windowGeometry";

// Asks for a directory starting at the setting `key`; a chosen one is stored
// there and returned.
QString askDirectory(QWidget* parent, const QString& caption, const char* key)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    const QString start = dialogStartFrom(settings.value(QLatin1String(key)).toString());
    const QString dir = RdcuDialogs::existingDirectory(parent, caption, start);
    if (!dir.isEmpty())
        settings.setValue(QLatin1String(key), dir);
    return dir;
}

} // namespace

RdcuExtractWindow::RdcuExtractWindow(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::RdcuExtractWindow>())
{
    initRdcuIcons();
    ui->setupUi(this);
    FieldWidth::fitFields(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    restoreGeometry(settings.value(QLatin1String(kGeometryKey)).toByteArray());
    connect(ui->btnInputDir, &QAbstractButton::clicked, this, &RdcuExtractWindow::selectInputDir);
    connect(ui->btnInputReload, &QAbstractButton::clicked, this, &RdcuExtractWindow::reloadInputFiles);
    connect(ui->btnOutputDir, &QAbstractButton::clicked, this, &RdcuExtractWindow::selectOutputDir);
    connect(ui->btnStart, &QAbstractButton::clicked, this, &RdcuExtractWindow::startProcFiles);
    connect(ui->btnStop, &QAbstractButton::clicked, this, &RdcuExtractWindow::stopProcFiles);
    connect(ui->btnClose, &QAbstractButton::clicked, this, &QWidget::close);
}

RdcuExtractWindow::~RdcuExtractWindow() = default;

bool RdcuExtractWindow::isRunning() const
{
    return runOnStack;
}

void RdcuExtractWindow::requestStop()
{
    stopProcFiles();
}

void RdcuExtractWindow::closeEvent(QCloseEvent* event)
{
    running = false;
    updateProgress();
    QSettings settings;
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    QDialog::closeEvent(event);
}

void RdcuExtractWindow::selectInputDir()
{
    const QString dir =
        askDirectory(this, QStringLiteral("Select RDCU Recording File Directory"), "inputDir");
    if (dir.isEmpty())
        return;
    ui->edtInputDir->setText(dir);
    reloadInputFiles();
}

void RdcuExtractWindow::selectOutputDir()
{
    const QString dir =
        askDirectory(this, QStringLiteral("Select Extraction File Directory"), "outputDir");
    if (!dir.isEmpty())
        ui->edtOutputDir->setText(dir);
}

void RdcuExtractWindow::reloadInputFiles()
{
    const QFileInfo dir(ui->edtInputDir->text());
    if (ui->edtInputDir->text().isEmpty() || !dir.isDir() || !dir.isReadable())
        return;
    inputFiles = rdcuInputFiles(dir.filePath());
    if (inputFiles.isEmpty())
        return;

    qint64 size = 0;
    for (const QFileInfo& file : qAsConst(inputFiles))
        size += file.size();
    ui->lblInfputFileNum->setText(QString::number(inputFiles.size()));
    ui->lblInputFileSize->setText(QStringLiteral("%1 Bytes").arg(size));
    const QDateTime from = rdcuBeginHour(inputFiles.first());
    const QDateTime to = rdcuEndHour(inputFiles.last());
    ui->dteInputFrom->setDateTime(from);
    ui->dteOutputFrom->setDateTime(from);
    ui->dteInputTo->setDateTime(to);
    ui->dteOutputTo->setDateTime(to);

    ui->pgbTotalProgress->setMaximum(inputFiles.size());
    ui->pgbTotalProgress->setValue(0);
    ui->pgbFileProgress->setMaximum(100);
    ui->pgbFileProgress->setValue(0);
    ui->lblFileProcessed->setText(QStringLiteral("0"));
    ui->lblFilePending->setText(QString::number(inputFiles.size()));
    ui->lblCurrentFileName->clear();
    for (QLabel* label : {ui->lblMsgProcessed, ui->lblMsgIgnored, ui->lblMsgSerial, ui->lblMsgLan})
        label->setText(QStringLiteral("0"));
}

void RdcuExtractWindow::startProcFiles()
{
    if (running || runOnStack || ui->edtOutputDir->text().isEmpty())
        return;
    Run run;
    run.from = ui->dteOutputFrom->dateTime();
    run.to = ui->dteOutputTo->dateTime();
    run.outputDir = QDir(ui->edtOutputDir->text());
    const bool generateIndex = ui->chkGenerateIndex->isChecked();
    const QList<QFileInfo> inputs = inputFiles;

    filesProcessed = 0;
    counters.reset();
    fileProgress = 0;
    running = true;
    runOnStack = true;
    updateProgress();

    bool ok = true;
    for (const QFileInfo& input : inputs) {
        if (!running || QuitSignals::caught())
            break;
        ui->lblCurrentFileName->setText(input.fileName());
        ok = extractFile(input, run);
        if (!ok)
            break;
        ++filesProcessed;
        fileProgress = 100;
        updateProgress();
        // Stop and Close act even on inputs of fewer records than a refresh.
        QCoreApplication::processEvents();
    }
    // A stopped run writes no index.
    if (ok && running && generateIndex)
        writeIndexes(run);

    running = false;
    runOnStack = false;
    updateProgress();
    emit runFinished();
}

bool RdcuExtractWindow::extractFile(const QFileInfo& input, Run& run)
{
    RdcuDecompressedFile copy;   // goes after the reader has closed it
    QString path = input.absoluteFilePath();
    if (RdcuDecompressedFile::isCompressed(input)) {
        if (!copy.decompress(path)) {
            // A quit signal ends the wait for gzip too, and has nothing to say.
            if (!QuitSignals::caught())
                RdcuDialogs::warn(this, QStringLiteral("Failed to decompress file "), input.fileName());
            return false;
        }
        path = copy.filePath();
    }
    Qor::RdcuFileReader reader;
    if (!reader.open(path, Qor::RecFile::Rdcu)) {
        RdcuDialogs::warn(this, QStringLiteral("Failed to load file "), input.fileName());
        return false;
    }

    // This input's recordings are built aside and take the place of any
    // earlier ones only when every one of them is whole; made with the
    // first record to write, so an input with none writes nothing.
    std::unique_ptr<Qor::StagedFiles> staged;
    std::array<Qor::RexFileWriter, kRdcuSerialLines> writers;
    const RdcuProgress progressOf(reader.beginTime(), reader.endTime());
    QString failed;   // the output that could not be written
    QString reason;   // and why
    const auto outputOf = [&run](const Qor::RexFileWriter& writer) {
        return run.outputDir.filePath(QFileInfo(writer.filePath()).fileName());
    };
    while (running && !QuitSignals::caught() && !reader.atEnd()) {
        const DataPacket packet = reader.read();
        const int channel = rdcuChannelOf(packet);
        counters.account(channel);
        if (channel == kRdcuLineTooHigh || channel == kRdcuNoRecord)
            continue;
        if (channel > kRdcuLanChannel && run.from <= packet.time && packet.time <= run.to) {
            const int line = channel - 1;
            Qor::RexFileWriter& writer = writers[size_t(line)];
            if (!writer.isOpen()) {
                if (!staged)
                    staged = std::make_unique<Qor::StagedFiles>(run.outputDir.absolutePath());
                const QString name = rdcuSerialFileName(input, line);
                const QString output = run.outputDir.filePath(name);
                writer.setFilePath(staged->filePath(name));
                if (!staged->isValid() || !writer.open()) {
                    failed = output;
                    reason = staged->isValid() ? writer.errorString() : staged->errorString();
                    break;
                }
                run.written[size_t(line)] << QFileInfo(output);
            }
            if (!writer.write(packet)) {
                failed = outputOf(writer);
                reason = writer.errorString();
                break;
            }
        }
        fileProgress = int(progressOf.percent(packet.time));
        if (counters.messagesProcessed % kRefreshEvery == 0) {
            updateProgress();
            QCoreApplication::processEvents();
        }
    }
    // Closed in every case, so a failed write leaves no open file behind.
    for (Qor::RexFileWriter& writer : writers) {
        if (writer.isOpen() && !writer.close() && failed.isEmpty()) {
            failed = outputOf(writer);
            reason = writer.errorString();
        }
    }
    reader.close();
    // The program is quitting: nothing of this input replaces what was
    // there (the staging goes with `staged`), and nothing is said.
    if (QuitSignals::caught())
        return false;
    if (failed.isEmpty() && staged && !staged->commit()) {
        failed = run.outputDir.filePath(staged->failedName());
        reason = staged->errorString();
    }
    if (!failed.isEmpty()) {
        staged.reset();   // nothing of this input replaces what was there
        RdcuDialogs::warn(this, QStringLiteral("Failed to write file "), failed, reason);
        return false;
    }
    return true;
}

void RdcuExtractWindow::writeIndexes(const Run& run)
{
    // One staged set: the run's indexes replace the earlier ones together,
    // or none does. A partial set would pass for the whole run.
    auto staged = std::make_unique<Qor::StagedFiles>(run.outputDir.absolutePath());
    QStringList paths;      // the run's indexes
    QStringList existing;   // those of them that were there before the run
    QString failed;         // what could not be written
    QString reason;         // and why
    if (!staged->isValid()) {
        failed = run.outputDir.absolutePath();
        reason = staged->errorString();
    }
    for (int line = 0; line < kRdcuSerialLines; ++line) {
        const QList<QFileInfo>& files = run.written[size_t(line)];
        if (files.isEmpty())
            continue;
        const QString name = rdcuIndexFileName(line);
        paths << run.outputDir.filePath(name);
        if (QFileInfo(paths.last()).isFile())
            existing << name;
        if (!reason.isEmpty())
            continue;
        // A place an index may not take is named before any is written.
        if (!Qor::SafeSave::checkTarget(paths.last(), &reason)) {
            failed = paths.last();
            continue;
        }
        // An index names its recordings relative to its own folder: built
        // in the staging folder, it names them there, as it will find them.
        QList<QFileInfo> listed;
        for (const QFileInfo& file : files)
            listed << QFileInfo(staged->filePath(file.fileName()));
        Qor::IndexFile index;
        index.setDescription(rdcuIndexDescription(line));
        index.setFileList(listed);
        if (!index.saveToFile(staged->filePath(name))) {
            failed = paths.last();
            reason = index.errorString();
        }
    }
    if (reason.isEmpty() && staged->commit())
        return;
    if (failed.isEmpty()) {
        failed = run.outputDir.filePath(staged->failedName());
        reason = staged->errorString();
    }
    if (!existing.isEmpty() && staged->targetsKept())
        reason += QStringLiteral("\nLeft as they were: ") + existing.join(QStringLiteral(", "));
    staged.reset();   // the box may stay open until the program ends
    RdcuDialogs::warn(this, QStringLiteral("Failed to write file "), failed, reason);
}

void RdcuExtractWindow::stopProcFiles()
{
    running = false;
    updateProgress();
}

void RdcuExtractWindow::updateProgress()
{
    ui->lblFileProcessed->setText(QString::number(filesProcessed));
    ui->lblFilePending->setText(QString::number(inputFiles.size() - filesProcessed));
    ui->lblMsgProcessed->setText(QString::number(counters.messagesProcessed));
    ui->lblMsgIgnored->setText(QString::number(counters.messagesIgnored));
    ui->lblMsgSerial->setText(QString::number(counters.serialMessages));
    ui->lblMsgLan->setText(QString::number(counters.lanMessages));
    ui->pgbFileProgress->setValue(fileProgress);
    ui->pgbTotalProgress->setValue(filesProcessed);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->btnInputDir, ui->btnInputReload, ui->btnOutputDir, ui->dteOutputFrom,
             ui->dteOutputTo, ui->btnStart})
        control->setEnabled(!running);
}
