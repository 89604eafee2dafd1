#include "safesave.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace Qor {

namespace {

// Large enough that a writer of many small pieces costs few system calls.
constexpr qint64 kPiece = 1 << 16;

QString systemReason(const QString& fallback)
{
    return errno != 0 ? qt_error_string(errno) : fallback;
}

// The file whose place a staged file takes: a link's target, so the link
// stays a link.
QString replaced(const QString& target)
{
    const QFileInfo info(target);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : target;
}

} // namespace

bool SafeSave::save(const QString& path, const QByteArray& content, QString* error)
{
    SafeSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

StagedFiles::StagedFiles(const QString& folder)
    : folder(QFileInfo(folder).absoluteFilePath())
    , staging(new QTemporaryDir(this->folder.filePath(QStringLiteral(".saving-XXXXXX"))))
{
    if (!staging->isValid())
        error = staging->errorString();
}

StagedFiles::~StagedFiles() = default;

bool StagedFiles::isValid() const
{
    return staging->isValid();
}

QString StagedFiles::filePath(const QString& fileName) const
{
    return staging->filePath(fileName);
}

bool StagedFiles::commit()
{
    if (!staging->isValid())
        return false;
    const QStringList names = QDir(staging->path()).entryList(QDir::Files | QDir::Hidden);
    // Every file on disk before the first one replaces anything.
    for (const QString& name : names) {
        QFile built(filePath(name));
        errno = 0;
        if (!built.open(QIODevice::ReadOnly) || ::fsync(built.handle()) != 0) {
            error = systemReason(built.errorString());
            return false;
        }
    }
    for (const QString& name : names) {
        const QString target = replaced(folder.filePath(name));
        const QFileInfo old(target);
        if (old.exists())
            QFile::setPermissions(filePath(name), old.permissions());
        errno = 0;
        if (std::rename(QFile::encodeName(filePath(name)).constData(), QFile::encodeName(target).constData()) != 0) {
            error = systemReason(QStringLiteral("Cannot replace %1").arg(target));
            return false;
        }
    }
    return true;
}

QString StagedFiles::errorString() const
{
    return error;
}

SafeSaveFile::SafeSaveFile(const QString& path, QObject* parent)
    : QIODevice(parent)
    , path(path)
{
}

SafeSaveFile::~SafeSaveFile()
{
    cancel();
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    const QFileInfo target(path);
    staged.reset(new StagedFiles(target.absolutePath()));
    if (!staged->isValid())
        return fail(staged->errorString());
    // Unbuffered: each write reaches the file at once, so its failure is seen
    // here; a buffered file may report success and lose its last octets.
    file.setFileName(staged->filePath(target.fileName()));
    errno = 0;
    if (!file.open(WriteOnly | Unbuffered))
        return fail(systemReason(file.errorString()));
    failed = false;
    pending.clear();
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool SafeSaveFile::isSequential() const
{
    return true;
}

bool SafeSaveFile::commit()
{
    if (!isOpen())
        return false;
    bool ok = drain();
    file.close();
    if (ok && file.error() != QFileDevice::NoError)
        ok = fail(file.errorString());
    if (ok && !staged->commit())
        ok = fail(staged->errorString());
    QIODevice::close();
    staged.reset();
    return ok;
}

void SafeSaveFile::cancel()
{
    file.close();
    staged.reset();
    pending.clear();
    if (isOpen())
        QIODevice::close();
}

QString SafeSaveFile::fileName() const
{
    return path;
}

qint64 SafeSaveFile::readData(char*, qint64)
{
    return -1;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 size)
{
    if (failed)
        return -1;
    if (pending.size() + size > kPiece && !drain())
        return -1;
    if (size >= kPiece)
        return writeOut(data, size) ? size : -1;
    pending.append(data, int(size));
    return size;
}

bool SafeSaveFile::writeOut(const char* data, qint64 size)
{
    // A write may be cut short (the disk filled up midway); the next one
    // then fails with the reason.
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return fail(systemReason(file.errorString()));
        done += written;
    }
    return true;
}

bool SafeSaveFile::drain()
{
    if (failed)
        return false;
    const bool ok = writeOut(pending.constData(), pending.size());
    pending.clear();
    return ok;
}

bool SafeSaveFile::fail(const QString& reason)
{
    failed = true;
    setErrorString(reason);
    return false;
}

} // namespace Qor
