#include "playbackengine.h"

#include "asterixmodify.h"
#include "filelimit.h"
#include "systemtime.h"

#include <playbackfile.h>
#include <rexfile.h>

#include <QCoreApplication>
#include <QDebug>

#include <cerrno>

namespace {

const QString kDataFileLoaded = QStringLiteral("Data file loaded");
const QString kFailedToLoad = QStringLiteral("Failed to load data file");
const QString kEndOfData = QStringLiteral("Reach end of data file");
const QString kPaused = QStringLiteral("Paused...");
const QString kSending = QStringLiteral("Sending...");
const QString kStopped = QStringLiteral("Stopped");
const QString kTooManyOpenFiles = QStringLiteral("Too many open files");

// Descriptors the recordings leave to the window, its sockets and dialogs:
// without them the window itself cannot work.
constexpr int kReservedFiles = 64;

// The channel's next packet that carries data. Empty entries (recordings hold
// them, e.g. an empty datagram) are passed over; the channel ends only at the
// end of its recording. False, with the status set, when none is left.
bool readNext(ChannelPlayState &state)
{
    while (state.reader && state.reader->isOpen()) {
        state.current = state.reader->read();
        if (!state.current.data.isEmpty())
            return true;
        if (state.reader->atEnd())
            break;
    }
    state.current = DataPacket();
    state.status = kEndOfData;
    return false;
}

} // namespace

PlaybackEngine::PlaybackEngine(QObject *parent)
    : QObject(parent)
    , clock(SystemTime::currentUtc().toLocalTime())
{
    // Bursts leave on the tick: a coarse timer could shift them by 5 %.
    playbackTimer.setTimerType(Qt::PreciseTimer);
    playbackTimer.setInterval(TickMs);
    connect(&playbackTimer, &QTimer::timeout, this, &PlaybackEngine::tick);
    sliceTimer.setSingleShot(true);
    sliceTimer.setInterval(0);
    connect(&sliceTimer, &QTimer::timeout, this, &PlaybackEngine::sendSlice);
    shown.start();
}

PlaybackEngine::~PlaybackEngine() = default;

