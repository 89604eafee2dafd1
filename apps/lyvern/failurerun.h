#ifndef LYVERN_FAILURERUN_H
#define LYVERN_FAILURERUN_H

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Tells a run of failures that repeat (a send, a step, once per datagram)
// in two log lines, not one or two per failure: the caller logs the failure
// that begins a run; ended() gives the run's count once attempts have gone
// on without a failure for kQuietMs. Failures and successes may alternate
// within a run, as on a slow line: they all belong to it.
//
// Per attempt it costs a clock read on failure and a flag on success; a
// timer runs only while a run is open.
class FailureRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int kQuietMs = 3000;

    explicit FailureRun(QObject* parent = nullptr);

    // One attempt failed: true when it begins a run.
    bool failed();
    // One attempt succeeded.
    void succeeded() { sinceFailure = true; }
    // The attempts end (a stop): a run whose last attempt succeeded ends
    // now, as if it had been quiet (ended()); one that was still failing
    // ends with endedFailing(), so that its count is told too.
    void finish();
    // Failures since the run began; 0 outside a run.
    qint64 failures() const { return count; }

signals:
    void ended(qint64 failures);
    // finish() came while the run was still failing.
    void endedFailing(qint64 failures);

private:
    void checkQuiet();
    void close();

    qint64 count = 0;
    bool sinceFailure = false;   // an attempt succeeded since the last failure
    QElapsedTimer lastFailure;
    QTimer quiet;
};

#endif
