#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "ioconfigwindow.h"
#include "lyvernicons.h"

#include "aboutwindow.h"
#include "elidetext.h"
#include "hexdump.h"
#include "libqorfile.h"
#include "qorcodec.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTextLayout>

#include <cmath>

namespace {

// The process's one configuration dialog and about box, created on first use.
QPointer<IOConfigWindow> ioConfigWindow;
QPointer<AboutWindow> aboutWindow;

constexpr int kStatusInterval = 3000;
constexpr int kMaxLogLines = 1000;
constexpr int kShownLogLines = 15;
const QString kGeometryKey = QStringLiteral("mainwindow/geometry");
const QString kQuitNowBox = QStringLiteral("quitNowBox");

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    initLyvernIcons();
    ui->setupUi(this);
    ui->lblInputStatus->clear();
    ui->lblOutputStatus->clear();
    ui->lblSystemStatus->clear();
    statusTimeout();
    ui->txtData->clear();
    ui->txtLog->clear();

    auto* encodings = new QActionGroup(this);
    encodings->setExclusive(true);
    for (QAction* action : {ui->actionHEXEncoding, ui->actionASCIIEncoding, ui->actionAFTNEncoding,
                            ui->actionASTERIXEncoding})
        encodings->addAction(action);
    ui->actionHEXEncoding->setChecked(true);

    connect(&engine, &ForwardingEngine::logLine, this, &MainWindow::appendLog);
    connect(&engine, &ForwardingEngine::chunkForwarded, this, &MainWindow::showData);
    connect(&engine, &ForwardingEngine::runningChanged, this, &MainWindow::engineRunningChanged);
    engine.setConfigSource([] { return ioConfigWindow ? ioConfigWindow->config() : IOConfig(); });
    redrawTimer.setSingleShot(true);
    connect(&redrawTimer, &QTimer::timeout, this, &MainWindow::redrawData);

    appendLog(QStringLiteral("Lyvern initilizing..."));
    appendLog(QStringLiteral("Platform: ") + QGuiApplication::platformName());
    appendLog(QStringLiteral("Runtime: Qt ") + QLatin1String(qVersion()));
    appendLog(QStringLiteral("Runtime: libqorfile ") + Qor::LibQORFile::version());
    appendLog(QStringLiteral("Runtime: libqorcodec ") + QLatin1String(qor_library_version()));
    appendLog(QStringLiteral("Version: ") + QGuiApplication::applicationDisplayName() + QLatin1Char(' ')
              + QCoreApplication::applicationVersion());
    appendLog(QStringLiteral("Location: ") + QCoreApplication::applicationFilePath());
    appendLog(QStringLiteral("Working Dir: ") + QDir::currentPath());
    appendLog(QStringLiteral("PID: ") + QString::number(QCoreApplication::applicationPid()));
    appendLog(QStringLiteral("Lyvern initilized"));

    const QString defaultPath = defaultConfigFilePath();
    if (QFileInfo::exists(defaultPath))
        appendLog(QStringLiteral("Load default I/O configuration from ") + defaultPath);
    else
        appendLog(QStringLiteral("Doesn't find default I/O configuration at ") + defaultPath);
    if (!ioConfigWindow)
        ioConfigWindow = new IOConfigWindow(this);

