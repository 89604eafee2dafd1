#ifndef LYVERN_STATUSPARTS_H
#define LYVERN_STATUSPARTS_H

#include <QString>

// The bracketed parts of the engine's status lines, each followed by a space
// so that parts and the counts after them line up: "[Failed: why] " once
// something failed, "[what: n] " once a count is not 0; nothing otherwise.
QString failedPart(const QString& why);
QString countPart(const char* what, qint64 n);

#endif
