#ifndef QORANALYZER_RDCUEXTRACTWINDOW_H
#define QORANALYZER_RDCUEXTRACTWINDOW_H

#include "rdcuaccounting.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <array>
#include <memory>

namespace Ui {
class RdcuExtractWindow;
}

// The RDCU recording extractor: splits a directory of RDCU recordings (named
// by two hour stamps, "*.Z" ones decompressed first) into one .rex recording
// per input file and serial line with messages inside the output time window,
// "<input>_serial_NN.rex", and on request one index "index_serial_NN.rei" per
// serial line listing that line's recordings in input order. LAN messages are
// counted, never extracted.
//
// A run is a loop on the GUI thread that lets the event loop run every 1024
// records and after each input file. Stop (or closing the window) ends the
// file in hand at once, its recordings closed with what they hold, and the
// run then ends without indexes. An error (gzip, an unreadable input, an
// output that cannot be written) abandons the run with a warning: the
// recordings written stay, no index is written. An input's recordings are
// built aside and replace earlier files of their names only once all of them
// are whole, so a failed write (a full disk) leaves those files as they were.
// A quit signal (QuitSignals::caught()) ends the run as Stop does, but drops
// the recordings of the file in hand, and says nothing.
//
// Settings (group "RDCUExtractor"): "windowGeometry", and "inputDir" and
// "outputDir", where the directory dialogs start.
class RdcuExtractWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RdcuExtractWindow(QWidget* parent = nullptr);
    ~RdcuExtractWindow() override;

    // The main window's shutdown protocol: a tool whose run is on the stack
    // is asked to stop and is deleted only after runFinished().
    bool isRunning() const;
    void requestStop();

signals:
    // A run has returned.
    void runFinished();

protected:
    // Stops a run and stores the geometry; the window is only hidden.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void selectInputDir();
    void reloadInputFiles();
    void selectOutputDir();
    void startProcFiles();
    void stopProcFiles();

private:
    // What a run reads at its start, and the recordings it has written per
    // serial line, in the order they were made.
    struct Run {
        QDateTime from;
        QDateTime to;
        QDir outputDir;
        std::array<QList<QFileInfo>, kRdcuSerialLines> written;
    };

    void updateProgress();
    // Extracts one input; false when the run is to be abandoned (the warning
    // has been shown).
    bool extractFile(const QFileInfo& input, Run& run);
    // The run's indexes, all replacing the earlier ones or none: when one
    // cannot be written, the warning names it and the earlier indexes left
    // as they were.
    void writeIndexes(const Run& run);

    std::unique_ptr<Ui::RdcuExtractWindow> ui;
    QList<QFileInfo> inputFiles;
    bool running = false;
    int filesProcessed = 0;
    RdcuExtractCounters counters;
    int fileProgress = 0;
    bool runOnStack = false;   // running turns false at Stop, before the loop returns
};

#endif