    connect(ui->actionIOConfig, &QAction::triggered, this, &MainWindow::openIOConfigWindow);
    connect(ui->actionStart, &QAction::triggered, this, &MainWindow::start);
    connect(ui->actionStop, &QAction::triggered, this, &MainWindow::stop);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->actionLogo, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::exit);
    connect(&statusTimer, &QTimer::timeout, this, &MainWindow::statusTimeout);
    connect(encodings, &QActionGroup::triggered, this, &MainWindow::dataEncodingChange);
    connect(ioConfigWindow, &IOConfigWindow::logLine, this, &MainWindow::appendLog);
    // The last compression done, a waiting close goes on. One that still
    // asks whether to quit now is under way: Qt would ignore a new close, and
    // closing its question lets it go on.
    connect(&engine, &ForwardingEngine::compressionsDone, this, [this] {
        statusTimeout();
        if (auto* ask = findChild<QMessageBox*>(kQuitNowBox))
            ask->reject();
        else if (closeRequested)
            close();
    });
    statusTimer.start(kStatusInterval);

    // A size of the user's comes back as it was; the first start is sized
    // for the log when shown.
    resize(960, height());
    sizedForLog = restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (sizedForLog)
        return;
    sizedForLog = true;
    // Only laid out now can the log tell how much height it lacks.
    const QPlainTextEdit* log = ui->txtLog;
    // A line's height as the view lays it out, which may pass the font's spacing.
    QTextLayout sample(QStringLiteral("0"), log->font());
    sample.beginLayout();
    QTextLine line = sample.createLine();
    line.setLineWidth(log->width());
    const int lineHeight = int(std::ceil(line.height()));
    sample.endLayout();
    const int shown = log->viewport()->height() - 2 * int(log->document()->documentMargin());
    const int missing = kShownLogLines * lineHeight - shown;
    if (missing <= 0)
        return;
    QSize size(width(), height() + missing);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize() - (frameGeometry().size() - geometry().size()));
    resize(size);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::openIOConfigWindow()
{
    if (!ioConfigWindow)
        ioConfigWindow = new IOConfigWindow(this);
    appendLog(QStringLiteral("Open I/O Config Window"));
    ioConfigWindow->show();
}

void MainWindow::start()
{
    engine.start();
    // A start that failed changes no state: its lines show why at once (a
    // running engine has refreshed them), the output line too, whatever its
    // turn, so that it keeps nothing of an earlier run; the recording's
    // first, which tells when it could not be made.
    if (!engine.isRunning()) {
        outputTurn = engine.config().fileOutputEnabled ? FileOutputStatus : UdpOutputStatus;
        statusTimeout();
    }
}

void MainWindow::stop()
{
    engine.stop();
}

void MainWindow::exit()
{
    if (engine.isRunning())
        engine.stop();
    close();
}

void MainWindow::showAbout()
{
    if (!aboutWindow) {
        aboutWindow = new AboutWindow(this);
        aboutWindow->setAppDescription(QStringLiteral("A multi purpose Lyvern tool"));
    }
    aboutWindow->show();
}

