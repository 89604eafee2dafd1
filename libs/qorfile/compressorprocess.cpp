#include "compressorprocess.h"

#include "sessionprocess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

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

bool CompressorProcess::compressFile(const QString& src, bool wait)
{
    return compressInPlace(*process, options.compressInPlace, src, wait);
}

bool CompressorProcess::decompressFile(const QString& src, const QString& dst, bool wait)
{
    return compressToFile(*process, options.decompressTo, src, dst, wait);
}

} // namespace Qor
