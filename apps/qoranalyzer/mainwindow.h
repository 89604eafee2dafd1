#ifndef QORANALYZER_MAINWINDOW_H
#define QORANALYZER_MAINWINDOW_H

#include "backgroundrelease.h"
#include "dataframe.h"
#include "datarecordref.h"
#include "frametype.h"
#include "keywordfilter.h"
#include "mcastreceiver.h"
#include "packettablemodel.h"
#include "tracktablemodel.h"

#include <datapacket.h>
#include <qorcodec.h>

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFileInfo;
class QLabel;

class BlockDecoder;
class ConfigWindow;
struct ConfigOptions;
class FileConversionWindow;
class FilterWindow;
class KmlWindow;
class RadarCoverageWindow;
class UniformTableView;

namespace Ui {
class MainWindow;
}

// The analyzer's main window: one input at a time (a recording or live
// multicast) decoded into the packet table, the data-block tree with its
// hexadecimal and detail views, and the track table; keyword and Lua
// filters; exports; and the doors to the options, the converter and the
// analysis tool windows.
//
// Everything runs on the GUI thread. Long loops (reading a file, a filter
// pass) yield to the event loop, so slots run nested inside them; an input
// therefore carries a serial number, and a loop whose input was replaced
// stops at its next look.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

public slots:
    // A quit signal ends the program without a question or a box (nobody
    // may be there to answer): the input, a filter pass and every tool's
    // run stop, a save under way drops what it built (each asks
    // QuitSignals::caught()), the window's geometry and state are kept,
    // and every event loop returns, modal ones too. The window goes with
    // main()'s scope, once the runs on the stack have returned.
    void quitOnSignal();

protected:
    // Lets every running tool window finish its run first (the close is
    // then tried again), asks the coverage window about unsaved work; once
    // the close is decided, stops the input and saves the window's
    // geometry and state.
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Selectors (tree/track page, frame type, UAP, filter kind).
    void selectView(QAction* action);
    void selectFrame(QAction* action);
    void selectUap(QAction* action);

    // Inputs.
    void openFile();
    void openSampleFile();
    void openMcast();
    void readMcastInput();
    void closeInput();

    // Detail page exports.
    void saveDetailHtml();
    void saveDetailPdf();
    void printDetailHtml();

    // Data exports.
    void saveTrackCSV();
    void saveTrackKml();
    void saveDataXml();
    void saveDataCStruct();

    // Filters.
    void selectLuaFilter(bool selected);
    void showLuaFilter();
    void applyFilter();
    void clearFilter();

    // Analysis tools, options and the other doors.
    void showRadarNorthMarkerAnalyze();
    void showRadarCoverageAnalyze();
    void showMessageDelayAnalyze();
    void showConfigWindow();
    void showFileConverter();
    void showRdcuViewer();
    void showRdcuExtractor();
    void runLyvern();
    void runPlayback();
    void runSimulator();
    void showHelp();
    void openWebsite();
    void showAbout();

    // Views.
    void selectDataPacket(QModelIndex current);
    void selectDataItem(QModelIndex current);

