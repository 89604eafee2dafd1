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

// Clears the table and fills it: properties, the 11 headers, a row per
// channel. Returns the rows' mute buttons (flat, checkable, unchecked, with
// the speaker-on icon), for the caller to connect.
QVector<QPushButton *> fill(QTableWidget *table, const QVector<Qor::ChannelInfo> &channels,
                            const QIcon &speakerOn);

// Shows every row's status and counters.
void refreshStatus(QTableWidget *table, const std::vector<ChannelPlayState> &states);

} // namespace ChannelTable
