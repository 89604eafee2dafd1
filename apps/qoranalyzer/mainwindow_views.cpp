// The packet, tree and hexadecimal views and the four selectors.
#include "mainwindow.h"

#include "blockdecoder.h"
#include "qhexedit.h"
#include "ui_mainwindow.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QDebug>

// Follows the packet table's current row, connected in usePacketModels(). It builds the frame from
// the packet, then the decoded blocks, then the tree; a row outside the list in use leaves the
// former display as it stands.
void MainWindow::selectDataPacket(QModelIndex current)
{
    // While a filter is running, row changes are ignored and the packet on show stays.
    if (filterRunning)
        return;
    const int row = current.row();
    qDebug() << "Tree View: Select Datapacket Row:" << row;
    const PacketList& list = filterActive ? filteredPackets : packets;
    // An invalid index, as when no row is current, has row -1. The sign is tested first because
    // the cast would turn it into a huge number.
    if (row < 0 || size_t(row) >= list.size())
        return;

    // clear() drops the header labels along with the rows, so they have to be set again each time.
    blockModel.clear();
    blockModel.setHorizontalHeaderLabels({QStringLiteral("Dataitem"), QStringLiteral("Summary")});
    const DataPacket packet = list[size_t(row)];
    currentBlocks.clear();  // they point into the frame about to go
    currentFrame.reset(createDataFrame(frameType, packet));
    ui->hexTreeViewDataPacket->setData(currentFrame->payload);
    ui->hexTreeViewDataPacket->setSelection(0, 0);
    clearDetailPage();

    // The decoder hands out one pass at a time. A first pass opens a new entry in currentBlocks
    // and further passes of the same block join it, so back() needs a first pass to come before
    // the others.
    for (blockDecoder->start(currentFrame->payload, autoUap, uap); blockDecoder->next();) {
        if (blockDecoder->firstPass())
            currentBlocks.emplace_back();
        // Each pass has its own heap object, so its address holds while the vectors around it
        // grow.
        currentBlocks.back().push_back(std::make_unique<qor_datablock_t>(blockDecoder->block()));
    }

    char summary[256];
    for (size_t b = 0; b < currentBlocks.size(); ++b) {
        auto* blockItem = new QStandardItem(tr("Data Block %1").arg(b + 1));
        for (const std::unique_ptr<qor_datablock_t>& pass : currentBlocks[b]) {
            for (size_t r = 0; r < pass->record_count; ++r) {
                const qor_datarecord_t& record = pass->records[r];
                // Numbers follow the rows already in the block, so they run on across passes: 2
                // records in one pass and 3 in the next give 1 to 5.
                auto* recordItem = new QStandardItem(tr("Data Record %1").arg(blockItem->rowCount() + 1));
                for (size_t i = 0; i < record.item_count; ++i) {
                    const qor_dataitem_t& item = record.items[i];
                    // The buffer is shared by all items; emptying it keeps the previous item's
                    // text from showing if nothing is written.
                    summary[0] = '\0';
                    qor_dataitem_get_summary(summary, sizeof summary, item);
                    recordItem->appendRow({new QStandardItem(tr("Data Item %1").arg(QString::fromLatin1(qor_dataitem_type_to_str(item.type)))),
                                           new QStandardItem(QString::fromLatin1(summary))});
                }
                blockItem->appendRow({recordItem, new QStandardItem});
            }
        }
        blockModel.appendRow(blockItem);
    }
    // Expanding affects only rows that exist, so it waits until the tree is full.
    ui->treTreeViewDataBlock->expandAll();
    ui->treTreeViewDataBlock->resizeColumnToContents(0);
    ui->treTreeViewDataBlock->resizeColumnToContents(1);
}

