/*
 * Turns stored records into the cells of the track table, one row at a time. data() rejects an
 * index the base class does not hold, then takes text, flag or tool tip from rowAt(), which
 * decodes the record into `cached` unless that row is already there. The cache is keyed by row
 * number alone, so forgetRows() has to clear it when rows change their meaning. A reference from
 * rowAt() holds only until another row is asked for.
 */
#include "tracktablemodel.h"

#include "referencedata.h"

#include <QFile>

QIcon flagIcon(QMap<QString, QIcon>& icons, const QString& isoCode2)
{
    auto it = icons.find(isoCode2);
    if (it == icons.end()) {
        const QString path = QStringLiteral(":/resource/flags/%1.png").arg(isoCode2).toLower();
        // A missing image is stored as an empty icon too, so the file is looked up once per code.
        it = icons.insert(isoCode2, QFile::exists(path) ? QIcon(path) : QIcon());
    }
    return it.value();
}

TrackTableModel::TrackTableModel(const RecordList& records, QMap<QString, QIcon>& flagIcons,
                                 QObject* parent)
    : GrowingTableModel(trackHeaderLabels(), parent), records(records), flagIcons(flagIcons)
{
}

QVariant TrackTableModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const Row& row = rowAt(index.row());
        // Column 0 is the country, so column 1 reads texts[0] and column 12 reads texts[11].
        const QString& text = column == 0 ? row.countryCode : row.texts[size_t(column - 1)];
        // An empty cell has no text at all, as an empty table item has none.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::DecorationRole:
        if (column == 0 && !rowAt(index.row()).countryCode.isEmpty())
            return rowAt(index.row()).flag;
        return QVariant();
    case Qt::ToolTipRole:
        if (column == 0 && !rowAt(index.row()).countryName.isEmpty())
            return rowAt(index.row()).countryName;
        return QVariant();
    default:
        return QVariant();
    }
}

const TrackTableModel::Row& TrackTableModel::rowAt(int row) const
{
    if (cached.row == row)
        return cached;
    // Clears the country fields of the previous row, which would otherwise remain when the address
    // is empty or unknown.
    cached = Row();
    cached.row = row;
    cached.texts = keywordTexts(records[size_t(row)].decode());
    const QString& icao = cached.texts[QOR_KEYWORD_ICAOADDR];
    if (icao.isEmpty())
        return cached;
    const Skylex::ICAOAddrInfo info =
        referenceData.getICAOAddrDict().getICAOAddrInfo(Skylex::ICAOAddr(icao.toUInt(nullptr, 16)));
    if (info.isValid() && info.country().isValid()) {
        cached.countryCode = info.country().isoCode3();
        cached.countryName = info.country().name();
        cached.flag = flagIcon(flagIcons, info.country().isoCode2());
    }
    return cached;
}
