#ifndef QORFILE_COMPRESSORPROCESS_H
#define QORFILE_COMPRESSORPROCESS_H

#include "qorfile_export.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace Qor {

class SessionProcess;

// Base of QGzip and QXz: compresses and decompresses whole files with one
// external program, looked up once, at construction, in the application's
// directory and then on the system search path (never in the current working
// directory, where a planted file of that name could sit).
//
// Every operation returns false, starting nothing, when the program was not
// found, src is not readable, an existing dst is not writable, src and dst
// name the same file, or the previous child of this object still runs.
// Where the operation is given open descriptors, src and dst are those. With
// wait the result is true only when the program exits normally with status 0;
// without wait it is true once the program has started. Every child that has
// started announces its end through finished(). Destroying the object kills a
// running child without announcing it. The child runs in a session of its
// own: a terminal's Ctrl+C reaches the caller, never the child, so a caller
// that is asked to quit can still let its compression finish.
//
// A wait gives up when the program is asked to quit (setQuitQuery): the
// child is killed and the operation returns false, so a cut output is never
// taken as whole. An operation asked to wait once the query answers true
// starts nothing.
class QORFILE_EXPORT CompressorProcess : public QObject
{
    Q_OBJECT

public:
    // Whether the program is asked to quit; safe to call from any thread,
    // cheap enough to be asked every few milliseconds.
    using QuitQuery = bool (*)();

    ~CompressorProcess() override;

    // The query that every wait of the process asks while its child runs;
    // null (the default) waits for the child's end in every case.
    static void setQuitQuery(QuitQuery query);

    // True when the program was found.
    bool isValid() const;
    // The program found; empty when none.
    QString program() const;
    // Writes the compressed form of src to dst; src is kept.
    bool compressFile(const QString& src, const QString& dst, bool wait);
    // Writes the compressed form of what the descriptor src reads, from where
    // it stands, to the descriptor dst: the child gets them as its standard
    // input and output, so no path is looked up, and they name the very files
    // the caller holds. Both stay the caller's, open.
    bool compressDescriptor(int src, int dst, bool wait);
    // Compresses src in place: the program replaces it by its compressed file.
    bool compressFile(const QString& src, bool wait);
    // Writes the decompressed form of src to dst; src is kept.
    bool decompressFile(const QString& src, const QString& dst, bool wait);

signals:
    // The child has ended; ok when it exited normally with status 0. Lets a
    // caller that did not wait learn the outcome (and start the next child).
    void finished(bool ok);

protected:
    // The program's options for each operation; the absolute path of src
    // follows them, except where the program reads its standard input.
    struct Options {
        QStringList compressTo;
        QStringList compressInPlace;
        QStringList decompressTo;
    };

    // Looks for the program `name` and writes the debug line
    // "<name> execuable: <path found>".
    CompressorProcess(const QString& name, const Options& options, QObject* parent);

private:
    std::unique_ptr<SessionProcess> process;
    Options options;
};

} // namespace Qor

#endif
