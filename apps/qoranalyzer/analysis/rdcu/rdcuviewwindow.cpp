/*
 * Runs each pass as a loop of read, account() and finishRecord() on the GUI thread, with a Pass
 * object on the stack meanwhile. openFile() points the reader at the chosen file or its
 * decompressed copy and goes on into statisticsPass(); procFile() repeats that pass, and extract()
 * has a similar loop that also writes. They share the reader, the statistics and the progress
 * value, so each rewinds and resets them before its loop. finishRecord() lets events in, through
 * which stop() lowers the flag that the loop tests next.
 */
#include "rdcuviewwindow.h"

#include "rdcudecompression.h"
#include "rdcudialogs.h"
#include "rdcuicons.h"
#include "rdcuprogress.h"
#include "rdcuviewconfigwindow.h"
#include "ui_rdcuviewwindow.h"

#include <quitsignals.h>
#include <rexfile.h>
#include <safesave.h>
#include <userfolders.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QRadioButton>

#include <memory>

namespace {

// Counted records between two refreshes of table and labels; events are handled after each counted
// record regardless.
constexpr quint32 kRefreshEvery = 1024;
constexpr int kDoneMessageMs = 5000;
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// The order matches the header labels in initChannelTable(). ColumnCount stays last, so that it
// equals the number of columns, 5.
enum Column { NameColumn, FormatColumn, CountColumn, FirstTimeColumn, LastTimeColumn, ColumnCount };

// The extraction dialog, shared by the process so that its path stays; it
// goes with the viewer it was made for and is then made anew.
QPointer<RdcuViewConfigWindow> rdcuViewConfigWindow;

// Where the open dialog went last: remembered for the process, not stored;
// empty at first.
QString& lastDirectory()
{
    static QString dir;
    return dir;
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QLatin1String(kTimeFormat)) : QString();
}

} // namespace

// Marks a pass (or an opening, which ends in one) on the stack.
class RdcuViewWindow::Pass
{
public:
    explicit Pass(RdcuViewWindow* window)
        : window(window)
    {
        // Passes are counted, so the actions are disabled only on the step from 0 to 1 and enabled
        // again on the step back to 0.
        if (window->activePasses++ == 0)
            window->setPassActionsEnabled(false);
    }
    ~Pass()
    {
        // Runs on whichever return ends the pass. The count is already 0 when the signal goes out,
        // so its receivers find isRunning() false, and nothing here touches the window after the
        // signal.
        if (--window->activePasses == 0) {
            window->setPassActionsEnabled(true);
            emit window->runFinished();
        }
    }
    // A copy would lower the count a second time.
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    RdcuViewWindow* window;
};

RdcuViewWindow::RdcuViewWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::RdcuViewWindow>())
{
    // Before setupUi(), so that icon paths named in the form can be resolved.
    initRdcuIcons();
    ui->setupUi(this);
    initChannelTable();
    connect(ui->actOpen, &QAction::triggered, this, &RdcuViewWindow::openFile);
    connect(ui->actStatistic, &QAction::triggered, this, &RdcuViewWindow::procFile);
    connect(ui->actExtract, &QAction::triggered, this, &RdcuViewWindow::extract);
    connect(ui->actStop, &QAction::triggered, this, &RdcuViewWindow::stop);
}

RdcuViewWindow::~RdcuViewWindow() = default;

bool RdcuViewWindow::isRunning() const
{
    // Asks the count and not the reading and extracting flags, which stop() clears while the loop
    // is still on the stack.
    return activePasses > 0;
}

void RdcuViewWindow::requestStop()
{
    stop();
}

void RdcuViewWindow::initChannelTable()
{
    QTableWidget* table = ui->tblChannels;
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Format"),
                                      QStringLiteral("Num Msg"), QStringLiteral("Beging Time"),
                                      QStringLiteral("End Time")});
    table->horizontalHeader()->setVisible(true);
    table->verticalHeader()->setVisible(false);
    table->setRowCount(kRdcuChannels);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < kRdcuChannels; ++row) {
        const QString name = row == kRdcuLanChannel ? QStringLiteral("LAN")
                                                    : QStringLiteral("Serial Line %1").arg(row);
        // In the table's viewport, all 65 buttons exclude each other.
        table->setCellWidget(row, NameColumn, new QRadioButton(name));
        // The name column holds a cell widget and gets no item. The items made here are kept for
        // good: updateStatistics() only changes their texts and relies on each one being there.
        for (int column = FormatColumn; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(QTableWidgetItem::UserType + column);
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, column, item);
        }
    }
    // Comes last because it writes to the items made above.
    resetStatistics();
}

void RdcuViewWindow::resetStatistics()
{
    statistics.reset();
    extractedMessageCount = 0;
    progress = 0;
    updateStatistics();
}

