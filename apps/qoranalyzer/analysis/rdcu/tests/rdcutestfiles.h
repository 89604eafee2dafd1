#ifndef QORANALYZER_RDCUTESTFILES_H
#define QORANALYZER_RDCUTESTFILES_H

// RDCU recordings for the tests, packed by hand from the recording's layout
// (a 32-octet file header, then records of a 28-octet header and the
// payload, every number little-endian), and the outside tools that check
// what the tools write: the system gzip and xmllint.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace RdcuTest {

// Fixture F, named "20170620102017062011", header 2017-06-20 10:00:00 to
// 11:00:00 UTC, in octets:
//   R1 LAN, 10:00:00.000, format 12, a 12-octet CAT048 block (kR1Payload)
//   R2 serial line 0, 10:15:00.250, format 0
//   R3 serial line 63, 10:30:00, format 1
//   R4 serial line 64, 10:30:00, format 0
//   R5 filler
//   R6 serial line 4, 10:45:00, format 0 (kR6Payload)
QByteArray fixtureF();
extern const char* const kFName;
extern const char* const kR1Payload;   // hex, as the .rex writer writes it
extern const char* const kR2Payload;
extern const char* const kR3Payload;
extern const char* const kR6Payload;

// Pieces for other recordings. Times are seconds since 1970 (UTC).
QByteArray header(quint32 begin, quint32 end);
// link: 0xFFFFFFFF for the LAN, else the serial line in its low octet.
QByteArray record(quint32 seconds, quint32 micros, quint32 link, quint8 format,
                  const QByteArray& payload);
constexpr quint32 kLan = 0xFFFFFFFFu;
constexpr quint32 k10h = 1497952800u;   // 2017-06-20 10:00:00 UTC
constexpr quint32 kHour = 3600u;

// A recording of `count` records inside 10:00 to 11:00 on 2017-06-20, each
// with a 16-octet payload; every other one is serial line `line`, the rest
// LAN.
QByteArray bulk(int count, int line = 0);

// A UTC time from ISO 8601 text, milliseconds optional: "2017-06-20T10:15:00.250".
QDateTime utc(const char* text);

// Writes octets to a file; false on failure.
bool writeFile(const QString& path, const QByteArray& octets);
// A "gzip" in `dir` that only touches a marker file, for the cases where
// no gzip but the system's may run. The marker's path; empty on failure.
QString plantGzip(const QString& dir);
// A "gzip" in `dir`, which alone makes up PATH from then on: it writes its
// process id to the file "pid" there, then runs the shell lines `body`.
// The pid file's path; empty on failure.
QString plantGzipScript(const QString& dir, const QString& body);
// The process that pid file names has ended (or never started).
bool plantedGzipEnded(const QString& pidFile);
// Runs the event loop with a quit signal handled as the program handles it
// (every loop ends): `start` runs first, and SIGTERM is raised once the
// planted gzip has started. The loop's exit code; 1 when it did not end
// within a minute or the signal was never raised.
int execWithQuitSignalOnceGzipRuns(const QString& pidFile, const std::function<void()>& start);
// The system gzip's compressed form of src, written to dst.
bool gzipFile(const QString& src, const QString& dst);
// xmllint --noout: the file is well-formed XML.
bool wellFormed(const QString& path);
// xmllint --xpath: every text matching `xpath` ("//datagram/timestamp/text()"
// and the like), in document order.
QStringList xpathTexts(const QString& path, const QString& xpath);

// Runs this test program again as the unprivileged user "nobody" with the
// arguments (test functions and rows), so that cases on unreadable or
// unwritable files also hold when the tests run as root. Its exit code; -1
// when it cannot run so (setpriv missing, or the program out of that user's
// reach).
int runUnprivileged(const QStringList& arguments);

} // namespace RdcuTest

#endif
