#ifndef LYVERN_QUITSIGNALS_H
#define LYVERN_QUITSIGNALS_H

class MainWindow;

// From the call on, SIGTERM (a shutdown or a logout), SIGINT (Ctrl+C) and
// SIGHUP (a closed terminal) close `window` on its own thread, as its user
// closing it would: a running recording is finished and compressed before
// the program ends (MainWindow::closeOnQuitSignal). A signal that the
// program was started with ignored (nohup) stays ignored. Called once, with
// the program's main window; when no socket pair can be made, the signals
// keep their default action.
void closeOnQuitSignals(MainWindow& window);

#endif
