/*
 * Keeps hold of a file through two descriptors, one for the file and one for its folder, and names
 * it relative to the folder's descriptor rather than by a full path. mark() turns a held file into
 * a plain record that owns no descriptor; FileMark::hold() opens the name again, takes a fresh
 * mark of what it got and compares the two. rename() and removeName() ask where() first, so they
 * act on a name only after it was seen to lead to the held file. A descriptor of -1 means nothing
 * is held.
 */
#include "heldfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Close-on-exec keeps the copy from leaking into a program this process starts. A negative
// descriptor passes through as -1, so an empty holder needs no special case.
int duplicate(int fd)
{
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// An inode number is unique only within its device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// When the file was made, in nanoseconds; -1 where the file system does not tell.
qint64 birthTime(int fd)
{
    struct statx info {};
    // statx can succeed without filling in the birth time; only the returned mask tells whether
    // the field is valid.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return -1;
    return qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
}

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

} // namespace

HeldFile::HeldFile(int folder, const QString& folderPath, const QString& name, int fd)
    : folder(duplicate(folder))
    , fd(duplicate(fd))
    , folderPath(folderPath)
    , fileName(name)
{
    // Both or neither: if one copy failed, the other is closed, so isHeld() also vouches for the
    // folder. The parameters hide the members here, hence this->.
    if (this->folder < 0 || this->fd < 0) {
        closeIfOpen(this->folder);
        closeIfOpen(this->fd);
    }
}

HeldFile::~HeldFile()
{
    closeIfOpen(folder);
    closeIfOpen(fd);
}

// The source is left with -1 in both descriptors, so its destructor closes nothing that now
// belongs here.
HeldFile::HeldFile(HeldFile&& other) noexcept
    : folder(std::exchange(other.folder, -1))
    , fd(std::exchange(other.fd, -1))
    , folderPath(std::move(other.folderPath))
    , fileName(std::move(other.fileName))
{
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    // Without this check a self-move would close the very descriptors it is about to keep.
    if (this != &other) {
        closeIfOpen(folder);
        closeIfOpen(fd);
        folder = std::exchange(other.folder, -1);
        fd = std::exchange(other.fd, -1);
        folderPath = std::move(other.folderPath);
        fileName = std::move(other.fileName);
    }
    return *this;
}

HeldFile HeldFile::createBeside(const HeldFile& beside, const QString& prefix, int* error)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString name = prefix;
        // sizeof counts the terminating zero: 63 - 1 = 62 characters, and bounded() excludes its
        // limit, so the index runs from 0 to 61.
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        // O_EXCL makes the check for a free name and the creation one step. A taken name only
        // leads to another draw; other errors end the loop.
        const int made = ::openat(beside.folder, encoded(name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made < 0 && errno == EEXIST)
            continue;
        if (made < 0) {
            *error = errno;
            return HeldFile();
        }
        // The constructor duplicates the descriptor, so the one from openat is closed here.
        HeldFile file(beside.folder, beside.folderPath, name, made);
        ::close(made);
        return file;
    }
}

QString FileMark::path() const
{
    return QDir(folderPath).filePath(name);
}

HeldFile FileMark::hold(Access access, bool* changed) const
{
    const int folder = ::open(encoded(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Whatever is at the name now is opened without following a link or
    // waiting on a pipe, and taken only when it is that file, as it was left.
    const int fd = folder < 0 ? -1
                              : ::openat(folder, encoded(name).constData(),
                                         (access == ToWrite ? O_WRONLY : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK
                                             | O_CLOEXEC);
    HeldFile file = fd < 0 ? HeldFile() : HeldFile(folder, folderPath, name, fd);
    if (fd >= 0)
        ::close(fd);
    if (folder >= 0)
        ::close(folder);
    const FileMark now = file.isHeld() ? file.mark() : FileMark();
    // Identity and content are judged apart: a file that could not be opened gives an unset mark,
    // which makes `same` false and so *changed false too.
    const bool same = now.isSet() && now.device == device && now.inode == inode && now.bornNs == bornNs;
    const bool unchanged = now.size == size && now.modifiedNs == modifiedNs;
    if (changed)
        *changed = same && !unchanged;
    return same && unchanged ? std::move(file) : HeldFile();
}

bool FileMark::isUnchangedIn(const HeldFile& file) const
{
    // Compares no device, inode or birth time: the caller gets an answer about content only.
    const FileMark now = file.mark();
    return now.isSet() && now.size == size && now.modifiedNs == modifiedNs;
}

FileMark HeldFile::mark() const
{
    // With nothing held, fstat fails on -1 and the mark comes back unset.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileMark();
    return {folderPath, fileName, info.st_dev, info.st_ino, birthTime(fd), info.st_size,
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QString HeldFile::path() const
{
    return QDir(folderPath).filePath(fileName);
}

HeldFile::Where HeldFile::where() const
{
    struct stat held {};
    if (::fstat(fd, &held) != 0 || held.st_nlink == 0)
        return Removed;
    struct stat named {};
    // A symbolic link now at the name is looked at itself, so it counts as Moved even if it points
    // to the held file.
    if (::fstatat(folder, encoded(fileName).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(held, named))
        return Moved;
    return InPlace;
}

bool HeldFile::isIn(int otherFolder) const
{
    struct stat mine {};
    struct stat other {};
    return ::fstat(folder, &mine) == 0 && ::fstat(otherFolder, &other) == 0 && sameFile(mine, other);
}

QString HeldFile::placeNow() const
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    // readlink adds no terminating zero and cuts silently: a result that fills the buffer may be
    // incomplete and is dropped.
    if (size <= 0 || size_t(size) == sizeof target || target[0] != '/')
        return QString();
    // Whatever the link says, only a path that names this file now is told.
    const QByteArray path(target, int(size));
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::lstat(path.constData(), &named) != 0 || !sameFile(held, named))
        return QString();
    return QFile::decodeName(path);
}

int HeldFile::rename(const QString& newName)
{
    if (where() != InPlace)
        return ENOENT;
    const QByteArray from = encoded(fileName);
    const QByteArray to = encoded(newName);
    // The fallback keeps the no-replace rule, since linkat fails with EEXIST on a taken name; the
    // file briefly has both names. If it fails, errno is that of linkat.
    bool renamed = ::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0;
    // A file system that cannot rename without replacing may still link.
    if (!renamed && (errno == EINVAL || errno == ENOSYS)
        && ::linkat(folder, from.constData(), folder, to.constData(), 0) == 0) {
        ::unlinkat(folder, from.constData(), 0);
        renamed = true;
    }
    if (!renamed)
        return errno;
    // Updated only after success, so where() goes on checking the name the file really has.
    fileName = newName;
    return 0;
}

bool HeldFile::removeName() const
{
    return isHeld() && where() == InPlace && ::unlinkat(folder, encoded(fileName).constData(), 0) == 0;
}

bool HeldFile::truncate(qint64 size) const
{
    return ::ftruncate(fd, size) == 0;
}
