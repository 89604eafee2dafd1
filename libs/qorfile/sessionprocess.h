#ifndef QORFILE_SESSIONPROCESS_H
#define QORFILE_SESSIONPROCESS_H

#include <QProcess>

namespace Qor {

// A QProcess whose child runs in a session (and process group) of its own:
// the signals a terminal sends to its foreground job, a Ctrl+C above all,
// reach the caller alone, which decides what becomes of the child. Ending
// the child through this object (kill, terminate, destruction) works as
// for any QProcess.
class SessionProcess : public QProcess
{
public:
    using QProcess::QProcess;

    // Open descriptors that the next child started gets as its standard
    // input and output, in place of what the process channels would give;
    // -1 leaves a channel as it is. They must stay open until the child has
    // started, and be numbered above 2: Qt sets the channels up first.
    void setChildStreams(int input, int output);

protected:
    // Runs in the child between fork and exec.
    void setupChildProcess() override;

private:
    int childInput = -1;
    int childOutput = -1;
};

} // namespace Qor

#endif
