// Packet ingestion: packet rows, decoding, track rows and their refresh.
#include "mainwindow.h"

#include "blockdecoder.h"
#include "referencedata.h"
#include "trackrow.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHeaderView>

namespace {
constexpr int kScrollEvery = 500;  // file input: scroll (and yield) every so many rows

QStandardItem* packetItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
}

void MainWindow::clearData()
{
    packets.clear();
    filteredPackets.clear();
    records.clear();
    filteredRecords.clear();
}

void MainWindow::resetPacketTables(bool all, bool filtered)
{
    const QStringList labels{QStringLiteral("Timestamp"), QStringLiteral("Size")};
    if (all) {
        packetModel.clear();
        packetModel.setHorizontalHeaderLabels(labels);
    }
    if (filtered) {
        filteredPacketModel.clear();
        filteredPacketModel.setHorizontalHeaderLabels(labels);
    }
    blockModel.clear();
    blockModel.setHorizontalHeaderLabels({QStringLiteral("Dataitem"), QStringLiteral("Summary")});
}

void MainWindow::resetTrackTables(bool all, bool filtered)
{
    const QStringList labels = trackHeaderLabels();
    if (all) {
        trackModel.clear();
        trackModel.setHorizontalHeaderLabels(labels);
    }
    if (filtered) {
        filteredTrackModel.clear();
        filteredTrackModel.setHorizontalHeaderLabels(labels);
    }
    ui->tblTrackViewDataRecord->resizeColumnsToContents();
}

void MainWindow::ingestPacket(const DataPacket& packet, int mode)
{
    const quint64 serial = inputSerial;
    addDataPacket(packet, mode);
    // A new input that replaced this one during a yield filters its own.
    if (filterActive && serial == inputSerial)
        addFilteredDataPacket(packet, mode);
}

void MainWindow::addDataPacket(const DataPacket& packet, int mode)
{
    const quint64 serial = inputSerial;
    packets.push_back(packet);
    const quint32 index = quint32(packets.size() - 1);
    addPacketRow(packet, true, false, mode);
    // The row may have yielded to the event loop, where a new input can
    // have replaced this one: its packet then belongs nowhere.
    if (serial != inputSerial)
        return;
    if (readingFile && noUpdateTrackView)
        return;

    // Decoded blocks live only inside this call and never across a yield;
    // what stays is each record's own octets.
    std::vector<DataRecordRef> found;
    collectTargetRecords(*blockDecoder, packet, index, frameType, autoUap, uap, &found);
    for (const DataRecordRef& record : found) {
        records.push_back(record);
        addRecordRow(record, true, false, mode);
        if (serial != inputSerial)
            return;
    }
}

void MainWindow::addPacketRow(const DataPacket& packet, bool toAll, bool toFiltered, int mode)
{
    QStandardItemModel* model = toAll ? &packetModel : toFiltered ? &filteredPacketModel : nullptr;
    if (!model)
        return;
    model->appendRow({packetItem(packetTimeText(packet.time)),
                      packetItem(QString::number(packet.data.size()))});
    refreshTable(ui->tblTreeViewDataPacket, model->rowCount(), mode, &packetRowHeight,
                 &packetRowCounter, true);
}

void MainWindow::addRecordRow(const DataRecordRef& record, bool toAll, bool toFiltered, int mode)
{
    QStandardItemModel* model = toAll ? &trackModel : toFiltered ? &filteredTrackModel : nullptr;
    if (!model)
        return;
    const std::array<QString, kKeywordCount> texts = keywordTexts(record.decode());
    QList<QStandardItem*> row;
    row.reserve(kKeywordCount + 1);
    row << countryItem(texts[QOR_KEYWORD_ICAOADDR]);
    // An empty cell stores no text at all: most rows leave several keywords
    // empty, and a stored empty text costs an allocation per cell.
    for (const QString& text : texts)
        row << (text.isEmpty() ? new QStandardItem : new QStandardItem(text));
    model->appendRow(row);
    refreshTable(ui->tblTrackViewDataRecord, model->rowCount(), mode, &trackRowHeight,
                 &trackRowCounter, false);
}

QStandardItem* MainWindow::countryItem(const QString& icaoText)
{
    auto* item = new QStandardItem;
    if (icaoText.isEmpty())
        return item;
    const Skylex::ICAOAddrInfo info =
        referenceData.getICAOAddrDict().getICAOAddrInfo(Skylex::ICAOAddr(icaoText.trimmed().toUInt(nullptr, 16)));
    if (info.isValid() && info.country().isValid()) {
        item->setIcon(flagIcon(info.country().isoCode2()));
        item->setText(info.country().isoCode3());
        item->setToolTip(info.country().name());
    }
    return item;
}

QIcon MainWindow::flagIcon(const QString& isoCode2)
{
    auto it = flagIcons.find(isoCode2);
    if (it == flagIcons.end()) {
        const QString path = QStringLiteral(":/resource/flags/%1.png").arg(isoCode2).toLower();
        it = flagIcons.insert(isoCode2, QFile::exists(path) ? QIcon(path) : QIcon());
    }
    return it.value();
}

void MainWindow::refreshTable(QTableView* table, int rows, int mode, int* rowHeight, int* counter,
                              bool isPacketTable)
{
    // New rows take the last measured height through the header's default
    // size: resizing each row by itself makes every later layout pass walk
    // all rows, which a large recording cannot afford.
    QHeaderView* header = table->verticalHeader();
    const auto takeHeight = [header, rowHeight](int height) {
        *rowHeight = height;
        if (header->defaultSectionSize() != height)
            header->setDefaultSectionSize(height);
    };
    const int last = rows - 1;
    if (mode == 0) {
        if (rows <= 10) {
            table->resizeRowsToContents();
            table->resizeColumnsToContents();
            takeHeight(table->rowHeight(last));
        }
        table->scrollToBottom();
        QCoreApplication::processEvents();
        return;
    }
    if (mode != 1)
        return;
    // Rows are measured only at rows 1, 10, 100, ...: measuring every row
    // of a large recording would cost more than reading it.
    if (rows == 1)
        *counter = 1;
    if (rows == *counter) {
        table->resizeRowToContents(last);
        takeHeight(table->rowHeight(last));
        table->resizeColumnsToContents();
        *counter *= 10;
        if (isPacketTable)
            qDebug() << "Tree view row height: " << *rowHeight;
    }
    if (rows % kScrollEvery == 0) {
        table->scrollToBottom();
        if (isPacketTable)
            QCoreApplication::processEvents();
    }
}
