#ifndef QORANALYZER_RDCUEXTRACTFILES_H
#define QORANALYZER_RDCUEXTRACTFILES_H

// The files of the RDCU extractor: which recordings of a directory it reads,
// the hours their names stand for, and the names of what it writes.

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>

// The RDCU recordings of `dir`, in name order (= time order): readable
// regular files whose base name (up to the first dot) is 20 decimal digits,
// two hour stamps "yyyyMMddHH", with no suffix or the last suffix exactly
// "Z". Of two files with one base name (D and D.Z), which would write the
// same outputs, only the first in name order is kept (with a debug line).
// Empty when the directory is missing or unreadable.
QList<QFileInfo> rdcuInputFiles(const QString& dir);

// The first (begin) and second (end) hour stamp of an input's base name, as
// UTC hours.
QDateTime rdcuBeginHour(const QFileInfo& input);
QDateTime rdcuEndHour(const QFileInfo& input);

// "<base name>_serial_NN.rex" with NN = line + 1, two digits.
QString rdcuSerialFileName(const QFileInfo& input, int line);
// "index_serial_NN.rei" and "RDCU Recording Serial Line NN", NN = line + 1.
QString rdcuIndexFileName(int line);
QString rdcuIndexDescription(int line);

#endif
