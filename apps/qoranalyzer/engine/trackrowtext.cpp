/*
 * Formats packet times, the track table's header and the keyword texts of a record. The header and
 * the texts both run through keyword kinds 0 to 11 in order, so text k belongs under label k + 1,
 * behind "Country".
 */
#include "trackrowtext.h"

QString packetTimeText(const QDateTime& time)
{
    if (time.date().isValid() && time.time().isValid())
        return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (time.time().isValid())
        return time.time().toString(QStringLiteral("hh:mm:ss.zzz"));
    return QStringLiteral("N/A");
}

QStringList trackHeaderLabels()
{
    QStringList labels{QStringLiteral("Country")};
    char name[20];
    for (qor_keyword_t k = 0; k < kKeywordCount; ++k) {
        qor_keyword_to_str(name, sizeof name, k);
        labels << QString::fromLatin1(name);
    }
    return labels;
}

std::array<QString, kKeywordCount> keywordTexts(const qor_datarecord_t& record)
{
    std::array<QString, kKeywordCount> texts;
    char text[25];
    for (qor_keyword_t k = 0; k < kKeywordCount; ++k) {
        // Cleared so that no text of the previous keyword can carry over.
        text[0] = '\0';
        if (qor_datarecord_get_keyword(text, sizeof text, record, k))
            texts[k] = QString::fromLatin1(text).trimmed();
    }
    return texts;
}
