#include "forwardingengine.h"
#include "statusparts.h"

#include "serialports.h"

#include "mcastaddress.h"


#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <cerrno>
#include <climits>
#include <unistd.h>

// Per-datagram diagnostics, off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(lcInput, "lyvern.input", QtWarningMsg)

namespace {

// A rewinding replay's passes begin at least this many ms apart.
constexpr qint64 kMinReplayPass = 1000;

// The most one UDP datagram carries: 65,535 octets less the IPv4 and UDP
// headers. A stream input reads no more at a time, so that each chunk goes
// out as one datagram.
constexpr qint64 kMaxDatagram = 65535 - 20 - 8;

// A UDP input forwards for at most this long before the window gets its
// turn, so that a feed faster than forwarding still lets it paint and stop.
constexpr qint64 kReadBudgetMs = 50;

QString serialNumber(qint32 value)
{
    return value < 0 ? QStringLiteral("/") : QString::number(value);
}

// The letters and texts of the serial line's status; "/" for anything else.
template <typename Value, size_t N>
QString serialText(Value value, const std::pair<Value, const char*> (&texts)[N])
{
    for (const auto& text : texts) {
        if (text.first == value)
            return QLatin1String(text.second);
    }
    return QStringLiteral("/");
}
const std::pair<QSerialPort::Parity, const char*> kParityLetters[] = {
    {QSerialPort::NoParity, "N"},    {QSerialPort::EvenParity, "E"}, {QSerialPort::OddParity, "O"},
    {QSerialPort::SpaceParity, "S"}, {QSerialPort::MarkParity, "M"},
};
const std::pair<QSerialPort::StopBits, const char*> kStopBitsTexts[] = {
    {QSerialPort::OneStop, "1"}, {QSerialPort::OneAndHalfStop, "1.5"}, {QSerialPort::TwoStop, "2"},
};

// The end of a UDP input's status line: the datagrams the kernel dropped on
// its socket, once there are any, and those of the UDP output that came
// back and were left out. After a start that failed the socket holds an
// earlier run's count: none is shown.
QString udpInputEnd(const McastReceiver& socket, const QString& failure, qint64 leftOut)
{
    return (QLatin1Char(' ') + countPart("Datagrams lost", failure.isEmpty() ? socket.dropped() : 0)
            + countPart("Own output left out", leftOut)).chopped(1);
}

// A port or address as the configuration gave it: for a field that load()
// could not read from a hand-edited file (0, or the null address), that
// file's text ("113279", "239.84.3").
QString givenText(const IOConfig& config, const char* key, const QString& value, bool unread)
{
    return unread ? config.unreadTexts.value(QLatin1String(key), value) : value;
}

QString givenAddress(const IOConfig& config, const char* key, const QHostAddress& address)
{
    return givenText(config, key, address.toString(), address.isNull());
}

// Why a socket call failed: the system's reason (errno as the call left
// it) where there is one, for Qt's texts are vaguer and stay those of the
// socket's first failure.
QString socketFailure(int error, const QAbstractSocket& socket)
{
    return error ? qt_error_string(error) : socket.errorString();
}

} // namespace

ForwardingEngine::ForwardingEngine(QObject* parent)
    : QObject(parent)
    , configSource([] { return IOConfig(); })
{
    fileInputTimer.setSingleShot(true);
    // The default coarse timer may be 5 % off: a 1 s gap would be 50 ms wrong.
    fileInputTimer.setTimerType(Qt::PreciseTimer);
    connect(&fileInputTimer, &QTimer::timeout, this, &ForwardingEngine::procFileInput);
    // The streams hold no more than one chunk: the rest waits in the system,
    // and announces itself again once this chunk has been read.
    tcpClientInputSocket.setReadBufferSize(kMaxDatagram);
    serialInputPort.setReadBufferSize(kMaxDatagram);
    connect(&udpOutputRun, &FailureRun::ended, this, [this](qint64 notSent) {
        emit logLine(
            QStringLiteral("UDP datagrams go out to %1 again: %2 not sent").arg(udpOutputDestination()).arg(notSent));
    });
    connect(&udpOutputRun, &FailureRun::endedFailing, this, [this](qint64 notSent) {
        emit logLine(QStringLiteral("UDP datagrams to %1 failed until the stop: %2 not sent")
                         .arg(udpOutputDestination())
                         .arg(notSent));
    });
    connect(&fileInputBackRun, &FailureRun::ended, this, [this](qint64 early) {
        emit logLine(QStringLiteral("Recording time goes forward again: %1 packets sent at once").arg(early));
    });
    connect(&fileInputBackRun, &FailureRun::endedFailing, this, [this](qint64 early) {
        emit logLine(QStringLiteral("Recording time went back until the stop: %1 packets sent at once").arg(early));
    });
    connect(&recording, &RecordingOutput::logLine, this, &ForwardingEngine::logLine);
    connect(&recording, &RecordingOutput::compressionsDone, this, &ForwardingEngine::compressionsDone);
}

