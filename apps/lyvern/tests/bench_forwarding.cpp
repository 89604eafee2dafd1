// Steps the rate of 200-octet datagrams through the recorder (UDP input,
// UDP output and recording on) and prints the highest rate forwarded
// without loss, and at the first rate above it the datagrams dropped on the
// input's socket, as its status line and as the kernel count them; then the
// same without the recording. LYVERN_BENCH_SECONDS sets the length of each step (3 s).

#include "loadrun.h"

#include <benchfigure.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = qEnvironmentVariableIsSet("LYVERN_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("LYVERN_BENCH_SECONDS")
                            : 3;
    // With the recording (the figure that counts), then without it, to show
    // what the recording costs.
    for (const bool record : {true, false}) {
        std::printf("UDP input to UDP output%s:\n", record ? " and recording" : " only");
        int best = 0;
        for (const int rate : {20000, 30000, 40000, 50000, 60000, 70000, 80000, 100000, 120000}) {
            QTemporaryDir dir;
            const lyverntest::LoadResult result = lyverntest::runLoad(rate, seconds, 200, record ? dir.path() : QString());
            const long long forwarded = static_cast<long long>(result.forwarded.size());
            const bool lossless = forwarded == result.sent && result.received == result.sent && result.inOrder;
            std::printf("%7d datagrams/s for %d s: %lld sent, %lld forwarded, %lld dropped on the input's socket "
                        "(status line; kernel: %lld), %lld received at the output, %.1f us engine time each%s\n",
                        rate, seconds, static_cast<long long>(result.sent), forwarded,
                        static_cast<long long>(result.dropped), static_cast<long long>(result.kernelDropped),
                        static_cast<long long>(result.received),
                        forwarded ? result.engineCpuSeconds * 1e6 / forwarded : 0.0,
                        lossless ? "" : (result.inOrder ? "  (loss)" : "  (loss or reordering)"));
            if (!lossless) {
                for (const QString& line : result.engineLines)
                    std::printf("    %s\n", qPrintable(line));
            }
            std::fflush(stdout);
            if (!lossless)
                break;
            best = rate;
        }
        if (record)
            benchfigure::atLeast("forwarding and recording, highest rate of 200-octet datagrams without loss", best,
                                 "datagrams/s", 50000);
        else
            std::printf("highest rate without loss: %d datagrams/s of 200 octets\n", best);
        std::printf("\n");
    }
    return 0;
}
