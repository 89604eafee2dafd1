#ifndef QORFILE_DISFILE_H
#define QORFILE_DISFILE_H

#include "filereader.h"
#include "qorfile_export.h"

namespace Qor {

// Reads a DISCC log: one message per line, "[hh:mm:ss.zzz", four separator
// characters, then the message in hexadecimal. Packet times are times of day
// without date (marked UTC); a line shorter than 19 octets gives a packet
// with empty data.
class QORFILE_EXPORT DisFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit DisFileReader(QObject* parent = nullptr);
    ~DisFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;
};

} // namespace Qor

#endif
