/*
 * Makes the cell texts from the packet list on each request and keeps no copy, so a cell shows
 * what the list holds at that moment.
 */
#include "packettablemodel.h"

#include "trackrowtext.h"

PacketTableModel::PacketTableModel(const PacketList& packets, QObject* parent)
    : GrowingTableModel({QStringLiteral("Timestamp"), QStringLiteral("Size")}, parent), packets(packets)
{
}

QVariant PacketTableModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Editing roles get the same text as display.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const DataPacket& packet = packets[size_t(index.row())];
    return index.column() == 0 ? packetTimeText(packet.time) : QString::number(packet.data.size());
}
