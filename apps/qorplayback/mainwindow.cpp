/*
 * Connects the window to its PlaybackEngine: actions load, start and stop it, and its signals
 * bring states and time back to the widgets. The clock display has two writers, the timer with the
 * current time while idle and the engine with the playback time, and the starting and stopped
 * handlers switch between them. shownStates, shownRow and shownSent record what is on screen so
 * that a refresh can skip unchanged work; a successful load resets them together with the table.
 * Warnings and the file dialog go through replaceable functions.
 */
#include "mainwindow.h"

#include "channeltable.h"
#include "jitterrandom.h"
#include "systemtime.h"
#include "ui_mainwindow.h"

#include <aboutwindow.h>
#include <elidetext.h>
#include <fieldwidth.h>
#include <hexdump.h>
#include <userfolders.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace {

const QString kClockFormat = QStringLiteral("hh:mm:ss");

QString chooseWithDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

// Shared by all windows of the process and set to the real dialog at first use, so it works
// without a call to setFileChooser().
MainWindow::FileChooser &fileChooser()
{
    static MainWindow::FileChooser chooser = chooseWithDialog;
    return chooser;
}

// Not modal: a playback runs behind the box, and Stop must stay at hand.
// A box still open with the same title shows the new text.
void warnWithBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox *box = nullptr;
    for (QMessageBox *open : parent->findChildren<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->windowTitle() == title)
            box = open;
    }
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, parent);
        // A closed box deletes itself, so old boxes do not pile up among the children searched
        // above.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // A message box makes itself modal.
        box->setWindowModality(Qt::NonModal);
    }
    box->setText(text);
    box->show();
    box->raise();
}

MainWindow::WarningShower &warningShower()
{
    static MainWindow::WarningShower shower = warnWithBox;
    return shower;
}

// The box lists this many channels; the log has them all.
constexpr int kListedFailures = 10;

// The last file chosen in the open dialog; empty at first.
QString &openDialogPath()
{
    static QString path;
    return path;
}

} // namespace

// The icons sit in a static library; outside any namespace, as Qt requires.
static void initIcons()
{
    Q_INIT_RESOURCE(qorplayback_icons);
}

void MainWindow::setFileChooser(FileChooser chooser)
{
    // An empty function restores the dialog, which keeps the stored function callable for
    // openMasterFile().
    fileChooser() = chooser ? std::move(chooser) : chooseWithDialog;
}

void MainWindow::setWarningShower(WarningShower shower)
{
    warningShower() = shower ? std::move(shower) : warnWithBox;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Must come before the icons are loaded, since the resource paths resolve only once the
    // resource is registered.
    initIcons();
    speakerOnIcon = QIcon(QStringLiteral(":/resource/icons/symbol_speaker_on_32.png"));
    speakerOffIcon = QIcon(QStringLiteral(":/resource/icons/symbol_speaker_off_32.png"));
    ui->setupUi(this);
    FieldWidth::fitFields(this);
    // With no channels loaded yet this gives the headers and no rows, so the table looks right
    // even if no master file follows.
    fillChannelTable();
    showPlaybackClock();

    QSettings settings;
    // On a first start both values are empty, and the restore calls then leave the layout as the
    // form made it.
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray());
    ui->chkRewind->setChecked(settings.value(QStringLiteral("rewind"), true).toBool());
    // The check boxes are connected further down, so the engine is given their present values by
    // hand. Rewind comes from the settings; the ASTERIX choice is not saved and starts as the form
    // has it.
    playback.setRewind(ui->chkRewind->isChecked());
    playback.setModifyAsterix(ui->chkModifyAsterix->isChecked());
    const QString lastFile = settings.value(QStringLiteral("lastPlaybackFile")).toString();
    if (!lastFile.isEmpty())
        loadMasterFile(lastFile);

    connect(ui->actOpenMasterFile, &QAction::triggered, this, &MainWindow::openMasterFile);
    connect(ui->actStartPlayback, &QAction::triggered, this, &MainWindow::startPlayback);
    connect(ui->actStopPlayback, &QAction::triggered, this, &MainWindow::stopPlayback);
    connect(ui->actLogo, &QAction::triggered, this, &MainWindow::showAbout);
    // A click that moves the current cell runs the slot twice; the second run ends early in
    // showSelectedPackets(), as row and counter are unchanged.
    connect(ui->tblChannels, &QTableWidget::cellClicked, this, &MainWindow::procCellSelect);
    // A mute button or the keyboard moves the highlight without a cell click.
    connect(ui->tblChannels, &QTableWidget::currentCellChanged, this, &MainWindow::procCellSelect);
    connect(&currentClockTimer, &QTimer::timeout, this, &MainWindow::procCurrentClock);
    connect(ui->chkRewind, &QCheckBox::toggled, &playback, &PlaybackEngine::setRewind);
    connect(ui->chkModifyAsterix, &QCheckBox::toggled, &playback, &PlaybackEngine::setModifyAsterix);

    connect(&playback, &PlaybackEngine::playbackStarting, this, &MainWindow::playbackStarting);
    connect(&playback, &PlaybackEngine::playbackStarted, this, &MainWindow::playbackStarted);
    connect(&playback, &PlaybackEngine::playbackStopped, this, &MainWindow::playbackStopped);
    connect(&playback, &PlaybackEngine::clockAdvanced, this, &MainWindow::showPlaybackClock);
    connect(&playback, &PlaybackEngine::channelStatesChanged, this, &MainWindow::refreshChannelStatus);

    JitterRandom::seedFromCurrentUtc();
    // Twice a second, so the seconds on display lag by about half a second at most.
    currentClockTimer.start(500);
}

