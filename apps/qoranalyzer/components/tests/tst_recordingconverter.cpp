// The converter from every readable format (recordings built here octet by
// octet from the record layouts, xz-compressed .rex made by the system's xz,
// a real pcap capture) to every writable one (.rex, raw ASTERIX, Lyvern
// version 1), checked by reading the output back.
#include "recordingconverter.h"
#include "componentfixtures.h"
#include "filesizelimit.h"
#include "otherfilesystem.h"

#include <qortestdata.h>
#include <indexfile.h>
#include <lyvfile.h>
#include <rexfile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

using Format = Qor::RecFile::Format;

// Payloads of the non-empty packets of a recording.
QList<QByteArray> readPayloads(const QString& path, Format format)
{
    // An unknown format and a file that fails to open both give an empty list, the same as a
    // recording without payloads. A test that expects no payloads therefore has to check
    // separately that the file opens.
    QList<QByteArray> payloads;
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(format));
    if (!reader || !reader->open(path, format))
        return payloads;
    // A reader may close itself before its end is reached, so both conditions are tested; with
    // atEnd() alone the loop might not stop on such a file.
    while (!reader->atEnd() && reader->isOpen()) {
        const DataPacket p = reader->read();
        if (!p.data.isEmpty())
            payloads << p.data;
    }
    return payloads;
}

// A missing file, a folder and an unreadable file all read as an empty array. Comparisons of a
// file before and after a run mean something only if the file held octets to begin with.
QByteArray fileOctets(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Packets are stamped from noon in steps of 250 ms, so the second one carries 12:00:00.250. The
// Lyvern index test relies on that step for its 0.25. An empty list still leaves a recording on
// disk, one without datagrams. A failing QVERIFY ends only this helper, while the calling test
// runs on with the failure recorded.
void writeRex(const QString& path, const QList<QByteArray>& payloads)
{
    Qor::RexFileWriter writer;
    writer.setFilePath(path);
    QVERIFY(writer.open());
    QDateTime t(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
    for (const QByteArray& data : payloads) {
        DataPacket p(data);
        p.time = t;
        t = t.addMSecs(250);
        QVERIFY(writer.write(p));
    }
    QVERIFY(writer.close());
}

// Log lines without their "[hh:mm:ss] " stamps; every line must carry one.
QStringList messages(const QStringList& log)
{
    // The stamp has a fixed width of 11 characters: two brackets, eight for the time and one
    // space. That is why the text is cut at 11 below.
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList texts;
    // The QtTest macros return without a value and cannot be used in a function that returns a
    // list. A line without a stamp therefore replaces the whole result, and the caller's
    // comparison fails with that line shown.
    for (QString line : log) {
        if (!stamp.match(line).hasMatch())
            return {QStringLiteral("unstamped: ") + line};
        texts << line.mid(11);
    }
    return texts;
}

// The octets go out as they are, with no line-end translation, and the file is closed on return,
// so a converter started next finds it complete.
void writeFile(const QString& path, const QByteArray& octets)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(octets), qint64(octets.size()));
}

// Puts the lowest octet first. With 4 octets, 43200000 (0x02932E00) becomes 00 2e 93 02; with 2
// octets, 30 becomes 1e 00. More than 4 octets may not be asked for, since shifting a 32-bit value
// by 32 is undefined.
QByteArray littleEndian(quint32 value, int octets)
{
    QByteArray bytes;
    for (int i = 0; i < octets; ++i)
        bytes += char(value >> (8 * i) & 0xFF);
    return bytes;
}

// D48 then D02 (30 and 10 octets) in each binary and text format, written
// from the record layouts.

// RDCU: begin and end time (1498219200 = 2017-06-23 12:00:00 UTC), each
// with 12 unused octets; per record the seconds, 4 unused, the
// microseconds, 4 unused, link ff ff ff ff (LAN), format 12 and 3 unused,
// the length, the octets.
QByteArray rdcuRecording()
{
    // fromHex skips the spaces, which only group the fields. The header is 32 octets and each
    // record adds 28 before its block, so the file has 32 + 58 + 38 = 128 octets. Both records
    // carry the same second.
    QByteArray file = QByteArray::fromHex("c0024d59 000000000000000000000000 d0104d59 000000000000000000000000");
    for (const QByteArray& block : {fixture::d48(), fixture::d02()})
        file += QByteArray::fromHex("c0024d59 00000000 00000000 00000000 ffffffff 0c000000") +
                littleEndian(quint32(block.size()), 4) + block;
    return file;
}

// KelATM: milliseconds of the day and the length, little-endian.
QByteArray kelatmRecording()
{
    QByteArray file;
    // The head of a record is 6 octets, so the two records take 36 and 16. Both say 43200000 ms,
    // which is noon.
    for (const QByteArray& block : {fixture::d48(), fixture::d02()})
        file += littleEndian(43200000, 4) + littleEndian(quint32(block.size()), 2) + block;
    return file;
}

