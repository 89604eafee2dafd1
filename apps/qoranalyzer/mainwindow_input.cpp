// Inputs: recording files, the sample recording and live multicast.
#include "mainwindow.h"

#include "componentprompts.h"
#include "mcastwindow.h"
#include "recordingformats.h"
#include "ui_mainwindow.h"
#include <userfolders.h>

#include <elidetext.h>
#include <filereader.h>
#include <quitsignals.h>
#include <recfile.h>
#include <reifile.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>

#include <memory>

namespace {
using Qor::RecFile;

const QString kLastFilePathKey = QStringLiteral("lastFilePath");
// Live input reads for at most this long before the window gets its turn;
// the datagrams still waiting are announced again right after.
constexpr qint64 kLiveReadBudgetMs = 50;
// A file loop lets the event loop run at least this often.
constexpr qint64 kSliceMs = 10;

// Formats whose recordings always carry one framing, and its selector. A
// tcpdump capture holds whole Ethernet frames: its ASTERIX is behind the
// UDP headers.
struct FramePreset { RecFile::Format format; QAction* Ui::MainWindow::*frame; };
constexpr FramePreset kFramePresets[] = {
    {RecFile::Rdcu, &Ui::MainWindow::actFrameHdlc}, {RecFile::Airnet, &Ui::MainWindow::actFrameHdlc},
    {RecFile::Pcap, &Ui::MainWindow::actFrameUdp},
    {RecFile::Vast, &Ui::MainWindow::actFrameNone}, {RecFile::KelATM, &Ui::MainWindow::actFrameNone},
    {RecFile::Cap, &Ui::MainWindow::actFrameNone},
};

// Why a file cannot be a recording before any reader looks at it; empty
// when it may be one.
QString unreadableReason(const QFileInfo& file)
{
    if (file.isDir())
        return MainWindow::tr("It is a folder, not a recording file.");
    if (!file.exists())
        return MainWindow::tr("The file does not exist.");
    if (!file.isReadable())
        return MainWindow::tr("You have no permission to read it.");
    if (file.size() == 0)
        return MainWindow::tr("The file is empty.");
    return QString();
}

// The recordings an index left out, one line each, at most kListedEntries
// of them so that the box fits the screen; empty when it left out none.
constexpr int kListedEntries = 10;
QString skippedEntries(const Qor::FileReader& reader)
{
    QStringList lines = Qor::skippedEntryLines(reader);
    const int more = lines.size() - kListedEntries;
    if (more > 0) {
        lines.erase(lines.begin() + kListedEntries, lines.end());
        lines << QStringLiteral("... and %1 more").arg(more);
    }
    for (QString& line : lines)
        line = elideMiddle(line);
    return lines.join(QLatin1Char('\n'));
}

void warnOpenFailed(QWidget* parent, const QFileInfo& file, const QString& reason)
{
    Prompts::warning(parent, MainWindow::tr("Warning"),
                     MainWindow::tr("Failed to open %1:\n%2")
                         .arg(elideMiddle(QDir::toNativeSeparators(file.absoluteFilePath())), reason));
}
}

void MainWindow::openFile()
{
    QSettings settings;
    const QString lastPath = dialogStartFrom(settings.value(kLastFilePathKey).toString());
    const QString name = Prompts::openFileName(this, tr("Select Recording File"), lastPath,
                                               RecFile::formatNameFilter(readableFormats()));
    const QFileInfo file(name);
    qDebug() << "Data file: " << file.absoluteFilePath();
    if (name.isEmpty())
        return;
    if (file.isReadable())
        settings.setValue(kLastFilePathKey, file.absolutePath());
    loadFile(file);
}

