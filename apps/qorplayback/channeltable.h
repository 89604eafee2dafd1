#pragma once

#include "channelplaystate.h"

#include <channelinfo.h>

#include <QVector>

#include <vector>

class QIcon;
class QPushButton;
class QTableWidget;

// The channel table of the main window: one row per channel of the master
// file, in file order, with a mute button in the first column.
namespace ChannelTable {

enum Column {
    Mute,
    Id,
    Name,
    Description,
    MsgSent,
    MsgSkipped,
    Status,
    DestAddress,
    DestPort,
    File,
    Modification,
    ColumnCount
};

// What a row shows of its channel's state. A refresh writes only the cells
// whose value changed since: a burst that waits for a slow destination
// wakes the window many times a second, and thousands of rows written anew
// on each wake would keep the window's thread from the other channels'
// ticks.
struct ShownState
{
    qint64 sent = 0;
    qint64 skipped = 0;
    QString status;
};

// Clears the table and fills it: properties, the 11 headers, a row per
// channel, and `shown` with what the rows show. Returns the rows' mute
// buttons (flat, checkable, unchecked, with the speaker-on icon), for the
// caller to connect.
QVector<QPushButton *> fill(QTableWidget *table, const QVector<Qor::ChannelInfo> &channels,
                            const QIcon &speakerOn, std::vector<ShownState> &shown);

// Shows every row's status and counters, where they differ from `shown`.
void refreshStatus(QTableWidget *table, const std::vector<ChannelPlayState> &states,
                   std::vector<ShownState> &shown);

} // namespace ChannelTable
