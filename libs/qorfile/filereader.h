#ifndef QORFILE_FILEREADER_H
#define QORFILE_FILEREADER_H

#include "datapacket.h"
#include "qorfile_export.h"
#include "recfile.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace Qor {

// Base of every recording reader. The base owns and opens the file; each
// format fills in the private hooks.
//
// Reading to the end: call read() while atEnd() is false and skip every
// packet whose data is empty; readers return such packets at the end of their
// data and, for some formats, in between. A reader that counts messages
// asks readMessage() instead: a message recorded without data is empty too.
// Readers report no read errors: a
// damaged file ends early or yields empty or partial packets. No exception
// (std::bad_alloc included) leaves open, read, reset or atEnd: it makes the
// open fail or ends the reading.
class QORFILE_EXPORT FileReader : public RecFile
{
    Q_OBJECT

public:
    ~FileReader() override;

    // A new, unopened reader without parent for every format that has one;
    // nullptr otherwise. The caller opens it with open(path, format) and
    // deletes it.
    static FileReader* create(const Format& format);

    void setFilePath(const QString& path);
    void setFileType(const Format& format);

    bool open(const QString& path, const Format& format);
    // False for the format Unknown, a path that is missing, not a file or not
    // readable, a file that cannot be opened, or a header the format refuses
    // (the file then stays open until close()). A reader that is open is
    // closed first, so every open starts from a clean state.
    bool open();
    // Why the last open failed, as a user reads it ("No such file or
    // directory", "Too many open files", ...); empty after a successful one.
    QString errorString() const;
    DataPacket read();
    // Whether the last read() gave a recorded message: every packet with
    // data, and a datagram recorded without data (.rex, and the .rex
    // recordings of an index). False for the empty packets that hold no
    // message, and before the first read.
    bool readMessage() const { return messageRead; }
    void reset();
    bool atEnd();
    bool isOpen() const;
    // Releases the per-file state and closes the file; nothing when closed.
    void close();

protected:
    explicit FileReader(QObject* parent = nullptr);

    QString filePath;
    Format fileType = Unknown;
    QDir dir;
    QString baseName;
    QString completeSuffix;
    QFile file;

    // Set by readPacket() when the packet it returns is a recorded message,
    // so that one without data counts as one; cleared before every read.
    bool datagramRead = false;

    // Refuses the open with a reason as a user reads it; always false. A
    // hook that refuses through it names the cause itself, in place of
    // "Not a readable <wildcard> recording".
    bool fail(const QString& reason);

private:
    QString openError;
    bool messageRead = false;

    // Read and check the header once the file is open.
    virtual bool openFile() = 0;
    // Release per-file state; the base closes the file afterwards.
    virtual void closeFile() = 0;
    // The next record; a packet with empty data when there is none.
    virtual DataPacket readPacket() = 0;
    // Back to the first record.
    virtual void resetFile() = 0;
    // No more record can be read.
    virtual bool atEndFile() = 0;
};

} // namespace Qor

#endif
