#ifndef QORFILE_FILEWRITER_H
#define QORFILE_FILEWRITER_H

#include "datapacket.h"
#include "qorfile_export.h"
#include "recfile.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace Qor {

// Base of every recording writer. The base owns and opens the file; each
// format fills in the private hooks.
//
// A concrete writer's destructor must call close() while the file is open:
// the base destructor cannot reach the hooks, and a file without its trailer
// is damaged.
class QORFILE_EXPORT FileWriter : public RecFile
{
    Q_OBJECT

public:
    ~FileWriter() override;

    // A new writer without parent for every format that has one; nullptr
    // otherwise. The caller deletes it.
    static FileWriter* create(const Format& format);

    void setFilePath(const QString& path);
    void setFileType(const Format& format);
    QString filePath() const;

    // How open() makes the file.
    enum class Creation {
        // Creates the file, or empties the one at the path.
        Replace,
        // Creates the file only where nothing is: anything at the path (a
        // file, a folder, a link, also one to nothing) fails the open and
        // stays as it is, so two writers that chose one name at once never
        // share a file.
        NewOnly,
    };

    bool open(const QString& path, const Format& format);
    // False for the format Unknown, a directory that is not writable, a format
    // the writer does not write, or a file that cannot be opened. Everything
    // that can be checked is checked before the file is created or truncated,
    // so a refused open leaves an existing file as it was.
    bool open(Creation creation = Creation::Replace);
    // Appends one record; false when the writer is not open or the record
    // could not be written (full disk, lost file).
    bool write(const DataPacket& packet);
    // Writes out what write() has buffered; false when the writer is not open
    // or not everything written so far reached the file.
    bool flush();
    // Octets written so far, buffered ones included: after a successful
    // flush(), the size of the file.
    qint64 size() const;
    // Why a write, flush, close or open of the file failed; empty when none did.
    QString errorString() const;
    bool isOpen() const;
    // Writes the trailer and closes the file; false when the writer was not
    // open or something could not be written.
    bool close();

protected:
    explicit FileWriter(QObject* parent = nullptr);

    QString path;
    Format fileType = Unknown;
    QDir dir;
    QString baseName;
    QString completeSuffix;
    QFile file;

private:
    // Keeps the system's reason for a failed write or flush.
    void noteSystemError();

    QString systemError;

    // Everything that can be refused before the file is touched: the format
    // (fileType must still be the writer's own) and any companion file.
    virtual bool checkFile() const = 0;
    // Write the header once the file is open.
    virtual bool openFile() = 0;
    // Write the trailer; the base closes the file afterwards.
    virtual bool closeFile() = 0;
    // Append one record.
    virtual bool writePacket(const DataPacket& packet) = 0;
};

} // namespace Qor

#endif
