/*
 * Supports the reader tests with a message log, file and process helpers, and two loops that drain
 * a reader. Once installed as the Qt handler, captureMessage appends to one process-wide list
 * shared by messages, clearMessages and hasMessage, so a test clears it before checking what a
 * step logged. TempDirTest::write puts fixture bytes in the test's own folder and returns the path
 * for a reader to open.
 */
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace testutil {

namespace {
QStringList& store()
{
    static QStringList list;
    return list;
}
} // namespace

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    store().append(text);
    // Unset, non-numeric and 0 all give 0 here, so the text is only stored.
    if (qEnvironmentVariableIntValue("QORFILE_TEST_VERBOSE"))
        fprintf(stderr, "%s\n", qPrintable(text));
}

QStringList messages()
{
    return store();
}

void clearMessages()
{
    store().clear();
}

bool hasMessage(const QString& text)
{
    return store().contains(text);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure; an existing file is truncated first.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An empty result means either an empty file or one that did not open.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TempDirTest::path(const QString& name) const
{
    return QDir::cleanPath(dir.filePath(name));
}

QString TempDirTest::write(const QString& name, const QByteArray& bytes)
{
    const QString file = path(name);
    // A failed write marks the test failed but does not stop it; the path is returned regardless.
    EXPECT_TRUE(writeFile(file, bytes));
    return file;
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

int envInt(const char* name, int fallback)
{
    // A variable that is set but not an integer gives 0, not the fallback.
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

int runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // -1 waits without a time limit; a failed start or a crash ends in the -1 below.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool isRoot()
{
    return geteuid() == 0;
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

const char kThreePacketsRex[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<recording>\n"
    "    <file>t.rex</file>\n"
    "    <version>3</version>\n"
    "    <datetime>2017-06-23 11:59:59.000</datetime>\n"
    "    <datagrams>\n"
    "        <datagram>\n"
    "            <interval>0</interval>\n"
    "            <timestamp>2017-06-23 12:00:00.000</timestamp>\n"
    "            <size>3</size>\n"
    "            <data>300003</data>\n"
    "        </datagram>\n"
    "        <datagram>\n"
    "            <interval>250</interval>\n"
    "            <timestamp>2017-06-23 12:00:00.250</timestamp>\n"
    "            <size>0</size>\n"
    "            <data></data>\n"
    "        </datagram>\n"
    "        <datagram>\n"
    "            <interval>750</interval>\n"
    "            <timestamp>2017-06-23 12:00:01.000</timestamp>\n"
    "            <size>2</size>\n"
    "            <data>0102</data>\n"
    "        </datagram>\n"
    "    </datagrams>\n"
    "</recording>\n";

ReadResult readAll(Qor::FileReader& reader, int bound)
{
    ReadResult result;
    // The bound counts calls, not packets kept, so endless empty packets still stop the loop:
    // three reads of kVast keep two packets.
    while (!reader.atEnd() && result.calls < bound) {
        const DataPacket packet = reader.read();
        ++result.calls;
        if (!packet.data.isEmpty())
            result.packets.push_back(packet);
    }
    return result;
}

std::vector<DataPacket> readEvery(Qor::FileReader& reader, std::size_t bound)
{
    std::vector<DataPacket> packets;
    while (!reader.atEnd() && packets.size() < bound)
        packets.push_back(reader.read());
    return packets;
}

} // namespace testutil