void MainWindow::openSampleFile()
{
    const QFileInfo sample(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sample/index.rei")));
    if (sample.exists())
        loadFile(sample);
    else
        Prompts::warning(this, tr("Warning"), tr("Failed to open sample file ") + sample.absoluteFilePath());
}

quint64 MainWindow::startInput(bool keepReceiver)
{
    reading = false;
    readingFile = false;
    if (!keepReceiver)
        stopMcast();
    clearData();
    resetPacketTables(true, true);
    resetTrackTables(true, true);
    lostStatus->hide();
    return ++inputSerial;
}

void MainWindow::loadFile(const QFileInfo& file)
{
    // A file that cannot be read is said, and what is on screen stays as
    // it is, with its title and frame type.
    const QString unreadable = unreadableReason(file);
    if (!unreadable.isEmpty()) {
        warnOpenFailed(this, file, unreadable);
        return;
    }
    const QString path = file.absoluteFilePath();
    const RecFile::Format format = RecFile::formatFromFileName(path);
    if (format == RecFile::Unknown) {
        qDebug() << "Unknown file format.";
        warnOpenFailed(this, file, tr("Its type is not known from its name."));
        return;
    }
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(format));
    if (!reader) {
        qDebug() << "Failed to create file reader";
        warnOpenFailed(this, file, tr("%1 files cannot be read.").arg(RecFile::formatDescription(format)));
        return;
    }
    const bool opened = reader->open(path, format);
    const QString skipped = skippedEntries(*reader);
    if (!opened) {
        qDebug() << "Failed to open file.";
        // A quit signal gave up the decompression: nothing to say.
        if (QuitSignals::caught())
            return;
        QString reason = tr("It is not a valid %1 file.").arg(RecFile::formatDescription(format));
        if (!skipped.isEmpty())
            reason += QLatin1Char('\n') + tr("None of the recordings it lists can be read:") + QLatin1Char('\n') + skipped;
        warnOpenFailed(this, file, reason);
        return;
    }
    if (!skipped.isEmpty()) {
        Prompts::warning(this, tr("Warning"),
                         tr("Recordings listed in %1 that cannot be read are skipped:\n%2")
                             .arg(elideMiddle(QDir::toNativeSeparators(path)), skipped));
    }
    for (const FramePreset& preset : kFramePresets) {
        if (preset.format == format)
            selectFrame(ui->*preset.frame);
    }

    const quint64 serial = startInput();
    setWindowTitle(file.fileName());
    reading = true;
    readingFile = true;
    // The loop works in slices and lets the event loop run between them, so
    // the window repaints, shows the new rows and serves Stop and close.
    // Slots run nested there; a new input changes the serial, and this
    // loop then ends without touching the new one.
    QElapsedTimer slice;
    slice.start();
    while (reader->isOpen() && reading && serial == inputSerial) {
        const DataPacket packet = reader->read();
        // Every recorded message is a row, a datagram recorded empty too, as
        // live input and a capture list it; the empty reads that hold no
        // message (at the end, between the recordings of an index) are not.
        const bool message = reader->readMessage();
        if (message)
            ingestPacket(packet, 1);
        else if (reader->atEnd())
            break;
        if (!message || slice.hasExpired(kSliceMs)) {
            QCoreApplication::processEvents();
            slice.restart();
        }
    }
    reader->close();
    if (serial != inputSerial)
        return;
    // The load is over: a good moment to give the previous input's pages back.
    releaser.trimWhenFreed();
    reading = false;
    readingFile = false;
    refreshViews();
    ui->tblTreeViewDataPacket->scrollToBottom();
    ui->tblTrackViewDataRecord->scrollToBottom();
}

void MainWindow::openMcast()
{
    auto* dialog = findChild<McastWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new McastWindow(this);
    if (dialog->exec() != QDialog::Accepted)
        return;

    // Opened before anything changes, as a file is: a group that cannot be
    // received leaves what is on screen, and an input running goes on.
    if (!mcastSocket.open(dialog->groupAddress, dialog->port)) {
        Prompts::warning(this, tr("Warning"),
                         tr("Failed to receive multicast group %1 on port %2: %3")
                             .arg(dialog->groupAddress.toString()).arg(dialog->port).arg(mcastSocket.errorString()));
        return;
    }
    startInput(true);
    // A live input has no quiet moment: give the previous input's pages
    // back as soon as they are freed.
    releaser.trimWhenFreed();
    setWindowTitle(QStringLiteral("Mcast %1:%2").arg(dialog->groupAddress.toString()).arg(dialog->port));
    // The kernel caps the buffer at net.core.rmem_max unless we may force it.
    if (mcastSocket.receiveBufferSize() < 2 * McastReceiver::kReceiveBufferSize)
        qWarning() << "Receive buffer limited to" << mcastSocket.receiveBufferSize()
                   << "octets: raise net.core.rmem_max for a fast feed.";
    reading = true;
    readingFile = false;
    connect(&mcastSocket, &McastReceiver::readyRead, this, &MainWindow::readMcastInput, Qt::UniqueConnection);
}

void MainWindow::readMcastInput()
{
    if (!reading) {
        stopMcast();
        return;
    }
    const quint64 serial = inputSerial;
    DataPacket packet;
    // Everything waiting is taken, unless a feed faster than ingestion
    // would keep the window from ever painting or taking a Stop.
    QElapsedTimer budget;
    budget.start();
    while (reading && serial == inputSerial && budget.elapsed() < kLiveReadBudgetMs
           && mcastSocket.read(&packet))
        ingestPacket(packet, 0);
    if (serial == inputSerial)
        showDatagramsLost();
}

void MainWindow::showDatagramsLost()
{
    const quint32 lost = mcastSocket.dropped();
    lostStatus->setText(tr("Datagrams lost: %1").arg(lost));
    lostStatus->setVisible(lost > 0);
}

void MainWindow::closeInput()
{
    reading = false;
    readingFile = false;
    stopMcast();
}

void MainWindow::stopMcast()
{
    disconnect(&mcastSocket, &McastReceiver::readyRead, this, &MainWindow::readMcastInput);
    mcastSocket.close();
    showDatagramsLost();  // the final count, also of drops no datagram read has brought
}
