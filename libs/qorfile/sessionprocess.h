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

protected:
    // Runs in the child between fork and exec.
    void setupChildProcess() override;
};

} // namespace Qor

#endif
