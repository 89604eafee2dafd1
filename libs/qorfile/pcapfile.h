#ifndef QORFILE_PCAPFILE_H
#define QORFILE_PCAPFILE_H

#include "filereader.h"
#include "qorfile_export.h"

namespace Qor {

// Reads a tcpdump capture (classic libpcap format, little-endian files only).
// Each packet is one captured link-layer frame, whole, with its time in UTC
// to the millisecond. The reader closes its file once no record is left;
// reset() opens it again. A file whose header was refused gives no packet.
class QORFILE_EXPORT PcapFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit PcapFileReader(QObject* parent = nullptr);
    ~PcapFileReader() override;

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
