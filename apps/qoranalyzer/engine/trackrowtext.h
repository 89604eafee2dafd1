#ifndef QORANALYZER_TRACKROWTEXT_H
#define QORANALYZER_TRACKROWTEXT_H

#include <qorcodec.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The texts of the packet and track tables. Free of widgets, so the
// sanitizer build covers them.

constexpr int kKeywordCount = 12;  // keyword kinds 0 to 11 of the codec

// "yyyy-MM-dd hh:mm:ss.zzz" for a valid date and time, "hh:mm:ss.zzz" for a
// time of day without a date, "N/A" otherwise.
QString packetTimeText(const QDateTime& time);

// "Country" and the twelve keyword names: the track table's header.
QStringList trackHeaderLabels();

// The record's text for every keyword, trimmed; empty where it has none.
std::array<QString, kKeywordCount> keywordTexts(const qor_datarecord_t& record);

#endif
