#pragma once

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
// selected channel's last packet. The playback itself is PlaybackEngine.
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
    void procChannelToggle();
    void procCellSelect(int row, int column);
    void showSentPacket(int channel, const QByteArray &original, const QByteArray &datagram);
    void playbackStarting();
    void playbackStarted();
    void playbackStopped();

private:
    void loadMasterFile(const QString &path);
    void fillChannelTable();
    void refreshChannelStatus();
    void showPlaybackClock();
    void setClockColour(const QColor &colour);

    Ui::MainWindow *ui;
    PlaybackEngine playback;
    QTimer currentClockTimer;
    QIcon speakerOnIcon;
    QIcon speakerOffIcon;
    int selectedRow = 0;
    AboutWindow *aboutWindow = nullptr;
};