// CaptMsjLAN: the 16-octet banner; per record "M", the record length with
// its 17-octet header (big-endian), milliseconds, source and destination
// address, port 5000, the octets.
QByteArray capRecording()
{
    QByteArray file = "CaptMsjLAN 03.00";
    for (const QByteArray& block : {fixture::d48(), fixture::d02()}) {
        // For D48 the length is 17 + 30 = 47, written 00 2f; for D02 it is 27, written 00 1b. The
        // 17 are the "M", these two length octets and the 14 from the hexadecimal string below.
        const int length = 17 + block.size();
        file += 'M';
        file += char(length >> 8);
        file += char(length & 0xFF);
        file += QByteArray::fromHex("000000ff 0a000001 ef010203 1388") + block;
    }
    return file;
}

// AirNet: one line per packet, date and time, the octets in hexadecimal.
QByteArray airnetLog()
{
    // The first line separates its octets with spaces and the second does not, so both spellings
    // go through the reader.
    return "20170623:120000.000 " + fixture::d48().toHex(' ') + "\n20170623:120000.250 " + fixture::d02().toHex() + "\n";
}

// DISCC: time of day in brackets, " - ", the octets in upper-case hexadecimal.
QByteArray disccLog()
{
    return "[12:00:00.000] - " + fixture::d48().toHex().toUpper() + "\n[12:00:00.250] - " +
           fixture::d02().toHex().toUpper() + "\n";
}

// What one conversion left behind, copied out of the converter because that object ends with
// convert(). The defaults are all overwritten there, so a test sees the converter's own values.
struct Run {
    QStringList log;
    int progressCalls = 0;
    bool result = false;
    quint64 packets = 0;
    quint64 octets = 0;
    bool kept = true;
    QString writeError;
};

// Runs one job on a new converter, so no counter or error carries over from an earlier run. The
// log callback puts the stamp on each text and messages() takes it off at the end, which leaves
// bare texts to compare.
Run convert(const RecordingConverter::Job& job)
{
    Run run;
    RecordingConverter converter(
        [&run](const QString& text) {
            // The two-argument arg() fills both places in one pass. A "%1" inside the text, from a
            // file name for instance, is then left alone, which two chained calls would not
            // guarantee.
            run.log << QStringLiteral("[%1] %2").arg(QTime::currentTime().toString("hh:mm:ss"), text);
        },
        [&run] { ++run.progressCalls; });
    // The counters, the kept flag and the error are read only after this call, as they describe
    // the finished run.
    run.result = converter.convert(job);
    run.packets = converter.packetCount();
    run.octets = converter.octetCount();
    run.kept = converter.outputKept();
    run.writeError = converter.writeError();
    run.log = messages(run.log);
    return run;
}

}  // namespace

// QtTest calls a _data function once before the rows of its test, so the files made there are
// shared by these rows and must survive each of them. Tests that compare a complete folder listing
// with fixed names, or need a folder of their own, make a separate temporary one.
class TestRecordingConverter : public QObject
{
    Q_OBJECT

private slots:
    void everyInputToEveryOutput_data();
    void everyInputToEveryOutput();
    void hdlcFrameRemoved();
    void progressLines();
    void emptyInput();
    void inputYieldingNothingFails_data();
    void inputYieldingNothingFails();
    void failures_data();
    void failures();
    void outputNamingInputIsRefused();
    void outputOverInputsOfTheRunIsRefused_data();
    void outputOverInputsOfTheRunIsRefused();
    void aRefusedOutputIsRefusedBeforeReading_data();
    void aRefusedOutputIsRefusedBeforeReading();
    void aFailedWriteKeepsTheOldOutput_data();
    void aFailedWriteKeepsTheOldOutput();
    void aLyvernPairIsReplacedTogether_data();
    void aLyvernPairIsReplacedTogether();

private:
    // One folder for the whole class, removed with the object. Files stay in it from test to test,
    // so each test needs file names that no other one relies on.
    QTemporaryDir dir;
};

