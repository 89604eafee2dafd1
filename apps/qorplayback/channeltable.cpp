/*
 * Builds the channel table and keeps it current. fill() sets the table up from kColumns, writes
 * one row per channel and resets the caller's ShownState list to match the fresh cells.
 * refreshStatus() then compares each channel's play state with that list and touches just the
 * cells that differ, so the same list must be passed to both, and fill() must come first because
 * the refresh relies on the items it creates.
 */
#include "channeltable.h"

#include <elidetext.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace ChannelTable {

namespace {

struct ColumnDesc
{
    const char *header;
    Qt::Alignment alignment;
    int widthHint; // 0: none
};

// setCell() and setupTable() index this by the Column enum, so the entries must stand in the
// enum's order: a new column needs its entry here at the same position.
const ColumnDesc kColumns[ColumnCount] = {
    {"-", Qt::AlignCenter, 0},
    {"ID", Qt::AlignCenter, 0},
    {"Name", Qt::AlignCenter, 0},
    {"Description", Qt::AlignLeft, 0},
    {"Msg Sent", Qt::AlignCenter, 100},
    {"Msg Skipped", Qt::AlignCenter, 100},
    {"Status", Qt::AlignLeft, 200},
    {"Dest Address", Qt::AlignCenter, 0},
    {"Dest Port", Qt::AlignCenter, 0},
    {"File", Qt::AlignLeft, 0},
    {"ASTERIX Modification", Qt::AlignLeft, 0},
};

// Names and paths come from the master file: shown elided, as the column
// sizing would otherwise lay out megabytes.
void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    // The table owns the item from setItem() on and deletes the one it replaces.
    auto *item = new QTableWidgetItem(elideMiddle(text));
    item->setTextAlignment(int(kColumns[column].alignment | Qt::AlignVCenter));
    table->setItem(row, column, item);
}

void setupTable(QTableWidget *table)
{
    // clear() drops the items and headers but keeps the dimensions, so both counts are set again
    // afterwards.
    table->clear();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setVisible(true);
    table->verticalHeader()->setVisible(false);
    table->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *header = new QTableWidgetItem(QString::fromLatin1(kColumns[column].header));
        // The width takes part in resizeColumnsToContents() as the header's own size: Msg Sent,
        // which holds just "0" when the columns are sized, still gets at least 100 pixels for its
        // counter to grow into.
        if (kColumns[column].widthHint > 0)
            header->setSizeHint(QSize(kColumns[column].widthHint, 0));
        table->setHorizontalHeaderItem(column, header);
    }
}

} // namespace

QVector<QPushButton *> fill(QTableWidget *table, const QVector<Qor::ChannelInfo> &channels,
                            const QIcon &speakerOn, std::vector<ShownState> &shown)
{
    setupTable(table);
    // Zero counters and an empty status are what the loop below writes into the cells, so the
    // first refresh writes only real changes.
    shown.assign(size_t(channels.size()), ShownState());
    table->setRowCount(channels.size());
    QVector<QPushButton *> buttons;
    for (int row = 0; row < channels.size(); ++row) {
        const Qor::ChannelInfo &channel = channels.at(row);
        auto *button = new QPushButton;
        button->setObjectName(QStringLiteral("btnMute"));
        button->setFlat(true);
        button->setCheckable(true);
        button->setIcon(speakerOn);
        // The table takes ownership of the button; the returned list holds plain pointers, with
        // the index equal to the row.
        table->setCellWidget(row, Mute, button);
        buttons.append(button);

        setCell(table, row, Id, QStringLiteral("#%1").arg(channel.id));
        setCell(table, row, Name, channel.name);
        setCell(table, row, Description, channel.description);
        setCell(table, row, MsgSent, QStringLiteral("0"));
        setCell(table, row, MsgSkipped, QStringLiteral("0"));
        setCell(table, row, Status, QString());
        setCell(table, row, DestAddress, channel.mcastAddress.toString());
        setCell(table, row, DestPort, QStringLiteral("%1").arg(channel.mcastPort));
        setCell(table, row, File, channel.file.absoluteFilePath());
        setCell(table, row, Modification, channel.asterix.description());
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    return buttons;
}

void refreshStatus(QTableWidget *table, const std::vector<ChannelPlayState> &states,
                   std::vector<ShownState> &shown)
{
    // The shortest of the three bounds the loop, so a row indexes validly into each even when
    // their lengths differ.
    const int rows = qMin(table->rowCount(), int(qMin(states.size(), shown.size())));
    for (int row = 0; row < rows; ++row) {
        const ChannelPlayState &state = states[size_t(row)];
        ShownState &cells = shown[size_t(row)];
        if (state.status != cells.status) {
            cells.status = state.status;
            // The item exists because fill() puts one in each row's status and counter cells, even
            // for an empty status.
            table->item(row, Status)->setText(state.status);
        }
        if (state.msgSent != cells.sent) {
            cells.sent = state.msgSent;
            table->item(row, MsgSent)->setText(QStringLiteral("%1").arg(state.msgSent));
        }
        if (state.msgSkipped != cells.skipped) {
            cells.skipped = state.msgSkipped;
            table->item(row, MsgSkipped)->setText(QStringLiteral("%1").arg(state.msgSkipped));
        }
    }
}

} // namespace ChannelTable
