#ifndef QORFILE_RDCUFILE_H
#define QORFILE_RDCUFILE_H

#include "filereader.h"
#include "qorfile_export.h"

#include <QDateTime>

namespace Qor {

// Reads the recording of an RDCU radar data recording unit: a 32-octet file
// header with the begin and end time of the recording, then records with
// time (UTC, to the millisecond), link, serial line and payload format.
// Filler records come out with empty data; a record cut short by the end of
// the file with the octets that are there; a declared length of 2^31 or more
// (a negative count in the format) with none.
class QORFILE_EXPORT RdcuFileReader : public FileReader
{
    Q_OBJECT

public:
    explicit RdcuFileReader(QObject* parent = nullptr);
    ~RdcuFileReader() override;

    // Read from the file header by the last open; null before any open, and
    // the end time stays null when the header is cut short after the begin
    // time.
    QDateTime beginTime() const;
    QDateTime endTime() const;

private:
    bool openFile() override;
    void closeFile() override;
    DataPacket readPacket() override;
    void resetFile() override;
    bool atEndFile() override;

    QDateTime m_beginTime;
    QDateTime m_endTime;
    qint64 size = 0;    // the file's size when it was opened
    bool headerOk = false;   // nothing is read from a file whose header was cut short
};

} // namespace Qor

#endif
