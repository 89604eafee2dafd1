#ifndef LYVERN_MAINWINDOW_H
#define LYVERN_MAINWINDOW_H

#include "datatext.h"
#include "forwardingengine.h"

#include "datapacket.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

class QCloseEvent;

namespace Ui {
class MainWindow;
}

// The recorder's window: the actions that drive the forwarding engine, the
// data view with the last chunk in one of four encodings, the status lines
// refreshed every 3 s and at once after each start, and the log pane.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum DataEncoding { Hex = 0, Ascii = 1, Aftn = 2, Asterix = 3 };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    ForwardingEngine& forwardingEngine() { return engine; }

    // Remembers the chunk and shows it in the current encoding; the view is
    // redrawn at most every redrawInterval ms (the AFTN message still takes
    // every chunk).
    void showData(const DataPacket& packet);
    static constexpr int redrawInterval = 100;
    // One "[hh:mm:ss] text" line, a text longer than maxLogLineLength
    // characters cut in the middle (elideMiddle); beyond 1000 lines the log
    // starts again.
    void appendLog(const QString& text);
    static constexpr int maxLogLineLength = 1000;

    static QString asciiText(const QString& text) { return ::asciiText(text); }
    static QString asciiCharText(char c) { return ::asciiCharText(c); }

public slots:
    void openIOConfigWindow();
    void start();
    void stop();
    void exit();
    void showAbout();
    // A quit signal closes the window as Exit does, but never asks: one that
    // comes while the window already waits for xz lets it wait on.
    void closeOnQuitSignal();

private slots:
    void dataEncodingChange();
    void statusTimeout();
    void engineRunningChanged(bool running);
    void redrawData();

protected:
    // Closing the window finishes the recording first and waits for the
    // compressions still running; a second close asks whether to quit now,
    // a question that the end of the last compression closes.
    // The size and position are kept for the next start.
    void closeEvent(QCloseEvent* event) override;
    // The first start grows the window until the log shows kShownLogLines lines.
    void showEvent(QShowEvent* event) override;

private:
    // "Running" or "Stopped", and the compressions still to do.
    QString systemStatusText() const;

    Ui::MainWindow* ui;
    ForwardingEngine engine;
    DataEncoding dataEncoding = Hex;
    DataPacket lastPacket;
    AftnCollector aftnMessage;
    // Which output the output line shows next: 6 UDP, 7 file, 8 none.
    int outputTurn = 8;
    QTimer statusTimer;
    QTimer redrawTimer;
    QElapsedTimer sinceRedraw;
    bool sizedForLog = false;      // restored, or grown at the first show
    bool closeRequested = false;   // the window closes once xz is done
};

#endif
