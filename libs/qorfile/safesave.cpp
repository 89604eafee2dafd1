#include "safesave.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor {

namespace {

// Large enough that a writer of many small pieces costs few system calls.
constexpr qint64 kPiece = 1 << 16;
// Links followed before giving up, as the system does (ELOOP).
constexpr int kMaxLinks = 40;

QString systemReason(const QString& fallback)
{
    return errno != 0 ? qt_error_string(errno) : fallback;
}

bool failWith(QString* error, const QString& reason)
{
    *error = reason;
    return false;
}

// The file that a write to `path` would reach: through every link to the
// file the last one names, which may not exist yet. False, with the reason
// in *error, when none can be made there (a link into a missing folder, a
// loop of links).
bool findFileBehind(const QString& path, QString* file, QString* error)
{
    QByteArray at = QFile::encodeName(path);
    struct stat info;
    for (int links = 0; ::lstat(at.constData(), &info) == 0 && S_ISLNK(info.st_mode); ++links) {
        QByteArray text(PATH_MAX, '\0');
        errno = links < kMaxLinks ? ENAMETOOLONG : ELOOP;
        const ssize_t size = links < kMaxLinks ? ::readlink(at.constData(), text.data(), size_t(text.size())) : -1;
        if (size < 0 || size == text.size())
            return failWith(error, qt_error_string(errno));
        text.truncate(int(size));
        at = text.startsWith('/') ? text : at.left(at.lastIndexOf('/') + 1) + text;
    }
    const int slash = at.lastIndexOf('/');
    errno = 0;
    char* const folder = ::realpath(slash > 0 ? at.left(slash).constData() : "/", nullptr);
    if (!folder)
        return failWith(error, systemReason(QStringLiteral("Cannot find the folder of %1").arg(path)));
    *file = QFile::decodeName(folder) + QLatin1Char('/') + QFile::decodeName(at.mid(slash + 1));
    ::free(folder);
    return true;
}

// Whether an existing `file` may be replaced, as opening it for writing
// would have said: the rename that replaces it asks only the folder. Root
// passes every mode check, yet it leaves alone a file that no one may write
// (0444): keeping that file is what its owner asked for. A folder is never
// replaced.
bool mayReplace(const QString& file, QString* error)
{
    const QByteArray native = QFile::encodeName(file);
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return true;
    if (S_ISDIR(info.st_mode))
        return failWith(error, qt_error_string(EISDIR));
    errno = 0;
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return failWith(error, systemReason(QStringLiteral("Cannot write %1").arg(file)));
    if (::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return failWith(error, qt_error_string(EACCES));
    return true;
}

// Whether `file` may be made or replaced in its folder, as the save does
// it: the new file is renamed onto its name there (after a hidden folder
// is made there, when it is built elsewhere or the old file is kept aside),
// so the folder must let this user add a name (write and search), on a file
// system mounted for writing. Asked of "<folder>/.", so that a file in the
// folder's place says "Not a directory", as making the file there would.
bool mayMakeIn(const QString& file, QString* error)
{
    const QString folder = QFileInfo(file).absolutePath();
    errno = 0;
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder + QStringLiteral("/.")).constData(), W_OK | X_OK,
                    AT_EACCESS) != 0)
        return failWith(error, systemReason(QStringLiteral("Cannot make a file in %1").arg(folder)));
    return true;
}

// The target's rules, as the commit checks them and SafeSave::checkTarget
// before anything is written: the file that a write to the absolute `path`
// reaches, whether it may be replaced, and whether its folder takes it.
bool findTarget(const QString& path, QString* file, QString* error)
{
    return findFileBehind(path, file, error) && mayReplace(*file, error) && mayMakeIn(*file, error);
}

// A finding for the caller: its reason goes to *error, when asked for.
bool told(bool found, const QString& reason, QString* error)
{
    if (!found && error)
        *error = reason;
    return found;
}

bool renamed(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes all of `data` to an unbuffered `file`. A write may be cut short
// (the disk filled up midway); the next one then fails with the reason.
bool writtenOut(QFile& file, const char* data, qint64 size, QString* error)
{
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return failWith(error, systemReason(file.errorString()));
        done += written;
    }
    return true;
}

// Copies `from` to `to`, a new file, with its permissions. Written piece by
// piece so that a full disk gives its own reason: std::filesystem::copy_file
// reports a short copy as an input/output error.
bool copied(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    QFile copy(to);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly))
        return failWith(error, systemReason(source.errorString()));
    errno = 0;
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return failWith(error, systemReason(copy.errorString()));
    for (QByteArray piece; !(piece = source.read(kPiece)).isEmpty();) {
        if (!writtenOut(copy, piece.constData(), piece.size(), error))
            return false;
    }
    if (source.error() != QFileDevice::NoError)
        return failWith(error, source.errorString());
    return copy.setPermissions(source.permissions()) || failWith(error, copy.errorString());
}

// Moves `from` to `to`, a new name in another folder; copied when that
// folder is on another file system.
bool moved(const QString& from, const QString& to, QString* error)
{
    errno = 0;
    if (renamed(from, to))
        return true;
    if (errno != EXDEV)
        return failWith(error, systemReason(QStringLiteral("Cannot move %1").arg(from)));
    return copied(from, to, error);
}

