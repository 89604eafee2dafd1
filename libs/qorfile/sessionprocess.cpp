#include "sessionprocess.h"

#include <unistd.h>

namespace Qor {

void SessionProcess::setChildStreams(int input, int output)
{
    childInput = input;
    childOutput = output;
}

void SessionProcess::setupChildProcess()
{
    // A forked child never leads a process group, so setsid cannot fail here.
    setsid();
    // A program that does not get the streams it was given must not run on
    // others: it ends as a failure.
    if ((childInput >= 0 && ::dup2(childInput, STDIN_FILENO) < 0)
        || (childOutput >= 0 && ::dup2(childOutput, STDOUT_FILENO) < 0))
        ::_exit(127);
}

} // namespace Qor
