#ifndef QOR_BENCHFIGURE_H
#define QOR_BENCHFIGURE_H

#include <cstdio>

// A benchmark's figure against its target, printed as one line of one form,
// so that the test run (scripts/test.sh) can gather every figure from the
// test log: ctest shows nothing of a test that passes.
//
//   figure: <what>: <value> <unit> (target at most|at least <target> <unit>)[ OVER TARGET| BELOW TARGET]
//
// e.g. "figure: playback stop during a burst: 141 ms (target at most 100 ms) OVER TARGET".
// The mark ends the line only when the figure misses its target. Nothing is
// asserted and nothing fails: a slow or busy machine must not fail a
// correct build. An empty unit prints none (a plain ratio).
namespace benchfigure {

namespace detail {

inline void print(const char* what, double value, const char* unit, bool atMost, double target, int decimals)
{
    const bool missed = atMost ? value > target : value < target;
    const char* space = *unit ? " " : "";
    std::printf("figure: %s: %.*f%s%s (target %s %.15g%s%s)%s\n", what, decimals, value, space, unit,
                atMost ? "at most" : "at least", target, space, unit,
                !missed ? "" : atMost ? " OVER TARGET" : " BELOW TARGET");
    // At once: a test that ends badly afterwards still leaves the line whole.
    std::fflush(stdout);
}

}  // namespace detail

// A figure that must not exceed its target (a time, a share of a core),
// printed with `decimals` digits after the point.
inline void atMost(const char* what, double value, const char* unit, double target, int decimals = 0)
{
    detail::print(what, value, unit, true, target, decimals);
}

// A figure that must reach its target (a rate).
inline void atLeast(const char* what, double value, const char* unit, double target, int decimals = 0)
{
    detail::print(what, value, unit, false, target, decimals);
}

}  // namespace benchfigure

#endif
