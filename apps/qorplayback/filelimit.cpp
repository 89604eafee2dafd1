/*
 * Takes the entries of /proc/self/fd from the soft descriptor limit, answering INT_MAX when either
 * cannot be read or the limit is infinite.
 */
#include "filelimit.h"

#include <QtGlobal>

#include <climits>

#include <dirent.h>
#include <sys/resource.h>

int spareFileDescriptors()
{
    rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    // Linux lists the process's descriptors here, the listing's own too.
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return INT_MAX;
    // Starts at -1 to leave out the listing's own descriptor: entries 0, 1, 2 and 3, with 3 the
    // listing's, give 3 in use.
    long used = -1;
    while (const dirent *entry = readdir(fds)) {
        if (entry->d_name[0] != '.')
            ++used;
    }
    closedir(fds);
    const long spare = long(qMin<rlim_t>(limit.rlim_cur, INT_MAX)) - used;
    return spare > 0 ? int(spare) : 0;
}
