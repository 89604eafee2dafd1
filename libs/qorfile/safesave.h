#ifndef QORFILE_SAFESAVE_H
#define QORFILE_SAFESAVE_H

#include "qorfile_export.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace Qor {

// Saving a file the user can reach, so that a failed save never costs what
// the file held. Every form works the same way: the new file is built aside,
// in a hidden folder beside the target; every write is checked, and the file
// is synced to disk; only then does it take the target's place in one step
// (a rename, so it is moved beside the file it replaces first, copied when a
// link leads onto another file system). The target's rules hold as for a
// plain write: it keeps its permissions; a link stays a link and the file it
// points to is replaced (or made, when a dangling link's folder exists); a
// file whose mode does not let this user write it is refused, and so, even
// for root, is one that no one may write (0444); a folder in its place is
// refused too, and so is a file whose folder cannot take a new one (a folder
// this user may not write, a read-only mount: the new file is renamed into
// it). A target refused by these rules is refused before anything is
// written (SafeSaveFile::open, SafeSave::checkTarget), and checked again
// when the file takes its place. On failure the target is as it was,
// nothing is left beside it, and errorString() gives the system's reason
// ("No space left on device", "File too large", "Permission denied").
//
// Three forms:
// - SafeSave::save: the whole content in memory.
// - SafeSaveFile: a device to write a large output to, then commit().
// - StagedFiles: files that another library builds itself (an SQLite
//   database, a recording writer, a settings file), then commit().
namespace SafeSave {

// Writes `content` to `path` as described above. False when anything failed,
// with the reason in *error (which may be null).
QORFILE_EXPORT bool save(const QString& path, const QByteArray& content, QString* error);

// Whether the target's rules let a save put a file at `path` (through any
// links): false, with the reason the save would give in *error (which may be
// null), for a file no one may write, a folder, a link into a missing folder
// or a loop of links, and for a file (behind any links) whose folder cannot
// take a new one ("Permission denied", "Read-only file system"). For a
// caller that builds a long output itself (through StagedFiles), so that it
// is refused before it is written.
QORFILE_EXPORT bool checkTarget(const QString& path, QString* error);

// The file that a save to `path` writes: through every link, the file the
// last one names (which may not exist yet), in its folder's canonical path.
// Empty, with the reason in *error (which may be null), when no file can be
// made there (a link into a missing folder, a loop of links). For a caller
// that reads the old file first, or names the folder that refused a save.
QORFILE_EXPORT QString fileBehind(const QString& path, QString* error);

} // namespace SafeSave

// Files built under their final names in a hidden folder beside `folder`'s
// files: build each at filePath(name), then commit() puts every file of the
// staging folder in place of its namesake in `folder`. Destroying it without
// a successful commit removes the staging folder and all in it.
class QORFILE_EXPORT StagedFiles
{
public:
    explicit StagedFiles(const QString& folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // False when the staging folder could not be made (a missing or
    // read-only folder); errorString() says why.
    bool isValid() const;
    // Where to build the file that is to become `folder`/`fileName`.
    QString filePath(const QString& fileName) const;
    // Puts every staged file in place of its namesake, all or none: each is
    // checked, brought beside the file it replaces and synced to disk before
    // the first one replaces anything; when a later one fails, those already
    // in place are put back (and a file that was not there is removed
    // again). False with errorString() set.
    bool commit();
    QString errorString() const;
    // After a failed commit(), the name (as given to filePath()) of the file
    // that could not take its place; empty otherwise, and when the staging
    // folder was never made.
    QString failedName() const;
    // False only after a failed commit() that could not put back every
    // existing file it had replaced; errorString() then names each and where
    // its old content is.
    bool targetsKept() const;

private:
    struct Replacement;
    bool prepare(std::vector<Replacement>* all);
    QTemporaryDir* asideIn(const QString& there);
    bool rollBack(std::vector<Replacement>* all, size_t count, const QString& reason);

    QDir folder;
    std::unique_ptr<QTemporaryDir> staging;
    // Hidden folders beside the files replaced, by folder: the new files
    // brought there and the old ones set aside until every file is in place.
    std::map<QString, std::unique_ptr<QTemporaryDir>> aside;
    QString error;
    QString failed;
    bool kept = true;
};

// A device for one file written piece by piece (an XML writer, say): open(),
// write, then commit(). Writes are gathered into large pieces, each written
// out and checked; the first failure ends the file: later writes return -1
// and commit() fails. Destroying it without commit() leaves the target as it
// was.
class QORFILE_EXPORT SafeSaveFile : public QIODevice
{
    Q_OBJECT

public:
    explicit SafeSaveFile(const QString& path, QObject* parent = nullptr);
    ~SafeSaveFile() override;

    // Only QIODevice::WriteOnly (Text is ignored: lines are written as
    // given). False with errorString() set when the file cannot be made, or
    // when the target's rules refuse it (SafeSave::checkTarget).
    bool open(OpenMode mode) override;
    bool isSequential() const override;
    // Writes what is gathered, syncs and puts the file in place; the device
    // is closed afterwards in every case. False with errorString() set.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    QString fileName() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeOut(const char* data, qint64 size);
    bool drain();
    bool fail(const QString& reason);

    QString path;
    std::unique_ptr<StagedFiles> staged;
    QFile file;
    QByteArray pending;
    bool failed = false;
};

} // namespace Qor

#endif
