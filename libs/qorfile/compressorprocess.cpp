#include "compressorprocess.h"

#include "sessionprocess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor {

namespace {

// One child at a time: a child that has ended but whose end the process
// handle has not yet seen (no event loop ran) does not count as running.
bool isBusy(QProcess& process)
{
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(0);
    return process.state() != QProcess::NotRunning;
}

std::atomic<CompressorProcess::QuitQuery> quitQuery{nullptr};

bool quitAsked()
{
    const CompressorProcess::QuitQuery query = quitQuery.load(std::memory_order_relaxed);
    return query && query();
}

// How often a wait asks the quit query, and how long a killed child may take
// to be reaped before its handle is left to do it.
constexpr int kWaitSliceMs = 50;
constexpr int kKilledWaitMs = 1000;

// Waits for the child in slices; false, the child killed, once a quit is asked.
bool waitForEnd(QProcess& process)
{
    while (!process.waitForFinished(kWaitSliceMs)) {
        if (process.state() == QProcess::NotRunning)
            return false;   // it never started
        if (quitAsked()) {
            process.kill();
            process.waitForFinished(kKilledWaitMs);
            return false;
        }
    }
    return true;
}

bool run(QProcess& process, bool wait)
{
    if (wait && quitAsked())
        return false;
    process.start(QIODevice::ReadWrite);
    if (!wait)
        return process.waitForStarted();
    return waitForEnd(process) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The program of that name in the application's directory, else on the
// system search path; empty when none. Relative and empty search-path entries
// are skipped: a program is never taken from the current working directory.
QString findCompressor(const QString& name)
{
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath();
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    dirs << path.split(QDir::listSeparator());
    QStringList absoluteDirs;
    for (const QString& dir : qAsConst(dirs)) {
        if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
            absoluteDirs << dir;
    }
    if (absoluteDirs.isEmpty())
        return QString();   // an empty list would make Qt search PATH unfiltered
    return QStandardPaths::findExecutable(name, absoluteDirs);
}

// Runs the program with `options` and the absolute path of src, its standard
// output written to dst.
bool compressToFile(QProcess& process, const QStringList& options, const QString& src,
                    const QString& dst, bool wait)
{
    if (process.program().isEmpty() || isBusy(process))
        return false;
    const QFileInfo source(src);
    const QFileInfo destination(dst);
    if (!source.isReadable())
        return false;
    if (destination.exists()) {
        if (!destination.isWritable())
            return false;
        // The redirection truncates dst before the child reads src.
        if (source.canonicalFilePath() == destination.canonicalFilePath())
            return false;
    }
    process.setArguments(QStringList(options) << source.absoluteFilePath());
    process.setStandardOutputFile(destination.absoluteFilePath(), QIODevice::Truncate);
    return run(process, wait);
}

// Runs the program with `options` and the absolute path of src, which it
// replaces by its compressed form.
bool compressInPlace(QProcess& process, const QStringList& options, const QString& src, bool wait)
{
    if (process.program().isEmpty() || isBusy(process))
        return false;
    const QFileInfo source(src);
    if (!source.isReadable())
        return false;
    process.setArguments(QStringList(options) << source.absoluteFilePath());
    // Never into the destination of an earlier run of the same handle.
    process.setStandardOutputFile(QProcess::nullDevice());
    return run(process, wait);
}

// A copy of a descriptor open for `access` (O_RDONLY or O_WRONLY; O_RDWR
// serves both), numbered above the standard streams: the child's own
// channels, set up before it takes this one, cannot close it.
class StreamCopy
{
public:
    StreamCopy(int fd, int access)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ((flags & O_ACCMODE) == access || (flags & O_ACCMODE) == O_RDWR))
            copy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    }
    ~StreamCopy()
    {
        if (copy >= 0)
            ::close(copy);
    }
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;

    int fd() const { return copy; }

private:
    int copy = -1;
};

bool sameFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// Runs the program with `options` alone, src as its standard input and dst
// as its standard output.
bool compressStreams(SessionProcess& process, const QStringList& options, int src, int dst, bool wait)
{
    if (process.program().isEmpty() || isBusy(process))
        return false;
    const StreamCopy input(src, O_RDONLY);
    const StreamCopy output(dst, O_WRONLY);
    if (input.fd() < 0 || output.fd() < 0 || sameFile(input.fd(), output.fd()))
        return false;
    process.setArguments(options);
    // Never into the destination of an earlier run of the same handle.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setChildStreams(input.fd(), output.fd());
    const bool ok = run(process, wait);
    process.setChildStreams(-1, -1);
    return ok;
}

} // namespace

CompressorProcess::CompressorProcess(const QString& name, const Options& options, QObject* parent)
    : QObject(parent)
    , process(new SessionProcess)
    , options(options)
{
    const QString program = findCompressor(name);
    qDebug().noquote() << name + QStringLiteral(" execuable: ") + program;
    process->setProgram(program);
    connect(process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                emit finished(status == QProcess::NormalExit && exitCode == 0);
            });
}

CompressorProcess::~CompressorProcess()
{
    // The process handle outlives this object's own part: its kill must not
    // reach the caller's slots.
    process->disconnect(this);
}

void CompressorProcess::setQuitQuery(QuitQuery query)
{
    quitQuery.store(query);
}

bool CompressorProcess::isValid() const
{
    return !process->program().isEmpty();
}

QString CompressorProcess::program() const
{
    return process->program();
}

bool CompressorProcess::compressFile(const QString& src, const QString& dst, bool wait)
{
    return compressToFile(*process, options.compressTo, src, dst, wait);
}

bool CompressorProcess::compressDescriptor(int src, int dst, bool wait)
{
    return compressStreams(*process, options.compressTo, src, dst, wait);
}

bool CompressorProcess::compressFile(const QString& src, bool wait)
{
    return compressInPlace(*process, options.compressInPlace, src, wait);
}

bool CompressorProcess::decompressFile(const QString& src, const QString& dst, bool wait)
{
    return compressToFile(*process, options.decompressTo, src, dst, wait);
}

} // namespace Qor
