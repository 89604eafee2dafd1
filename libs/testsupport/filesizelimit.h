#ifndef QOR_FILESIZELIMIT_H
#define QOR_FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process grows beyond `octets`: a write
// past that fails (EFBIG, possibly after writing part of its data) as on a
// full disk, for root as for anyone. SIGXFSZ is ignored meanwhile, so the
// write returns an error instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t octets)
    {
        savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        active = getrlimit(RLIMIT_FSIZE, &saved) == 0;
        rlimit limit = saved;
        limit.rlim_cur = octets;
        active = active && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (active)
            setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return active; }

private:
    rlimit saved{};
    bool active = false;
    void (*savedSignal)(int) = nullptr;
};

#endif
