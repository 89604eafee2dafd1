#ifndef QORANALYZER_DATAEXPORT_H
#define QORANALYZER_DATAEXPORT_H

#include "packetlists.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// The analyzer's file exports, without dialogs. Each writer answers false
// with the system's reason in *error when the file cannot be written; every
// file is saved through Qor::SafeSave, so a failed export leaves an existing
// file as it was.
namespace DataExport {

// A text file in UTF-8, lines ending as `text` ends them. `createFolder`
// makes the missing folders of the path first.
bool writeTextFile(const QString& path, const QString& text, QString* error, bool createFolder = false);

// Octets as they are (a PDF, say), the same way.
bool writeBinaryFile(const QString& path, const QByteArray& octets, QString* error);

// The payload as a C array: a comment naming the program (`generator`, such
// as "Qoranalyzer 1.13.0"), "unsigned char data[] = ", "{", the octets
// sixteen to a tab-indented line as "0x%02X, ", "};". Lines end in "\n".
QString cSource(const QByteArray& payload, const QString& generator);

// The track list: "Country," and the twelve keyword names, each followed by
// ","; then one line per model row, every cell followed by ",". Cells are
// written as they are: keyword texts hold no commas. Written as it is built;
// an existing file is replaced only once the whole list is written. A quit
// signal (QuitSignals::caught()) before then stops the build: false with
// *error empty, nothing left beside the file and an existing file as it was.
bool writeTrackCsv(const QString& path, const QAbstractItemModel& model, QString* error);

// The packets as a .rex recording, in order; an existing file is replaced
// only once the whole recording is written. A quit signal
// (QuitSignals::caught()) before then stops the writing: false with *error
// empty, nothing left beside the file and an existing file as it was.
bool writeRexRecording(const QString& path, const PacketList& packets, QString* error);

// A recording file name as the user chose it, with ".rex" added when it has
// no suffix, so the analyzer can open it again.
QString withRexSuffix(const QString& path);

}  // namespace DataExport

#endif
