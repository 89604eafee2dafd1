#include "playbackengine.h"

#include "asterixmodify.h"
#include "filelimit.h"
#include "systemtime.h"

#include <playbackfile.h>
#include <rexfile.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPair>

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
    // Channels that send to one address and port share its socket.
    QHash<QPair<QHostAddress, quint16>, int> numbers;
    destinationNumber.clear();
    for (const Qor::ChannelInfo &info : channelList) {
        const QPair<QHostAddress, quint16> key(info.mcastAddress, info.mcastPort);
        auto known = numbers.constFind(key);
        if (known == numbers.constEnd())
            known = numbers.insert(key, numbers.size());
        destinationNumber.push_back(known.value());
    }
    destinations.clear();
    destinations.resize(size_t(numbers.size()));
    inLine.assign(size_t(channelList.size()), false);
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
    // Each open recording holds a descriptor until the stop, and so does the
    // socket of each destination that an open channel sends to.
    int spare = spareFileDescriptors() - kReservedFiles;
    std::vector<bool> counted(destinations.size(), false);
    for (int i = 0; i < channelList.size(); ++i) {
        ChannelPlayState &state = states[size_t(i)];
        if (!state.reader)
            state.reader = new Qor::RexFileReader(this);
        state.current = DataPacket();
        const size_t number = size_t(destinationNumber[size_t(i)]);
        const int needed = counted[number] ? 1 : 2;
        bool opened = false;
        if (spare >= needed) {
            opened = state.reader->open(channelList.at(i).file.absoluteFilePath(), Qor::RecFile::Rex);
            state.openError = opened ? QString() : state.reader->errorString();
            if (opened) {
                spare -= needed;
                counted[number] = true;
            } else {
                // A file whose content was refused is still open: it would
                // read as an empty recording, and hold a descriptor.
                state.reader->close();
            }
        } else {
            state.openError = kTooManyOpenFiles;
        }
        // A compressed recording tells on its row what to do with it.
        const bool compressed = !opened && state.openError == Qor::RexFileReader::compressedReason();
        state.status = opened ? kDataFileLoaded : compressed ? state.openError : kFailedToLoad;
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
    if (sliceTimer.isActive()) {
        // The last sweep is still going: it sweeps again with this clock.
        sweepAgain = true;
        return;
    }
    // Channels waiting for their destinations are passed over: they send
    // all that is due by now once they have room.
    burstChannel = 0;
    sendSlice();
}