ForwardingEngine::~ForwardingEngine()
{
    // A connected socket tells its end while it is destroyed: nothing of a
    // half-destroyed engine may act on it or call out.
    for (QObject* input : std::initializer_list<QObject*>{&udpMcastInputSocket, &udpInputSocket,
                                                          &tcpClientInputSocket, &serialInputPort})
        input->disconnect(this);
}

void ForwardingEngine::setConfigSource(std::function<IOConfig()> source)
{
    configSource = std::move(source);
}

QString ForwardingEngine::statusText(int key) const
{
    if (!(builtStatus & (1 << key)))
        return QString();
    switch (key) {
    case UdpMcastInput:
        return QStringLiteral("[UDP Multicast] [From: %1:%2] %3[Datagrams: %4] [Bytes: %5]")
            .arg(givenAddress(ioConfig, "udp_mcast_input/address", ioConfig.udpMcastInputAddr))
            .arg(ioConfig.udpMcastInputPort)
            .arg(failedPart(inputFailure))
            .arg(udpMcastInputDatagrams)
            .arg(udpMcastInputBytes)
            + udpInputEnd(udpMcastInputSocket, inputFailure, udpMcastInputLeftOut);
    case UdpInput:
        return QStringLiteral("[UDP] [From: *:%1] %2[Datagrams: %3] [Bytes: %4]")
            .arg(ioConfig.udpInputPort)
            .arg(failedPart(inputFailure))
            .arg(udpInputDatagrams)
            .arg(udpInputBytes)
            + udpInputEnd(udpInputSocket, inputFailure, udpInputLeftOut);
    case TcpClientInput:
        return QStringLiteral("[TCP Client] [Server: %1:%2] %3[Bytes: %4]")
            .arg(givenAddress(ioConfig, "tcp_client_input/address", ioConfig.tcpClientInputAddr))
            .arg(ioConfig.tcpClientInputPort)
            .arg(failedPart(inputFailure))
            .arg(tcpClientInputBytes);
    // Names go in with the numbers in one pass: a "%2" in a name is text.
    case FileInput:
        return QStringLiteral("[File] [Name: %1] %2[Datagrams: %3] [Bytes: %4]")
            .arg(QFileInfo(ioConfig.fileInputPath).fileName(), failedPart(inputFailure),
                 QString::number(fileInputDatagrams), QString::number(fileInputBytes));
    case SerialInput:
        return QStringLiteral("[Async Serial] [Port: %1] [%2-%3-%4-%5] %6[Bytes: %7]")
            .arg(serialInputPort.portName(), serialNumber(serialInputPort.baudRate()),
                 serialNumber(serialInputPort.dataBits()), serialText(serialInputPort.parity(), kParityLetters),
                 serialText(serialInputPort.stopBits(), kStopBitsTexts), failedPart(inputFailure))
            .arg(serialInputBytes);
    case UdpOutputStatus:
        // One pass: a scope ("fe80::1%2") is text, not a place for the port.
        return QStringLiteral("[UDP] [Dest: %1:%2] %3[Datagrams: %4] [Bytes: %5]")
            .arg(givenAddress(ioConfig, "udp_mcast_output/address", ioConfig.udpMcastOutputAddr),
                 QString::number(ioConfig.udpMcastOutputPort),
                 failedPart(udpOutputFailing ? udpOutputFailure : QString())
                     + countPart("Not sent", udpMcastOutputNotSent),
                 QString::number(udpMcastOutputDatagrams), QString::number(udpMcastOutputBytes));
    case FileOutputStatus:
        return recording.statusText();
    default:
        return QString();
    }
}

