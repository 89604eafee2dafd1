#include "mainwindow.h"

#include "channeltable.h"
#include "jitterrandom.h"
#include "systemtime.h"
#include "ui_mainwindow.h"

#include <aboutwindow.h>
#include <fieldwidth.h>
#include <hexdump.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kClockFormat = QStringLiteral("hh:mm:ss");

QString chooseWithDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

MainWindow::FileChooser &fileChooser()
{
    static MainWindow::FileChooser chooser = chooseWithDialog;
    return chooser;
}

// Where the open dialog starts: the documents, then the last file chosen.
QString &openDialogPath()
{
    static QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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
    fileChooser() = chooser ? std::move(chooser) : chooseWithDialog;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    initIcons();
    speakerOnIcon = QIcon(QStringLiteral(":/resource/icons/symbol_speaker_on_32.png"));
    speakerOffIcon = QIcon(QStringLiteral(":/resource/icons/symbol_speaker_off_32.png"));
    ui->setupUi(this);
    FieldWidth::fitFields(this);
    fillChannelTable();
    showPlaybackClock();

    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray());
    ui->chkRewind->setChecked(settings.value(QStringLiteral("rewind"), true).toBool());
    playback.setRewind(ui->chkRewind->isChecked());
    playback.setModifyAsterix(ui->chkModifyAsterix->isChecked());
    const QString lastFile = settings.value(QStringLiteral("lastPlaybackFile")).toString();
    if (!lastFile.isEmpty())
        loadMasterFile(lastFile);

    connect(ui->actOpenMasterFile, &QAction::triggered, this, &MainWindow::openMasterFile);
    connect(ui->actStartPlayback, &QAction::triggered, this, &MainWindow::startPlayback);
    connect(ui->actStopPlayback, &QAction::triggered, this, &MainWindow::stopPlayback);
    connect(ui->actLogo, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->tblChannels, &QTableWidget::cellClicked, this, &MainWindow::procCellSelect);
    connect(&currentClockTimer, &QTimer::timeout, this, &MainWindow::procCurrentClock);
    connect(ui->chkRewind, &QCheckBox::toggled, &playback, &PlaybackEngine::setRewind);
    connect(ui->chkModifyAsterix, &QCheckBox::toggled, &playback, &PlaybackEngine::setModifyAsterix);

    connect(&playback, &PlaybackEngine::playbackStarting, this, &MainWindow::playbackStarting);
    connect(&playback, &PlaybackEngine::playbackStarted, this, &MainWindow::playbackStarted);
    connect(&playback, &PlaybackEngine::playbackStopped, this, &MainWindow::playbackStopped);
    connect(&playback, &PlaybackEngine::clockAdvanced, this, &MainWindow::showPlaybackClock);
    connect(&playback, &PlaybackEngine::channelStatesChanged, this, &MainWindow::refreshChannelStatus);
    connect(&playback, &PlaybackEngine::packetSent, this, &MainWindow::showSentPacket);

    JitterRandom::seedFromCurrentUtc();
    currentClockTimer.start(500);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::openMasterFile()
{
    // A new master file would pull the channels from under a playback.
    if (playback.isBusy())
        return;
    const QString path = fileChooser()(this, QStringLiteral("Select Playback File"), openDialogPath(),
                                       QStringLiteral("Playback File (*.mcp)"));
    if (path.isEmpty())
        return;
    openDialogPath() = QFileInfo(path).absoluteFilePath();
    loadMasterFile(path);
    // Kept even when loading failed, so the next start-up tries it again.
    QSettings().setValue(QStringLiteral("lastPlaybackFile"), path);
}

void MainWindow::startPlayback()
{
    playback.start(ui->dtStartTime->dateTime(), ui->dtStopTime->dateTime());
}

void MainWindow::stopPlayback()
{
    playback.stop();
}

void MainWindow::showAbout()
{
    if (!aboutWindow) {
        aboutWindow = new AboutWindow(this);
        aboutWindow->setAppDescription(QStringLiteral("A Multi channel data playback tool"));
    }
    aboutWindow->show();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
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

void MainWindow::procChannelToggle()
{
    for (int row = 0; row < ui->tblChannels->rowCount(); ++row) {
        auto *button = qobject_cast<QPushButton *>(ui->tblChannels->cellWidget(row, ChannelTable::Mute));
        if (!button)
            continue;
        const bool enabled = !button->isChecked();
        playback.setChannelEnabled(row, enabled);
        button->setIcon(enabled ? speakerOnIcon : speakerOffIcon);
    }
}

void MainWindow::procCellSelect(int row, int)
{
    selectedRow = row;
}

void MainWindow::showSentPacket(int channel, const QByteArray &original, const QByteArray &datagram)
{
    if (channel != selectedRow)
        return;
    ui->txtSourceData->setPlainText(toHexDump(original));
    ui->txtSendData->setPlainText(toHexDump(datagram));
}

void MainWindow::playbackStarting()
{
    currentClockTimer.stop();
}

void MainWindow::playbackStarted()
{
    setClockColour(Qt::blue);
}

void MainWindow::playbackStopped()
{
    setClockColour(Qt::black);
    procCurrentClock();
    currentClockTimer.start(500);
}

void MainWindow::loadMasterFile(const QString &path)
{
    if (!playback.loadMasterFile(path))
        return;
    fillChannelTable();
    ui->lblFileInfo->setText(QStringLiteral("<b>Playback File:</b> %1 <b>Version:</b> %2")
                                 .arg(path)
                                 .arg(playback.fileVersion()));
    ui->dtStartTime->setDateTime(playback.beginTime());
    ui->dtStopTime->setDateTime(playback.endTime());
    showPlaybackClock();
}

void MainWindow::fillChannelTable()
{
    const QVector<QPushButton *> buttons =
        ChannelTable::fill(ui->tblChannels, playback.channels(), speakerOnIcon);
    for (QPushButton *button : buttons)
        connect(button, &QPushButton::toggled, this, &MainWindow::procChannelToggle);
}

void MainWindow::refreshChannelStatus()
{
    ChannelTable::refreshStatus(ui->tblChannels, playback.channelStates());
}

void MainWindow::showPlaybackClock()
{
    ui->lcdClock->display(playback.playbackClock().toString(kClockFormat));
}

void MainWindow::setClockColour(const QColor &colour)
{
    QPalette palette = ui->lcdClock->palette();
    palette.setColor(QPalette::WindowText, colour);
    ui->lcdClock->setPalette(palette);
}
