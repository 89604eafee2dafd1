#include "keywordfilter.h"

#include <QStringList>

namespace {

struct KeyName {
    const char* key;
    int keyword;
};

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
    if (parts.size() != 2)
        return false;
    filterKey = parts.at(0).trimmed();
    filterValue = parts.at(1).trimmed();
    keyword = keywordOfKey(filterKey);
    latin1Value = filterValue.toLatin1();
    return true;
}

bool KeywordFilter::matches(const qor_datarecord_t& record) const
{
    if (!record.valid || keyword < 0)
        return false;
    return qor_datarecord_match_keyword(record, static_cast<qor_keyword_t>(keyword),
                                        latin1Value.constData(), false);
}
