#pragma once

#include "channeltable.h"
#include "playbackengine.h"

#include <QIcon>
#include <QMainWindow>
#include <QTimer>

#include <functional>

class AboutWindow;
class QCloseEvent;

namespace Ui {
class MainWindow;
}

// The main window of qorplayback: the master file's channel table with a
// mute button per channel, From and To, Rewind and Modify ASTERIX, the clock
// display, and the "Original" and "Modified" hexadecimal views of the
// highlighted channel's last packet, updated once per slice of a burst
// rather than per datagram. The playback itself is PlaybackEngine.
//
// A master file that does not load, and the recordings that a start cannot
// open, are explained in a warning box and in Qt's warning log (the program
// has no log pane). The box is not modal: the playback runs behind it and
// Stop stays at hand. Restarts by Rewind report nothing again.
//
// Open and Start are disabled while a playback runs or starts. Closing the
// window stops the playback first, also a start that is still opening or
// skipping.
//
// Settings (organisation Keltane, application QorPlayback): "geometry",
// "windowState" and "rewind" are saved when the window closes;
// "lastPlaybackFile" after each file chosen in the open dialog, and loaded
// at construction.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for a master file (parent, caption, start directory, filter); an
    // empty answer means cancelled. Tests replace the modal dialog with one.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setFileChooser(FileChooser chooser);
    // Shows a warning (parent, title, text) and returns at once. Tests
    // replace the box.
    using WarningShower = std::function<void(QWidget *, const QString &, const QString &)>;
    static void setWarningShower(WarningShower shower);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    PlaybackEngine &engine() { return playback; }

public slots:
    void openMasterFile();
    void startPlayback();
    void stopPlayback();
    void showAbout();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void procCurrentClock();
    void procChannelToggle(int row, bool muted);
    void procCellSelect(int row, int column);
    void playbackStarting();
    void playbackStarted();
    void playbackStopped();

private:
    void loadMasterFile(const QString &path);
    void reportOpenFailures();
    void fillChannelTable();
    void refreshChannelStatus();
    void showSelectedPackets();
    void showPlaybackClock();
    void setClockColour(const QColor &colour);

    Ui::MainWindow *ui;
    PlaybackEngine playback;
    QTimer currentClockTimer;
    QIcon speakerOnIcon;
    QIcon speakerOffIcon;
    // What the channel table shows, so a refresh touches only what changed.
    std::vector<ChannelTable::ShownState> shownStates;
    int selectedRow = 0;
    // What the data views show: a channel and its count of sent datagrams,
    // so they are laid out again only when that changes.
    int shownRow = 0;
    qint64 shownSent = 0;
    AboutWindow *aboutWindow = nullptr;
};
