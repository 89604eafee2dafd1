/*
 * Turns packets and decoded records into the texts of the packet and track tables and picks the
 * records that become track rows. Header labels and row texts walk keyword kinds 0 to 11 in the
 * same order, so text k belongs under label k + 1, behind "Country". Target selection hands
 * isTargetRecord() as the filter to collectRecords(), which does the unwrapping and block walk.
 */
#include "trackrow.h"

namespace {
// The keyword kinds that make a record a target, tried in this order.
constexpr qor_keyword_t kTargetKeywords[] = {QOR_KEYWORD_TRACKNUM, QOR_KEYWORD_SQUAWK,
                                             QOR_KEYWORD_FLIGHTLEVEL, QOR_KEYWORD_ICAOADDR};
}

QString packetTimeText(const QDateTime& time)
{
    if (time.date().isValid() && time.time().isValid())
        return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // Reached only without a valid date, so a bare time of day still shows.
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
        // Emptied each round, so a keyword cannot show the text of the one before it.
        text[0] = '\0';
        if (qor_datarecord_get_keyword(text, sizeof text, record, k))
            texts[k] = QString::fromLatin1(text).trimmed();
    }
    return texts;
}

bool isTargetRecord(const qor_datarecord_t& record)
{
    // One hit is enough; a record with only a callsign, say, is no target.
    for (qor_keyword_t k : kTargetKeywords) {
        if (qor_datarecord_contain_keyword(record, k))
            return true;
    }
    return false;
}

void collectTargetRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                          FrameType frameType, bool autoUap, qor_uap_t uap, RecordList* out)
{
    collectRecords(decoder, packet, packetIndex, frameType, autoUap, uap, isTargetRecord, out);
}
