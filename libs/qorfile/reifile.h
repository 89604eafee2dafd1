#ifndef QORFILE_REIFILE_H
#define QORFILE_REIFILE_H

#include "filereader.h"
#include "indexfile.h"
#include "qorfile_export.h"
#include "rexfile.h"

namespace Qor {

// Reads the recordings that a .rei index lists, one after the other, as if
// they were one. A packet with empty data comes at each change of recording,
// and once for a listed recording that cannot be opened.
class QORFILE_EXPORT IndexFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit IndexFileReader(QObject* parent = nullptr);
    ~IndexFileReader() override;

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
};

} // namespace Qor

#endif
