/*
 * Collects a conversion job from the dialog's fields and runs it through RecordingConverter on the
 * GUI thread. The combo boxes carry enum values as item data, which convert() casts back into the
 * job. The converter gets two callbacks, one that logs and one that pumps the event loop, so the
 * window stays alive during a run. The enabled state of the Close button doubles as the "not
 * running" flag that reject() checks.
 */
#include "fileconversionwindow.h"

#include "componentprompts.h"
#include "frametype.h"
#include "recordingconverter.h"
#include "recordingformats.h"
#include "ui_fileconversionwindow.h"
#include <userfolders.h>

#include <recfile.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTime>

namespace {

using Format = Qor::RecFile::Format;

// The first entry is the preselected output type, as a combo box selects the first item it is
// given.
constexpr Format kOutputFormats[] = {Format::Rex, Format::Vast, Format::LyvV1};

}  // namespace

FileConversionWindow::FileConversionWindow(QWidget* parent) : QDialog(parent), ui(new Ui::FileConversionWindow)
{
    ui->setupUi(this);
    // Both steps use widgets that setupUi() creates, so they must follow it.
    initWindow();
    initFileTypes();
}

FileConversionWindow::~FileConversionWindow()
{
    delete ui;
}

void FileConversionWindow::initWindow()
{
    ui->cboInputFrameType->addItem(tr("No Frame"), int(FrameNone));
    ui->cboInputFrameType->addItem(tr("HDLC"), int(FrameHdlc));
    ui->cboInputFrameType->addItem(tr("UDP"), int(FrameUdp));
    connect(ui->btnInputFileName, &QPushButton::clicked, this, &FileConversionWindow::openInputFile);
    connect(ui->btnOutputFileName, &QPushButton::clicked, this, &FileConversionWindow::openOutputFile);
    connect(ui->btnConvert, &QPushButton::clicked, this, &FileConversionWindow::convert);
    connect(ui->btnClearLog, &QPushButton::clicked, ui->txtLog, &QPlainTextEdit::clear);
    // close() ends in reject() through QDialog's close event, so the button, Escape and the title
    // bar pass the same check.
    connect(ui->btnClose, &QPushButton::clicked, this, &FileConversionWindow::close);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void FileConversionWindow::initFileTypes()
{
    for (Format f : readableFormats())
        ui->cboInputFileType->addItem(Qor::RecFile::formatDescription(f), int(f));
    for (Format f : kOutputFormats)
        ui->cboOutputFileType->addItem(Qor::RecFile::formatDescription(f), int(f));
}

void FileConversionWindow::appendLog(const QString& text)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the logged text stays
    // as it is.
    ui->txtLog->appendPlainText(QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), text));
}

void FileConversionWindow::openInputFile()
{
    choosePath(Prompts::openFileName, ui->edtInputFileName);
}

void FileConversionWindow::openOutputFile()
{
    choosePath(Prompts::saveFileName, ui->edtOutputFileName);
}

void FileConversionWindow::choosePath(const Prompts::FileName& prompt, QLineEdit* target)
{
    // Both dialogs share lastPath: after an input file is chosen, the output dialog starts from
    // that path too.
    const QString path = prompt(this, tr("Select Recording File"), dialogStartFrom(lastPath), tr("All File (*)"));
    // A cancelled dialog changes neither the field nor lastPath.
    if (path.isEmpty())
        return;
    target->setText(path);
    lastPath = QFileInfo(path).absoluteFilePath();
}

void FileConversionWindow::reject()
{
    // The button is disabled only while convert() runs; ignoring the request then keeps the window
    // open.
    if (ui->btnClose->isEnabled())
        QDialog::reject();
}

void FileConversionWindow::convert()
{
    // The job copies the fields before the event loop runs again, so edits made during the run do
    // not reach it.
    RecordingConverter::Job job;
    job.inputPath = ui->edtInputFileName->text();
    job.inputFormat = Format(ui->cboInputFileType->currentData().toInt());
    job.frameType = FrameType(ui->cboInputFrameType->currentData().toInt());
    job.outputPath = ui->edtOutputFileName->text();
    job.outputFormat = Format(ui->cboOutputFileType->currentData().toInt());

    RecordingConverter converter([this](const QString& text) { appendLog(text); },
                                 [] { QCoreApplication::processEvents(); });
    // Off while the conversion runs: it lets the event loop work.
    ui->btnConvert->setEnabled(false);
    // Also blocks reject(). Both buttons must be enabled again after the run, whatever its result,
    // or the window could not be closed.
    ui->btnClose->setEnabled(false);
    const bool converted = converter.convert(job);
    ui->btnConvert->setEnabled(true);
    ui->btnClose->setEnabled(true);
    // A failure without a write error gets no box.
    if (!converted && !converter.writeError().isEmpty()) {
        QString text = tr("Failed to write output file %1\n%2")
                           .arg(QFileInfo(job.outputPath).absoluteFilePath(), converter.writeError());
        if (converter.outputKept())
            text += QLatin1Char('\n') + tr("An existing file was left as it was.");
        Prompts::warning(this, windowTitle(), text);
    }
}
