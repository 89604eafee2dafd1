#ifndef QORFILE_LYVFILE_H
#define QORFILE_LYVFILE_H

#include "filewriter.h"
#include "qorfile_export.h"

#include <QDateTime>
#include <QFile>
#include <QString>

namespace Qor {

// Writes a Lyvern recording, version 1: a text index at the given path
// (as a rule *.idx) and, beside it, a data file holding the payloads back to
// back. The data file is named after the index file with its last suffix
// replaced by ".dat" (day.2017.idx: day.2017.dat); an index path that would
// itself be that data file is refused before anything is written.
class QORFILE_EXPORT LyvV1FileWriter : public FileWriter
{
    Q_OBJECT

public:
    explicit LyvV1FileWriter(QObject* parent = nullptr);
    // Closes an open file, so both files are complete.
    ~LyvV1FileWriter() override;

    // The data file that goes with the index file `indexPath`.
    static QString dataFilePath(const QString& indexPath);

private:
    bool checkFile() const override;
    bool openFile() override;
    bool closeFile() override;
    bool writePacket(const DataPacket& packet) override;

    QFile dataFile;
    QDateTime lastTime;     // time of the previous packet; invalid before the first
    quint64 offset = 0;     // octets written to the data file so far
};

} // namespace Qor

#endif
