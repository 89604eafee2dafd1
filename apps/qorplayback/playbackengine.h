#pragma once

#include "channelplaystate.h"
#include "udpsender.h"

#include <channelinfo.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QVector>

#include <deque>
#include <memory>
#include <vector>

// Replays the channels of a playback master file over UDP on one clock. Each
// 500 ms tick advances the playback clock by 500 ms, from From towards To,
// and every channel sends, one datagram each and in file order, all its
// packets whose recorded time has come. Packets before From are skipped at a
// start; at To the playback stops and, with rewind on, starts again from
// From. Each datagram's ASTERIX blocks may be rewritten first
// (modifyAsterixData with the channel's settings).
//
// Each destination (address and port) has a socket of its own, made at its
// first datagram of a start and closed at the stop; it only sends, so the
// event loop watches it only while channels wait for its room. A datagram
// counts as sent only when the system took it whole. One it refused (no
// route, too large, or no socket to be had) is dropped and counted as
// skipped: the system's reason becomes the channel's status until one goes
// out, and a warning names it once per run of failures; the first datagram
// sent after the run writes a warning with the count it lost. The other
// channels go on. One that the socket cannot take yet (its buffer is full:
// a burst larger than the link carries at once) is no failure: the channel
// waits until the socket can take it and goes on from that datagram, late
// but in order. Only the channels that send to that
// destination wait with it, in the order they came; the others keep their
// times.
//
// A tick's burst is sent in slices of at most SliceMs, the event loop getting
// its turn between them, so a burst of any size (thousands of channels, a
// recording whose time jumps back) never holds the window and a stop ends it
// at once. A tick that comes while the burst is still being sent moves the
// clock on; the burst then sweeps the channels again until nothing is due.
// The tick that reaches To lets a running burst send all that was due
// before it, on every channel, and the playback stops when it is sent.
//
// A start opens the recordings while at least 64 descriptors stay free for
// the window, counting one for each recording and one for each destination
// the opened channels send to; a channel beyond that gets "Too many open
// files" as its openError, like one that the system refused.
//
// A start yields to the event loop once per packet it skips, and while it
// opens the recordings once per slice, so a stop can arrive in the middle of
// it: that ends the start. Loading and starting are refused while busy
// (playing or starting).
class PlaybackEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 500;
    // The longest the event loop waits for a burst or a start's opening.
    static constexpr int SliceMs = 20;

    explicit PlaybackEngine(QObject *parent = nullptr);
    ~PlaybackEngine() override;

    // Loads a master file into fresh channel states. False, nothing changed,
    // when the file does not load or the engine is busy; *error then says
    // why, when given.
    bool loadMasterFile(const QString &path, QString *error = nullptr);

    bool isMasterFileLoaded() const { return masterFileLoaded; }
    // Playing, or skipping the packets before From at a start.
    bool isBusy() const { return phase != Phase::Idle; }
    bool isPlaying() const { return phase == Phase::Playing; }

    int fileVersion() const { return masterFileVersion; }
    QDateTime beginTime() const { return masterBeginTime; }
    QDateTime endTime() const { return masterEndTime; }
    const QVector<Qor::ChannelInfo> &channels() const { return channelList; }
    const std::vector<ChannelPlayState> &channelStates() const { return states; }
    QDateTime playbackClock() const { return clock; }
    QDateTime startTime() const { return from; }
    QDateTime stopTime() const { return to; }

    // Rewind at To (on by default) and the ASTERIX rewrite (on by default).
    void setRewind(bool on) { rewind = on; }
    void setModifyAsterix(bool on) { modifyAsterix = on; }
    // A muted channel sends nothing; its due packets count as skipped.
    void setChannelEnabled(int channel, bool enabled);

    // Starts at `start` and stops at `stop`. Does nothing without a master
    // file, while busy, or when `start` is not earlier than `stop`. True when
    // the playback began: the recordings were opened (see each state's
    // openError) and the packets before `start` skipped, without a stop.
    bool start(const QDateTime &start, const QDateTime &stop);
    // Stops a playback, or ends a start that is still skipping packets.
    void stop();

signals:
    // A start was accepted; its skipping begins.
    void playbackStarting();
    // The skipping is done; the first tick follows at once.
    void playbackStarted();
    void playbackStopped();
    // The clock moved to a new value within the playback.
    void clockAdvanced(const QDateTime &clock);
    // Counters, statuses or the last packets sent changed: after every
    // slice of a burst, at a start and at a stop.
    void channelStatesChanged();

private slots:
    void tick();
    void sendSlice();

private:
    enum class Phase { Idle, Starting, Playing };
    // How a channel's turn in a burst ended.
    enum class Turn {
        Done,      // nothing more is due
        SliceOver, // the slice's time ran out
        Full,      // its destination cannot take more yet
    };

    // A stop may come from the notifier's own signal: it is switched off at
    // once and deleted once the event loop is back (or with the engine).
    struct DeleteLater
    {
        void operator()(QSocketNotifier *notifier) const;
    };
    // The sending side of one destination, while busy.
    struct Destination
    {
        UdpSender socket; // opened by its first datagram
        // Wakes the waiting channels when the socket has room; made at the
        // first wait, a child of the engine.
        std::unique_ptr<QSocketNotifier, DeleteLater> writable;
        std::deque<int> waiting; // channels waiting for room, first come first
    };

    void openReaders();
    void skipBeforeStart();
    Turn sendDuePackets(int channel, const QElapsedTimer &slice);
    Destination &destinationOf(int channel);
    // The channel waits in its destination's line (it cannot take more, or
    // others wait there before it).
    void waitForRoom(int channel);
    // The destination has room: its waiting channels go on, first come first.
    void sendWaiting(int destination);
    // After a slice or a wake-up: tells the window, and stops at To once a
    // burst that reached it is sent.
    void burstMoved();
    // A burst is being sent: a sweep waits for its next slice, or channels
    // wait for their destinations.
    bool bursting() const { return sliceTimer.isActive() || waitingDestinations > 0; }
    // A datagram the system did not take (error: its error number): it
    // counts as skipped, and its reason becomes the status.
    void noteSendError(int channel, int error);
    // A datagram went out: the status says so, and the log when a run of
    // failures ends.
    void noteSent(int channel);
    // The stop at To, followed by a new start when `again`.
    void stopAtTo(bool again);
    void finishStop();

    QVector<Qor::ChannelInfo> channelList;
    std::vector<ChannelPlayState> states;
    bool masterFileLoaded = false;
    int masterFileVersion = 0;
    QDateTime masterBeginTime;
    QDateTime masterEndTime;
    QDateTime from;
    QDateTime to;
    QDateTime clock;
    QDateTime dueUntil;   // the last clock below To: packets up to it are due
    QTimer playbackTimer;
    QTimer sliceTimer;    // continues a burst once the event loop had its turn
    QElapsedTimer shown;  // since the channel states were last told during a burst
    int burstChannel = 0; // the channel the sweep goes on with
    bool sweepAgain = false; // a tick came during the burst
    bool stopWhenSent = false; // the clock reached To during the burst
    // Per channel, its destination's number, from the master file.
    std::vector<int> destinationNumber;
    // Per destination number; made at its first datagram, dropped at a stop.
    std::vector<std::unique_ptr<Destination>> destinations;
    std::vector<bool> inLine; // per channel: it waits in its destination's line
    int waitingDestinations = 0; // destinations with a waiting line
    Phase phase = Phase::Idle;
    bool stopRequested = false;
    bool firstTick = false;
    bool rewind = true;
    bool modifyAsterix = true;
};