bool synced(const QString& file, QString* error)
{
    QFile built(file);
    errno = 0;
    if (!built.open(QIODevice::ReadOnly) || ::fsync(built.handle()) != 0)
        return failWith(error, systemReason(built.errorString()));
    return true;
}

} // namespace

// One staged file on its way to the place of the file it replaces.
struct StagedFiles::Replacement {
    QString name;         // as staged
    QString built;        // the new file, in a folder beside the target
    QString target;       // the file it replaces (behind any link)
    QString kept;         // where the old file waits until every file is in place
    bool existed = false; // an old file (not a folder) was there
    bool keptAside = false;
    bool placed = false;
};

bool SafeSave::save(const QString& path, const QByteArray& content, QString* error)
{
    SafeSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool SafeSave::checkTarget(const QString& path, QString* error)
{
    QString file;
    QString reason;
    return told(findTarget(QFileInfo(path).absoluteFilePath(), &file, &reason), reason, error);
}

QString SafeSave::fileBehind(const QString& path, QString* error)
{
    QString file;
    QString reason;
    return told(findFileBehind(QFileInfo(path).absoluteFilePath(), &file, &reason), reason, error) ? file : QString();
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
    std::vector<Replacement> all;
    if (!prepare(&all))
        return false;
    for (size_t i = 0; i < all.size(); ++i) {
        Replacement& next = all[i];
        errno = 0;
        // The old file stays reachable under `kept` (a second name, beside
        // it) while the new one replaces it in one rename: the target's name
        // never points at nothing. Renamed aside where no second name can be
        // made.
        const bool ready = next.kept.isEmpty()
            || (next.keptAside = ::link(QFile::encodeName(next.target).constData(),
                                        QFile::encodeName(next.kept).constData()) == 0
                     || renamed(next.target, next.kept));
        next.placed = ready && renamed(next.built, next.target);
        if (!next.placed)
            return rollBack(&all, i + 1, systemReason(QStringLiteral("Cannot replace %1").arg(next.target)));
    }
    aside.clear();   // the old files go only now
    return true;
}

bool StagedFiles::prepare(std::vector<Replacement>* all)
{
    const QString home = QFileInfo(folder.path()).canonicalFilePath();
    const QStringList names = QDir(staging->path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        failed = name;   // until it is ready to take its place
        Replacement next;
        next.name = name;
        next.built = filePath(name);
        if (!findTarget(folder.filePath(name), &next.target, &error))
            return false;
        const QFileInfo old(next.target);
        next.existed = old.exists() && !old.isDir();
        // Each new file goes beside the one it replaces, so that the last
        // step is a rename; the last file needs no way back: once it is in
        // place, all are.
        const bool elsewhere = old.absolutePath() != home;
        const bool keep = next.existed && all->size() + 1 < size_t(names.size());
        if (elsewhere || keep) {
            QTemporaryDir* room = asideIn(old.absolutePath());
            if (!room)
                return false;
            const QString id = QString::number(all->size());
            if (keep)
                next.kept = room->filePath(QStringLiteral("old-") + id);
            if (elsewhere) {
                const QString beside = room->filePath(QStringLiteral("new-") + id);
                if (!moved(next.built, beside, &error))
                    return false;
                next.built = beside;
            }
        }
        if (next.existed)
            QFile::setPermissions(next.built, old.permissions());
        if (!synced(next.built, &error))
            return false;
        all->push_back(next);
    }
    failed.clear();
    return true;
}

QTemporaryDir* StagedFiles::asideIn(const QString& there)
{
    std::unique_ptr<QTemporaryDir>& room = aside[there];
    if (!room)
        room.reset(new QTemporaryDir(there + QStringLiteral("/.saving-XXXXXX")));
    if (room->isValid())
        return room.get();
    error = room->errorString();
    return nullptr;
}

bool StagedFiles::rollBack(std::vector<Replacement>* all, size_t count, const QString& reason)
{
    error = reason;
    failed = (*all)[count - 1].name;   // the last one tried was refused
    for (size_t i = count; i-- > 0;) {
        const Replacement& done = (*all)[i];
        errno = 0;
        if (done.keptAside && !renamed(done.kept, done.target)) {
            // Never lost: the old file stays where it waited.
            aside[QFileInfo(done.target).absolutePath()]->setAutoRemove(false);
            error += QStringLiteral("\n%1 could not be put back (%2); the old file is %3")
                         .arg(done.target, systemReason(QString()), done.kept);
            kept = false;
        } else if (!done.existed && done.placed && ::unlink(QFile::encodeName(done.target).constData()) != 0) {
            error += QStringLiteral("\n%1 could not be removed again (%2)").arg(done.target, systemReason(QString()));
        }
    }
    return false;
}

bool StagedFiles::targetsKept() const
{
    return kept;
}

QString StagedFiles::errorString() const
{
    return error;
}

QString StagedFiles::failedName() const
{
    return failed;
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
    QString refused;
    if (!SafeSave::checkTarget(path, &refused))
        return fail(refused);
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
    QString reason;
    return writtenOut(file, data, size, &reason) || fail(reason);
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
