// Runs the north-marker window over a one-radar recording and prints the
// figures: the run's time, peak memory, and when the first north-marker or
// sector line appeared in the log pane.
//
// The recording (written with the .rex writer into a temporary folder) is
// one radar of a 4 s turn: per turn a north marker, 32 sector crossings
// 125 ms apart and 67 CAT048 plots, one block per packet. Every turn misses
// one sector crossing and every tenth turn its north marker, so the run
// writes lines from its first turns to its last. The packet count is the
// first argument (default 1,000,000). Not a CTest test.
#include "toolwindowdriver.h"

#include <radarnorthmarkerwindow.h>
#include <rexfile.h>

#include <processmemory.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPacketsPerTurn = 100;  // a marker, 32 sector crossings, 67 plots
constexpr int kTurnMs = 4000;

DataPacket packetAt(const QDateTime& time, const QByteArray& data)
{
    DataPacket packet(data);
    packet.time = time;
    return packet;
}

bool writeRecording(const QString& path, int count)
{
    Qor::RexFileWriter writer;
    if (!writer.open(path, Qor::RecFile::Rex))
        return false;
    const QDateTime day = fixtures::utc("2024-01-01 00:00:00.000");
    const QByteArray plot = fixtures::cat048Plot();
    bool written = true;
    for (int i = 0; i < count && written; ++i) {
        const int turn = i / kPacketsPerTurn;
        const int slot = i % kPacketsPerTurn;
        const qint64 turnMs = qint64(turn) * kTurnMs;
        QByteArray data;
        qint64 sentMs = turnMs;
        if (slot == 0) {
            if (turn % 10 != 9)
                data = fixtures::northMarker(quint32(turnMs * 128 / 1000));
        } else if (slot <= 32) {
            sentMs = turnMs + 375 + slot * 125;
            if (slot - 1 != turn % 32)
                data = fixtures::sectorCrossing(quint8((slot - 1) * 8), quint32(sentMs * 128 / 1000));
        } else {
            sentMs = turnMs + (slot - 32) * kTurnMs / 68;
        }
        if (data.isEmpty())
            data = plot;  // a missing message leaves a plot in its place
        written = writer.write(packetAt(day.addMSecs(sentMs + 100), data));
    }
    return writer.close() && written;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    fixtures::prepareEnvironment();
    QApplication app(argc, argv);
    fixtures::nameApplication();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("northmarker.rex"));
    QElapsedTimer writing;
    writing.start();
    if (!writeRecording(path, count)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("wrote %d packets (%lld bytes) in %lld ms\n", count, qint64(QFile(path).size()), writing.elapsed());

    RadarNorthMarkerWindow window(nullptr);
    window.show();
    fixtures::configure(&window, [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        fixtures::setText(d, "edtSensorRotation", QStringLiteral("4"));
        fixtures::setChecked(d, "chkAnalysisNmm", true);
        fixtures::setChecked(d, "chkAnalysisScm", true);
    });
    QCoreApplication::processEvents();

    // The first line of a check, seen the moment the pane shows it.
    auto* pane = window.findChild<QTextEdit*>(QStringLiteral("txtLog"));
    QElapsedTimer running;
    qint64 firstLineMs = -1;
    bool beforeEnd = false;  // shown while the run still read packets
    QMetaObject::Connection watch = QObject::connect(pane, &QTextEdit::textChanged, [&] {
        const QTextDocument* document = pane->document();
        if (firstLineMs >= 0 || document->find(QStringLiteral("Sector cross missing detected")).isNull())
            return;
        firstLineMs = running.elapsed();
        beforeEnd = document->find(QStringLiteral("Analysis finish.")).isNull();
    });

    const long before = processmemory::residentKiB();
    const bool peakReset = processmemory::resetPeakResident();
    running.start();
    const QString log = fixtures::run(&window);
    const qint64 runMs = running.elapsed();
    QObject::disconnect(watch);
    // Whatever of the pane is not laid out yet is laid out now, so the
    // figure covers the window being ready.
    pane->document()->documentLayout()->documentSize();
    const qint64 laidOutMs = running.elapsed();

    std::printf("north-marker run over %d packets: %lld ms (%.0f packets/s), %lld ms with the pane laid out\n",
                count, runMs, count * 1000.0 / qMax<qint64>(runMs, 1), laidOutMs);
    std::printf("  log: %d lines; first check line shown after %lld ms (%s)\n", log.count(QLatin1Char('\n')) + 1,
                firstLineMs, beforeEnd ? "during the run" : "at its end");
    std::printf("  memory: RSS %ld KiB before the run, peak (VmHWM) %ld KiB %s, RSS %ld KiB after\n", before,
                processmemory::peakResidentKiB(), peakReset ? "during the run" : "since the start", processmemory::residentKiB());
    const int at = log.indexOf(QStringLiteral("[NMM] North mark missing:"));
    std::printf("  %s; %s\n", qPrintable(log.mid(at).section(QLatin1Char('\n'), 0, 0)),
                qPrintable(log.mid(log.indexOf(QStringLiteral("[SCM] Sector missing:"))).section(QLatin1Char('\n'), 0, 0)));
    return at >= 0 ? 0 : 1;
}
