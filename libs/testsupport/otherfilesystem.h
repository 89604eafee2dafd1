#ifndef QOR_OTHERFILESYSTEM_H
#define QOR_OTHERFILESYSTEM_H

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

// A temporary folder on another file system than `near`, for files reached
// through a link that leads off their folder's file system. It is made in
// /dev/shm (a memory file system on Linux); isValid() is false when that is
// missing or on the same file system.
class OtherFileSystem
{
public:
    explicit OtherFileSystem(const QString& near)
        : dir(QStringLiteral("/dev/shm/qortest-XXXXXX"))
    {
        valid = dir.isValid() && device(dir.path()) != device(near);
    }

    bool isValid() const { return valid; }
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

private:
    static dev_t device(const QString& path)
    {
        struct stat info{};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
    }

    QTemporaryDir dir;
    bool valid = false;
};

#endif
