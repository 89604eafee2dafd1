// The codec's texts of the three captures and of seeded random blocks stay
// what make_text_fixture recorded in data/item_texts.txt.gz, octet for
// octet. Lines are kept in the order written: the capture lines first (each
// capture's part skips when it is absent), then the random blocks.
#include "text.h"
#include "text_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fixture_lines()
{
    std::vector<std::string> lines;
    gzFile in = gzopen(QOR_TEXT_FIXTURE, "rb");
    if (!in)
        return lines;
    std::string all;
    char chunk[1 << 16];
    int n;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0)
        all.append(chunk, size_t(n));
    gzclose(in);
    size_t pos = 0;
    for (size_t nl; (nl = all.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(all.substr(pos, nl - pos));
    return lines;
}

const std::vector<std::string> &recorded()
{
    static const std::vector<std::string> lines = fixture_lines();
    return lines;
}

// The recorded lines whose label starts with prefix, in order.
std::vector<const std::string *> recorded_with(const std::string &prefix)
{
    std::vector<const std::string *> out;
    for (const std::string &line : recorded())
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(&line);
    return out;
}

void compare(const std::string &prefix, const std::function<void(const text_fixture::Sink &)> &produce)
{
    const std::vector<const std::string *> expected = recorded_with(prefix);
    ASSERT_FALSE(expected.empty()) << "no recorded lines for " << prefix;
    size_t index = 0;
    size_t mismatches = 0;
    produce([&](const std::string &line) {
        if (index < expected.size() && *expected[index] != line && ++mismatches <= 5)
            ADD_FAILURE() << "line " << index << " of " << prefix << "\nexpected: " << *expected[index]
                          << "\nactual:   " << line;
        ++index;
    });
    EXPECT_EQ(index, expected.size()) << prefix;
    EXPECT_EQ(mismatches, 0u) << prefix;
}

TEST(TextFixture, IsPresent)
{
    EXPECT_GT(recorded().size(), 1000u) << QOR_TEXT_FIXTURE;
}

TEST(TextFixture, CaptureTexts)
{
    for (const text_fixture::Capture &capture : text_fixture::kCaptures) {
        const std::string path = qor::testdata::path(capture.name);
        if (!qor::testdata::exists(path))
            GTEST_SKIP() << qor::testdata::skipMessage(path);
    }
    for (const text_fixture::Capture &capture : text_fixture::kCaptures)
        compare(std::string(capture.name) + ":",
                [&](const text_fixture::Sink &sink) { text_fixture::emit_capture(capture, sink); });
}

TEST(TextFixture, RandomBlockTexts)
{
    compare("random:", [](const text_fixture::Sink &sink) { text_fixture::emit_random(sink); });
}

// The codec's own formatter writes what the C library writes, for the
// conversions the texts use, over random values, exact binary fractions (ties
// at the last digit kept), negative zero and cut buffers.
TEST(TextFixture, FormatterMatchesPrintf)
{
    std::mt19937 rng(7);
    char ours[64];
    char libc[64];
    // The length returned is that of the text kept in the buffer.
    auto same_double = [&](const char *format, double v, size_t len) {
        const size_t n = text_printf(ours, len, format, v);
        snprintf(libc, len, format, v);
        ASSERT_STREQ(ours, libc) << format << " " << v;
        ASSERT_EQ(n, strlen(libc)) << format << " " << v;
    };
    auto same_int = [&](const char *format, long long v, size_t len) {
        const size_t n = text_printf(ours, len, format, int(v), unsigned(v), v, v, size_t(v));
        snprintf(libc, len, format, int(v), unsigned(v), v, v, size_t(v));
        ASSERT_STREQ(ours, libc) << format << " " << v;
        ASSERT_EQ(n, strlen(libc)) << format << " " << v;
    };
    const char *const doubles[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%f", "%06.2f", "%08.4f", "%.6f", "%.0f", "%-8.2f|", "%9.1f"};
    const char *const ints[] = {"%d %u %lld %llX %zu", "%05d %03u %.4lld %02llx %02zu", "%.2d %-4u| %.6llX %llo %3zu",
                                "%.0d %.3u %lli %%"};
    for (int round = 0; round < 20000; ++round) {
        const double scale = std::ldexp(1.0, int(rng() % 40) - 20);
        const double v = (double(int32_t(rng())) / 4096.0) * scale;
        const double tie = double(int(rng() % 20001) - 10000) / double(1u << (rng() % 12));
        const size_t len = round % 10 == 0 ? 1 + rng() % 8 : sizeof ours;
        for (const char *format : doubles) {
            same_double(format, v, len);
            same_double(format, tie, len);
        }
        const long long i = (long long)(int64_t(rng()) - 2147483648LL) >> (rng() % 31);
        for (const char *format : ints)
            same_int(format, i, len);
    }
    for (const char *format : doubles) {
        same_double(format, -0.0, sizeof ours);
        same_double(format, -0.0001, sizeof ours);
        same_double(format, 1e300, sizeof ours);
    }
    text_printf(ours, sizeof ours, "%s|%-6s|%6s|%.2s|%c|%3c", "ab", "cd", "ef", "ghi", 'x', 'y');
    snprintf(libc, sizeof libc, "%s|%-6s|%6s|%.2s|%c|%3c", "ab", "cd", "ef", "ghi", 'x', 'y');
    EXPECT_STREQ(ours, libc);
    // The narrow and wide length modifiers; then flags the formatter leaves to
    // the C library once it has written part of the text, which must start
    // again from the first argument.
    for (const long long v : {0LL, 1LL, -1LL, 200LL, -129LL, 40000LL, -70000LL, 5000000000LL, -5000000000LL}) {
        text_printf(ours, sizeof ours, "%hhd %hhu %hd %hx %ld %jd %td %zx", int(v), unsigned(v), int(v),
                    unsigned(v), long(v), intmax_t(v), ptrdiff_t(v), size_t(v));
        snprintf(libc, sizeof libc, "%hhd %hhu %hd %hx %ld %jd %td %zx", int(v), unsigned(v), int(v), unsigned(v),
                 long(v), intmax_t(v), ptrdiff_t(v), size_t(v));
        EXPECT_STREQ(ours, libc) << v;
        text_printf(ours, sizeof ours, "%d %s|%+d %#x %e", int(v), "s", int(v), unsigned(v), double(v));
        snprintf(libc, sizeof libc, "%d %s|%+d %#x %e", int(v), "s", int(v), unsigned(v), double(v));
        EXPECT_STREQ(ours, libc) << v;
    }
}

} // namespace
