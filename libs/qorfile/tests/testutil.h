#ifndef QORFILE_TESTS_TESTUTIL_H
#define QORFILE_TESTS_TESTUTIL_H

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "datapacket.h"
#include "filereader.h"

#include <processmemory.h>

namespace testutil {

// Installed by the test main as the Qt message handler.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);

// Messages written with qDebug and friends since the last clearMessages();
// they are kept, not printed (QORFILE_TEST_VERBOSE=1 prints them too).
QStringList messages();
void clearMessages();
bool hasMessage(const QString& text);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// A test with its own temporary folder.
class TempDirTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const;
    // Writes the file `name` in the folder; its path.
    QString write(const QString& name, const QByteArray& bytes);

    QTemporaryDir dir;
};

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0);

// The value of an integer environment variable, `fallback` when it is unset.
int envInt(const char* name, int fallback);

// Runs a program to the end; its exit code, -1 when it did not run.
int runProgram(const QString& program, const QStringList& arguments);

bool isRoot();

// Memory figures of this process (processmemory.h).
using processmemory::mappedKiB;
using processmemory::peakResidentKiB;
using processmemory::residentKiB;
using processmemory::resetPeakResident;

// True in a build with AddressSanitizer, whose shadow memory and quarantine
// count in the resident memory and which reserves terabytes of address space.
bool underAddressSanitizer();

// A .rex document of three datagrams, 2017-06-23 12:00:00.000 "300003",
// 12:00:00.250 empty, 12:00:01.000 "0102": exactly what the writer produces
// for these packets, apart from the datetime line.
extern const char kThreePacketsRex[];

struct ReadResult {
    std::vector<DataPacket> packets;   // the packets with data only
    int calls = 0;
};

// Reads the way every caller does: while not at end, skipping packets with
// empty data. The bound catches a reader that never ends.
ReadResult readAll(Qor::FileReader& reader, int bound = 100);

// Every packet up to the end, empty ones included; at most `bound`.
std::vector<DataPacket> readEvery(Qor::FileReader& reader, std::size_t bound);

} // namespace testutil

#endif