// Builds one set of inputs and crosses it with three outputs. That makes eight rows per output,
// and ten if both xz and the capture are present. The recordings made from the five blocks must
// each give 5 packets and 100 octets, however they are stored.
void TestRecordingConverter::everyInputToEveryOutput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("inputFormat");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<int>("packets");
    QTest::addColumn<quint64>("octets");
    QTest::addColumn<QByteArray>("firstPayload");

    const QList<QByteArray> blocks = {fixture::d48(), fixture::d48b(), fixture::d02(), fixture::d34(), fixture::d62()};
    const QString rex = dir.filePath("in.rex");
    writeRex(rex, blocks);
    const QString ast = dir.filePath("in.ast");
    QFile raw(ast);
    // A raw recording is just the blocks one after the other, without any record header, so the
    // reader has to find the five packets from the blocks themselves.
    QVERIFY(raw.open(QIODevice::WriteOnly));
    for (const QByteArray& b : blocks)
        raw.write(b);
    raw.close();
    const quint64 blockOctets = 30 + 30 + 10 + 10 + 20;
    // An index over the same blocks in two recordings.
    writeRex(dir.filePath("part1.rex"), blocks.mid(0, 2));
    // The first part has two blocks and the second three. The index lists them in this order, and
    // reading through it must give the same sequence as the single recording.
    writeRex(dir.filePath("part2.rex"), blocks.mid(2));
    const QString rei = dir.filePath("in.rei");
    Qor::IndexFile index;
    index.setFileList({QFileInfo(dir.filePath("part1.rex")), QFileInfo(dir.filePath("part2.rex"))});
    QVERIFY(index.saveToFile(rei));

    // The capture is optional: without it the rows that use it are not added, and the others still
    // run.
    const std::string pcap = qor::testdata::path("cat_034_048.pcap");
    const bool havePcap = qor::testdata::exists(pcap);
    // tshark: 100 frames of 11146 octets; the first UDP payload starts 30 00 30 fd f7.
    const QByteArray pcapFirst = QByteArray::fromHex("300030fdf7");

    // The other readable formats, each holding D48 then D02.
    const QByteArray twoBlocks = fixture::d48() + fixture::d02();
    const struct { const char* name; Format format; QByteArray octets; } built[] = {
        {"rdcu", Format::Rdcu, rdcuRecording()}, {"airnet", Format::Airnet, airnetLog()},
        {"kelatm", Format::KelATM, kelatmRecording()}, {"discc", Format::Dis, disccLog()},
        {"cap", Format::Cap, capRecording()}};
    // The names used here, such as in_rdcu, are put together again when the rows are added below;
    // both places have to agree.
    for (const auto& b : built)
        writeFile(dir.filePath(QStringLiteral("in_%1").arg(b.name)), b.octets);
    // .rez: the .rex above compressed by the system's xz, which the reader
    // finds on the search path.
    const QString xz = QStandardPaths::findExecutable("xz");
    const QString rez = dir.filePath("in.rez");
    if (!xz.isEmpty()) {
        // With -c xz writes to its standard output and leaves in.rex in place, which the "rex to"
        // rows still need. The wait has no time limit, and returns false if the process could not
        // start.
        QProcess compress;
        compress.setStandardOutputFile(rez);
        compress.start(xz, {"-c", rex});
        QVERIFY(compress.waitForFinished(-1));
        QCOMPARE(compress.exitCode(), 0);
    }

    const struct { const char* name; Format format; } outputs[] = {
        {"rex", Format::Rex}, {"ast", Format::Vast}, {"idx", Format::LyvV1}};
    for (const auto& out : outputs) {
        QTest::addRow("rex to %s", out.name) << rex << int(Format::Rex) << int(FrameNone) << int(out.format) << 5
                                             << blockOctets << fixture::d48();
        QTest::addRow("index to %s", out.name) << rei << int(Format::Rei) << int(FrameNone) << int(out.format) << 5
                                               << blockOctets << fixture::d48();
        QTest::addRow("raw to %s", out.name) << ast << int(Format::Vast) << int(FrameNone) << int(out.format) << 5
                                             << blockOctets << fixture::d48();
        if (!xz.isEmpty())
            QTest::addRow("rez to %s", out.name) << rez << int(Format::Rez) << int(FrameNone) << int(out.format) << 5
                                                 << blockOctets << fixture::d48();
        // These rows expect 2 packets and 40 octets. Their first payload is the complete content
        // of both blocks, so the whole result is compared with known octets and not only its
        // beginning.
        for (const auto& b : built)
            QTest::addRow("%s to %s", b.name, out.name)
                << dir.filePath(QStringLiteral("in_%1").arg(b.name)) << int(b.format) << int(FrameNone)
                << int(out.format) << 2 << quint64(twoBlocks.size()) << twoBlocks;
        if (havePcap)
            QTest::addRow("pcap to %s", out.name) << QString::fromStdString(pcap) << int(Format::Pcap) << int(FrameUdp)
                                                  << int(out.format) << 100 << quint64(11146) << pcapFirst;
    }
}

