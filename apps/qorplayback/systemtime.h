#pragma once

#include <QDateTime>

#include <functional>

// The program's one reading of the wall clock (the ASTERIX time rewrite, the
// jitter seed and the idle clock display). Tests fix it to a chosen instant.
namespace SystemTime {

using Source = std::function<QDateTime()>;

// The current date and time in UTC, or what the installed source answers.
QDateTime currentUtc();

// Replaces the wall clock; an empty function goes back to it.
void setSource(Source source);

} // namespace SystemTime