void ForwardingEngine::start()
{
    if (running) {
        emit logLine(QStringLiteral("Lyvern is running, stop it first"));
        return;
    }
    ioConfig = configSource();
    // Every input and output counts from none, also when the start fails:
    // no line then shows an earlier run's counts.
    udpMcastInputDatagrams = udpMcastInputBytes = udpInputDatagrams = udpInputBytes = 0;
    udpMcastInputLeftOut = udpInputLeftOut = 0;
    tcpClientInputBytes = fileInputDatagrams = fileInputBytes = serialInputBytes = 0;
    udpMcastOutputDatagrams = udpMcastOutputBytes = 0;
    udpMcastOutputNotSent = 0;
    udpOutputFailing = false;
    recording.reset();
    // The ports and addresses are checked, then the UDP output, the input
    // and the recording open, in this order: when one cannot, nothing starts.
    inputFailure.clear();
    if (!portsUsable() || !addressesUsable() || !openUdpOutput() || !openInput() || !openFileOutput()) {
        udpMcastOutputSocket.close();
        closeInput();
        builtStatus |= 1 << ioConfig.inputType;
        if (ioConfig.udpMcastOutputEnabled)
            builtStatus |= 1 << UdpOutputStatus;
        if (ioConfig.fileOutputEnabled)
            builtStatus |= 1 << FileOutputStatus;
        return;
    }
    if (ioConfig.udpMcastOutputEnabled)
        startUdpOutput();
    if (ioConfig.fileOutputEnabled)
        startFileOutput();
    switch (ioConfig.inputType) {
    case UdpMcastInput: startUdpMcastInput(); break;
    case UdpInput: startUdpInput(); break;
    case TcpClientInput: startTcpClientInput(); break;
    case FileInput: startFileInput(); break;
    case SerialInput: startSerialInput(); break;
    default: emit logLine(QStringLiteral("No any input selected")); break;
    }
    running = true;
    emit logLine(QStringLiteral("Lyvern is running"));
    emit runningChanged(true);
}

void ForwardingEngine::startUdpOutput()
{
    emit logLine(QStringLiteral("Start UDP multicast output %1:%2")
                     .arg(ioConfig.udpMcastOutputAddr.toString())
                     .arg(ioConfig.udpMcastOutputPort));
    builtStatus |= 1 << UdpOutputStatus;
}

bool ForwardingEngine::openFileOutput()
{
    return !ioConfig.fileOutputEnabled || recording.open(ioConfig);
}

void ForwardingEngine::startFileOutput()
{
    emit logLine(QStringLiteral("Recording files saved to: %1").arg(ioConfig.fileOutputPath));
    emit logLine(QStringLiteral("Recording file name: %1").arg(recording.fileName()));
    builtStatus |= 1 << FileOutputStatus;
}

bool ForwardingEngine::portsUsable()
{
    // The ports a start may use, the key each is read from, and what uses it.
    struct PortUse {
        bool used;
        quint16 port;
        const char* key;
        const char* user;
        bool input;
    };
    const PortUse uses[] = {
        {ioConfig.isUdpMcastInput(), ioConfig.udpMcastInputPort, "udp_mcast_input/port", "UDP multicast input", true},
        {ioConfig.isUdpInput(), ioConfig.udpInputPort, "udp_input/port", "UDP input", true},
        {ioConfig.isTcpClientInput(), ioConfig.tcpClientInputPort, "tcp_client_input/port", "TCP client input", true},
        {ioConfig.udpMcastOutputEnabled, ioConfig.udpMcastOutputPort, "udp_mcast_output/port", "UDP multicast output",
         false},
    };
    for (const PortUse& use : uses) {
        if (use.used && use.port == 0)
            return refuseStart(use.user, use.input,
                               notPortNumber(givenText(ioConfig, use.key, QStringLiteral("0"), true)));
    }
    return true;
}