// Converts, then compares the output with what the library's own reader finds in the input. As
// that reader could be wrong in both places, the expected octets must also start with a payload
// known beforehand. An input that reads as nothing fails there too.
void TestRecordingConverter::everyInputToEveryOutput()
{
    QFETCH(QString, input);
    QFETCH(int, inputFormat);
    QFETCH(int, frame);
    QFETCH(int, outputFormat);
    QFETCH(int, packets);
    QFETCH(quint64, octets);
    QFETCH(QByteArray, firstPayload);

    const QString suffix = outputFormat == Format::Rex ? "rex" : outputFormat == Format::Vast ? "ast" : "idx";
    // Input format, frame and suffix together differ for each row, so no row finds the output of
    // an earlier one in its place.
    const QString output = dir.filePath(QStringLiteral("out_%1_%2.%3").arg(inputFormat).arg(frame).arg(suffix));
    const Run run = convert({input, Format(inputFormat), FrameType(frame), output, Format(outputFormat)});
    QVERIFY(run.result);
    QCOMPARE(run.packets, quint64(packets));
    QCOMPARE(run.octets, octets);
    // value() gives an empty string where the log is too short, so a run that stopped early fails
    // in the comparison and does not end the program with an index out of range.
    QCOMPARE(run.log.value(0), QStringLiteral("Input file: %1").arg(QFileInfo(input).absoluteFilePath()));
    QCOMPARE(run.log.value(1), QStringLiteral("Output file: %1").arg(QFileInfo(output).absoluteFilePath()));
    // Fewer than 500 packets: no progress line.
    QCOMPARE(run.log.mid(2), (QStringList{QStringLiteral("%1 data pakcets converted, size %2 bytes.").arg(packets).arg(octets),
                                          QStringLiteral("Convertion finish.\n\n")}));

    const QList<QByteArray> source = readPayloads(input, Format(inputFormat));
    QByteArray expected;
    // An Ethernet frame has 14 octets of link header, 20 of IPv4 header without options and 8 of
    // UDP header, so the payload starts at 42. Octets 38 and 39 are the UDP length, high octet
    // first, and include the 8 of the UDP header: 00 38 is 56 and leaves 48. Using this length
    // also drops any padding at the end of a short frame.
    for (const QByteArray& s : source)
        expected += frame == FrameUdp ? s.mid(42, (quint8(s[38]) << 8 | quint8(s[39])) - 8) : s;
    QVERIFY(expected.startsWith(firstPayload));

    QByteArray written;
    // There is no reader for this format, as the "no reader" row of failures_data() shows. The
    // payloads are taken from the .dat file beside the index, and the index is only tested for not
    // being empty.
    if (outputFormat == Format::LyvV1) {
        QVERIFY(QFileInfo(output).size() > 0);
        written = fileOctets(dir.filePath(QFileInfo(output).completeBaseName() + ".dat"));
    } else {
        const QList<QByteArray> back = readPayloads(output, Format(outputFormat));
        // The number of packets is compared for .rex alone. A raw file keeps no packet boundaries,
        // so a packet with several blocks could come back as more than one; there only the joined
        // octets count.
        if (outputFormat == Format::Rex)
            QCOMPARE(back.size(), packets);
        for (const QByteArray& b : back)
            written += b;
    }
    // Hexadecimal text makes the differing octets readable in the failure message.
    QCOMPARE(written.toHex(), expected.toHex());
}

// Each packet starts with the two octets 03 13, which the HDLC frame setting must take off. The
// octet count is that of the input, frame included: 32 + 12 = 44, although only 40 octets are
// written.
void TestRecordingConverter::hdlcFrameRemoved()
{
    const QList<QByteArray> framed = {QByteArray::fromHex("0313") + fixture::d48(), QByteArray::fromHex("0313") + fixture::d02()};
    const QString input = dir.filePath("hdlc.rex");
    writeRex(input, framed);
    const QString output = dir.filePath("hdlc_out.rex");
    const Run run = convert({input, Format::Rex, FrameHdlc, output, Format::Rex});
    QCOMPARE(run.octets, quint64(2 + 30 + 2 + 10));
    QCOMPARE(readPayloads(output, Format::Rex), (QList<QByteArray>{fixture::d48(), fixture::d02()}));
}

// A thousand packets of 10 octets cross the 500-packet step twice. QStringList::count() and
// contains() match whole lines, so the progress line for 1000 and the closing line with the size
// are told apart.
void TestRecordingConverter::progressLines()
{
    QList<QByteArray> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks << fixture::d02();
    const QString input = dir.filePath("thousand.rex");
    writeRex(input, blocks);
    const Run run = convert({input, Format::Rex, FrameNone, dir.filePath("thousand_out.rex"), Format::Rex});
    QCOMPARE(run.log.count(QStringLiteral("500 data pakcets converted.")), 1);
    QVERIFY(run.log.contains(QStringLiteral("1000 data pakcets converted.")));
    QVERIFY(run.log.contains(QStringLiteral("1000 data pakcets converted, size 10000 bytes.")));
    // Only a lower bound, so the converter may report its progress more often without breaking
    // this test.
    QVERIFY(run.progressCalls >= 3);
    QCOMPARE(readPayloads(dir.filePath("thousand_out.rex"), Format::Rex).size(), 1000);
}

