#ifndef QORKIT_ELIDETEXT_H
#define QORKIT_ELIDETEXT_H

#include "qorkit_global.h"

#include <QString>

// The longest name, path or other text from a file that a status label, a
// log line, a message box or a table cell shows.
constexpr int kShownTextLength = 200;

// `text` as a window shows it: whole when it has at most `maxLength`
// characters, else cut in the middle to `maxLength` characters, its start and
// its end joined by "…" (U+2026), so that the folder a path begins with and
// the file name it ends with both stay visible. A character outside the Basic
// Multilingual Plane is never split (the result is then one or two characters
// shorter). `maxLength` is at least 3.
//
// Laid out whole, a name of megabytes (a path from a configuration file, a
// channel name from a master file) stops the window for minutes; every text
// of that kind passes through here on its way to the screen.
QORKIT_EXPORT QString elideMiddle(const QString& text, int maxLength = kShownTextLength);

#endif // QORKIT_ELIDETEXT_H
