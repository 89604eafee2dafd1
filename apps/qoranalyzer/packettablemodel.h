#ifndef QORANALYZER_PACKETTABLEMODEL_H
#define QORANALYZER_PACKETTABLEMODEL_H

#include "growingtablemodel.h"
#include "packetlists.h"

// The packet table over a packet list: "Timestamp" (the packet time as
// packetTimeText() gives it) and "Size" (its octets in decimal), both
// centred. The list must outlive the model.
class PacketTableModel : public GrowingTableModel
{
public:
    explicit PacketTableModel(const PacketList& packets, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    size_t storedCount() const override { return packets.size(); }

    const PacketList& packets;
};

#endif
