/*
 * Builds RDCU recordings in memory and gives the tests tools around them. header() and record()
 * lay out the octets, bulk() strings them together for load tests, and fixtureF() is a small
 * recording written out by hand. The gzip helpers plant a substitute program, wait for it to run
 * and raise a quit signal, or check that it has ended, with a pid file as their link. The rest run
 * outside programs with a time limit and report a failed start or run through their return value.
 */
#include "rdcutestfiles.h"

#include <quitsignals.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <csignal>

#include <signal.h>

namespace RdcuTest {

const char* const kFName = "20170620102017062011";
const char* const kR1Payload = "30000ce81903465000200123";   // CAT048 LEN 12: FSPEC E8, I010, I140, I020, I070
const char* const kR2Payload = "0102030405060708";
const char* const kR3Payload = "aabb";
const char* const kR6Payload = "300006801904";   // CAT048 LEN 6: FSPEC 80, I010

// A 32 octet header and six records, each with a 28 octet head before its payload: 32 + 6 * 28 +
// 29 = 229 octets. Fields are little endian, so 20f24859 is 0x5948F220.
QByteArray fixtureF()
{
    // Times: 10:00 = 1497952800 = 0x5948F220, 11:00 = 0x59490030,
    // 10:15 = 0x5948F5A4, 10:30 = 0x5948F928, 10:45 = 0x5948FCAC;
    // 250000 us = 0x0003D090.
    const char* const hex =
        // file header: begin, 12 unused, end, 12 unused
        "20f24859 000000000000000000000000 30004959 000000000000000000000000"
        // R1: 10:00:00, us 0, LAN, format 12, length 12
        "20f24859 00000000 00000000 00000000 ffffffff 0c000000 0c000000"
        "30000ce81903465000200123"
        // R2: 10:15:00, us 250000, line 0, format 0, length 8
        "a4f54859 00000000 90d00300 00000000 00000000 00000000 08000000"
        "0102030405060708"
        // R3: 10:30:00, line 63, format 1, length 2
        "28f94859 00000000 00000000 00000000 3f000000 01000000 02000000"
        "aabb"
        // R4: 10:30:00, line 64, format 0, length 1
        "28f94859 00000000 00000000 00000000 40000000 00000000 01000000"
        "cc"
        // R5: filler, octets 16 to 27 zero
        "28f94859 00000000 00000000 00000000 00000000 00000000 00000000"
        // R6: 10:45:00, line 4, format 0, length 6
        "acfc4859 00000000 00000000 00000000 04000000 00000000 06000000"
        "300006801904";
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

namespace {

// Fixes the byte order whatever the host's: 0x5948F220 is appended as 20 f2 48 59.
void appendLe(QByteArray& octets, quint32 value)
{
    uchar le[4];
    qToLittleEndian(value, le);
    octets.append(reinterpret_cast<const char*>(le), 4);
}

} // namespace

QByteArray header(quint32 begin, quint32 end)
{
    QByteArray octets;
    appendLe(octets, begin);
    octets.append(12, '\0');
    appendLe(octets, end);
    octets.append(12, '\0');
    return octets;
}

// Seven 32-bit fields make the 28 octet head. The length is taken from the payload, so the two
// cannot disagree.
QByteArray record(quint32 seconds, quint32 micros, quint32 link, quint8 format,
                  const QByteArray& payload)
{
    QByteArray octets;
    appendLe(octets, seconds);
    appendLe(octets, 0);
    appendLe(octets, micros);
    appendLe(octets, 0);
    appendLe(octets, link);
    appendLe(octets, format);
    appendLe(octets, quint32(payload.size()));
    return octets + payload;
}

QByteArray bulk(int count, int line)
{
    QByteArray octets = header(k10h, k10h + kHour);
    // Reserved in one go: a million records need 32 + 1000000 * 44 = 44000032 octets.
    octets.reserve(32 + count * (28 + 16));
    const QByteArray payload(16, '\x5a');
    for (int i = 0; i < count; ++i) {
        // Spreads the records evenly from k10h on. The product is taken in 64 bits because a large
        // count times kHour can outgrow an int, and with i below count the offset stays below
        // kHour.
        const quint32 seconds = k10h + quint32(qint64(i) * kHour / count);
        // Even indexes go to the serial line and odd ones to the LAN: a count of 5 gives 3 serial
        // and 2 LAN records.
        octets += record(seconds, 0, i % 2 ? kLan : quint32(line), 0, payload);
    }
    return octets;
}

QDateTime utc(const char* text)
{
    QDateTime time = QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs);
    // Text without a zone is parsed as local time; this relabels the same clock reading as UTC
    // instead of converting it.
    time.setTimeSpec(Qt::UTC);
    return time;
}

bool writeFile(const QString& path, const QByteArray& octets)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(octets) == octets.size();
}

