#ifndef QOR_PROCESSMEMORY_H
#define QOR_PROCESSMEMORY_H

#include <fstream>
#include <string>

// The memory figures of this process that tests and benchmarks print or
// bound, read from /proc/self/status; each is 0 where /proc has none.
namespace processmemory {

// The value of a "Field:   123 kB" line of /proc/self/status, in KiB.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix(field);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Resident memory (VmRSS), and its peak since the start or the last
// resetPeakResident() (VmHWM).
inline long residentKiB() { return statusKiB("VmRSS:"); }
inline long peakResidentKiB() { return statusKiB("VmHWM:"); }
// The address space mapped (VmSize).
inline long mappedKiB() { return statusKiB("VmSize:"); }

// Starts the peak again from the present size (Linux 4.0 and later); false
// where that cannot be done (the peak then counts from the start).
inline bool resetPeakResident()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    return bool(clearRefs << "5" << std::flush);
}

}  // namespace processmemory

#endif
