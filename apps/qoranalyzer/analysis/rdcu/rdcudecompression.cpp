#include "rdcudecompression.h"

#include <qgzip.h>
#include <quitsignals.h>

#include <QDebug>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs gzip -cd on src into dst; true when it ended well in time and no quit
// signal came. The loop may also end before gzip does (a time-out, or the
// quit that ends every loop): the child is then ended when `gzip` goes.
bool runGzip(QGzip& gzip, const QString& src, const QString& dst)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool ok = false;   // gzip ended well
    QObject::connect(&gzip, &QGzip::finished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    if (QuitSignals::caught() || !gzip.decompressFile(src, dst, false))
        return false;
    timer.start(RdcuDecompressedFile::timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return ok && !QuitSignals::caught();
}

} // namespace

bool RdcuDecompressedFile::isCompressed(const QFileInfo& file)
{
    return file.suffix() == QLatin1String("Z");
}

RdcuDecompressedFile::RdcuDecompressedFile() = default;

RdcuDecompressedFile::~RdcuDecompressedFile() = default;

bool RdcuDecompressedFile::decompress(const QString& path)
{
    dir.reset();
    copy.clear();

    // Declared before gzip, so that a child still running is ended before
    // its directory goes.
    auto temp = std::make_unique<QTemporaryDir>();
    QGzip gzip;
    if (!gzip.isValid())
        return false;
    qDebug().noquote() << QStringLiteral("decompress execuable: ") + gzip.program();
    if (!temp->isValid())
        return false;
    qDebug().noquote() << QStringLiteral("Temp directory: ") + temp->path();
    const QFileInfo source(path);
    const QString target = temp->filePath(source.baseName());
    qDebug().noquote() << QStringLiteral("Temp file: ") + target;

    if (!runGzip(gzip, source.absoluteFilePath(), target))
        return false;   // the temporary directory goes with `temp`
    const QFileInfo result(target);
    if (!result.isFile() || !result.isReadable())
        return false;
    dir = std::move(temp);
    copy = target;
    return true;
}

QString RdcuDecompressedFile::filePath() const
{
    return copy;
}