void RdcuViewWindow::updateStatistics()
{
    QTableWidget* table = ui->tblChannels;
    bool reshaped = false;
    const auto show = [table, &reshaped](int row, int column, const QString& text) {
        QTableWidgetItem* item = table->item(row, column);
        // Compares with the old text, so it must come before setText(). A count going from 9 to 10
        // grows by a character and asks for a resize; one going from 10 to 11 does not.
        reshaped |= item->text().size() != text.size();
        item->setText(text);
    };
    for (int row = 0; row < kRdcuChannels; ++row) {
        const RdcuChannelStatistics& channel = statistics.channels[size_t(row)];
        show(row, FormatColumn, DataPacket::dataFormatToString(channel.format));
        show(row, CountColumn, QString::number(channel.messageCount));
        show(row, FirstTimeColumn, timeText(channel.firstTime));
        show(row, LastTimeColumn, timeText(channel.lastTime));
    }
    // Measuring every cell is most of a refresh's cost; texts of unchanged
    // lengths (digits are of one width) keep their sizes.
    if (reshaped) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    }

    ui->lblNumMessage->setText(QString::number(statistics.packetCount));
    ui->lblNumSerialMessage->setText(QString::number(statistics.serialMessageCount));
    ui->lblNumLanMessage->setText(QString::number(statistics.lanMessageCount));
    ui->lblNumExtractedMessage->setText(QString::number(extractedMessageCount));

    // The value doubles as the display state: 0 hides the bar, also during the first percent of a
    // pass, 1 to 99 is shown as it is, and 100 or more reads as done.
    if (progress == 0) {
        ui->pgbProgress->hide();
        ui->statusBar->clearMessage();
    } else if (progress < 100) {
        ui->pgbProgress->setValue(int(progress));
        ui->pgbProgress->show();
        ui->statusBar->showMessage(QStringLiteral("Processing %1%").arg(progress));
    } else {
        ui->pgbProgress->hide();
        ui->statusBar->showMessage(QStringLiteral("Done"), kDoneMessageMs);
    }
}

void RdcuViewWindow::setPassActionsEnabled(bool enabled)
{
    ui->actOpen->setEnabled(enabled);
    ui->actStatistic->setEnabled(enabled);
    ui->actExtract->setEnabled(enabled);
}

void RdcuViewWindow::finishRecord(const DataPacket& packet, const RdcuProgress& progressOf)
{
    // A record before the begin time gives a negative value, whose low 32
    // bits read as 100 or more: "Done".
    progress = quint32(progressOf.percent(packet.time));
    if (statistics.packetCount % kRefreshEvery == 0)
        updateStatistics();
    // Lets Stop and repaints in between two records. The Pass on the stack keeps the three
    // starting actions disabled, so no second pass can begin from here.
    QCoreApplication::processEvents();
}

void RdcuViewWindow::openFile()
{
    if (isRunning())
        return;
    const QString path = RdcuDialogs::openFileName(
        this, QStringLiteral("Load RDCU Recording File"), dialogStartFrom(lastDirectory()),
        QStringLiteral("RDCU Recording File (*.Z);;Decompressed RDCU Recording File (*.*)"));
    if (path.isEmpty())
        return;
    // Made before decompression, so the wait for gzip counts as running too, and runFinished()
    // follows even when the opening fails.
    const Pass pass(this);
    const QFileInfo chosen(path);
    if (!chosen.isFile() || !chosen.isReadable()) {
        RdcuDialogs::warn(this, QStringLiteral("Failed to load file "), path);
        return;
    }
    lastDirectory() = chosen.absolutePath();
    ui->lblFileName->setText(chosen.fileName());
    ui->lblFileSize->setText(QStringLiteral("%1 Bytes").arg(chosen.size()));

    // What the reader will open: the chosen file itself, or its decompressed copy. Messages go on
    // naming the chosen path.
    QFileInfo recording = chosen;
    std::unique_ptr<RdcuDecompressedFile> copy;
    if (RdcuDecompressedFile::isCompressed(chosen)) {
        copy = std::make_unique<RdcuDecompressedFile>();
        if (!copy->decompress(chosen.absoluteFilePath())) {
            // A quit signal ends the wait for gzip too, and has nothing to say.
            if (!QuitSignals::caught())
                RdcuDialogs::warn(this, QStringLiteral("Failed to decompress file "), path);
            return;   // the previous recording stays loaded
        }
        recording = QFileInfo(copy->filePath());
    }
    if (!reader.open(recording.absoluteFilePath(), Qor::RecFile::Rdcu)) {
        // Opening has let go of the previous recording: nothing is left to
        // count or extract, though the table still shows its results.
        reader.close();
        RdcuDialogs::warn(this, QStringLiteral("Failed to load file "), path);
        return;
    }
    // Only now, when the reader has moved on to the new file, may the old copy be deleted, since
    // the reader may have had it open. A recording that needed no decompression leaves this null.
    decompressed = std::move(copy);   // the previous copy goes
    // Resolved through symbolic links, so that extract() can tell whether its target is the very
    // file being read.
    readerPath = recording.canonicalFilePath();
    ui->lblBeginTime->setText(timeText(reader.beginTime()));
    ui->lblEndTime->setText(timeText(reader.endTime()));
    statisticsPass();
}

void RdcuViewWindow::procFile()
{
    if (isRunning() || !reader.isOpen())
        return;
    const Pass pass(this);
    statisticsPass();
}

