#ifndef QORFILE_KELATMFILE_H
#define QORFILE_KELATMFILE_H

#include "filereader.h"
#include "qorfile_export.h"

namespace Qor {

// Reads a KelATM recording: records of a time of day and a payload, without
// file header. Packet times are times of day without date (marked UTC).
class QORFILE_EXPORT KelATMFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit KelATMFileReader(QObject* parent = nullptr);
    ~KelATMFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    qint64 size = 0;    // the file's size when it was opened
};

} // namespace Qor

#endif