// The planted script does nothing but create the marker file, whose path is returned so that a
// test can see whether it ran. PATH is left to the caller; an empty result means planting failed.
QString plantGzip(const QString& dir)
{
    const QString marker = dir + QStringLiteral("/planted-gzip-ran");
    const QString planted = dir + QStringLiteral("/gzip");
    if (!writeFile(planted, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8())
        || !QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QString();
    return marker;
}

// The script writes its own pid before running the body. PATH is then cut down to this directory
// for the whole test process, so the body needs shell builtins or full paths for its commands.
QString plantGzipScript(const QString& dir, const QString& body)
{
    const QString pidFile = dir + QStringLiteral("/pid");
    const QString planted = dir + QStringLiteral("/gzip");
    if (!writeFile(planted, QStringLiteral("#!/bin/bash\necho $$ > '%1'\n%2").arg(pidFile, body).toUtf8())
        || !QFile::setPermissions(planted, QFile::ReadOwner | QFile::ExeOwner))
        return QString();
    qputenv("PATH", dir.toLocal8Bit());
    return pidFile;
}

bool plantedGzipEnded(const QString& pidFile)
{
    QFile pid(pidFile);
    if (!pid.open(QIODevice::ReadOnly))
        return true;
    const pid_t child = pid_t(pid.readAll().trimmed().toInt());
    // Signal 0 delivers nothing and only asks whether the process exists; one that has exited but
    // has not been waited for still does. Pids of 0 or less are kept from kill(), where they would
    // mean a group of processes. A missing pid file counts as ended, so a test must know that the
    // script had started.
    return child <= 0 || ::kill(child, 0) == -1;
}

int execWithQuitSignalOnceGzipRuns(const QString& pidFile, const std::function<void()>& start)
{
    QuitSignals quit;
    QObject::connect(&quit, &QuitSignals::received, qApp, &QCoreApplication::quit);
    QTimer logout;
    QObject::connect(&logout, &QTimer::timeout, [&] {
        // The shell creates the file empty before echo fills it, so the size, not mere existence,
        // shows that the script is running.
        if (QFileInfo(pidFile).size() > 0) {
            logout.stop();
            std::raise(SIGTERM);
        }
    });
    // Polling begins before start(), which may not return until the signal has come; the timer
    // then fires in whatever event loop runs inside it.
    QTimer::singleShot(0, &logout, [&] {
        logout.start(1);
        start();
    });
    // Gone with this call, so that it cannot end a later test's loop.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    deadline.start(60000);
    const int code = QCoreApplication::exec();
    // A timer still active means the signal was never raised, so this is a failure whatever the
    // exit code.
    return logout.isActive() ? 1 : code;
}

bool gzipFile(const QString& src, const QString& dst)
{
    QProcess gzip;
    gzip.setStandardOutputFile(dst, QIODevice::Truncate);
    // Looks in the system directories only, so a gzip planted in PATH is not picked up. With -c
    // the source file stays in place.
    gzip.start(QStandardPaths::findExecutable(QStringLiteral("gzip"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")}),
               {QStringLiteral("-c"), src});
    return gzip.waitForFinished(30000) && gzip.exitStatus() == QProcess::NormalExit
           && gzip.exitCode() == 0;
}

bool wellFormed(const QString& path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    // A missing xmllint also gives false, as the wait fails when the process could not start.
    return xmllint.waitForFinished(30000) && xmllint.exitStatus() == QProcess::NormalExit
           && xmllint.exitCode() == 0;
}

QStringList xpathTexts(const QString& path, const QString& xpath)
{
    // Each match on a line of its own: the texts hold no line breaks.
    QProcess xmllint;
    xmllint.start(QStringLiteral("/usr/bin/xmllint"),
                  {QStringLiteral("--xpath"), xpath, path});
    // An empty list can therefore mean a failed run as well as no match.
    if (!xmllint.waitForFinished(30000) || xmllint.exitCode() != 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives -1 when the test cannot be run as nobody, 1 when it hangs or crashes, and otherwise its
// own exit code.
int runUnprivileged(const QStringList& arguments)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return -1;
    const QStringList asNobody{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups")};
    const QString self = QCoreApplication::applicationFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited temporary directory may be closed to the other user.
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));

    // Tries first whether the switch of user works and that user can reach this program; without
    // it, such a setup would look like a failing test.
    QProcess reach;
    reach.setProcessEnvironment(environment);
    reach.start(setpriv, asNobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), self});
    if (!reach.waitForFinished(30000) || reach.exitStatus() != QProcess::NormalExit || reach.exitCode() != 0)
        return -1;

    QProcess test;
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.start(setpriv, asNobody + QStringList{self} + arguments);
    if (!test.waitForFinished(60000) || test.exitStatus() != QProcess::NormalExit)
        return 1;
    return test.exitCode();
}

} // namespace RdcuTest