private:
    friend class MainWindowFixture;
    friend class ComponentsProbe;  // the filter and export tests' view of the state

    // Form completion: groups, toolbar menus, filter toolbar, models, wiring.
    void initActions();
    void restoreWindowSettings();
    void saveWindowSettings();
    // Options (stored or just chosen): map-URL builder, map keys, theme,
    // track updates.
    void applyOptions(const ConfigOptions& options);

    // Ingestion: an input's packet is stored and shown, then filtered while
    // a filter is active. Mode 0 live, 1 file, 2 none (a filter run).
    // Nothing here lets the event loop run: the rows of modes 0 and 1 are
    // shown in batches by refreshViews().
    void ingestPacket(const DataPacket& packet, int mode);
    void addDataPacket(const DataPacket& packet, int mode);
    // New rows are in a list: in modes 0 and 1 the next batch is due.
    void rowsAdded(int mode);
    void resetPacketTables(bool all, bool filtered);
    void resetTrackTables(bool all, bool filtered);
    // Empties the four lists; their memory is given back in slices
    // between later turns of the event loop.
    void clearData();
    // Shows every stored row not shown yet, one insertion per model; a
    // table that showed its last row scrolls to the new end.
    void refreshViews();
    // Row height bookkeeping of one table after a batch: rows 1, 10, 100, ...
    // are measured, and every row takes the last measured height.
    void measureRows(UniformTableView* table, int rowsBefore, int* rowHeight, int* counter);

    // Inputs.
    void loadFile(const QFileInfo& file);
    // Ends the running input (file loop or multicast; keepReceiver: the
    // receiver already opened for the new input stays) and opens a new
    // input serial; returns it.
    quint64 startInput(bool keepReceiver = false);
    void stopMcast();
    // The status bar's count of datagrams the kernel dropped since the
    // live input started (kept in view after it stops); hidden while there
    // are none, and by the next input.
    void showDatagramsLost();

    // Views.
    void usePacketModels();
    // Empties the detail view and the page kept for its exports: what the
    // exports save is what the view shows.
    void clearDetailPage();

    // Filter stage.
    void addFilteredDataPacket(const DataPacket& packet, int mode);
    bool matchLuaFilter(const qor_datarecord_t& record);

    // Exports. The one check each export makes before its file dialog:
    // `whyNothing` says why there is nothing to write (empty when there is
    // something). Then a box titled `title` says it, and "Nothing was
    // saved.", and the export ends, every file left as it was. True when
    // the export may go on.
    bool somethingToExport(const QString& title, const QString& whyNothing);
    // Why an export of the shown list of `what` (its `count` items) has
    // nothing: the filter lets none through, or there are none. Empty when
    // count is not 0.
    QString whyNoneShown(size_t count, const QString& what) const;

    // Shutdown of the tool windows: true when one is still running (asked
    // to stop; with retryClose, the close is retried when it reports its
    // run finished).
    bool stopRunningTools(bool retryClose = true);

    FrameType frameType = FrameNone;
    bool autoUap = true;
    qor_uap_t uap = QOR_UAP_STANDARD;
    // Frees the lists of an input that ended, a slice per event-loop turn.
    BackgroundRelease releaser;
    PacketList packets;
    RecordList records;
    bool reading = false;
    bool readingFile = false;
    McastReceiver mcastSocket;
    QComboBox* filterEdit = nullptr;
    QLabel* filterStatus = nullptr;
    QLabel* lostStatus = nullptr;
    PacketList filteredPackets;
    RecordList filteredRecords;
    bool filterActive = false;
    bool filterRunning = false;
    bool luaFilterSelected = false;
    FilterWindow* filterWindow = nullptr;
    Ui::MainWindow* ui;
    std::unique_ptr<DataFrame> currentFrame;
    // The selected packet's blocks, each as the passes it was read in
    // (BlockDecoder): one for a block of up to QOR_MAX_RECORDS records.
    std::vector<std::vector<std::unique_ptr<qor_datablock_t>>> currentBlocks;
    PacketTableModel packetModel{packets};
    PacketTableModel filteredPacketModel{filteredPackets};
    QStandardItemModel blockModel;
    int packetRowHeight = 25;
    QString detailHtml;  // the page the detail view shows; empty when it shows none
    QString cssFile = QStringLiteral("style_lightblue.css");
    QMap<QString, QIcon> flagIcons;
    TrackTableModel trackModel{records, flagIcons};
    TrackTableModel filteredTrackModel{filteredRecords, flagIcons};
    int trackRowHeight = 25;
    bool noUpdateTrackView = false;
    ConfigWindow* configWindow = nullptr;
    RadarCoverageWindow* coverageWindow = nullptr;

    // Bookkeeping of the members above.
    std::unique_ptr<BlockDecoder> blockDecoder;  // used only between yields
    int packetRowCounter = 1;
    int trackRowCounter = 1;
    QTimer refreshTimer;  // single shot: the next batch of rows is due
    quint64 inputSerial = 0;  // changes with every new input
    // A close that waits for tools' runs to return: it is retried when
    // one reports its run finished, once.
    std::vector<QMetaObject::Connection> closeRetries;

    // Filters and exports.
    KeywordFilter keywordFilter;  // the expression of the last keyword run, parsed
    bool luaFilterApplied = false;  // the kind of the active filter, kept when applied
    std::unique_ptr<BlockDecoder> filterDecoder;  // the filter stage's own walk
    KmlWindow* kmlWindow = nullptr;
    FileConversionWindow* fileConversionWindow = nullptr;
};

#endif
