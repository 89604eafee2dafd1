#ifndef QORANALYZER_KEYWORDFILTER_H
#define QORANALYZER_KEYWORDFILTER_H

#include <qorcodec.h>

#include <QByteArray>
#include <QString>

// A keyword filter expression as typed on the filter tool bar: a key, one
// "=", a value ("callsign=SAI1401", "CS = sai1401"). Keys are compared in
// lower case; the value is handed to the codec's keyword comparison, which
// ignores case.
class KeywordFilter
{
public:
    // The codec keyword a key selects (QOR_KEYWORD_CALLSIGN for "acid"), or
    // -1 for a key the filter does not know.
    static int keywordOfKey(const QString& key);

    // Splits the expression at every "="; false, and nothing changed, unless
    // there are exactly two parts (either may be empty). Both parts are kept
    // trimmed.
    bool parse(const QString& expression);

    const QString& key() const { return filterKey; }
    const QString& value() const { return filterValue; }

    // Whether a record passes: it is valid, the key is known and the codec
    // matches the value. A CAT034 record, which has no getters in the codec,
    // passes a SAC/SIC value by its I034/010, so that a radar's north
    // markers come with its plots. Allocates nothing: the filter runs per
    // record.
    bool matches(const qor_datarecord_t& record) const;

private:
    QString filterKey;
    QString filterValue;
    int keyword = -1;
    QByteArray latin1Value;  // the value as the codec takes it
    qint64 sacsicValue = -1;  // SAC x 1000 + SIC as the codec reads the value; -1 for none
};

#endif
