#ifndef QORFILE_BINARYIO_H
#define QORFILE_BINARYIO_H

#include <QByteArray>
#include <QDateTime>
#include <QFile>

namespace Qor {
namespace detail {

// Reads exactly `count` octets into `out`; false when fewer came.
bool readExact(QFile& file, void* out, qint64 count);

// The records of a file come after its header; `headerOk` is false when the
// header was refused, and nothing is then read. `fileSize` is the file's size
// when it was opened.

// Reads the next record header, `count` octets, into `out`; false when the
// file is closed, its header was refused or fewer octets came.
bool readRecordHeader(QFile& file, bool headerOk, void* out, qint64 count);

// Reads the payload of a record whose header declares `length` octets. The
// length comes from the file and is not trusted: false, without allocating,
// when it runs past `fileSize` or past what one QByteArray can hold; the
// record is then not in the file, and the reading stops there (the file is
// left at `fileSize`).
bool readPayload(QFile& file, qint64 fileSize, quint64 length, QByteArray& out);

// Reads the payload of a record whose header declares `length` octets, of
// which the end of the file may cut some: `out` gets the octets that remain,
// at most `length`; nothing is allocated beyond the file's size, nor beyond
// the bound readPayload() keeps.
void readPayloadUpToEnd(QFile& file, qint64 fileSize, quint32 length, QByteArray& out);

// Back to the first record, at `offset`; nothing when the file is closed or
// its header was refused.
void rewindToRecords(QFile& file, bool headerOk, qint64 offset);

// No more record: the file is closed, its header was refused or it is read
// to `fileSize`.
bool atEndOfRecords(const QFile& file, bool headerOk, qint64 fileSize);

// A time of day without date, marked UTC: midnight plus `msecs`, wrapping
// around midnight for a day or more.
QDateTime timeOfDay(quint32 msecs);

} // namespace detail
} // namespace Qor

#endif