MainWindow::~MainWindow()
{
    // Frees only the structure of pointers; the widgets are children of the window and go with it.
    delete ui;
}

void MainWindow::openMasterFile()
{
    // A new master file would pull the channels from under a playback.
    if (playback.isBusy())
        return;
    const QString path = fileChooser()(this, QStringLiteral("Select Playback File"),
                                       dialogStartFrom(openDialogPath()),
                                       QStringLiteral("Playback File (*.mcp)"));
    // An empty path means the dialog was cancelled: the loaded file and the settings stay as they
    // are.
    if (path.isEmpty())
        return;
    // Stored absolute, so the next dialog finds it even after a change of working directory.
    openDialogPath() = QFileInfo(path).absoluteFilePath();
    loadMasterFile(path);
    // Kept even when loading failed, so the next start-up tries it again.
    QSettings().setValue(QStringLiteral("lastPlaybackFile"), path);
}

void MainWindow::startPlayback()
{
    // Open errors are read only after an accepted start, since they belong to the start that has
    // just run.
    if (playback.start(ui->dtStartTime->dateTime(), ui->dtStopTime->dateTime()))
        reportOpenFailures();
}

void MainWindow::stopPlayback()
{
    playback.stop();
}

void MainWindow::showAbout()
{
    // Built at the first request and shown again on later ones.
    if (!aboutWindow) {
        aboutWindow = new AboutWindow(this);
        aboutWindow->setAppDescription(QStringLiteral("A Multi channel data playback tool"));
    }
    aboutWindow->show();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Nothing goes out once the window has gone; a start still opening or
    // skipping ends without its first tick.
    playback.stop();
    QSettings settings;
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState());
    settings.setValue(QStringLiteral("rewind"), ui->chkRewind->isChecked());
    QMainWindow::closeEvent(event);
}

void MainWindow::procCurrentClock()
{
    ui->lcdClock->display(SystemTime::currentUtc().toLocalTime().toString(kClockFormat));
}

void MainWindow::procChannelToggle(int row, bool muted)
{
    // Checked means muted, hence the negation. The row serves as the channel's index in the
    // engine, as the table lists the channels in order.
    playback.setChannelEnabled(row, !muted);
    auto *button = qobject_cast<QPushButton *>(ui->tblChannels->cellWidget(row, ChannelTable::Mute));
    if (button)
        button->setIcon(muted ? speakerOffIcon : speakerOnIcon);
}

void MainWindow::procCellSelect(int row, int)
{
    // A cleared table reports row -1: the selection stays where it was.
    if (row < 0)
        return;
    selectedRow = row;
    showSelectedPackets();
}

void MainWindow::showSelectedPackets()
{
    const std::vector<ChannelPlayState> &states = playback.channelStates();
    // The selected row outlives a load, so after a shorter master file it may lie past the end:
    // row 7 with 5 channels shows nothing.
    if (selectedRow < 0 || size_t(selectedRow) >= states.size())
        return;
    const ChannelPlayState &state = states[size_t(selectedRow)];
    // Dumps are rebuilt only for another row or a newly sent packet. With row 2 shown at 40 sent,
    // a refresh at 40 returns here and one at 41 goes on. Skipped packets leave msgSent alone and
    // so do not redraw the dumps.
    if (selectedRow == shownRow && state.msgSent == shownSent)
        return;
    shownRow = selectedRow;
    shownSent = state.msgSent;
    ui->txtSourceData->setPlainText(toHexDump(state.lastRead));
    ui->txtSendData->setPlainText(toHexDump(state.lastSent));
}

void MainWindow::playbackStarting()
{
    // Otherwise the timer would keep writing the current time over the playback clock.
    currentClockTimer.stop();
    // The engine refuses both while busy: the buttons say so.
    ui->actOpenMasterFile->setEnabled(false);
    ui->actStartPlayback->setEnabled(false);
}

void MainWindow::playbackStarted()
{
    setClockColour(Qt::blue);
}

