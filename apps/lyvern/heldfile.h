#ifndef LYVERN_HELDFILE_H
#define LYVERN_HELDFILE_H

#include <QString>

#include <sys/types.h>

class HeldFile;

// A file that work waits on, known by what it is without holding it: its
// folder's path, its name, its device and inode, when it was made, and its
// size and modification time as lyvern left it. Nothing is held open, so a
// file that is moved off its disk or removed gives its room back at once,
// and no mount is kept busy. A file system may give a freed inode to the
// next file made (ext4 does, at once): that file was made later, where the
// file system tells when. Where it does not (ext4 with 128-octet inodes),
// only the size and modification time tell that file from lyvern's, as they
// tell a file that another program wrote into (a copy over it): a change
// that keeps the size within one tick of the file system's clock (a second
// there) is not seen.
struct FileMark {
    QString folderPath;
    QString name;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 bornNs = -1;     // -1 where the file system does not tell
    qint64 size = -1;
    qint64 modifiedNs = -1;

    // What the file is held for: reading, or writing too (its closing tags).
    enum Access { ToRead, ToWrite };

    bool isSet() const { return !name.isEmpty(); }
    QString path() const;
    // The file held again, for `access`, while its name still names it and
    // it is as it was marked; nothing otherwise (moved, removed, replaced,
    // changed, or not to be opened for `access`). *changed tells whether the
    // name names a file of that device, inode and birth time whose size or
    // modification time differs: changed since, or a new file in its inode.
    HeldFile hold(Access access = ToRead, bool* changed = nullptr) const;
    // The held file has the size and modification time of this mark.
    bool isUnchangedIn(const HeldFile& file) const;
};

// A file that work is done on, followed by what it is rather than by its
// name: the file is held open, and so is its folder, while the work lasts
// (the recording being written, a compression running). Whatever becomes
// of the name (the file moved, removed, another file put in its place), the
// work reaches this very file or nothing, and where() tells whether the name
// still names it. A folder that is renamed takes its files along. Another
// process (xz) is handed the descriptor itself, never a path to it.
//
// Linux: placeNow() reads where a moved file is from this process's own
// /proc (/proc/self), and believes it only where that path names this very
// file; without it, the place is not known.
class HeldFile
{
public:
    enum Where {
        InPlace,   // its name in its folder names it
        Moved,     // it lives on, but its name names another file or none
        Removed,   // no name is left to it
    };

    HeldFile() = default;
    // Holds the file open as `fd`, named `name` in the folder open as
    // `folder` (whose path `folderPath` is for texts). Both descriptors are
    // duplicated; nothing is held when they cannot be.
    HeldFile(int folder, const QString& folderPath, const QString& name, int fd);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Makes a new empty file, only readable and writable by its owner, in
    // the folder of `beside` under `prefix` and six random characters, where
    // nothing is. Nothing is held, with the system's error number in *error,
    // when the folder takes no new file.
    static HeldFile createBeside(const HeldFile& beside, const QString& prefix, int* error);

    bool isHeld() const { return fd >= 0; }
    // What the file is, for work that waits on it without holding it.
    FileMark mark() const;
    int descriptor() const { return fd; }
    QString name() const { return fileName; }
    // The folder's path as it was given, and the name.
    QString path() const;
    Where where() const;
    // The file is held in the folder open as `otherFolder`.
    bool isIn(int otherFolder) const;
    // The path that names this very file now, wherever it was moved on its
    // file system; empty where that is not known.
    QString placeNow() const;

    // Gives the file the name `newName` in its folder, only where nothing is
    // and only while the file is in place: 0, else the system's error number
    // (EEXIST where the name is taken, ENOENT where the file is not in place).
    int rename(const QString& newName);
    // Removes the name while it names this file.
    bool removeName() const;
    // Cuts the file to `size` octets.
    bool truncate(qint64 size) const;

private:
    int folder = -1;
    int fd = -1;
    QString folderPath;
    QString fileName;
};

#endif
