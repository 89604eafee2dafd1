#ifndef QORFILE_INDEXFILE_H
#define QORFILE_INDEXFILE_H

#include "qorfile_export.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

namespace Qor {

// A .rei index: a description and a list of .rex recordings, stored with
// paths relative to the index file's directory.
class QORFILE_EXPORT IndexFile : public QObject
{
    Q_OBJECT

public:
    explicit IndexFile(QObject* parent = nullptr);
    ~IndexFile() override;

    // Appends the listed recordings, each resolved against the index file's
    // directory, to those already held. False for a path that is missing, not
    // a readable file, not named *.rei (complete suffix), that cannot be
    // opened, or whose version is not "1" (the list is then emptied). False
    // too for a document that is not well-formed or damaged (a DTD or entity
    // reference, a text run longer than 16 MiB, ...: detail::GuardedXmlReader);
    // the list and description are then left as they were. No exception
    // leaves the function.
    bool loadFromFile(const QString& path);
    // False when the file could not be written; an existing file then stays
    // as it was.
    bool saveToFile(const QString& path);
    // Why the last load or save failed, as a user reads it ("No such file or
    // directory", "No space left on device", ...).
    QString errorString() const;

    int getVersion() const;
    void setVersion(int version);
    QString getDescription() const;
    void setDescription(const QString& description);
    const QList<QFileInfo>& getFileList() const;
    void setFileList(const QList<QFileInfo>& files);

private:
    int version = 1;
    QString description;
    QList<QFileInfo> fileList;
    QString lastError;
};

} // namespace Qor

#endif
