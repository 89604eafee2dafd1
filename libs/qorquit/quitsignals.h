#ifndef QORQUIT_QUITSIGNALS_H
#define QORQUIT_QUITSIGNALS_H

#include <QObject>

// Ending a program by a signal as its user would end it. While a
// QuitSignals object lives, SIGTERM (a shutdown or a logout), SIGINT
// (Ctrl+C) and SIGHUP (a closed terminal) do only what is safe in a signal
// handler: they note the signal (caught()) and wake the object's thread,
// where received() is emitted from the event loop, or from the
// processEvents() of a long job nested in it. The program decides there
// what a quit means; the signal no longer ends it at once.
//
// A long job that does not serve the event loop (a save in one go) asks
// caught() as it goes, so that it stops at its next look.
//
// A signal that the program was started with ignored (nohup) stays
// ignored. When no socket pair can be made, the signals keep the actions
// they had. One object at a time; destroying it forgets a signal caught and,
// if none came, gives the signals back the actions they had. Once one has
// come, the teardown that follows is the quit itself: the signals stay
// caught, doing nothing, to the process's end, so that a second one cannot
// end the program with its own status. They stay caught rather than
// ignored, so that a program started later still gets the default actions.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether a quit signal has come while the object lives. Safe to ask
    // from any thread, as often as a loop likes (one atomic load).
    static bool caught();

signals:
    // Signals that come close together may give one received().
    void received();
};

#endif
