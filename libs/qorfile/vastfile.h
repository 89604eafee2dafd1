#ifndef QORFILE_VASTFILE_H
#define QORFILE_VASTFILE_H

#include "filereader.h"
#include "filewriter.h"
#include "qorfile_export.h"

namespace Qor {

// Reads a raw ASTERIX recording: data blocks back to back, without header or
// time. Each packet is one whole data block with a null time; a block whose
// LEN is below 4 is consumed and gives a packet with empty data.
class QORFILE_EXPORT VastFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit VastFileReader(QObject* parent = nullptr);
    ~VastFileReader() override;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    qint64 size = 0;    // the file's size when it was opened
};

// Writes a raw ASTERIX recording: the payload of every packet, back to back,
// nothing else.
class QORFILE_EXPORT VastFileWriter : public FileWriter
{
    Q_OBJECT

public:
    explicit VastFileWriter(QObject* parent = nullptr);
    ~VastFileWriter() override;

private:
    bool checkFile() const override;
    bool openFile() override;
    bool closeFile() override;
    bool writePacket(const DataPacket& packet) override;
};

} // namespace Qor

#endif