bool ForwardingEngine::addressesUsable()
{
    // The addresses a start may use, as portsUsable() takes the ports.
    struct AddressUse {
        bool used;
        const QHostAddress& address;
        bool (*usable)(const QHostAddress&);
        QString (*notAddress)(const QString&);
        const char* none;   // why, when no text was given
        const char* key;
        const char* user;
        bool input;
    };
    // Without a group the multicast input would take every datagram to its port.
    const AddressUse uses[] = {
        {ioConfig.isUdpMcastInput(), ioConfig.udpMcastInputAddr, isMulticastGroup, notMulticastGroup,
         "no multicast group address", "udp_mcast_input/address", "UDP multicast input", true},
        {ioConfig.isTcpClientInput(), ioConfig.tcpClientInputAddr, isHostAddress, notHostAddress, "no server address",
         "tcp_client_input/address", "TCP client input", true},
        {ioConfig.udpMcastOutputEnabled, ioConfig.udpMcastOutputAddr, isDestination, notDestination,
         "no destination address", "udp_mcast_output/address", "UDP multicast output", false},
    };
    for (const AddressUse& use : uses) {
        if (!use.used || use.usable(use.address))
            continue;
        const QString given = givenAddress(ioConfig, use.key, use.address);
        return refuseStart(use.user, use.input, given.isEmpty() ? QLatin1String(use.none) : use.notAddress(given));
    }
    return true;
}

bool ForwardingEngine::refuseStart(const char* user, bool input, const QString& why)
{
    const QString name = QLatin1String(user);
    emit logLine(QStringLiteral("Failed to start %1: %2").arg(name, why));
    inputFailure = input ? why : name + QStringLiteral(": ") + why;
    return false;
}

bool ForwardingEngine::openUdpOutput()
{
    if (!ioConfig.udpMcastOutputEnabled)
        return true;
    // Any address, as a first send would bind it: every destination's
    // protocol goes out. Not shared, so no other socket sends from the port
    // while the output holds it.
    int error = 0;
    const auto bind = [this, &error] {
        errno = 0;
        const bool bound =
            udpMcastOutputSocket.bind(QHostAddress(QHostAddress::Any), 0, QAbstractSocket::DontShareAddress);
        error = errno;
        return bound;
    };
    bool bound = bind();
    // The system's choice may be a port that is another's to take: the one
    // the UDP input takes next, or the destination's, where a receiver of
    // the output on this machine listens. The output then takes another,
    // while a copy of its descriptor keeps that one from being given again.
    const quint16 inputPort = ioConfig.isUdpInput() ? ioConfig.udpInputPort
        : ioConfig.isUdpMcastInput()                ? ioConfig.udpMcastInputPort
                                                    : 0;
    const quint16 othersPorts[] = {inputPort, ioConfig.udpMcastOutputPort};
    int held[std::size(othersPorts)];
    size_t holding = 0;
    while (bound && holding < std::size(othersPorts)
           && std::count(std::begin(othersPorts), std::end(othersPorts), udpMcastOutputSocket.localPort())) {
        held[holding++] = ::dup(udpMcastOutputSocket.socketDescriptor());
        udpMcastOutputSocket.close();
        bound = bind();
    }
    for (size_t i = 0; i < holding; ++i) {
        if (held[i] >= 0)
            ::close(held[i]);
    }
    return bound
        || refuseStart("UDP multicast output", false,
                       QStringLiteral("bind: ") + socketFailure(error, udpMcastOutputSocket));
}

