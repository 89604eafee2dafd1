#include "binaryio.h"

#include <QTime>

namespace Qor {
namespace detail {

namespace {
// Far beyond any frame or record these formats carry, and safely below the
// largest QByteArray.
constexpr quint64 kMaxPayload = quint64(1) << 30;
constexpr quint32 kMSecsPerDay = 24 * 60 * 60 * 1000;
} // namespace

bool readExact(QFile& file, void* out, qint64 count)
{
    return file.read(static_cast<char*>(out), count) == count;
}

bool readRecordHeader(QFile& file, bool headerOk, void* out, qint64 count)
{
    return file.isOpen() && headerOk && readExact(file, out, count);
}

bool readPayload(QFile& file, qint64 fileSize, quint64 length, QByteArray& out)
{
    const qint64 left = fileSize - file.pos();
    if (length > kMaxPayload || left < 0 || length > quint64(left)) {
        file.seek(fileSize);
        return false;
    }
    if (length == 0) {
        out.clear();
        return true;
    }
    out = QByteArray(int(length), Qt::Uninitialized);
    // The file may have shrunk since it was opened.
    if (readExact(file, out.data(), qint64(length)))
        return true;
    file.seek(fileSize);
    return false;
}

void readPayloadUpToEnd(QFile& file, qint64 fileSize, quint32 length, QByteArray& out)
{
    const qint64 left = qMax<qint64>(fileSize - file.pos(), 0);
    const qint64 wanted = qMin(qMin(qint64(length), left), qint64(kMaxPayload));
    out = QByteArray(int(wanted), Qt::Uninitialized);
    // The file may have shrunk since it was opened.
    const qint64 got = wanted > 0 ? file.read(out.data(), wanted) : 0;
    out.truncate(int(qMax<qint64>(got, 0)));
}

void rewindToRecords(QFile& file, bool headerOk, qint64 offset)
{
    if (file.isOpen() && headerOk)
        file.seek(offset);
}

bool atEndOfRecords(const QFile& file, bool headerOk, qint64 fileSize)
{
    return !file.isOpen() || !headerOk || file.pos() >= fileSize;
}

QDateTime timeOfDay(quint32 msecs)
{
    return QDateTime(QDate(), QTime::fromMSecsSinceStartOfDay(int(msecs % kMSecsPerDay)), Qt::UTC);
}

} // namespace detail
} // namespace Qor