void PlaybackEngine::sendSlice()
{
    QElapsedTimer slice;
    slice.start();
    const int count = channelList.size();
    while (burstChannel < count) {
        if (!inLine[size_t(burstChannel)]) {
            const Turn turn = sendDuePackets(burstChannel, slice);
            if (turn == Turn::SliceOver) {
                sliceTimer.start();
                break;
            }
            if (turn == Turn::Full)
                waitForRoom(burstChannel);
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
    burstMoved();
}

void PlaybackEngine::burstMoved()
{
    // The sockets wake waiting channels many times a slice; the window is
    // told once a slice, as in a burst that never waits.
    if (waitingDestinations == 0 || shown.hasExpired(SliceMs)) {
        shown.start();
        emit channelStatesChanged();
    }
    if (stopWhenSent && !bursting())
        stopAtTo(rewind);
}

PlaybackEngine::Turn PlaybackEngine::sendDuePackets(int channel, const QElapsedTimer &slice)
{
    ChannelPlayState &state = states[size_t(channel)];
    const Qor::ChannelInfo &info = channelList.at(channel);
    bool more = !state.current.data.isEmpty();
    while (more && state.current.time <= dueUntil) {
        if (slice.hasExpired(SliceMs))
            return Turn::SliceOver;
        if (!state.enabled) {
            ++state.msgSkipped;
            state.status = kPaused;
        } else {
            Destination &destination = destinationOf(channel);
            // Channels already waiting for this destination go first.
            if (!inLine[size_t(channel)] && !destination.waiting.empty())
                return Turn::Full;
            UdpSender &socket = destination.socket;
            // No descriptor to be had yet: asked again at the next datagram.
            if (!socket.isOpen() && !socket.open(info.mcastAddress, info.mcastPort)) {
                noteSendError(channel, socket.error());
            } else {
                QByteArray &data = state.current.data;
                QByteArray datagram = modifyAsterix ? modifyAsterixData(data, info.asterix) : data;
                switch (socket.send(datagram)) {
                case UdpSender::Result::Sent:
                    noteSent(channel);
                    // Kept for the data views; the read-ahead below replaces them.
                    state.lastRead = std::move(data);
                    state.lastSent = std::move(datagram);
                    break;
                case UdpSender::Result::Full:
                    // This packet goes first once the socket has room.
                    return Turn::Full;
                case UdpSender::Result::Failed:
                    noteSendError(channel, socket.error());
                    break;
                }
            }
        }
        more = readNext(state);
    }
    return Turn::Done;
}

PlaybackEngine::Destination &PlaybackEngine::destinationOf(int channel)
{
    std::unique_ptr<Destination> &destination = destinations[size_t(destinationNumber[size_t(channel)])];
    if (!destination)
        destination.reset(new Destination);
    return *destination;
}

void PlaybackEngine::waitForRoom(int channel)
{
    const int number = destinationNumber[size_t(channel)];
    Destination &destination = *destinations[size_t(number)];
    if (destination.waiting.empty()) {
        // The first in line found the socket full: it has a descriptor.
        ++waitingDestinations;
        if (!destination.writable) {
            destination.writable.reset(
                new QSocketNotifier(destination.socket.descriptor(), QSocketNotifier::Write, this));
            connect(destination.writable.get(), &QSocketNotifier::activated, this,
                    [this, number] { sendWaiting(number); });
        }
        destination.writable->setEnabled(true);
    }
    destination.waiting.push_back(channel);
    inLine[size_t(channel)] = true;
}

void PlaybackEngine::sendWaiting(int number)
{
    Destination &destination = *destinations[size_t(number)];
    destination.writable->setEnabled(false);
    QElapsedTimer slice;
    slice.start();
    while (!destination.waiting.empty()) {
        const int channel = destination.waiting.front();
        if (sendDuePackets(channel, slice) != Turn::Done) {
            // Full again: woken when it has room; the slice over: woken at
            // once, as the socket has room.
            destination.writable->setEnabled(true);
            break;
        }
        inLine[size_t(channel)] = false;
        destination.waiting.pop_front();
    }
    if (destination.waiting.empty())
        --waitingDestinations;
    burstMoved();
}

void PlaybackEngine::DeleteLater::operator()(QSocketNotifier *notifier) const
{
    notifier->setEnabled(false);
    notifier->deleteLater();
}

void PlaybackEngine::noteSendError(int channel, int error)
{
    const QString reason = qt_error_string(error);
    ChannelPlayState &state = states[size_t(channel)];
    ++state.msgSkipped;
    ++state.notSent;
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

void PlaybackEngine::noteSent(int channel)
{
    ChannelPlayState &state = states[size_t(channel)];
    ++state.msgSent;
    state.status = kSending;
    if (state.sendError.isEmpty())
        return;
    const Qor::ChannelInfo &info = channelList.at(channel);
    qWarning().noquote() << QStringLiteral("Channel #%1: sends to %2:%3 again; %4 datagrams not sent")
                                .arg(info.id)
                                .arg(info.mcastAddress.toString())
                                .arg(info.mcastPort)
                                .arg(state.notSent);
    state.sendError.clear();
    state.notSent = 0;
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
    // Closes the sockets; what the system took still goes out.
    for (std::unique_ptr<Destination> &destination : destinations)
        destination.reset();
    inLine.assign(inLine.size(), false);
    waitingDestinations = 0;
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
