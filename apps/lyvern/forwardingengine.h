#ifndef LYVERN_FORWARDINGENGINE_H
#define LYVERN_FORWARDINGENGINE_H

#include "failurerun.h"
#include "ioconfig.h"
#include "recordingoutput.h"

#include "datapacket.h"
#include "localaddresses.h"
#include "mcastreceiver.h"
#include "rexfile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

// Keys of the status texts beside the input kinds (InputType 0 to 4).
enum OutputStatusKey { UdpOutputStatus = 6, FileOutputStatus = 7 };

// The recorder's engine: between start() and stop() it takes every chunk of
// the one configured input and forwards it unchanged to the UDP output and to
// the rotating .rex recording. Everything it does is told as log lines.
//
// A UDP input takes only what it was set to receive: the plain one unicast
// and broadcast datagrams to its port, which it shares with no other
// socket; the multicast one its group's. One that cannot open (its port
// taken, no multicast group given) starts nothing: the engine stays stopped
// and the input's status line tells why. So does a port or an address that
// a start would use and that is none (0, or a hand-edited .ioc's "113279";
// an address that is neither four decimal octets nor IPv6, "239.84.3"):
// that of the chosen input, or of the UDP output when it is on. The
// multicast input takes a multicast group only, the UDP output no
// unspecified address (0.0.0.0, ::), which sends to this machine only.
//
// A UDP input never takes back what the UDP output sent, which would loop
// without end where the output sends to this machine, to a broadcast or to
// the input's group on the input's port: a datagram from the output
// socket's own port and from an address that the system takes as this
// machine's when the datagram is read (see LocalAddresses) is left out and
// counted on the input's line. Every other sender's datagrams are
// forwarded, another program's on this machine too. The output socket
// takes its port (the system's choice, shared with no other socket, never
// the input's nor the destination's) at the start, before the input opens:
// every datagram the input holds was sent while that port was the output's,
// so none from another sender that had the port before can pass for the
// output's. An output that gets no port starts nothing ("[Failed: UDP
// multicast output: bind: Address already in use]" on the input's line).
//
// A datagram that the UDP output could not send (no route, a full send
// buffer) is counted as not sent, never as sent; the output's line tells
// the system's reason until a datagram goes out again. The log tells when
// a run of such failures begins, and when datagrams have gone out without
// one for a few seconds, with the number not sent: two lines for a run,
// however often sends fail and succeed by turns within it (a slow line).
// A run still failing at the stop ends there, with its number too.
// A replay whose recorded time goes back is told the same way, at the
// stop too.
//
// The recording, its names, its failures and their retries, and the
// compression of its files are RecordingOutput's (see there).
//
// A replay file or a serial port that cannot be opened, and a recording
// that cannot be named or made, start nothing either: the line of each
// tells why (the file output's line for the recording: "[Failed: no
// recording directory is set]").
//
// The outputs flush after every batch of input: a datagram counts as
// recorded once that flush has taken it.
//
// The TCP client and the serial input read at most what one UDP datagram
// carries (65,507 octets) at a time, so that each chunk goes out as one
// datagram and is recorded as one packet. A TCP client whose server refuses
// or closes the connection takes nothing more until the next start, and its
// status line says why ("[Failed: Connection refused]").
//
// The replay sends each packet at its recorded offset from the start of the
// pass, against a monotonic clock, so late steps do not add up. A rewinding
// replay keeps writing into the same recording; its passes begin at least a
// second apart.
class ForwardingEngine : public QObject
{
    Q_OBJECT

public:
    explicit ForwardingEngine(QObject* parent = nullptr);
    // Does not stop a running engine (the open recording is closed properly
    // by its writer) and reports nothing of its inputs' ends. A compression
    // still running is ended and its partial output removed: the complete
    // .rex stays.
    ~ForwardingEngine() override;

    // Where start() takes the configuration from; a default record (no input,
    // no output) until set.
    void setConfigSource(std::function<IOConfig()> source);

