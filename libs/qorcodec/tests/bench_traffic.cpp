// Decoding speed on real radar traffic: the datagrams of cat_034_048.pcap
// (small blocks, a record or two each) decoded over and over. Prints
// records/s for framing (qor_datablock_smart_decode) and for full text (the
// summary of every item, SAC/SIC and Mode 3/A of every record), and, when
// tshark is installed, its rate with one field on the same data and both
// ratios. Figures are printed, never asserted.
//   bench_traffic [--quick] [--no-tshark] [--framing-only | --text-only] (the last two for profiling)
#include "pcap_tshark.h"
#include "qorcodec.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pcap_test::Octets;

volatile size_t g_sink;

// Calls fn with every data block of the datagrams, framed one after the
// other, as a receiver would.
template <typename Fn>
void for_each_block(const std::vector<Octets> &datagrams, Fn fn)
{
    for (const Octets &d : datagrams) {
        size_t off = 0;
        while (off + 3 <= d.size()) {
            const qor_datablock_t b = qor_datablock_smart_decode(d.data() + off, d.size() - off);
            if (b.length == 0)
                break;
            fn(b);
            off += b.length;
        }
    }
}

// Records in one pass over the datagrams, framed block by block.
size_t frame_pass(const std::vector<Octets> &datagrams)
{
    size_t records = 0;
    for_each_block(datagrams, [&](const qor_datablock_t &b) { records += b.record_count; });
    return records;
}

size_t text_pass(const std::vector<Octets> &datagrams)
{
    char text[256];
    size_t records = 0;
    size_t check = 0;
    for_each_block(datagrams, [&](const qor_datablock_t &b) {
        for (size_t r = 0; r < b.record_count; ++r) {
            const qor_datarecord_t &record = b.records[r];
            for (size_t i = 0; i < record.item_count; ++i)
                check += size_t(qor_dataitem_get_summary(text, sizeof text, record.items[i])[0]);
            check += qor_datarecord_get_sacsic(record).sic;
            check += qor_datarecord_get_squawk(record).code;
        }
        records += b.record_count;
    });
    g_sink = check;
    return records;
}

// Best rate of a few runs of passes over the data, in records/s.
template <typename Pass>
double rate(const std::vector<Octets> &datagrams, Pass pass, double seconds_per_run)
{
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        size_t records = 0;
        const Clock::time_point start = Clock::now();
        double elapsed = 0;
        do {
            records += pass(datagrams);
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds_per_run);
        best = std::max(best, double(records) / elapsed);
    }
    return best;
}

// tshark's rate with one field over the datagrams repeated; 0 when it did
// not run.
double tshark_rate(const std::vector<Octets> &datagrams, size_t records_per_pass, size_t repeats)
{
    const std::string dir = pcap_test::temp_dir("bench_traffic");
    if (dir.empty())
        return 0;
    std::vector<Octets> all;
    for (size_t i = 0; i < repeats; ++i)
        all.insert(all.end(), datagrams.begin(), datagrams.end());
    const std::string pcap = dir + "/repeated.pcap";
    double result = 0;
    if (pcap_test::write_udp_payloads(pcap, all)) {
        const Clock::time_point start = Clock::now();
        const std::string out = pcap_test::tshark_output(pcap, "-T fields -e asterix.category", dir);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!out.empty())
            result = double(records_per_pass * repeats) / elapsed;
    }
    pcap_test::remove_dir(dir);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    bool quick = false;
    bool tshark_wanted = true;
    bool framing_wanted = true;
    bool text_wanted = true;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        tshark_wanted = tshark_wanted && std::strcmp(argv[i], "--no-tshark") != 0;
        if (std::strcmp(argv[i], "--framing-only") == 0)
            text_wanted = tshark_wanted = false;
        if (std::strcmp(argv[i], "--text-only") == 0)
            framing_wanted = tshark_wanted = false;
    }
    const std::string path = pcap_test::testdata("cat_034_048.pcap");
    if (!qor::testdata::exists(path)) {
        std::printf("%s\n", qor::testdata::skipMessage(path).c_str());
        return 0;
    }
    const std::vector<Octets> datagrams = pcap_test::read_udp_payloads(path);
    const size_t per_pass = frame_pass(datagrams);
    if (per_pass == 0 || text_pass(datagrams) != per_pass) {
        std::fprintf(stderr, "bench_traffic: the capture does not decode\n");
        return 1;
    }
    size_t octets = 0;
    for (const Octets &d : datagrams)
        octets += d.size();
    std::printf("%zu datagrams, %zu records, %.1f octets per record\n", datagrams.size(), per_pass,
                double(octets) / double(per_pass));

    const double seconds = quick ? 0.02 : 0.4;
    const double framing = framing_wanted ? rate(datagrams, frame_pass, seconds) : 0;
    const double text = text_wanted ? rate(datagrams, text_pass, seconds) : 0;
    std::printf("framing   %12.0f records/s\n", framing);
    std::printf("full text %12.0f records/s\n", text);

    if (!tshark_wanted)
        return 0;
    if (!pcap_test::tshark_available()) {
        std::printf("tshark is not installed: no ratios\n");
        return 0;
    }
    const double tshark = tshark_rate(datagrams, per_pass, quick ? 20 : 400);
    if (tshark <= 0) {
        std::printf("tshark did not run: no ratios\n");
        return 0;
    }
    std::printf("tshark    %12.0f records/s (-T fields, one field)\n", tshark);
    std::printf("framing / tshark   %7.1f\n", framing / tshark);
    std::printf("full text / tshark %7.1f\n", text / tshark);
    return 0;
}
