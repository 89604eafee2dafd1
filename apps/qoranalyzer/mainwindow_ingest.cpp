// Packet ingestion: packet rows, decoding, track rows and their refresh.
#include "mainwindow.h"

#include "blockdecoder.h"
#include "targetrecord.h"
#include "ui_mainwindow.h"

#include <QScrollBar>

#include <limits>

namespace {
// Rows of live and file input are shown in batches, at most this far apart.
constexpr int kRefreshMs = 60;
}

void MainWindow::clearData()
{
    // Records first: they share their packets' octets, so the packets'
    // blocks are freed with the packets.
    for (RecordList* list : {&records, &filteredRecords})
        releaser.release(*list);
    for (PacketList* list : {&packets, &filteredPackets})
        releaser.release(*list);
}

void MainWindow::resetPacketTables(bool all, bool filtered)
{
    if (all) {
        packetModel.reset();
        packetRowCounter = 1;
    }
    if (filtered)
        filteredPacketModel.reset();
    blockModel.clear();
    blockModel.setHorizontalHeaderLabels({QStringLiteral("Dataitem"), QStringLiteral("Summary")});
    // The packet the tree showed goes with it: its octets, its item page and
    // what the C export would write.
    currentBlocks.clear();
    currentFrame.reset();
    ui->hexTreeViewDataPacket->setData(QByteArray());
    clearDetailPage();
}

void MainWindow::resetTrackTables(bool all, bool filtered)
{
    if (all) {
        trackModel.reset();
        trackRowCounter = 1;
    }
    if (filtered)
        filteredTrackModel.reset();
    ui->tblTrackViewDataRecord->resizeColumnsToContents();
}

void MainWindow::ingestPacket(const DataPacket& packet, int mode)
{
    addDataPacket(packet, mode);
    if (filterActive)
        addFilteredDataPacket(packet, mode);
}

void MainWindow::addDataPacket(const DataPacket& packet, int mode)
{
    packets.push_back(packet);
    const quint32 index = quint32(packets.size() - 1);
    rowsAdded(mode);
    if (readingFile && noUpdateTrackView)
        return;

    // Decoded blocks live only inside this call; what stays is each
    // record's place in the packet's octets.
    const size_t first = records.size();
    collectTargetRecords(*blockDecoder, packet, index, frameType, autoUap, uap, &records);
    if (records.size() > first)
        rowsAdded(mode);
}

void MainWindow::rowsAdded(int mode)
{
    if ((mode == 0 || mode == 1) && !refreshTimer.isActive())
        refreshTimer.start(kRefreshMs);
}

void MainWindow::refreshViews()
{
    refreshTimer.stop();
    struct Table {
        UniformTableView* view;
        GrowingTableModel* models[2];
        int* rowHeight;
        int* counter;
    };
    const Table tables[] = {
        {ui->tblTreeViewDataPacket, {&packetModel, &filteredPacketModel}, &packetRowHeight, &packetRowCounter},
        {ui->tblTrackViewDataRecord, {&trackModel, &filteredTrackModel}, &trackRowHeight, &trackRowCounter},
    };
    for (const Table& table : tables) {
        for (GrowingTableModel* model : table.models) {
            if (!model->hasNewRows())
                continue;
            if (table.view->model() != model) {
                model->showNewRows();
                continue;
            }
            // The view follows the end while it shows the last row; a user
            // who scrolled up keeps his place.
            const QScrollBar* bar = table.view->verticalScrollBar();
            const bool followEnd = bar->value() == bar->maximum();
            const int before = model->rowCount();
            model->showNewRows();
            measureRows(table.view, before, table.rowHeight, table.counter);
            if (followEnd)
                table.view->scrollToBottom();
        }
    }
}

void MainWindow::measureRows(UniformTableView* table, int rowsBefore, int* rowHeight, int* counter)
{
    // Every row takes the last measured height: measuring every row of a
    // large recording would cost more than reading it.
    if (rowsBefore == 0)
        *counter = 1;
    const int rows = table->model()->rowCount();
    if (*counter > rows)
        return;
    // A batch may pass several marks: each row height is measured, as rows
    // came; the columns are sized once.
    for (qint64 mark = *counter; mark <= rows; mark *= 10) {
        const int height = table->sizeHintForRow(int(mark - 1));
        if (height > 0) {
            *rowHeight = height;
            table->setRowHeight(height);
        }
        *counter = int(qMin<qint64>(mark * 10, std::numeric_limits<int>::max()));
    }
    table->resizeColumnsToContents();
}