// A file of no octets is a valid input with nothing in it and succeeds. A file with octets but no
// packet is an error, which inputYieldingNothingFails() covers.
void TestRecordingConverter::emptyInput()
{
    // An empty file converts to an empty recording.
    const QString input = dir.filePath("empty.ast");
    writeFile(input, QByteArray());
    const QString output = dir.filePath("empty_out.rex");
    const Run run = convert({input, Format::Vast, FrameNone, output, Format::Rex});
    QVERIFY(run.result);
    QVERIFY(run.log.contains(QStringLiteral("0 data pakcets converted, size 0 bytes.")));
    QCOMPARE(run.log.last(), QStringLiteral("Convertion finish.\n\n"));
    // readPayloads() would also return an empty list for a file it cannot open, so the output is
    // first shown to be a readable recording.
    Qor::RexFileReader reader;
    QVERIFY(reader.open(output, Format::Rex));
    QVERIFY(readPayloads(output, Format::Rex).isEmpty());
}

// Both inputs can be opened and have a size above zero, which sets them apart from the empty file
// of emptyInput().
void TestRecordingConverter::inputYieldingNothingFails_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("inputFormat");

    // A capture read as a recording of another type, and a recording
    // without datagrams: octets, but no packet.
    const QString capture = dir.filePath("capture.pcap");
    // These 24 octets are a complete pcap file header, and no packet record follows it.
    writeFile(capture, QByteArray::fromHex("d4c3b2a1020004000000000000000000ffff000001000000"));
    QTest::newRow("capture read as an AirNet log") << capture << int(Format::Airnet);
    const QString noDatagrams = dir.filePath("nodatagrams.rex");
    // An empty payload list gives a recording that opens normally but has no datagram in it.
    writeRex(noDatagrams, {});
    QTest::newRow("recording without datagrams") << noDatagrams << int(Format::Rex);
}

// Runs the same input twice, first with no output present and then with one. An input without
// packets may neither create a file nor replace the existing one by an empty recording.
void TestRecordingConverter::inputYieldingNothingFails()
{
    QFETCH(QString, input);
    QFETCH(int, inputFormat);

    // Neither a new output nor an existing one is written.
    const QString fresh = dir.filePath("nothing_fresh.rex");
    // Both rows use this name, so it is cleared to let the later check speak for this run alone.
    QFile::remove(fresh);
    Run run = convert({input, Format(inputFormat), FrameNone, fresh, Format::Rex});
    QVERIFY(!run.result);
    QCOMPARE(run.log.last(),
             QStringLiteral("No data packet found in %1 read as \"%2\": check the input file type. "
                            "No output file was written.")
                 .arg(QFileInfo(input).fileName(), Qor::RecFile::formatDescription(Format(inputFormat))));
    QVERIFY(!QFileInfo::exists(fresh));

    const QString existing = dir.filePath("nothing_existing.rex");
    // Written anew for each row, so the comparison starts from a known recording and not from the
    // outcome of the row before.
    writeRex(existing, {fixture::d48()});
    const QByteArray before = fileOctets(existing);
    run = convert({input, Format(inputFormat), FrameNone, existing, Format::Rex});
    QVERIFY(!run.result);
    QCOMPARE(fileOctets(existing), before);
}

// Each row gives the complete log, and the line where it stops shows how far the converter came.
// An unreadable input and an input type without a reader end the run before the output is named;
// the other four rows end after it.
void TestRecordingConverter::failures_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("inputFormat");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<QStringList>("log");

    const QString good = dir.filePath("good.rex");
    writeRex(good, {fixture::d48()});
    // This file is never created.
    const QString missing = dir.filePath("missing.rex");
    const QString out = dir.filePath("failure_out.rex");
    const QString outAbs = QFileInfo(out).absoluteFilePath();
    const QString noFolder = dir.filePath("no/such/folder/out.rex");
    // A folder no one may write into, root included: it is a file.
    const QString inAFile = good + "/out.rex";

    // The paths here are absolute because the temporary folder's path is, so they can be compared
    // with the log as they stand.
    QTest::newRow("missing input") << missing << int(Format::Rex) << out << int(Format::Rex)
                                   << QStringList{"Input file: " + missing, "Input file is not readable!"};
    QTest::newRow("no reader") << good << int(Format::LyvV1) << out << int(Format::Rex)
                               << QStringList{"Input file: " + good, "Unsuported input file type!"};
    QTest::newRow("no writer") << good << int(Format::Rex) << out << int(Format::Pcap)
                               << QStringList{"Input file: " + good, "Output file: " + outAbs, "Unsuported output file type!"};
    // The same recording that other rows read as .rex is given as a pcap capture, so the failure
    // comes from its content and not from a missing file.
    QTest::newRow("input refused") << good << int(Format::Pcap) << out << int(Format::Rex)
                                   << QStringList{"Input file: " + good, "Output file: " + outAbs, "Failed to open input file!"};
    // The end of the line is the system's own text for the error, here for a missing folder and in
    // the next row for a path that runs through a file.
    QTest::newRow("output folder missing") << good << int(Format::Rex) << noFolder << int(Format::Rex)
                                           << QStringList{"Input file: " + good, "Output file: " + noFolder,
                                                          "Failed to open output file! No such file or directory"};
    QTest::newRow("output folder a file") << good << int(Format::Rex) << inAFile << int(Format::Rex)
                                          << QStringList{"Input file: " + good, "Output file: " + inAFile,
                                                         "Failed to open output file! Not a directory"};
}