bool ForwardingEngine::openInput()
{
    if (ioConfig.isFileInput())
        return openReplay();
    if (ioConfig.isSerialInput())
        return openSerialInput();
    if (ioConfig.isUdpInput()) {
        if (udpInputSocket.open(QHostAddress(), ioConfig.udpInputPort))
            return true;
        inputFailure = udpInputSocket.errorReason();
        emit logLine(QStringLiteral("Failed to bind UDP input to port %1: %2").arg(ioConfig.udpInputPort).arg(inputFailure));
        return false;
    }
    if (!ioConfig.isUdpMcastInput())
        return true;
    const QHostAddress& group = ioConfig.udpMcastInputAddr;
    const QNetworkInterface& interface = ioConfig.udpMcastInputInterface;
    // Only the group's own datagrams: not those of another group on the
    // same port, nor unicast ones to it.
    if (udpMcastInputSocket.open(group, ioConfig.udpMcastInputPort, interface))
        return true;
    inputFailure = udpMcastInputSocket.errorReason();
    if (!udpMcastInputSocket.joinFailed())
        emit logLine(QStringLiteral("Failed to bind UDP multicast input to port %1: %2")
                         .arg(ioConfig.udpMcastInputPort)
                         .arg(inputFailure));
    else if (interface.isValid())
        emit logLine(QStringLiteral("Failed to join UDP multicast group %1 on %2")
                         .arg(group.toString(), interface.humanReadableName()));
    else
        emit logLine(QStringLiteral("Failed to join UDP multicast group %1").arg(group.toString()));
    return false;
}

void ForwardingEngine::startUdpMcastInput()
{
    const QString group = ioConfig.udpMcastInputAddr.toString();
    const QNetworkInterface& interface = ioConfig.udpMcastInputInterface;
    if (interface.isValid())
        emit logLine(QStringLiteral("Start UDP multicast input %1:%2 on %3")
                         .arg(group)
                         .arg(ioConfig.udpMcastInputPort)
                         .arg(interface.humanReadableName()));
    else
        emit logLine(QStringLiteral("Start UDP multicast input %1:%2").arg(group).arg(ioConfig.udpMcastInputPort));
    builtStatus |= 1 << UdpMcastInput;
    connect(&udpMcastInputSocket, &McastReceiver::readyRead, this, &ForwardingEngine::procUdpMcastInput);
}

void ForwardingEngine::startUdpInput()
{
    emit logLine(QStringLiteral("Start UDP input at port %1").arg(ioConfig.udpInputPort));
    builtStatus |= 1 << UdpInput;
    connect(&udpInputSocket, &McastReceiver::readyRead, this, &ForwardingEngine::procUdpInput);
}

void ForwardingEngine::startTcpClientInput()
{
    connect(&tcpClientInputSocket, &QTcpSocket::connected, this, &ForwardingEngine::procTcpClientInputConnected);
    connect(&tcpClientInputSocket, &QTcpSocket::disconnected, this,
            &ForwardingEngine::procTcpClientInputDisconnected);
    connect(&tcpClientInputSocket, &QTcpSocket::errorOccurred, this, &ForwardingEngine::procTcpClientInputError);
    tcpClientInputSocket.connectToHost(ioConfig.tcpClientInputAddr, ioConfig.tcpClientInputPort, QIODevice::ReadOnly);
    emit logLine(QStringLiteral("Start TCP client input %1:%2")
                     .arg(ioConfig.tcpClientInputAddr.toString())
                     .arg(ioConfig.tcpClientInputPort));
    builtStatus |= 1 << TcpClientInput;
    connect(&tcpClientInputSocket, &QTcpSocket::readyRead, this, &ForwardingEngine::procTcpClientInput);
}

bool ForwardingEngine::openReplay()
{
    if (fileInputReader.open(ioConfig.fileInputPath, Qor::RecFile::Rex))
        return true;
    inputFailure = fileInputReader.errorString();
    emit logLine(QStringLiteral("Failed to open recording file: %1: %2").arg(ioConfig.fileInputPath, inputFailure));
    return false;
}

