#pragma once

#include "channelplaystate.h"

#include <channelinfo.h>

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <QVector>

#include <vector>

// Replays the channels of a playback master file over UDP on one clock. Each
// 500 ms tick advances the playback clock by 500 ms, from From towards To,
// and every channel sends, one datagram each and in file order, all its
// packets whose recorded time has come. Packets before From are skipped at a
// start; at To the playback stops and, with rewind on, starts again from
// From. Each datagram's ASTERIX blocks may be rewritten first
// (modifyAsterixData with the channel's settings).
//
// A start yields to the event loop once per packet it skips, so a stop can
// arrive in the middle of it: that ends the start. Loading and starting are
// refused while busy (playing or in a start's skipping).
class PlaybackEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 500;

    explicit PlaybackEngine(QObject *parent = nullptr);
    ~PlaybackEngine() override;

    // Loads a master file into fresh channel states. False, nothing changed,
    // when the file does not load or the engine is busy.
    bool loadMasterFile(const QString &path);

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
    // file, while busy, or when `start` is not earlier than `stop`.
    void start(const QDateTime &start, const QDateTime &stop);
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
    // Counters or statuses changed.
    void channelStatesChanged();
    // A channel sent a packet: its data as read and the datagram as sent.
    void packetSent(int channel, const QByteArray &original, const QByteArray &datagram);

private slots:
    void tick();

private:
    enum class Phase { Idle, Starting, Playing };

    void openReaders();
    void skipBeforeStart();
    void sendDuePackets(int channel);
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
    QTimer playbackTimer;
    QUdpSocket udpSocket; // never bound: it only sends
    Phase phase = Phase::Idle;
    bool stopRequested = false;
    bool firstTick = false;
    bool rewind = true;
    bool modifyAsterix = true;
};
