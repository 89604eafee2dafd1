#ifndef QORANALYZER_GROWINGTABLEMODEL_H
#define QORANALYZER_GROWINGTABLEMODEL_H

#include <QAbstractTableModel>
#include <QStringList>

// A read-only table over a list that only grows until it is emptied as a
// whole (the analyzer's packet and record lists). A row is one list entry;
// its cells are produced when a view asks for them.
//
// Entries are stored first and shown later: showNewRows() announces all
// rows stored since its last call with one insertion notice, so a view
// lays itself out once per batch, not once per row.
//
//     records.push_back(record);     // any number of times
//     model.showNewRows();           // one rowsInserted for all of them
//     records.clear(); model.reset();
class GrowingTableModel : public QAbstractTableModel
{
public:
    GrowingTableModel(QStringList headerLabels, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Selectable and enabled; never editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // True when the list holds rows that are not shown yet.
    bool hasNewRows() const { return storedCount() > size_t(shown); }
    // Shows the rows stored since the last call, with one insertion notice.
    void showNewRows();
    // Shows no rows again; call when the list has been emptied.
    void reset();

protected:
    // Entries in the list (shown or not).
    virtual size_t storedCount() const = 0;
    // Drops what the model keeps of earlier rows (called by reset()).
    virtual void forgetRows() {}
    // True for an index of a shown row that the list still holds.
    bool holds(const QModelIndex& index) const;

private:
    QStringList labels;
    int shown = 0;
};

#endif
