/*
 * The table shows only what has been announced to its views, so the list behind it may run ahead
 * of the screen. `shown` is that announced count: it changes only between a begin and an end
 * notice, in showNewRows() and reset(), and rowCount() and holds() answer from it.
 */
#include "growingtablemodel.h"

#include <limits>

GrowingTableModel::GrowingTableModel(QStringList headerLabels, QObject* parent)
    : QAbstractTableModel(parent), labels(std::move(headerLabels))
{
}

int GrowingTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown;
}

int GrowingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : labels.size();
}

QVariant GrowingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < labels.size())
        return labels.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GrowingTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void GrowingTableModel::showNewRows()
{
    // A view counts rows in an int.
    const int stored = int(qMin(storedCount(), size_t(std::numeric_limits<int>::max())));
    // With 10 rows shown and 13 stored, the notice names rows 10 to 12. With nothing new it would
    // name 10 to 9, a range beginInsertRows() does not accept.
    if (stored <= shown)
        return;
    beginInsertRows(QModelIndex(), shown, stored - 1);
    shown = stored;
    endInsertRows();
}

void GrowingTableModel::reset()
{
    beginResetModel();
    shown = 0;
    forgetRows();
    endResetModel();
}

bool GrowingTableModel::holds(const QModelIndex& index) const
{
    // The test against storedCount() matters between emptying the list and reset(), while `shown`
    // still has the old count.
    return index.isValid() && index.row() < shown && size_t(index.row()) < storedCount()
           && index.column() < labels.size();
}
