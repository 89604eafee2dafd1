#ifndef QORANALYZER_RDCUVIEWWINDOW_H
#define QORANALYZER_RDCUVIEWWINDOW_H

#include "rdcuaccounting.h"

#include <rdcufile.h>

#include <QMainWindow>

#include <memory>

namespace Ui {
class RdcuViewWindow;
}
class RdcuDecompressedFile;
class RdcuProgress;

// The RDCU recording viewer: opens one RDCU recording (decompressing a "*.Z"
// file first), shows per channel (the LAN and serial lines 1 to 64) the
// latest payload format, the number of messages and the times of the first
// and last, and extracts the messages of one channel within a time window
// into a .rex recording.
//
// Opening, "Statistic" and "Extract" each run a pass over the recording on
// the GUI thread; the pass lets the event loop run after every record, so
// "Stop" ends it after the record in hand. One pass at a time: Open,
// Statistic and Extract are disabled while one runs. A quit signal
// (QuitSignals::caught()) ends an extraction as Stop does, but drops its
// recording, and says nothing.
class RdcuViewWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit RdcuViewWindow(QWidget* parent = nullptr);
    ~RdcuViewWindow() override;

    // The main window's shutdown protocol: a tool whose pass is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const;
    void requestStop();

signals:
    // A pass (opening included) has returned.
    void runFinished();

private slots:
    void openFile();
    void procFile();
    void extract();
    void stop();

private:
    class Pass;

    void initChannelTable();
    void resetStatistics();
    void updateStatistics();
    void setPassActionsEnabled(bool enabled);
    // The statistics pass over the open recording.
    void statisticsPass();
    // The first row whose radio button is checked; -1 when none.
    int checkedChannel() const;
    // Progress, refresh and events after a record has been counted.
    void finishRecord(const DataPacket& packet, const RdcuProgress& progressOf);

    std::unique_ptr<Ui::RdcuViewWindow> ui;
    bool reading = false;
    bool extracting = false;
    RdcuViewStatistics statistics;   // channels and the three record counts
    // The decompressed copy being viewed; declared before the reader, which
    // thus closes the copy before it goes.
    std::unique_ptr<RdcuDecompressedFile> decompressed;
    Qor::RdcuFileReader reader;
    QString readerPath;   // canonical path of the file the reader has open
    quint32 extractedMessageCount = 0;
    quint32 progress = 0;
    int activePasses = 0;
};

#endif
