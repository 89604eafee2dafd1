#ifndef QORANALYZER_TRACKTABLEMODEL_H
#define QORANALYZER_TRACKTABLEMODEL_H

#include "growingtablemodel.h"
#include "packetlists.h"
#include "trackrowtext.h"

#include <datarecordref.h>

#include <QIcon>
#include <QMap>
#include <QString>

#include <array>

// The flag icon of an ISO two-letter country code, from
// ":/resource/flags/<code>.png" (lower case), loaded once into `icons` and
// shared from there; a code without an image gives an empty icon.
QIcon flagIcon(QMap<QString, QIcon>& icons, const QString& isoCode2);

// The track table over a list of stored records: "Country", then the
// twelve keyword texts of each record (trimmed; empty where it has none).
// "Country" shows, for an ICAO address the reference data know, the
// country's three-letter code with its flag and, as tool tip, its name.
// A row is decoded when a view first asks for one of its cells; the row
// last asked for is kept, since views ask cell by cell. The list and the
// icon map must outlive the model.
class TrackTableModel : public GrowingTableModel
{
public:
    TrackTableModel(const RecordList& records, QMap<QString, QIcon>& flagIcons,
                    QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        int row = -1;
        std::array<QString, kKeywordCount> texts;
        QString countryCode;  // three letters, empty when unknown
        QString countryName;
        QIcon flag;
    };

    size_t storedCount() const override { return records.size(); }
    void forgetRows() override { cached.row = -1; }
    const Row& rowAt(int row) const;

    const RecordList& records;
    QMap<QString, QIcon>& flagIcons;
    mutable Row cached;
};

#endif