    bool isRunning() const { return running; }
    // A finished recording is being compressed or waits for it.
    bool isCompressing() const { return recording.isCompressing(); }
    // Finished recordings being compressed or waiting for it.
    int compressionsLeft() const { return recording.compressionsLeft(); }
    // The configuration in effect since the last start.
    const IOConfig& config() const { return ioConfig; }
    // The status line of an input (its InputType) or output (OutputStatusKey)
    // with the current counters; empty until its first start. After a start
    // that failed, the input's line tells why ("[Failed: Address already in
    // use]", "[Failed: UDP multicast output: \"0\" is not a port between 1
    // and 65535]") with every count at 0, and the enabled outputs' lines count
    // 0 too; a recording that could not be made tells why in the file
    // output's line instead. An address that a .ioc gave and that could not
    // be read shows as the file's text ("[Server: 239.84.3:15004]"). A UDP
    // input's line ends with the datagrams the kernel dropped on its socket,
    // once there are any ("[Datagrams lost: N]"), then with those of the
    // UDP output that it left out ("[Own output left out: N]"). While the
    // UDP output fails, its line tells why ("[Failed: Network is
    // unreachable]"); from the first datagram not sent on it counts them
    // ("[Not sent: N]").
    QString statusText(int key) const;
    // Name of the recording being written, without directory.
    QString recordingFileName() const { return recording.fileName(); }

public slots:
    void start();
    void stop();

signals:
    void logLine(const QString& text);
    // Every forwarded chunk, after it went to the outputs.
    void chunkForwarded(const DataPacket& packet);
    void runningChanged(bool running);
    // The last queued compression has ended (or failed to start).
    void compressionsDone();

private slots:
    void procUdpMcastInput();
    void procUdpInput();
    void procTcpClientInputConnected();
    void procTcpClientInputDisconnected();
    void procTcpClientInputError(QAbstractSocket::SocketError error);
    void procTcpClientInput();
    void procFileInputFileEndReached(const QString& currentFileName);
    // Waits for the due time of the next replay packet.
    void scheduleReplayStep();
    void procFileInput();
    void procSerialInput();

private:
    // Every port this start uses is 1 to 65535; false, with the reason
    // logged and kept for the input's status line, when one is not.
    bool portsUsable();
    // Every address this start uses is an IPv4 or IPv6 address, the
    // multicast input's a group, the UDP output's one to send to; false, as
    // for the ports, when one is not.
    bool addressesUsable();
    // Logs why the user (an input or output) cannot start, keeps it for the
    // input's status line (an output's reason named by it) and returns false.
    bool refuseStart(const char* user, bool input, const QString& why);
    // Binds the UDP output's socket, when the output is on; false, as for
    // the ports, when it cannot.
    bool openUdpOutput();
    // Opens the input, before anything else starts: the socket of a UDP
    // input, the replay file, the serial port; false, with the reason logged
    // and kept for its status line, when it cannot. The TCP client connects
    // when it starts.
    bool openInput();
    bool openReplay();
    bool openSerialInput();
    // Closes every input quietly: what stopInput() and a refused start end with.
    void closeInput();
    // Opens the recording when the file output is on; false, with the reason
    // logged and kept for its status line, when it cannot.
    bool openFileOutput();
    void startUdpOutput();
    void startFileOutput();
    void startUdpMcastInput();
    void startUdpInput();
    void startTcpClientInput();
    void startFileInput();
    void startSerialInput();
    void stopInput();

    // Forwards one chunk to the enabled outputs.
    void procOutput(const DataPacket& packet);
    // The outputs, the counters and the view for one chunk, without the flush.
    void forwardChunk(const DataPacket& packet, qint64* datagrams, qint64& bytes);
    // forwardChunk, then the recording flushed: for inputs that deliver one chunk at a time.
    void takeChunk(const DataPacket& packet, qint64* datagrams, qint64& bytes);
    // Flushes the datagrams written since the last flush; on success they count.
    void commitRecording();
    // Forwards the datagrams waiting, for a while at most (what is left is
    // announced again), then flushes the recording once; those the UDP
    // output sent are counted in leftOut instead.
    void drainDatagrams(McastReceiver& socket, qint64& datagrams, qint64& bytes, qint64& leftOut);
    // The datagram came from this engine's UDP output: from its socket's
    // port and an address of this machine.
    bool fromOwnOutput(const DatagramSource& from);
    // Sends one datagram on the UDP output and counts it as sent or not.
    void sendUdpOutput(const QByteArray& data);
    // "address:port" of the UDP output, for its log lines.
    QString udpOutputDestination() const;
    // The next replay packet with data; an empty packet at the end.
    DataPacket readReplayPacket();

    std::function<IOConfig()> configSource;
    IOConfig ioConfig;
    bool running = false;
    int builtStatus = 0;   // bit per status key: built since a start

    // Why the last start failed, for the input's status line.
    QString inputFailure;
    // Both UDP inputs: the kernel's count of datagrams dropped on the
    // socket shows in their status lines.
    McastReceiver udpMcastInputSocket;
    qint64 udpMcastInputDatagrams = 0;
    qint64 udpMcastInputBytes = 0;
    qint64 udpMcastInputLeftOut = 0;    // sent by the UDP output
    McastReceiver udpInputSocket;
    qint64 udpInputDatagrams = 0;
    qint64 udpInputBytes = 0;
    qint64 udpInputLeftOut = 0;
    LocalAddresses localAddresses;      // where the UDP output sends from
    QTcpSocket tcpClientInputSocket;
    qint64 tcpClientInputBytes = 0;
    Qor::RexFileReader fileInputReader;
    qint64 fileInputDatagrams = 0;
    qint64 fileInputBytes = 0;
    DataPacket fileInputPacket;
    QElapsedTimer fileInputClock;       // since the replay's start
    qint64 fileInputDue = 0;            // when fileInputPacket leaves, on fileInputClock
    qint64 fileInputPassStart = 0;      // when the current pass began
    FailureRun fileInputBackRun;        // replay steps whose time went back, for the log
    // One replay chain: stop() stops it, so no step of an earlier run acts.
    QTimer fileInputTimer;
    QSerialPort serialInputPort;
    qint64 serialInputBytes = 0;

    QUdpSocket udpMcastOutputSocket;
    qint64 udpMcastOutputDatagrams = 0;
    qint64 udpMcastOutputBytes = 0;
    qint64 udpMcastOutputNotSent = 0;
    FailureRun udpOutputRun;            // sends that failed, for the log
    bool udpOutputFailing = false;      // the last send failed
    QString udpOutputFailure;           // why the last failed send failed
    int udpOutputErrno = 0;             // the errno udpOutputFailure tells

    RecordingOutput recording;
};

#endif