void MainWindow::usePacketModels()
{
    // A new model gives the table and each of its headers a new selection
    // model and keeps the old ones alive (the packet table's still
    // connected): each switch would leave more behind. The table's current
    // one, shared with its headers, is all that is in use.
    const auto switchModel = [](UniformTableView* table, GrowingTableModel* model) {
        model->showNewRows();
        table->setModel(model);
        // findChildren() returns a list of its own, so deleting children inside the loop does not
        // upset it. setModel() has to come first, or the selection model spared here would be the
        // old one.
        for (QItemSelectionModel* selection : table->findChildren<QItemSelectionModel*>()) {
            if (selection != table->selectionModel())
                delete selection;
        }
    };
    UniformTableView* packetTable = ui->tblTreeViewDataPacket;
    switchModel(packetTable, filterActive ? &filteredPacketModel : &packetModel);
    // Connected after the switch, because the new model may have brought a new selection model. If
    // it is still the same one, the unique connection keeps selectDataPacket() from running twice
    // per row change.
    connect(packetTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::selectDataPacket, Qt::UniqueConnection);
    switchModel(ui->tblTrackViewDataRecord, filterActive ? &filteredTrackModel : &trackModel);
    // Rows are as high as the first one: measuring every row of a large
    // list would take longer than the list took to load.
    for (UniformTableView* table : {packetTable, ui->tblTrackViewDataRecord}) {
        table->resizeColumnsToContents();
        // An empty table has no first row to measure and keeps its former row height.
        if (table->model()->rowCount() > 0)
            table->setRowHeight(table->sizeHintForRow(0));
        table->scrollToTop();
    }
}

// Checks the action first and then reads the page from the checked states. With both checked the
// tree page would win; with neither, the page stays.
void MainWindow::selectView(QAction* action)
{
    action->setChecked(true);
    if (ui->actTreeView->isChecked())
        ui->swView->setCurrentIndex(0);
    else if (ui->actTrackView->isChecked())
        ui->swView->setCurrentIndex(1);
}

void MainWindow::selectFrame(QAction* action)
{
    const std::pair<QAction*, FrameType> frames[] = {
        {ui->actFrameNone, FrameNone}, {ui->actFrameHdlc, FrameHdlc}, {ui->actFrameUdp, FrameUdp},
        {ui->actFrameIcon, FrameIcon}, {ui->actFrameUdpIcon, FrameUdpIcon},
    };
    // An action that is not in the table leaves FrameNone. The type is used when
    // selectDataPacket() next builds a frame; the packet on show is not decoded again here.
    frameType = FrameNone;
    for (const auto& frame : frames) {
        if (frame.first == action)
            frameType = frame.second;
    }
    action->setChecked(true);
    ui->actFrame->setToolTip(action->text());
    qDebug() << "Select Frame Type: " << action->text();
}

void MainWindow::selectUap(QAction* action)
{
    const std::pair<QAction*, const qor_uap_t*> uaps[] = {
        {ui->actUapAuto, &QOR_UAP_STANDARD},         {ui->actUapStandard, &QOR_UAP_STANDARD},
        {ui->actUapAdsb023, &QOR_UAP_CAT021_VER023}, {ui->actUapAdsb026, &QOR_UAP_CAT021_VER026},
        {ui->actUapAdsb21, &QOR_UAP_CAT021_VER21},   {ui->actUapAdsbThales, &QOR_UAP_THALES},
        {ui->actUapRadarPlot, &QOR_UAP_CAT001_PLOT}, {ui->actUapRadarRaytheon, &QOR_UAP_RAYTHEON},
    };
    uap = QOR_UAP_STANDARD;
    for (const auto& entry : uaps) {
        if (entry.first == action)
            uap = *entry.second;
    }
    // The automatic and the standard action both load QOR_UAP_STANDARD; this flag alone tells the
    // decoder which of the two was chosen.
    autoUap = action == ui->actUapAuto;
    ui->actUap->setToolTip(action->text());
    qDebug() << "Select UAP: " << action->text();
}

void MainWindow::selectLuaFilter(bool selected)
{
    luaFilterSelected = selected;
    filterEdit->setEnabled(!selected);
    ui->actLuaFilterEditor->setVisible(selected);
}
