// Loads a large .rex recording (CAT048, ten records per packet) into the
// main window and prints the figures: load time, the longest stretch
// without event processing, and peak memory. The packet count is the first
// argument (default 1,000,000). Not a CTest test.
#include "mainwindowfixture.h"

#include <rexfile.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Ten D48 records (each 27 octets) in one CAT048 block.
QByteArray tenRecordBlock()
{
    const QByteArray record = octets(kD48).mid(3);
    QByteArray block = record.repeated(10);
    const int length = block.size() + 3;
    return QByteArray(1, char(48)) + char(length >> 8) + char(length & 0xFF) + block;
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const auto app = MainWindowFixture::prepareProcess(argc, argv);
    MainWindowFixture f;
    f.window()->show();

    const QString path = f.tempPath("large.rex");
    {
        QElapsedTimer writing;
        writing.start();
        Qor::RexFileWriter writer;
        writer.open(path, Qor::RecFile::Rex);
        const QByteArray block = tenRecordBlock();
        for (int i = 0; i < count; ++i)
            writer.write(packetOf(block, i));
        writer.close();
        std::printf("wrote %d packets (%lld bytes) in %lld ms\n", count,
                    qint64(QFile(path).size()), writing.elapsed());
    }
    const long before = peakKiB();

    // The longest time between two passes of the event loop while loading.
    QElapsedTimer sinceLastEvent;
    qint64 longestGap = 0;
    sinceLastEvent.start();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
        longestGap = qMax(longestGap, sinceLastEvent.restart());
    });

    QElapsedTimer loading;
    loading.start();
    f.load(path);
    const qint64 ms = loading.elapsed();
    std::printf("loaded %zu packets, %zu track rows in %lld ms (%.1f us/packet)\n", f.packets().size(),
                f.records().size(), ms, 1000.0 * ms / qMax(1, count));
    std::printf("longest stretch without event processing: %lld ms\n", longestGap);
    std::printf("peak memory: %ld MiB (before loading %ld MiB)\n", peakKiB() / 1024, before / 1024);
    return 0;
}
