#ifndef QORFILE_AIRNETFILE_H
#define QORFILE_AIRNETFILE_H

#include "filereader.h"
#include "qorfile_export.h"

namespace Qor {

// Reads an AirNet log: one message per line, "yyyyMMdd:hhmmss.zzz", one
// separator character, then the message in hexadecimal. Every line gives a
// packet; a line without a valid time gives an invalid time, one without
// hexadecimal digits empty data.
class QORFILE_EXPORT AirnetFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit AirnetFileReader(QObject* parent = nullptr);
    ~AirnetFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;
};

} // namespace Qor

#endif