bool ForwardingEngine::openSerialInput()
{
    const QString& name = ioConfig.serialInputPortName;
    const QList<SerialPortEntry> ports = availableSerialPorts();
    const auto found = std::find_if(ports.begin(), ports.end(),
                                    [&name](const SerialPortEntry& port) { return port.portName == name; });
    if (found == ports.end()) {
        serialInputPort.setPortName(name);
        inputFailure = QStringLiteral("port not found");
        emit logLine(QStringLiteral("Input serial port not found: %1").arg(name));
        return false;
    }
    const SerialPortEntry& port = *found;
    const QString none = QStringLiteral("Not exist");
    emit logLine(QStringLiteral("Open input async serial port: %1").arg(port.portName));
    emit logLine(QStringLiteral("Device path: %1").arg(port.systemLocation));
    emit logLine(QStringLiteral("Description: %1").arg(port.description));
    emit logLine(QStringLiteral("Manufacturer: %1").arg(port.manufacturer));
    emit logLine(QStringLiteral("Vendor Identifier: %1")
                     .arg(port.hasVendorIdentifier ? QString::number(port.vendorIdentifier, 16) : none));
    emit logLine(QStringLiteral("Product Identifier: %1")
                     .arg(port.hasProductIdentifier ? QString::number(port.productIdentifier, 16) : none));
    emit logLine(QStringLiteral("Device busy: %1").arg(port.busy ? QStringLiteral("Yes") : QStringLiteral("No")));
    serialInputPort.setPortName(port.systemLocation);
    if (!serialInputPort.open(QIODevice::ReadOnly)) {
        inputFailure = serialInputPort.errorString();
        emit logLine(QStringLiteral("Open serial input failed: %1").arg(static_cast<int>(serialInputPort.error())));
        return false;
    }
    serialInputPort.setBaudRate(ioConfig.serialInputBaudRate);
    serialInputPort.setDataBits(static_cast<QSerialPort::DataBits>(ioConfig.serialInputDataBits));
    serialInputPort.setParity(static_cast<QSerialPort::Parity>(ioConfig.serialInputParity));
    serialInputPort.setStopBits(static_cast<QSerialPort::StopBits>(ioConfig.serialInputStopBits));
    serialInputPort.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void ForwardingEngine::startFileInput()
{
    emit logLine(QStringLiteral("Replay from recording file: ") + ioConfig.fileInputPath);
    fileInputPacket = readReplayPacket();
    fileInputClock.start();
    fileInputPassStart = 0;
    fileInputDue = 0;
    scheduleReplayStep();
    builtStatus |= 1 << FileInput;
}

void ForwardingEngine::startSerialInput()
{
    builtStatus |= 1 << SerialInput;
    connect(&serialInputPort, &QSerialPort::readyRead, this, &ForwardingEngine::procSerialInput);
}

void ForwardingEngine::stop()
{
    if (!running) {
        emit logLine(QStringLiteral("Lyvern is not running, run it first"));
        return;
    }
    stopInput();
    if (ioConfig.udpMcastOutputEnabled) {
        udpOutputRun.finish();
        emit logLine(QStringLiteral("Stop UDP multicast output"));
        udpMcastOutputSocket.close();
    }
    if (ioConfig.fileOutputEnabled) {
        emit logLine(QStringLiteral("Stop file output"));
        recording.close();
    }
    running = false;
    emit logLine(QStringLiteral("Lyvern is stopped"));
    emit runningChanged(false);
}

void ForwardingEngine::stopInput()
{
    // Which socket, its stop line and the line when nothing was connected.
    struct SocketInput {
        InputType type;
        QObject* socket;
        const char* stopText;
        const char* notConnectedText;
    };
    const SocketInput sockets[] = {
        {UdpMcastInput, &udpMcastInputSocket, "Stop UDP multicast input", "Failed to disconnect UDP multicast input socket"},
        {UdpInput, &udpInputSocket, "Stop UDP boardcast/unicast input", "Failed to disconnect UDP input socket"},
        {TcpClientInput, &tcpClientInputSocket, "Stop TCP client input", "Failed to disconnect TCP client input socket"},
    };
    for (const SocketInput& input : sockets) {
        if (ioConfig.inputType != input.type)
            continue;
        emit logLine(QLatin1String(input.stopText));
        if (!input.socket->disconnect(this))
            emit logLine(QLatin1String(input.notConnectedText));
    }
    if (ioConfig.isFileInput()) {
        emit logLine(QStringLiteral("Stop playback"));
        fileInputTimer.stop();
        fileInputBackRun.finish();
    } else if (ioConfig.isSerialInput()) {
        emit logLine(QStringLiteral("Stop async serial input"));
        serialInputPort.disconnect(this);
    }
    closeInput();
}

void ForwardingEngine::closeInput()
{
    udpMcastInputSocket.close();
    udpInputSocket.close();
    tcpClientInputSocket.close();
    fileInputReader.close();
    serialInputPort.close();
}

void ForwardingEngine::procOutput(const DataPacket& packet)
{
    if (ioConfig.udpMcastOutputEnabled)
        sendUdpOutput(packet.data);
    if (ioConfig.fileOutputEnabled)
        recording.write(packet);
}

QString ForwardingEngine::udpOutputDestination() const
{
    return QStringLiteral("%1:%2").arg(ioConfig.udpMcastOutputAddr.toString()).arg(ioConfig.udpMcastOutputPort);
}

void ForwardingEngine::sendUdpOutput(const QByteArray& data)
{
    errno = 0;
    // The socket does not block: a full send buffer fails the send at once
    // (EAGAIN), and the datagram counts as not sent.
    if (udpMcastOutputSocket.writeDatagram(data, ioConfig.udpMcastOutputAddr, ioConfig.udpMcastOutputPort)
        == data.size()) {
        ++udpMcastOutputDatagrams;
        udpMcastOutputBytes += data.size();
        udpOutputFailing = false;
        udpOutputRun.succeeded();
        return;
    }
    // Qt's socket says "Unable to send a datagram" for most failures. The
    // text is made only when the reason changes: nothing is made per
    // datagram on a slow line.
    const int error = errno;
    ++udpMcastOutputNotSent;
    udpOutputFailing = true;
    if (udpOutputFailure.isEmpty() || error != udpOutputErrno) {
        udpOutputErrno = error;
        udpOutputFailure = socketFailure(error, udpMcastOutputSocket);
    }
    if (udpOutputRun.failed())
        emit logLine(
            QStringLiteral("Failed to send UDP datagram to %1: %2").arg(udpOutputDestination(), udpOutputFailure));
}

void ForwardingEngine::commitRecording()
{
    recording.commit();
}

void ForwardingEngine::forwardChunk(const DataPacket& packet, qint64* datagrams, qint64& bytes)
{
    procOutput(packet);
    if (datagrams)
        ++*datagrams;
    bytes += packet.data.size();
    emit chunkForwarded(packet);
}

void ForwardingEngine::takeChunk(const DataPacket& packet, qint64* datagrams, qint64& bytes)
{
    forwardChunk(packet, datagrams, bytes);
    commitRecording();
}

bool ForwardingEngine::fromOwnOutput(const DatagramSource& from)
{
    // The port first: the addresses are looked at only for datagrams from
    // the output's port.
    return ioConfig.udpMcastOutputEnabled && from.port == udpMcastOutputSocket.localPort()
        && localAddresses.contains(from.address);
}

void ForwardingEngine::drainDatagrams(McastReceiver& socket, qint64& datagrams, qint64& bytes, qint64& leftOut)
{
    QElapsedTimer budget;
    budget.start();
    DataPacket packet;
    DatagramSource from;
    while (budget.elapsed() < kReadBudgetMs && socket.read(&packet, &from)) {
        qCDebug(lcInput).nospace() << (&socket == &udpMcastInputSocket ? "UDP Mcast Input" : "UDP Input")
                                   << ": Size=" << packet.data.size();
        if (fromOwnOutput(from))
            ++leftOut;
        else
            forwardChunk(packet, &datagrams, bytes);
    }
    // One flush for the whole batch.
    commitRecording();
}

void ForwardingEngine::procUdpMcastInput()
{
    qCDebug(lcInput) << "procUdpMcastInput()";
    drainDatagrams(udpMcastInputSocket, udpMcastInputDatagrams, udpMcastInputBytes, udpMcastInputLeftOut);
}

void ForwardingEngine::procUdpInput()
{
    drainDatagrams(udpInputSocket, udpInputDatagrams, udpInputBytes, udpInputLeftOut);
}

void ForwardingEngine::procTcpClientInputConnected()
{
    emit logLine(QStringLiteral("TCP client connection establishd to %1:%2")
                     .arg(tcpClientInputSocket.peerAddress().toString())
                     .arg(tcpClientInputSocket.peerPort()));
}

void ForwardingEngine::procTcpClientInputDisconnected()
{
    emit logLine(QStringLiteral("TCP client disconnected from %1:%2")
                     .arg(tcpClientInputSocket.peerAddress().toString())
                     .arg(tcpClientInputSocket.peerPort()));
}

void ForwardingEngine::procTcpClientInputError(QAbstractSocket::SocketError error)
{
    // The input takes nothing more until the next start: its line says why.
    inputFailure = tcpClientInputSocket.errorString();
    // A closing server is told by the disconnection line.
    if (error != QAbstractSocket::RemoteHostClosedError)
        emit logLine(QStringLiteral("TCP client error: %1").arg(inputFailure));
}

void ForwardingEngine::procTcpClientInput()
{
    // One datagram's worth at most: the socket buffers no more.
    DataPacket packet;
    packet.data = tcpClientInputSocket.readAll();
    takeChunk(packet, nullptr, tcpClientInputBytes);
}

void ForwardingEngine::procSerialInput()
{
    // One datagram's worth at most, as for the TCP client.
    DataPacket packet;
    packet.data = serialInputPort.readAll();
    takeChunk(packet, nullptr, serialInputBytes);
}

DataPacket ForwardingEngine::readReplayPacket()
{
    // Empty entries are recorded empty datagrams: nothing to send.
    while (fileInputReader.isOpen() && !fileInputReader.atEnd()) {
        DataPacket packet = fileInputReader.read();
        if (!packet.data.isEmpty())
            return packet;
    }
    return DataPacket();
}

void ForwardingEngine::procFileInput()
{
    if (!running)
        return;
    if (fileInputPacket.data.isEmpty()) {
        // Rewinding an empty recording would loop without end.
        emit logLine(QStringLiteral("No packet in recording file: ") + ioConfig.fileInputPath);
        stop();
        return;
    }
    takeChunk(fileInputPacket, &fileInputDatagrams, fileInputBytes);
    const DataPacket next = readReplayPacket();
    if (next.data.isEmpty()) {
        procFileInputFileEndReached(QFileInfo(ioConfig.fileInputPath).fileName());
        return;
    }
    qint64 delay = fileInputPacket.time.msecsTo(next.time);
    if (delay < 0) {
        if (fileInputBackRun.failed())
            emit logLine(QStringLiteral("Recording time goes back by %1 ms: next packet sent at once").arg(-delay));
        delay = 0;
    } else {
        fileInputBackRun.succeeded();
    }
    if (delay > INT_MAX) {
        emit logLine(QStringLiteral("Recording gap of %1 ms shortened to %2 ms").arg(delay).arg(INT_MAX));
        delay = INT_MAX;
    }
    fileInputPacket = next;
    fileInputDue += delay;
    scheduleReplayStep();
}

void ForwardingEngine::scheduleReplayStep()
{
    const qint64 wait = fileInputDue - fileInputClock.elapsed();
    fileInputTimer.start(static_cast<int>(std::clamp<qint64>(wait, 0, INT_MAX)));
}

void ForwardingEngine::procFileInputFileEndReached(const QString& currentFileName)
{
    emit logLine(QStringLiteral("End of playback file reached: ") + currentFileName);
    if (!ioConfig.fileInputRewind) {
        stop();
        return;
    }
    // The outputs stay as they are: the recording goes on in the same file.
    emit logLine(QStringLiteral("Rewind"));
    if (!openReplay()) {
        stop();
        return;
    }
    fileInputPacket = readReplayPacket();
    // A short recording would otherwise loop as fast as the event loop turns.
    fileInputPassStart = std::max(fileInputDue, fileInputPassStart + kMinReplayPass);
    fileInputDue = fileInputPassStart;
    scheduleReplayStep();
}