// Needs an open reader and a Pass held by the caller. It rewinds first, so it can be repeated on
// the same recording.
void RdcuViewWindow::statisticsPass()
{
    reader.reset();
    resetStatistics();
    const RdcuProgress progressOf(reader.beginTime(), reader.endTime());
    reading = true;
    while (reading && !reader.atEnd()) {
        const DataPacket packet = reader.read();
        // A record that account() turns down gets no progress, refresh or event handling.
        if (statistics.account(packet, rdcuChannelOf(packet)))
            finishRecord(packet, progressOf);
    }
    reading = false;
    // Set after a stopped pass as well, which then shows the counts reached so far.
    progress = 100;
    updateStatistics();
}

int RdcuViewWindow::checkedChannel() const
{
    for (int row = 0; row < kRdcuChannels; ++row) {
        // The cast relies on initChannelTable() having put a radio button in the name cell of each
        // row. Row numbers are channel numbers, so the result can be compared directly with
        // rdcuChannelOf().
        const auto* button = static_cast<QRadioButton*>(ui->tblChannels->cellWidget(row, NameColumn));
        if (button->isChecked())
            return row;
    }
    return -1;
}

void RdcuViewWindow::extract()
{
    if (isRunning() || !reader.isOpen())
        return;
    reader.reset();
    const int chosen = checkedChannel();
    if (chosen < 0) {
        RdcuDialogs::message(this, QMessageBox::Critical, QStringLiteral("Select Channel"),
                             QStringLiteral("Please select one channel for for data extraction."));
        return;
    }
    if (!rdcuViewConfigWindow)
        rdcuViewConfigWindow = new RdcuViewConfigWindow(this);
    RdcuViewConfigWindow* config = rdcuViewConfigWindow;
    // Set anew for each extraction, so the window starts out as the whole recording; only the path
    // is carried over from the last time.
    config->setBeginTime(reader.beginTime());
    config->setEndTime(reader.endTime());
    // Nothing shown has changed up to here, so a cancelled dialog leaves the earlier results in
    // the table.
    if (!RdcuDialogs::exec(config))
        return;
    const QString path = config->filePath();
    if (path.isEmpty()) {
        RdcuDialogs::message(this, QMessageBox::Critical, QStringLiteral("Invalid File"),
                             QStringLiteral("Please select valid for for data extraction."));
        return;
    }
    const QDateTime from = config->fromTime();
    const QDateTime to = config->toTime();

    const Pass pass(this);
    resetStatistics();
    // Built aside, the recording replaces an existing file only when whole;
    // and never the recording that the pass is to read.
    const QFileInfo target(path);
    // A target that does not exist yet has an empty canonical path and so cannot match the open
    // recording.
    if (target.canonicalFilePath() == readerPath) {
        RdcuDialogs::warn(this, QStringLiteral("Failed to write file "), path);
        return;
    }
    // Gone before a box, which may stay open until the program ends.
    auto staged = std::make_unique<Qor::StagedFiles>(target.absolutePath());
    Qor::RexFileWriter writer;
    writer.setFilePath(staged->filePath(target.fileName()));
    // With invalid staging the writer is not opened at all, so the reason comes from the staging;
    // otherwise it is the writer's. It is copied out before the staging goes.
    if (!staged->isValid() || !writer.open()) {
        const QString reason = staged->isValid() ? writer.errorString() : staged->errorString();
        staged.reset();
        RdcuDialogs::warn(this, QStringLiteral("Failed to write file "), path, reason);
        return;
    }
    const RdcuProgress progressOf(reader.beginTime(), reader.endTime());
    bool written = true;
    extracting = true;
    while (extracting && !QuitSignals::caught() && !reader.atEnd()) {
        const DataPacket packet = reader.read();
        const int channel = rdcuChannelOf(packet);
        if (!statistics.account(packet, channel))
            continue;
        // The statistics are counted over the whole recording again; channel and time window limit
        // only what is written.
        if (channel == chosen && from <= packet.time && packet.time <= to) {
            written = writer.write(packet);
            // Leaves before the increment, so the extracted count holds successful writes only.
            if (!written)
                break;
            ++extractedMessageCount;
        }
        finishRecord(packet, progressOf);
    }
    extracting = false;
    // Closed in every case, so a failed write leaves no open file behind.
    written = writer.close() && written;
    // The program is quitting: the staging goes with `staged`, and nothing
    // is said.
    if (QuitSignals::caught())
        return;
    QString reason = written ? QString() : writer.errorString();
    // Tried only after each write and the close have succeeded; otherwise the staged recording is
    // dropped and an existing target stays as it was.
    if (written && !staged->commit()) {
        written = false;
        reason = staged->errorString();
    }
    staged.reset();
    // The table and status are brought up to date before the warning, which may stay open for
    // long.
    progress = 100;
    updateStatistics();
    if (!written)
        RdcuDialogs::warn(this, QStringLiteral("Failed to write file "), path, reason);
}

// Only lowers the flags and returns; the loop ends at its next test. What follows the loop still
// runs, so an extraction stopped by hand is committed with the messages written so far.
void RdcuViewWindow::stop()
{
    reading = false;
    extracting = false;
}
