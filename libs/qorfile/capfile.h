#ifndef QORFILE_CAPFILE_H
#define QORFILE_CAPFILE_H

#include "filereader.h"
#include "qorfile_export.h"

namespace Qor {

// Reads a CaptMsjLAN capture (version 3.0): UDP datagrams with their time of
// day (without date, marked UTC), IPv4 source and destination and port. Every
// packet has the link type LanLink.
class QORFILE_EXPORT CapFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit CapFileReader(QObject* parent = nullptr);
    ~CapFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    qint64 size = 0;    // the file's size when it was opened
    bool headerOk = false;   // nothing is read from a file whose header was refused
};

} // namespace Qor

#endif
