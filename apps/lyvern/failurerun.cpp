/*
 * Later failures in a run restamp a clock and leave the timer alone; its check re-arms itself
 * until the clock shows kQuietMs and a success has followed.
 */
#include "failurerun.h"

FailureRun::FailureRun(QObject* parent)
    : QObject(parent)
{
    quiet.setSingleShot(true);
    connect(&quiet, &QTimer::timeout, this, &FailureRun::checkQuiet);
}

bool FailureRun::failed()
{
    lastFailure.start();
    sinceFailure = false;
    if (count++)
        return false;
    quiet.start(kQuietMs);
    return true;
}

void FailureRun::finish()
{
    // Copied first, since close() clears both; a slot then sees no open run.
    const qint64 failures = count;
    const bool recovered = sinceFailure;
    close();
    if (!failures)
        return;
    if (recovered)
        emit ended(failures);
    else
        emit endedFailing(failures);
}

void FailureRun::checkQuiet()
{
    // Quiet since the last failure, and not just idle: something succeeded.
    const qint64 since = lastFailure.elapsed();
    if (since < kQuietMs) {
        // Waits out the rest: 1000 ms after the last failure, 2000 ms more.
        quiet.start(static_cast<int>(kQuietMs - since));
    } else if (!sinceFailure) {
        quiet.start(kQuietMs);
    } else {
        const qint64 failures = count;
        close();
        emit ended(failures);
    }
}

void FailureRun::close()
{
    count = 0;
    sinceFailure = false;
    quiet.stop();
}
