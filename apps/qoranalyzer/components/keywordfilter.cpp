/*
 * Turns a "key=value" expression into a filter and tests data records against it. Parsing stores
 * the value both as a Latin-1 string for the codec's matching and as a number for SAC/SIC, so
 * testing a record repeats no conversion. A SAC/SIC filter on a category 34 record is decided here
 * by number; other valid records go to the codec.
 */
#include "keywordfilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

struct KeyName {
    const char* key;
    int keyword;
};

// Keys must be lower case, since the lookup lowers only the typed text.
constexpr KeyName kKeys[] = {
    {"callsign", QOR_KEYWORD_CALLSIGN},   {"cs", QOR_KEYWORD_CALLSIGN},
    {"acid", QOR_KEYWORD_CALLSIGN},       {"targetid", QOR_KEYWORD_CALLSIGN},
    {"ssr", QOR_KEYWORD_SQUAWK},          {"mode-3a", QOR_KEYWORD_SQUAWK},
    {"mode3a", QOR_KEYWORD_SQUAWK},       {"squawk", QOR_KEYWORD_SQUAWK},
    {"tracknum", QOR_KEYWORD_TRACKNUM},   {"trackid", QOR_KEYWORD_TRACKNUM},
    {"track_num", QOR_KEYWORD_TRACKNUM},  {"track_id", QOR_KEYWORD_TRACKNUM},
    {"level", QOR_KEYWORD_FLIGHTLEVEL},   {"mode-c", QOR_KEYWORD_FLIGHTLEVEL},
    {"modec", QOR_KEYWORD_FLIGHTLEVEL},   {"sacsic", QOR_KEYWORD_SACSIC},
    {"id", QOR_KEYWORD_SACSIC},
};

// The number a SAC/SIC value names, read as the codec reads it: an
// optional sign and the digits that follow, whatever comes after them; -1
// where it names none that a SAC and SIC can make.
qint64 sacsicNumber(const QString& value)
{
    static const QRegularExpression kLeadingNumber(QStringLiteral("^[ \\t]*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = kLeadingNumber.match(value);
    bool ok = false;
    // Without digits, or with a number beyond 64 bits, ok ends up false and the result is -1;
    // "1024x" gives 1024 and "-5" gives -1.
    const qint64 number = match.hasMatch() ? match.captured(1).toLongLong(&ok) : -1;
    return ok && number >= 0 ? number : -1;
}

qor_sacsic_t cat034Source(const qor_datarecord_t& record)
{
    for (size_t i = 0; i < record.item_count; ++i) {
        if (record.items[i].type == 34010)
            return qor_dataitem_data_source_identifier_decode(record.items[i]);
    }
    return {};
}

}  // namespace

int KeywordFilter::keywordOfKey(const QString& key)
{
    const QString lower = key.toLower();
    for (const KeyName& k : kKeys) {
        if (lower == QLatin1String(k.key))
            return k.keyword;
    }
    return -1;
}

bool KeywordFilter::parse(const QString& expression)
{
    const QStringList parts = expression.split(QLatin1Char('='));
    // "cs=A=B" splits into three parts and is refused, with the previous filter left as it was. An
    // unknown key still returns true, with keyword -1, and then matches no record.
    if (parts.size() != 2)
        return false;
    filterKey = parts.at(0).trimmed();
    filterValue = parts.at(1).trimmed();
    keyword = keywordOfKey(filterKey);
    latin1Value = filterValue.toLatin1();
    sacsicValue = sacsicNumber(filterValue);
    return true;
}

bool KeywordFilter::matches(const qor_datarecord_t& record) const
{
    if (!record.valid || keyword < 0)
        return false;
    if (keyword == QOR_KEYWORD_SACSIC && record.category == 34) {
        const qor_sacsic_t source = cat034Source(record);
        // SAC 10 with SIC 5 gives 10 * 1000 + 5 = 10005, so the value "10005" matches.
        return source.valid && sacsicValue == qint64(source.sac) * 1000 + source.sic;
    }
    return qor_datarecord_match_keyword(record, static_cast<qor_keyword_t>(keyword),
                                        latin1Value.constData(), false);
}
