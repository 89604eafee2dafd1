#ifndef QORFILE_REIFILE_H
#define QORFILE_REIFILE_H

#include "filereader.h"
#include "indexfile.h"
#include "qorfile_export.h"
#include "rexfile.h"

#include <QStringList>
#include <QVector>

namespace Qor {

// Reads the recordings that a .rei index lists, one after the other, as if
// they were one. A packet with empty data comes at each change of recording,
// and once for a listed recording that cannot be opened any more.
//
// Opening tries every listed recording and leaves out those that cannot be
// opened as a .rex recording (missing, unreadable, not a recording); the open
// fails when that leaves none, as it does for an index that lists nothing.
class QORFILE_EXPORT IndexFileReader : public FileReader
{
    Q_OBJECT

public:
    // A listed recording left out by the last open.
    struct SkippedEntry {
        int position;     // its place in the index, from 1
        QString path;     // its absolute path; empty for an entry without one
        QString reason;   // why it cannot be read, as FileReader::errorString says it
    };

    explicit IndexFileReader(QObject* parent = nullptr);
    ~IndexFileReader() override;

    // The entries the last open left out, in index order; also after an
    // open that failed because it left out every entry.
    const QVector<SkippedEntry>& skippedEntries() const;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    // The inner reader has been opened on the recording at `current` and has
    // come to its end, or could not open it.
    bool innerDone();

    IndexFile index;
    int current = 0;
    RexFileReader rexReader;
    int openedEntry = -1;       // the entry rexReader was last opened on
    bool openFailed = false;
    QVector<SkippedEntry> skipped;
};

// The entries `reader` left out at its last open, one line each,
// "Entry #<position> <path>: <reason>"; none for a reader of another format.
QORFILE_EXPORT QStringList skippedEntryLines(const FileReader& reader);

} // namespace Qor

#endif