// The whole log is compared, so a surplus line fails as well as a missing one. No row may leave an
// output behind.
void TestRecordingConverter::failures()
{
    QFETCH(QString, input);
    QFETCH(int, inputFormat);
    QFETCH(QString, output);
    QFETCH(int, outputFormat);
    QFETCH(QStringList, log);

    // Where the folder does not exist this removes nothing, and the result is not looked at.
    QFile::remove(output);
    const Run run = convert({input, Format(inputFormat), FrameNone, output, Format(outputFormat)});
    QVERIFY(!run.result);
    QCOMPARE(run.log, log);
    QVERIFY(!QFileInfo::exists(output));
    // The window's box takes the reason from here.
    const QString said = log.last();
    // The prefix, with its closing space, is 28 characters long, and what follows is the reason.
    // In the rows that fail for another cause the reason must be empty.
    QCOMPARE(run.writeError, said.startsWith("Failed to open output file! ") ? said.mid(28) : QString());
}

// Opening the output for writing would destroy the input before it is read. The same file is named
// in three ways, by its own path, with "./" in it and through a symbolic link, so comparing the
// path strings alone would not be enough.
void TestRecordingConverter::outputNamingInputIsRefused()
{
    const QString input = dir.filePath("precious.rex");
    writeRex(input, {fixture::d48(), fixture::d02()});
    const QByteArray before = QCryptographicHash::hash(fileOctets(input), QCryptographicHash::Sha256);
    QVERIFY(QFile::link(input, dir.filePath("alias.rex")));

    for (const QString& output : {input, dir.filePath("./precious.rex"), dir.filePath("alias.rex")}) {
        const Run run = convert({input, Format::Rex, FrameNone, output, Format::Rex});
        QVERIFY(!run.result);
        QCOMPARE(run.log.last(), QStringLiteral("Output file is the input file!"));
    }
    // Checked after all three attempts, so damage by any of them shows here.
    QCOMPARE(QCryptographicHash::hash(fileOctets(input), QCryptographicHash::Sha256), before);
}

// In these rows the output path differs from the input path, but the run would still write over a
// file it reads.
void TestRecordingConverter::outputOverInputsOfTheRunIsRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("inputFormat");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<QString>("kept");  // the file that must stay as it was

    // A raw recording named like the data file of a Lyvern output.
    const QString raw = dir.filePath("day.dat");
    // An output day.idx has its data file day.dat beside it, which is exactly this input.
    writeFile(raw, fixture::d48() + fixture::d02());
    QTest::newRow("Lyvern data file is the input") << raw << int(Format::Vast) << dir.filePath("day.idx")
                                                   << int(Format::LyvV1) << raw;

    // An index whose second recording is the output.
    const QString first = dir.filePath("listed1.rex");
    const QString second = dir.filePath("listed2.rex");
    writeRex(first, {fixture::d48()});
    writeRex(second, {fixture::d02()});
    Qor::IndexFile index;
    // The input named in the job is the index, yet the packets come from the recordings it lists.
    // The files must therefore be compared with the list too.
    index.setFileList({QFileInfo(first), QFileInfo(second)});
    const QString rei = dir.filePath("listed.rei");
    QVERIFY(index.saveToFile(rei));
    QTest::newRow("recording listed by the input index") << rei << int(Format::Rei) << second << int(Format::Rex)
                                                         << second;
}

void TestRecordingConverter::outputOverInputsOfTheRunIsRefused()
{
    QFETCH(QString, input);
    QFETCH(int, inputFormat);
    QFETCH(QString, output);
    QFETCH(int, outputFormat);
    QFETCH(QString, kept);

    const QByteArray before = fileOctets(kept);
    // fileOctets() gives an empty array for a missing file as well, so without this check a wrong
    // path would pass the comparison at the end.
    QVERIFY(!before.isEmpty());
    const Run run = convert({input, Format(inputFormat), FrameNone, output, Format(outputFormat)});
    QVERIFY(!run.result);
    QCOMPARE(run.log.last(), QStringLiteral("Output file is the input file!"));
    QCOMPARE(fileOctets(kept), before);
}