bool PlaybackEngine::loadMasterFile(const QString &path, QString *error)
{
    if (isBusy()) {
        if (error)
            *error = QStringLiteral("A playback is running");
        return false;
    }
    Qor::PlaybackFile file;
    if (!file.loadFromFile(path)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Not busy: no reader is open, and the fresh states need none.
    masterFileLoaded = true;
    channelList = file.getChannels();
    states.assign(size_t(channelList.size()), ChannelPlayState());
    masterFileVersion = file.getFileVersion();
    masterBeginTime = file.getBeginTime();
    masterEndTime = file.getEndTime();
    return true;
}

void PlaybackEngine::setChannelEnabled(int channel, bool enabled)
{
    if (channel >= 0 && size_t(channel) < states.size())
        states[size_t(channel)].enabled = enabled;
}

bool PlaybackEngine::start(const QDateTime &start, const QDateTime &stop)
{
    if (!masterFileLoaded || isBusy() || !(start < stop))
        return false;
    phase = Phase::Starting;
    stopRequested = false;
    emit playbackStarting();
    from = start;
    to = stop;
    clock = start;

    openReaders();
    if (!stopRequested)
        skipBeforeStart();
    if (stopRequested) {
        finishStop();
        return false;
    }
    emit channelStatesChanged();
    emit playbackStarted();

    phase = Phase::Playing;
    firstTick = true;
    tick();
    firstTick = false;
    // The first tick may already have reached To and stopped.
    if (phase == Phase::Playing)
        playbackTimer.start();
    return true;
}

void PlaybackEngine::stop()
{
    switch (phase) {
    case Phase::Idle:
        return;
    case Phase::Starting:
        // The start is on the stack below us, reading; it ends itself.
        stopRequested = true;
        return;
    case Phase::Playing:
        finishStop();
        return;
    }
}

void PlaybackEngine::openReaders()
{
    QElapsedTimer slice;
    slice.start();
    // Each open recording holds a descriptor until the stop.
    int spare = spareFileDescriptors() - kReservedFiles;
    for (int i = 0; i < channelList.size(); ++i) {
        ChannelPlayState &state = states[size_t(i)];
        if (!state.reader)
            state.reader = new Qor::RexFileReader(this);
        state.current = DataPacket();
        bool opened = false;
        if (spare > 0) {
            opened = state.reader->open(channelList.at(i).file.absoluteFilePath(), Qor::RecFile::Rex);
            state.openError = opened ? QString() : state.reader->errorString();
            spare -= opened ? 1 : 0;
        } else {
            state.openError = kTooManyOpenFiles;
        }
        state.status = opened ? kDataFileLoaded : kFailedToLoad;
        if (slice.hasExpired(SliceMs)) {
            QCoreApplication::processEvents();
            if (stopRequested)
                return;
            slice.restart();
        }
    }
}

void PlaybackEngine::skipBeforeStart()
{
    for (ChannelPlayState &state : states) {
        if (!state.reader || !state.reader->isOpen())
            continue;
        while (readNext(state) && state.current.time < from) {
            ++state.msgSkipped;
            // Long stretches before From must not freeze the window.
            QCoreApplication::processEvents();
            if (stopRequested)
                return;
        }
    }
}

void PlaybackEngine::tick()
{
    clock = clock.addMSecs(TickMs);
    if (!(clock < to)) {
        if (bursting()) {
            // What was due before To still goes out; the burst stops the
            // playback once it is sent.
            playbackTimer.stop();
            stopWhenSent = true;
            return;
        }
        // A start whose first tick already reaches To would rewind forever.
        stopAtTo(rewind && !firstTick);
        return;
    }
    dueUntil = clock;
    emit clockAdvanced(clock);
    if (bursting()) {
        // The last burst is still going: it sweeps again with this clock.
        sweepAgain = true;
        return;
    }
    burstChannel = 0;
    sendSlice();
}

void PlaybackEngine::sendSlice()
{
    QElapsedTimer slice;
    slice.start();
    const int count = channelList.size();
    while (burstChannel < count) {
        if (!sendDuePackets(burstChannel, slice)) {
            if (!waitingForSocket())
                sliceTimer.start();
            break;
        }
        if (++burstChannel == count && sweepAgain) {
            sweepAgain = false;
            burstChannel = 0;
        }
        if (slice.hasExpired(SliceMs) && burstChannel < count) {
            sliceTimer.start();
            break;
        }
    }
    // The socket wakes a waiting burst many times a slice; the window is
    // told once a slice, as in a burst that never waits.
    if (!waitingForSocket() || shown.hasExpired(SliceMs)) {
        shown.start();
        emit channelStatesChanged();
    }
    if (stopWhenSent && !bursting())
        stopAtTo(rewind);
}

bool PlaybackEngine::sendDuePackets(int channel, const QElapsedTimer &slice)
{
    ChannelPlayState &state = states[size_t(channel)];
    const Qor::ChannelInfo &info = channelList.at(channel);
    bool more = !state.current.data.isEmpty();
    while (more && state.current.time <= dueUntil) {
        if (slice.hasExpired(SliceMs))
            return false;
        if (!state.enabled) {
            ++state.msgSkipped;
            state.status = kPaused;
        } else {
            QByteArray &data = state.current.data;
            QByteArray datagram = modifyAsterix ? modifyAsterixData(data, info.asterix) : data;
            errno = 0;
            if (udpSocket.writeDatagram(datagram, info.mcastAddress, info.mcastPort) == datagram.size()) {
                ++state.msgSent;
                state.sendError.clear();
                state.status = kSending;
                // Kept for the data views; the read-ahead below replaces them.
                state.lastRead = std::move(data);
                state.lastSent = std::move(datagram);
            } else if (udpSocket.error() == QAbstractSocket::TemporaryError) {
                // The buffer is full: this packet goes first once it has room.
                waitForSocket();
                return false;
            } else {
                noteSendError(channel);
            }
        }
        more = readNext(state);
    }
    return true;
}

void PlaybackEngine::waitForSocket()
{
    if (!socketWritable) {
        socketWritable.reset(new QSocketNotifier(udpSocket.socketDescriptor(), QSocketNotifier::Write));
        connect(socketWritable.get(), &QSocketNotifier::activated, this, [this] {
            socketWritable->setEnabled(false);
            sendSlice();
        });
    }
    socketWritable->setEnabled(true);
}

void PlaybackEngine::noteSendError(int channel)
{
    // The system's reason: Qt's socket keeps the text of its first failure
    // for good, and says "Unable to send a message" for most.
    const QString reason = errno != 0 ? qt_error_string(errno) : udpSocket.errorString();
    ChannelPlayState &state = states[size_t(channel)];
    // Told once per run of failures: a dead route fails every datagram.
    if (reason != state.sendError) {
        state.sendError = reason;
        const Qor::ChannelInfo &info = channelList.at(channel);
        qWarning().noquote() << QStringLiteral("Channel #%1: cannot send to %2:%3: %4")
                                    .arg(info.id)
                                    .arg(info.mcastAddress.toString())
                                    .arg(info.mcastPort)
                                    .arg(reason);
    }
    state.status = state.sendError;
}

void PlaybackEngine::stopAtTo(bool again)
{
    finishStop();
    if (again)
        start(from, to);
}

void PlaybackEngine::finishStop()
{
    playbackTimer.stop();
    sliceTimer.stop();
    if (socketWritable)
        socketWritable->setEnabled(false);
    sweepAgain = false;
    stopWhenSent = false;
    for (ChannelPlayState &state : states) {
        if (state.reader) {
            state.reader->close();
            delete state.reader;
            state.reader = nullptr;
        }
        state.status = kStopped;
    }
    phase = Phase::Idle;
    stopRequested = false;
    emit channelStatesChanged();
    emit playbackStopped();
}
