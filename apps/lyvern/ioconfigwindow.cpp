#include "ioconfigwindow.h"
#include "ui_ioconfigwindow.h"

#include "lyvernicons.h"
#include "mcastaddress.h"
#include "serialports.h"

#include <elidetext.h>
#include <fieldwidth.h>
#include <savefiledialog.h>
#include <userfolders.h>

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kConfigFilter = QStringLiteral("I/O Configuration (*.ioc)");

// Paths and patterns are free text; the fields are made wide enough for a
// recording folder a few levels down with a long name, and for a pattern
// with a prefix and every date and time keyword.
const QString kLongPath = QStringLiteral("/home/operator/recordings/an-even-longer-folder-name");
const QString kLongPattern = QStringLiteral("rec_%Y%m%d_%H%M%S");

// The room a window manager's title bar and borders take around a window.
constexpr int kWindowFrame = 40;

// Sizes `dialog`, whose form sits in `area`, to show the whole form where
// the screen has room; on a lower screen (a 1280 x 720 laptop) the form
// scrolls and the buttons below it stay on the screen. The scroll area
// itself asks for little, so the form's own size hint stands in for it.
void fitToScreen(QDialog* dialog, QScrollArea* area)
{
    // The scroll area measured its form when it was given it, before the
    // fields were widened; the form is measured anew.
    for (QWidget* child : area->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->updateGeometry();
    const QSize asked = area->sizeHint();
    const QSize form = area->widget()->sizeHint();
    QSize whole = dialog->sizeHint();
    whole.rheight() += form.height() - asked.height();
    whole.rwidth() = std::max(whole.width(), whole.width() - asked.width() + form.width());
    const QRect screen = dialog->screen()->availableGeometry();
    const QSize room(screen.width(), screen.height() - kWindowFrame);
    if (whole.height() > room.height())
        whole.rwidth() += area->verticalScrollBar()->sizeHint().width();
    dialog->resize(whole.boundedTo(room));
}

QString qtChoosePath(QWidget* parent, IOConfigWindow::Chooser chooser, const QString& caption,
                     const QString& dir, const QString& filter)
{
    switch (chooser) {
    case IOConfigWindow::Chooser::SaveConfig:
        return askSaveFileName(parent, caption, dir, filter);
    case IOConfigWindow::Chooser::RecordingDirectory:
        return QFileDialog::getExistingDirectory(parent, caption, dir,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    default:
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
}

struct ComboItem {
    const char* text;
    int data;
};
const ComboItem kBaudRates[] = {{"300", 300},     {"1200", 1200},   {"2400", 2400},
                                {"4800", 4800},   {"9600", 9600},   {"19200", 19200},
                                {"38400", 38400}, {"57600", 57600}, {"115200", 115200}};
const ComboItem kDataBits[] = {{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
const ComboItem kParities[] = {{"None", 0}, {"Even", 2}, {"Odd", 3}, {"Space", 4}, {"Mark", 5}};
const ComboItem kStopBits[] = {{"1", 1}, {"1.5", 3}, {"2", 2}};

template <size_t N>
void fill(QComboBox* combo, const ComboItem (&items)[N], const char* current)
{
    combo->clear();
    for (const ComboItem& item : items)
        combo->addItem(QLatin1String(item.text), item.data);
    combo->setCurrentText(QLatin1String(current));
}

// A port field: its port 1-65535, 0 for none.
quint16 portFrom(const QLineEdit* edit)
{
    return parsePort(edit->text());
}

// A port of the record as its field shows it. One the record reads as 0
// from a file shows the file's own text ("70000"), so that OK quotes what
// the file says rather than the 0 it was read as.
QString portText(const IOConfig& config, quint16 port, const char* key)
{
    if (port == 0)
        return config.unreadTexts.value(QLatin1String(key), QStringLiteral("0"));
    return QString::number(port);
}

// OK's and Save...'s one box for a field they refuse.
void warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QStringLiteral("Warning"), text, QMessageBox::Ok);
}

int currentData(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void selectData(QComboBox* combo, int value)
{
    combo->setCurrentIndex(combo->findData(value, Qt::UserRole, Qt::MatchExactly));
}

// The item of that text becomes current; without one the current item stays.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The interface's item by its index; "Default" (index 0, first) for the
// invalid interface and for one not listed, which is what OK stores then.
void selectInterface(QComboBox* combo, const QNetworkInterface& interface)
{
    combo->setCurrentIndex(std::max(0, combo->findData(interface.index(), Qt::UserRole, Qt::MatchExactly)));
}

// Where the configuration dialogs start: the program's data folder, which a
// new account does not have yet.
QString configFolder()
{
    return dialogStartFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace

IOConfigWindow::ChoosePath IOConfigWindow::choosePath = qtChoosePath;

IOConfigWindow::IOConfigWindow(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::IOConfigWindow)
{
    initLyvernIcons();
    ui->setupUi(this);
    FieldWidth::fitFields(this, {{ui->edtUdpMcastInputAddr, FieldWidth::longestAddress()},
                                 {ui->edtUdpMcastInputPort, FieldWidth::longestPort()},
                                 {ui->edtUdpInputPort, FieldWidth::longestPort()},
                                 {ui->edtTcpClientInputAddr, FieldWidth::longestAddress()},
                                 {ui->edtTcpClientInputPort, FieldWidth::longestPort()},
                                 {ui->edtUdpMcastOutputAddr, FieldWidth::longestAddress()},
                                 {ui->edtUdpMcastOutputPort, FieldWidth::longestPort()},
                                 {ui->edtFileInputPath, kLongPath},
                                 {ui->edtFileOutputPath, kLongPath},
                                 {ui->edtFileOutputNamePattern, kLongPattern}});
    fillCombos();
    fitToScreen(this, ui->scrMain);

    connect(ui->btnOK, &QPushButton::clicked, this, &IOConfigWindow::acceptConfig);
    connect(ui->btnLoadConfig, &QPushButton::clicked, this, &IOConfigWindow::loadConfig);
    connect(ui->btnSaveConfig, &QPushButton::clicked, this, &IOConfigWindow::saveConfig);
    connect(ui->btnFileInputPath, &QToolButton::clicked, this, &IOConfigWindow::selectFileInputName);
    connect(ui->btnFileOutputPath, &QToolButton::clicked, this, &IOConfigWindow::selectFileOutputPath);

    defaultConfigPath = defaultConfigFilePath();
    if (QFileInfo::exists(defaultConfigPath)) {
        // OK writes a sound file over one that does not load: the user is
        // told before.
        if (!loadFrom(defaultConfigPath))
            queueLog(QStringLiteral("Failed to load default I/O configuration from %1: OK replaces it")
                         .arg(elideMiddle(defaultConfigPath)));
        updateUiFromConfig();
    } else {
        // A first recording gets the record's own name: hourly files,
        // named by their UTC date and hour.
        ui->edtFileOutputNamePattern->setText(ioConfig.fileOutputNamePattern);
        ui->chkFileOutputDateTimeKeywords->setChecked(ioConfig.fileOutputDateTimeKeywords);
    }
}

IOConfigWindow::~IOConfigWindow()
{
    delete ui;
}

void IOConfigWindow::fillCombos()
{
    QComboBox* interfaces = ui->cboUdpMcastInputInterface;
    interfaces->clear();
    interfaces->addItem(QStringLiteral("Default"), 0);
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : all) {
        if (interface.flags() & QNetworkInterface::CanMulticast)
            interfaces->addItem(interface.humanReadableName(), interface.index());
    }
    interfaces->setCurrentIndex(0);

    fill(ui->cboSerialInputBaudRate, kBaudRates, "9600");
    fill(ui->cboSerialInputDataBits, kDataBits, "8");
    fill(ui->cboSerialInputParity, kParities, "None");
    fill(ui->cboSerialInputStopBits, kStopBits, "1");

    ui->cboSerialInputPortName->clear();
    const auto ports = availableSerialPorts();
    for (const SerialPortEntry& port : ports)
        ui->cboSerialInputPortName->addItem(port.portName);
}

void IOConfigWindow::updateConfigFromUi()
{
    if (ui->rdoUdpMcastInput->isChecked())
        ioConfig.setUdpMcastInput();
    ioConfig.udpMcastInputAddr = parseMulticastGroup(ui->edtUdpMcastInputAddr->text());
    ioConfig.udpMcastInputPort = portFrom(ui->edtUdpMcastInputPort);
    ioConfig.udpMcastInputInterface =
        QNetworkInterface::interfaceFromIndex(ui->cboUdpMcastInputInterface->currentData().toInt());
    if (ui->rdoUdpInput->isChecked())
        ioConfig.setUdpInput();
    ioConfig.udpInputPort = portFrom(ui->edtUdpInputPort);
    if (ui->rdoTcpClientInput->isChecked())
        ioConfig.setTcpClientInput();
    ioConfig.tcpClientInputAddr = parseHostAddress(ui->edtTcpClientInputAddr->text());
    ioConfig.tcpClientInputPort = portFrom(ui->edtTcpClientInputPort);
    if (ui->rdoFileInput->isChecked())
        ioConfig.setFileInput();
    ioConfig.fileInputPath = ui->edtFileInputPath->text();
    ioConfig.fileInputRewind = ui->chkFileInputRewind->isChecked();
    if (ui->rdoSerialInput->isChecked())
        ioConfig.setSerialInput();
    ioConfig.serialInputPortName = ui->cboSerialInputPortName->currentText();
    ioConfig.serialInputBaudRate = currentData(ui->cboSerialInputBaudRate);
    ioConfig.serialInputDataBits = currentData(ui->cboSerialInputDataBits);
    ioConfig.serialInputParity = currentData(ui->cboSerialInputParity);
    ioConfig.serialInputStopBits = currentData(ui->cboSerialInputStopBits);
    ioConfig.udpMcastOutputEnabled = ui->chkUdpMcastOutput->isChecked();
    ioConfig.udpMcastOutputAddr = parseHostAddress(ui->edtUdpMcastOutputAddr->text());
    ioConfig.udpMcastOutputPort = portFrom(ui->edtUdpMcastOutputPort);
    ioConfig.fileOutputEnabled = ui->chkFileOutput->isChecked();
    ioConfig.fileOutputPath = ui->edtFileOutputPath->text();
    ioConfig.fileOutputNamePattern = ui->edtFileOutputNamePattern->text();
    ioConfig.fileOutputDateTimeKeywords = ui->chkFileOutputDateTimeKeywords->isChecked();
    ioConfig.fileOutputCompress = ui->chkFileOutputCompress->isChecked();
}

void IOConfigWindow::updateUiFromConfig()
{
    // An exclusive radio button cannot be unchecked: with no input kind the
    // one selected before stays selected.
    ui->rdoUdpMcastInput->setChecked(ioConfig.isUdpMcastInput());
    ui->edtUdpMcastInputAddr->setText(ioConfig.udpMcastInputAddr.toString());
    ui->edtUdpMcastInputPort->setText(portText(ioConfig, ioConfig.udpMcastInputPort, "udp_mcast_input/port"));
    selectInterface(ui->cboUdpMcastInputInterface, ioConfig.udpMcastInputInterface);
    ui->rdoUdpInput->setChecked(ioConfig.isUdpInput());
    ui->edtUdpInputPort->setText(portText(ioConfig, ioConfig.udpInputPort, "udp_input/port"));
    ui->rdoTcpClientInput->setChecked(ioConfig.isTcpClientInput());
    ui->edtTcpClientInputAddr->setText(ioConfig.tcpClientInputAddr.toString());
    ui->edtTcpClientInputPort->setText(portText(ioConfig, ioConfig.tcpClientInputPort, "tcp_client_input/port"));
    ui->rdoFileInput->setChecked(ioConfig.isFileInput());
    ui->edtFileInputPath->setText(ioConfig.fileInputPath);
    ui->chkFileInputRewind->setChecked(ioConfig.fileInputRewind);
    ui->rdoSerialInput->setChecked(ioConfig.isSerialInput());
    selectText(ui->cboSerialInputPortName, ioConfig.serialInputPortName);
    selectData(ui->cboSerialInputBaudRate, ioConfig.serialInputBaudRate);
    selectData(ui->cboSerialInputDataBits, ioConfig.serialInputDataBits);
    selectData(ui->cboSerialInputParity, ioConfig.serialInputParity);
    selectData(ui->cboSerialInputStopBits, ioConfig.serialInputStopBits);
    ui->chkUdpMcastOutput->setChecked(ioConfig.udpMcastOutputEnabled);
    ui->edtUdpMcastOutputAddr->setText(ioConfig.udpMcastOutputAddr.toString());
    ui->edtUdpMcastOutputPort->setText(portText(ioConfig, ioConfig.udpMcastOutputPort, "udp_mcast_output/port"));
    ui->chkFileOutput->setChecked(ioConfig.fileOutputEnabled);
    ui->edtFileOutputPath->setText(ioConfig.fileOutputPath);
    ui->edtFileOutputNamePattern->setText(ioConfig.fileOutputNamePattern);
    ui->chkFileOutputDateTimeKeywords->setChecked(ioConfig.fileOutputDateTimeKeywords);
    ui->chkFileOutputCompress->setChecked(ioConfig.fileOutputCompress);
}

bool IOConfigWindow::fieldsAccepted()
{
    // Each field as the record and a .ioc read it: what reads as no address
    // or no port is refused, and so is a destination that names no host.
    const auto isGroup = [](const QString& text) { return !parseMulticastGroup(text).isNull(); };
    const auto isAddress = [](const QString& text) { return !parseHostAddress(text).isNull(); };
    const auto isToSendTo = [](const QString& text) { return isDestination(parseHostAddress(text)); };
    const auto isPort = [](const QString& text) { return parsePort(text) != 0; };
    // A recording needs a folder, and a name that a start would make of
    // the pattern now.
    const auto isFolder = [](const QString& text) { return !text.isEmpty(); };
    const auto noFolder = [](const QString&) { return QStringLiteral("no folder is chosen"); };
    const auto nameProblem = [this] {
        const QString pattern = ui->edtFileOutputNamePattern->text();
        return recordingNameProblem(ui->chkFileOutputDateTimeKeywords->isChecked()
                                        ? QDateTime::currentDateTimeUtc().toString(pattern)
                                        : pattern);
    };
    const auto givesName = [&](const QString&) { return nameProblem().isEmpty(); };
    // What to type instead, and what the keywords make of it.
    const auto noName = [&](const QString&) {
        return elideMiddle(nameProblem())
            + QStringLiteral(". For example yyyyMMdd_hh: with Data/Time Keywords ticked, yyyy, MM, dd and hh "
                             "become the UTC year, month, day and hour (20170623_14.rex), so a new file begins "
                             "every hour; without them the pattern is the file's name as it stands");
    };
    const struct {
        const QAbstractButton* choice;   // the input's radio button or the output's check box
        const QLineEdit* field;
        const char* name;                // after the choice's text
        std::function<bool(const QString&)> readable;
        std::function<QString(const QString&)> why;
    } fields[] = {
        {ui->rdoUdpMcastInput, ui->edtUdpMcastInputAddr, "input address", isGroup, notMulticastGroup},
        {ui->rdoUdpMcastInput, ui->edtUdpMcastInputPort, "input port", isPort, notPortNumber},
        {ui->rdoUdpInput, ui->edtUdpInputPort, "input port", isPort, notPortNumber},
        {ui->rdoTcpClientInput, ui->edtTcpClientInputAddr, "input address", isAddress, notHostAddress},
        {ui->rdoTcpClientInput, ui->edtTcpClientInputPort, "input port", isPort, notPortNumber},
        {ui->chkUdpMcastOutput, ui->edtUdpMcastOutputAddr, "output address", isToSendTo, notDestination},
        {ui->chkUdpMcastOutput, ui->edtUdpMcastOutputPort, "output port", isPort, notPortNumber},
        {ui->chkFileOutput, ui->edtFileOutputPath, "file path", isFolder, noFolder},
        {ui->chkFileOutput, ui->edtFileOutputNamePattern, "file name pattern", givesName, noName},
    };
    for (const auto& field : fields) {
        const QString text = field.field->text();
        if (field.choice->isChecked() && !field.readable(text)) {
            warn(this, QStringLiteral("%1 %2: %3.")
                           .arg(field.choice->text(), QLatin1String(field.name), field.why(elideMiddle(text))));
            return false;
        }
    }
    return true;
}

void IOConfigWindow::acceptConfig()
{
    if (!fieldsAccepted())
        return;
    // A failed save leaves the record as it was: Escape then keeps it.
    const IOConfig kept = ioConfig;
    updateConfigFromUi();
    if (saveTo(defaultConfigPath))
        accept();
    else
        ioConfig = kept;
}

void IOConfigWindow::loadConfig()
{
    const QString path = choosePath(this, Chooser::OpenConfig, QStringLiteral("Load I/O Configuration File"),
                                    configFolder(), kConfigFilter);
    if (!path.isEmpty() && !loadFrom(path))
        QMessageBox::warning(this, QStringLiteral("Error"), QStringLiteral("Failed to load configuration from ") + elideMiddle(path),
                             QMessageBox::Ok);
    updateUiFromConfig();
}

bool IOConfigWindow::loadFrom(const QString& path)
{
    QStringList refused;
    const bool ok = ioConfig.load(path, &refused);
    for (const QString& key : refused)
        queueLog(QStringLiteral("Configuration value too long, ignored: %1 in %2").arg(key, elideMiddle(path)));
    return ok;
}

void IOConfigWindow::queueLog(const QString& line)
{
    // Queued: the dialog's constructor loads before anyone listens.
    QMetaObject::invokeMethod(this, [this, line] { emit logLine(line); }, Qt::QueuedConnection);
}

bool IOConfigWindow::saveTo(const QString& path)
{
    QString reason;
    if (ioConfig.save(path, &reason))
        return true;
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QStringLiteral("Failed to save configuration to ") + elideMiddle(path) + QLatin1Char('\n') + reason,
                         QMessageBox::Ok);
    return false;
}

void IOConfigWindow::saveConfig()
{
    // A file saved here is one OK would have written.
    if (!fieldsAccepted())
        return;
    updateConfigFromUi();
    const QString path = choosePath(this, Chooser::SaveConfig, QStringLiteral("Save I/O Configuration File"),
                                    configFolder(), kConfigFilter);
    if (!path.isEmpty())
        saveTo(path);
}

void IOConfigWindow::selectFileInputName()
{
    const QString current = ui->edtFileInputPath->text();
    const QString path = choosePath(this, Chooser::OpenRecording, QStringLiteral("Select Recording File"),
                                    dialogStartFrom(current), QStringLiteral("Recording File (*.rex)"));
    if (!path.isEmpty())
        ui->edtFileInputPath->setText(path);
}

void IOConfigWindow::selectFileOutputPath()
{
    const QString current = ui->edtFileOutputPath->text();
    const QString path = choosePath(this, Chooser::RecordingDirectory,
                                    QStringLiteral("Select Recording File Storage Path"),
                                    dialogStartFrom(current), QString());
    if (!path.isEmpty())
        ui->edtFileOutputPath->setText(path);
}