// The places that cannot take an output: a read-only file, a folder, two kinds of broken link and
// a pair whose second file is read-only. Each row has the system's text for its error.
void TestRecordingConverter::aRefusedOutputIsRefusedBeforeReading_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("kept");   // an existing file was left as it was

    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QString locked = dir.filePath("refused_locked.rex");
    writeRex(locked, {fixture::d48()});
    QVERIFY(QFile::setPermissions(locked, readOnly));
    QTest::newRow("a file no one may write") << locked << int(Format::Rex) << "Permission denied" << true;
    // A folder is there, but no old output file, so the kept flag is expected to be false; the
    // same holds for the two links below.
    const QString folder = dir.filePath("refused_folder.rex");
    QVERIFY(QDir().mkpath(folder));
    QTest::newRow("a folder") << folder << int(Format::Rex) << "Is a directory" << false;
    const QString lost = dir.filePath("refused_lost.rex");
    // A relative link target counts from the folder of the link, so this points to a subfolder
    // that does not exist.
    QVERIFY(QFile::link("missing/out.rex", lost));
    QTest::newRow("a link into a missing folder") << lost << int(Format::Rex) << "No such file or directory" << false;
    const QString loop = dir.filePath("refused_loop.rex");
    // The link points to itself, so following it never ends at a file.
    QVERIFY(QFile::link(loop, loop));
    QTest::newRow("a loop of links") << loop << int(Format::Rex) << "Too many levels of symbolic links" << false;
    // Lyvern version 1: a new index whose data file no one may write.
    const QString pair = dir.filePath("refused_pair.idx");
    // Only the data file exists and the index does not. The refusal must come from the second file
    // of the pair, and the kept flag is true because of that file.
    writeFile(Qor::LyvV1FileWriter::dataFilePath(pair), fixture::d48());
    QVERIFY(QFile::setPermissions(Qor::LyvV1FileWriter::dataFilePath(pair), readOnly));
    QTest::newRow("a Lyvern data file no one may write") << pair << int(Format::LyvV1) << "Permission denied" << true;
}

// An output whose place the commit would refuse is refused with the same
// reason before a single packet is read, and nothing is written beside it.
void TestRecordingConverter::aRefusedOutputIsRefusedBeforeReading()
{
    QFETCH(QString, output);
    QFETCH(int, outputFormat);
    QFETCH(QString, error);
    QFETCH(bool, kept);
    const QString input = dir.filePath("refused_input.rex");
    // A thousand packets would bring progress lines and a packet count above zero if reading had
    // begun. The input is written before the folder is recorded, so it belongs to both states
    // compared.
    writeRex(input, QVector<QByteArray>(1000, fixture::d02()).toList());
    // Maps the names in the shared folder to their contents, hidden ones included, so a temporary
    // file left beside the output would show up. Folders appear with empty contents.
    const auto everything = [this] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            files[name] = fileOctets(dir.filePath(name));
        return files;
    };
    const QMap<QString, QByteArray> before = everything();

    const Run run = convert({input, Format::Rex, FrameNone, output, Format(outputFormat)});
    QVERIFY(!run.result);
    QCOMPARE(run.packets, quint64(0));
    // An exact log also rules out a progress line or a second error.
    QCOMPARE(run.log, (QStringList{"Input file: " + input, "Output file: " + output,
                                   "Failed to open output file! " + error}));
    QCOMPARE(run.writeError, error);
    QCOMPARE(run.kept, kept);
    QCOMPARE(everything(), before);
}

// The rows place the failure at two moments. 30 packets are 3000 octets, more than the 1000
// allowed but less than the buffer, so the error appears only when the buffer is written out. 600
// packets are 60000 octets against 20000 allowed, so the buffer goes out several times and the
// limit is hit while packets are still coming.
void TestRecordingConverter::aFailedWriteKeepsTheOldOutput_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("packets");  // of 100 octets each
    QTest::addColumn<int>("room");     // octets a file may have
    // Outputs below and above the 16 KiB of Qt's file buffer.
    for (const Format format : {Format::Rex, Format::Vast, Format::LyvV1}) {
        const QString name = Qor::RecFile::formatDescription(format);
        QTest::newRow(qPrintable(name + " below 16 KiB")) << int(format) << 30 << 1000;
        QTest::newRow(qPrintable(name + " above 16 KiB")) << int(format) << 600 << 20000;
    }
}

