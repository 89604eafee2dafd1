#include "sessionprocess.h"

#include <unistd.h>

namespace Qor {

void SessionProcess::setupChildProcess()
{
    // A forked child never leads a process group, so setsid cannot fail here.
    setsid();
}

} // namespace Qor