void MainWindow::closeOnQuitSignal()
{
    // Nobody may be there to answer the question that a close asks while
    // another one waits for xz.
    if (!closeRequested || !engine.isCompressing())
        close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (engine.isRunning())
        engine.stop();
    // The program ends with the window: the last recordings' compression
    // finishes first, or they would stay uncompressed. Quitting meanwhile
    // ends xz and keeps each complete .rex.
    if (engine.isCompressing()) {
        const int left = engine.compressionsLeft();
        if (!closeRequested) {
            closeRequested = true;
            // A new run would be stopped by the close that follows.
            ui->actionStart->setEnabled(false);
            appendLog(QStringLiteral("Exit waits for %1 recording(s) to be compressed; Exit again to quit now").arg(left));
            statusTimeout();
            event->ignore();
            return;
        }
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Exit"),
                        QStringLiteral("%1 recording(s) still to be compressed.\nQuit now? The recordings are kept "
                                       "as .rex files, uncompressed.")
                            .arg(left),
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setObjectName(kQuitNowBox);
        ask.setDefaultButton(QMessageBox::No);
        // The compressions may end while the question is open, which closes it.
        if (ask.exec() != QMessageBox::Yes && engine.isCompressing()) {
            event->ignore();
            return;
        }
    }
    QSettings().setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::engineRunningChanged(bool running)
{
    ui->actionIOConfig->setEnabled(!running);
    if (running)
        statusTimeout();
    else
        ui->lblSystemStatus->setText(systemStatusText());
}

QString MainWindow::systemStatusText() const
{
    QString text = engine.isRunning() ? QStringLiteral("Running") : QStringLiteral("Stopped");
    if (engine.isCompressing())
        text += QStringLiteral(" [Compressing: %1 left]").arg(engine.compressionsLeft());
    if (closeRequested)
        text += QStringLiteral(" [Exit when compressed]");
    return text;
}

void MainWindow::showData(const DataPacket& packet)
{
    lastPacket = packet;
    if (dataEncoding == Aftn)
        aftnMessage.add(packet.data);
    // Redrawing costs far more than forwarding: at high rates only the latest
    // chunk is worth showing.
    if (!sinceRedraw.isValid() || sinceRedraw.hasExpired(redrawInterval))
        redrawData();
    else if (!redrawTimer.isActive())
        redrawTimer.start(static_cast<int>(redrawInterval - sinceRedraw.elapsed()));
}

void MainWindow::redrawData()
{
    redrawTimer.stop();
    sinceRedraw.start();
    const QByteArray& data = lastPacket.data;
    QString text;
    switch (dataEncoding) {
    // By pointer and size: the QByteArray overload stops at the first NUL.
    case Ascii: text = ::asciiText(QString::fromLocal8Bit(data.constData(), data.size())); break;
    case Aftn: text = aftnMessage.text(); break;
    case Asterix: text = asterixText(data); break;
    default: text = toHexDump(data); break;
    }
    ui->txtData->setPlainText(text);
}

void MainWindow::appendLog(const QString& text)
{
    // A huge text (a value from a file) would stall the view for minutes.
    const QString line = QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                                       elideMiddle(text, maxLogLineLength));
    ui->txtLog->appendPlainText(line);
    if (ui->txtLog->blockCount() > kMaxLogLines) {
        ui->txtLog->clear();
        appendLog(QStringLiteral("Too many information, cleared!"));
    }
}

void MainWindow::dataEncodingChange()
{
    if (ui->actionHEXEncoding->isChecked())
        dataEncoding = Hex;
    else if (ui->actionASCIIEncoding->isChecked())
        dataEncoding = Ascii;
    else if (ui->actionAFTNEncoding->isChecked())
        dataEncoding = Aftn;
    else if (ui->actionASTERIXEncoding->isChecked())
        dataEncoding = Asterix;
    else
        dataEncoding = Hex;
    // The AFTN message takes chunks as they come: showing the last one again
    // would collect it twice, and a redraw still due would show a message
    // that no new chunk asked for.
    if (dataEncoding != Aftn)
        redrawData();
    else
        redrawTimer.stop();
}

void MainWindow::statusTimeout()
{
    const IOConfig& config = engine.config();
    const InputType input = config.inputType;
    // The status texts carry names from the configuration: shown elided.
    ui->lblInputStatus->setText(input >= UdpMcastInput && input < NoInput ? elideMiddle(engine.statusText(input))
                                                                           : QStringLiteral("No input selected"));

    const bool udp = config.udpMcastOutputEnabled;
    const bool file = config.fileOutputEnabled;
    if (!udp && !file) {
        ui->lblOutputStatus->setText(QStringLiteral("No output selected"));
    } else {
        int turn = outputTurn == UdpOutputStatus || outputTurn == FileOutputStatus ? outputTurn : 8;
        if (turn == UdpOutputStatus) {
            if (udp)
                ui->lblOutputStatus->setText(elideMiddle(engine.statusText(UdpOutputStatus)));
            else
                turn = FileOutputStatus;
        }
        if (turn == FileOutputStatus && file)
            ui->lblOutputStatus->setText(elideMiddle(engine.statusText(FileOutputStatus)));
        outputTurn = turn == UdpOutputStatus ? FileOutputStatus : UdpOutputStatus;
    }
    ui->lblSystemStatus->setText(systemStatusText());
}