// First makes a good output from a small recording, then lets a larger conversion onto the same
// name run out of room. The old files must keep their octets, and no partly written file may stay
// beside them.
void TestRecordingConverter::aFailedWriteKeepsTheOldOutput()
{
    QFETCH(int, format);
    QFETCH(int, packets);
    QFETCH(int, room);
    QTemporaryDir here;
    const QString small = here.filePath("small.rex");
    writeRex(small, {fixture::d48(), fixture::d02()});
    const QString large = here.filePath("large.rex");
    writeRex(large, QVector<QByteArray>(packets, QByteArray(100, '\x30')).toList());
    const QString output = here.filePath("out.rec");
    // Both possible files are listed for every format. Only Lyvern makes the second, so the loop
    // below records just those that exist.
    const QStringList written{output, Qor::LyvV1FileWriter::dataFilePath(output)};
    QVERIFY(convert({small, Format::Rex, FrameNone, output, Format(format)}).result);
    QMap<QString, QByteArray> old;
    for (const QString& file : written) {
        if (QFileInfo::exists(file))
            old[file] = fileOctets(file);
    }
    // Taken after the first conversion, so the old output is part of the listing that must come
    // back unchanged.
    const QStringList before = QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    Run run;
    {
        // A file size limit holds for the whole process. The block ends it before the files are
        // read and compared, and the run's result is declared outside so that it outlives the
        // block.
        FileSizeLimit full{rlim_t(room)};
        QVERIFY(full.isActive());
        run = convert({large, Format::Rex, FrameNone, output, Format(format)});
    }
    QVERIFY(!run.result);
    // Said once, with the system's reason; no line claims a conversion.
    const QStringList failed = run.log.filter("Failed to write output file!");
    // filter() returns all lines containing the text, so comparing with a list of one proves that
    // it was said once and with this reason.
    QCOMPARE(failed, QStringList{"Failed to write output file! File too large"});
    QCOMPARE(run.log.last(), failed.first());
    QVERIFY(run.log.filter("converted, size").isEmpty());
    QVERIFY(!run.log.contains("Convertion finish.\n\n"));
    for (auto file = old.cbegin(); file != old.cend(); ++file)
        QCOMPARE(fileOctets(file.key()), file.value());
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// One row where the index can be replaced although its place is on another file system, and one
// where it cannot be replaced at all.
void TestRecordingConverter::aLyvernPairIsReplacedTogether_data()
{
    QTest::addColumn<bool>("linked");   // else a folder holds the index's name
    QTest::newRow("index a link onto another file system") << true;
    QTest::newRow("index name held by a folder") << false;
}

// A Lyvern version 1 output is a pair: out.dat is put in place before
// out.idx. The index behind a link onto another file system is replaced
// there; an index that cannot be replaced is refused at once and leaves the
// old data file too.
void TestRecordingConverter::aLyvernPairIsReplacedTogether()
{
    QFETCH(bool, linked);
    QTemporaryDir here;
    const QString first = here.filePath("first.rex");
    writeRex(first, {fixture::d48()});
    const QString second = here.filePath("second.rex");
    writeRex(second, {fixture::d48(), fixture::d02()});
    const QString output = here.filePath("out.idx");
    const QString data = Qor::LyvV1FileWriter::dataFilePath(output);
    // Makes the old pair, whose data file holds the 30 octets of D48. The second recording would
    // make it 40, so an early replacement shows in the data file.
    QVERIFY(convert({first, Format::Rex, FrameNone, output, Format::LyvV1}).result);
    const OtherFileSystem other(here.path());
    if (linked) {
        // Only the linked row depends on a second file system; the other one runs without it.
        if (!other.isValid())
            QSKIP("no second file system in /dev/shm");
        // A rename does not work across file systems, so the index is moved by copying and
        // removing. The link then takes over its old name.
        QVERIFY(QFile::copy(output, other.filePath("out.idx")) && QFile::remove(output));
        QVERIFY(QFile::link(other.filePath("out.idx"), output));
    } else {
        // The folder gets an inner folder, so the check at the end can tell that it was left with
        // its contents and not replaced by an empty one.
        QVERIFY(QFile::remove(output) && QDir().mkpath(output + "/inside"));
    }
    const QByteArray oldData = fileOctets(data);

    const Run run = convert({second, Format::Rex, FrameNone, output, Format::LyvV1});
    if (linked) {
        QVERIFY2(run.result, qPrintable(run.log.join('\n')));
        // The link itself has to stay. Renaming a new file onto its name would put a plain file in
        // its place and leave the index on the other file system as it was.
        QVERIFY(QFileInfo(output).isSymLink());
        QCOMPARE(fileOctets(data).toHex(), (fixture::d48() + fixture::d02()).toHex());
        // Two lines: seconds since the last packet, offset, size, end.
        QVERIFY(fileOctets(other.filePath("out.idx")).endsWith("<data>\n0,0,30,30\n0.25,30,10,40\n</data>\n"));
        // No temporary file may remain on the other file system either.
        QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"out.idx"});
    } else {
        QVERIFY(!run.result);
        // The failure is one of opening, not of writing, so it comes before the data file is
        // touched.
        QCOMPARE(run.log.last(), QStringLiteral("Failed to open output file! Is a directory"));
        QVERIFY(run.kept);
        QCOMPARE(fileOctets(data), oldData);
        QVERIFY(QFileInfo::exists(output + "/inside"));
    }
    // The same names are right in both rows, as out.idx is listed whether it is a link or a
    // folder. Anything else would be a leftover.
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"first.rex", "out.dat", "out.idx", "second.rex"}));
}

// The tests need no window system, so this main creates a core application only. The moc output is
// included afterwards because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestRecordingConverter)
#include "tst_recordingconverter.moc"