void MainWindow::playbackStopped()
{
    ui->actOpenMasterFile->setEnabled(true);
    ui->actStartPlayback->setEnabled(true);
    setClockColour(Qt::black);
    // Shows the current time at once; the timer's first tick comes only after 500 ms, and the
    // playback time would stay until then.
    procCurrentClock();
    currentClockTimer.start(500);
}

void MainWindow::loadMasterFile(const QString &path)
{
    QString error;
    // A failure returns before the table, the file label and the time fields are touched.
    if (!playback.loadMasterFile(path, &error)) {
        const QString text = QStringLiteral("Cannot load the master file %1: %2").arg(elideMiddle(path), elideMiddle(error));
        qWarning().noquote() << text;
        // At start-up the box waits until the window is up.
        QTimer::singleShot(0, this, [this, text] {
            // The window is the timer's context, so the call is dropped if the window goes first.
            // The text is captured by value because it outlives this function, and the shower is
            // looked up when the timer fires.
            warningShower()(this, QStringLiteral("Master file not loaded"), text);
        });
        return;
    }
    // Fresh channels have sent nothing yet.
    ui->txtSourceData->clear();
    ui->txtSendData->clear();
    // Matches a fresh state, whose msgSent is 0: the cleared dumps stay empty until the selected
    // channel sends its first packet.
    shownRow = selectedRow;
    shownSent = 0;
    fillChannelTable();
    ui->lblFileInfo->setText(QStringLiteral("<b>Playback File:</b> %1 <b>Version:</b> %2")
                                 .arg(elideMiddle(path))
                                 .arg(playback.fileVersion()));
    // Presets the whole recorded span; startPlayback() reads the range back from these fields, so
    // the user may narrow it first.
    ui->dtStartTime->setDateTime(playback.beginTime());
    ui->dtStopTime->setDateTime(playback.endTime());
    showPlaybackClock();
}

void MainWindow::reportOpenFailures()
{
    const QVector<Qor::ChannelInfo> &channels = playback.channels();
    const std::vector<ChannelPlayState> &states = playback.channelStates();
    QStringList listed;
    int failed = 0;
    for (int i = 0; i < channels.size(); ++i) {
        // Channels and states run in parallel, one state per channel at the same index.
        const QString &error = states[size_t(i)].openError;
        if (error.isEmpty())
            continue;
        // The three texts go in with one arg() call, so a percent marker inside a name or path is
        // not taken for the next placeholder.
        const QString line = QStringLiteral("Channel #%1 %2: cannot open %3: %4")
                                 .arg(channels.at(i).id)
                                 .arg(elideMiddle(channels.at(i).name),
                                      elideMiddle(channels.at(i).file.absoluteFilePath()), elideMiddle(error));
        qWarning().noquote() << line;
        // Counts each failure but lists the first ten only: 13 failures give ten lines and "...
        // and 3 more".
        if (++failed <= kListedFailures)
            listed << line;
    }
    if (failed == 0)
        return;
    if (failed > kListedFailures)
        listed << QStringLiteral("... and %1 more").arg(failed - kListedFailures);
    // The list is inserted last, so percent markers within its lines stay as they are.
    const QString text = QStringLiteral("%1 of %2 channels cannot open their recording and send nothing:\n%3")
                             .arg(failed)
                             .arg(channels.size())
                             .arg(listed.join(QLatin1Char('\n')));
    warningShower()(this, QStringLiteral("Recordings not opened"), text);
}

void MainWindow::fillChannelTable()
{
    // fill() also resets shownStates to the new rows. The buttons come unchecked, which means not
    // muted, and each connection captures its row, so the table's rows must not be reordered
    // afterwards.
    const QVector<QPushButton *> buttons =
        ChannelTable::fill(ui->tblChannels, playback.channels(), speakerOnIcon, shownStates);
    // A click touches its own row only: thousands of buttons given their
    // icon anew on each click held the playback up for a second.
    for (int row = 0; row < buttons.size(); ++row)
        connect(buttons.at(row), &QPushButton::toggled, this,
                [this, row](bool muted) { procChannelToggle(row, muted); });
}

void MainWindow::refreshChannelStatus()
{
    // The table comes first, then the dumps of the selected row; both compare with what was last
    // shown, so frequent signals cost little.
    ChannelTable::refreshStatus(ui->tblChannels, playback.channelStates(), shownStates);
    showSelectedPackets();
}

void MainWindow::showPlaybackClock()
{
    ui->lcdClock->display(playback.playbackClock().toString(kClockFormat));
}

void MainWindow::setClockColour(const QColor &colour)
{
    // Changes a copy of the present palette, so the display's other colours are kept.
    QPalette palette = ui->lcdClock->palette();
    palette.setColor(QPalette::WindowText, colour);
    ui->lcdClock->setPalette(palette);
}
