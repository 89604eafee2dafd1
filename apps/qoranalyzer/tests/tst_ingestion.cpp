// Packets into the packet and track tables, the frame and profile
// selectors, the tree and hexadecimal views, and the file inputs.
#include "componentsprobe.h"
#include "longblocks.h"
#include "mainwindowfixture.h"
#include "modalhelper.h"
#include "qhexedit.h"
#include "ui_mainwindow.h"

#include <compressorprocess.h>
#include <qortestdata.h>
#include <quitsignals.h>

#include <QComboBox>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSettings>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

QStringList rowTexts(const QAbstractItemModel& model, int row, int from = 0)
{
    QStringList texts;
    for (int c = from; c < model.columnCount(); ++c)
        texts << (model.index(row, c).isValid() ? cellText(model, row, c) : QString("<none>"));
    return texts;
}

// Rows as high as their number modulo 7 says, so that the view's row
// height tells which row it was measured at.
class RowByRowHeights : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 20 + index.row() % 7);
    }
};

QList<DataPacket> d48Packets(int count)
{
    QList<DataPacket> list;
    for (int i = 0; i < count; ++i)
        list << packetOf(octets(kD48), i);
    return list;
}

} // namespace

TEST(Ingestion, RecordingsOfEveryKindFillBothTables)
{
    struct Case { const char* format; const char* firstTime; const char* firstSize; };
    const Case cases[] = {
        {"rex", "2017-06-23 12:00:00.250", "43"},
        {"rez", "2017-06-23 12:00:00.250", "43"},
        {"pcap", "2017-06-23 12:00:00.000", "85"},  // whole Ethernet frames: 42 + 43 octets
        {"ast", "N/A", "30"},                       // raw ASTERIX: no time, one block per packet
    };
    MainWindowFixture f(MainWindowFixture::FixtureDatabase);
    // D48 and D34 with three stray octets; then D48b.
    const QByteArray first = octets(kD48) + octets(kD34) + octets("00 00 00");
    const QByteArray second = octets(kD48b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString name = QString("fixture.") + c.format;
        QString path;
        const QString format = c.format;
        if (format == "rex")
            path = f.writeRex(name, {packetOf(first, 250), packetOf(second, 500)});
        else if (format == "rez")
            path = f.writeRez(name, {packetOf(first, 250), packetOf(second, 500)});
        else if (format == "pcap")
            path = f.writePcap(name, {first, second});
        else
            path = f.writeRaw(name, {octets(kD48), second});
        (format == "pcap" ? f.ui()->actFrameUdp : f.ui()->actFrameNone)->trigger();
        f.load(path);

        EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), name);
        EXPECT_FALSE(f.reading());
        ASSERT_EQ(f.packetModel().rowCount(), 2);
        EXPECT_EQ(rowTexts(f.packetModel(), 0), QStringList({c.firstTime, c.firstSize}));
        for (int column : {0, 1}) {
            EXPECT_EQ(cellData(f.packetModel(), 0, column, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            EXPECT_FALSE(f.packetModel().flags(f.packetModel().index(0, column)) & Qt::ItemIsEditable);
        }
        EXPECT_FALSE(f.trackModel().flags(f.trackModel().index(0, 5)) & Qt::ItemIsEditable);
        EXPECT_FALSE(cellData(f.trackModel(), 0, 5, Qt::TextAlignmentRole).isValid());

        // Only the CAT048 records become track rows; the stray octets and
        // the north marker are ignored.
        ASSERT_EQ(f.trackModel().rowCount(), 2);
        EXPECT_EQ(rowTexts(f.trackModel(), 0), QStringList{"ZWE"} + d48TrackTexts());
        EXPECT_EQ(cellData(f.trackModel(), 0, 0, Qt::ToolTipRole).toString(), "Zimbabwe");
        EXPECT_FALSE(cellData(f.trackModel(), 0, 0, Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_EQ(rowTexts(f.trackModel(), 1, 4).mid(0, 5),
                  QStringList({"100", "7700", "0310", "CCA123", "0049F5"}));
        EXPECT_EQ(f.flagIcons().size(), 1);  // one icon object per country
        ASSERT_EQ(f.records().size(), 2u);
        EXPECT_EQ(f.records()[0].category, 48u);
        EXPECT_EQ(f.records()[0].data(), octets(kD48).mid(3));
        EXPECT_EQ(f.records()[0].packetIndex, 0u);
        EXPECT_EQ(f.records()[1].packetIndex, 1u);
    }
    EXPECT_EQ(f.trackModel().headerData(0, Qt::Horizontal).toString(), "Country");
    EXPECT_EQ(f.trackModel().headerData(12, Qt::Horizontal).toString(), "Heading");
}

// One set of 110 datagrams, every eleventh of them recorded empty, in each
// form the analyzer reads: every form lists all 110, the empty ones in
// their place. The index splits them over two recordings, so a read between
// them that holds no message must not become a row.
TEST(Ingestion, EveryFormListsTheSameDatagramsAnEmptyOneToo)
{
    MainWindowFixture f;
    QList<QByteArray> datagrams;
    QList<DataPacket> packets;
    for (int i = 0; i < 110; ++i) {
        datagrams << (i % 11 == 10 ? QByteArray() : octets(i % 2 ? kD48 : kD62));
        packets << packetOf(datagrams.last(), i);
    }
    f.writeRex("first.rex", packets.mid(0, 55));
    f.writeRex("second.rex", packets.mid(55));
    const QString index = f.writeRaw("both.rei", {"<index><version>1</version><files>"
                                                  "<file><path>first.rex</path></file>"
                                                  "<file><path>second.rex</path></file></files></index>"});
    struct Form { const char* name; QString path; const char* emptySize; };
    const Form forms[] = {
        {"rex", f.writeRex("all.rex", packets), "0"},
        {"rex.xz", f.writeRez("all.rex.xz", packets), "0"},
        {"rez", f.writeRez("all.rez", packets), "0"},
        {"rei", index, "0"},
        {"pcap", f.writePcap("all.pcap", datagrams), "42"},  // Ethernet, IPv4 and UDP headers alone
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        f.ui()->actFrameNone->trigger();  // a capture takes the UDP frame itself
        f.load(form.path);
        EXPECT_EQ(f.packetModel().rowCount(), 110);
        if (f.packetModel().rowCount() != 110)
            continue;
        for (int row = 0; row < 110; ++row) {
            if (row % 11 == 10)
                EXPECT_EQ(cellText(f.packetModel(), row, 1), form.emptySize) << "row " << row;
            else
                EXPECT_NE(cellText(f.packetModel(), row, 1), form.emptySize) << "row " << row;
        }
        EXPECT_EQ(f.trackModel().rowCount(), 100);  // one target record in each D48 and D62
    }
}

TEST(Ingestion, TheFrameSelectorUnwrapsEachFraming)
{
    const QByteArray d48 = octets(kD48);
    const QByteArray icon(16, '\x55');
    struct Case { const char* action; QByteArray packet; const char* tip; };
    const Case cases[] = {
        {"actFrameNone", d48, "None"},
        {"actFrameHdlc", octets("03 13") + d48, "HDLC"},
        {"actFrameUdp", udpCapture(d48), "UDP"},
        {"actFrameIcon", icon + d48, "iCON"},
        {"actFrameUdpIcon", udpCapture(icon + d48), "UDP+iCON"},
    };
    MainWindowFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        f.window()->findChild<QAction*>(c.action)->trigger();
        EXPECT_EQ(f.ui()->actFrame->toolTip(), c.tip);
        const int before = f.trackModel().rowCount();
        f.feed(packetOf(c.packet), 0);
        ASSERT_EQ(f.trackModel().rowCount(), before + 1);
        EXPECT_EQ(rowTexts(f.trackModel(), before, 1), d48TrackTexts());
        // The other framings find no block at the start of this packet.
        f.ui()->actFrameNone->trigger();
        if (QString(c.action) != "actFrameNone") {
            f.feed(packetOf(c.packet), 0);
            EXPECT_EQ(f.trackModel().rowCount(), before + 1);
        }
    }
}

TEST(Ingestion, TheTreeAndHexViewShowTheSelectedPacket)
{
    MainWindowFixture f;
    const QByteArray three = octets(kD48) + octets(kD34) + octets(kD02);
    f.feed(packetOf(three), 0);
    f.feed(packetOf(udpCapture(octets(kD48))), 0);
    f.selectPacket(0);
    QStandardItemModel& tree = f.blockModel();
    ASSERT_EQ(tree.rowCount(), 3);
    EXPECT_EQ(tree.horizontalHeaderItem(0)->text(), "Dataitem");
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(tree.item(b)->text(), QString("Data Block %1").arg(b + 1));
        EXPECT_EQ(tree.item(b)->child(0)->text(), "Data Record 1");
    }
    QStandardItem* record = tree.item(0)->child(0);
    QStringList items;
    for (int i = 0; i < record->rowCount(); ++i)
        items << record->child(i, 0)->text();
    EXPECT_EQ(items.join(' '), "Data Item I048/010 Data Item I048/140 Data Item I048/020 Data Item I048/040 "
                               "Data Item I048/070 Data Item I048/090 Data Item I048/220 Data Item I048/240 "
                               "Data Item I048/161");
    EXPECT_FALSE(record->child(0, 1)->text().isEmpty());  // the summary
    EXPECT_TRUE(f.ui()->treTreeViewDataBlock->isExpanded(tree.indexFromItem(record)));
    QHexEdit* hex = f.ui()->hexTreeViewDataPacket;
    EXPECT_EQ(hex->data(), three);
    EXPECT_EQ(hex->selectionBegin(), hex->selectionEnd());
    EXPECT_TRUE(hex->isReadOnly());
    EXPECT_EQ(f.currentBlockCount(), 3u);

    // A captured datagram under frame None: the whole capture, no block;
    // under UDP, selected again: D48 alone.
    f.selectPacket(1);
    EXPECT_EQ(hex->data().size(), 72);
    EXPECT_EQ(tree.rowCount(), 0);
    f.ui()->actFrameUdp->trigger();
    f.selectPacket(0);
    f.selectPacket(1);
    EXPECT_EQ(hex->data(), octets(kD48));
    EXPECT_EQ(tree.rowCount(), 1);

    // The octets of a node can be marked; what is painted follows.
    const QImage plain = hex->viewport()->grab().toImage();
    hex->setSelection(5, 7);
    EXPECT_EQ(hex->selectionBegin(), 5);
    EXPECT_EQ(hex->selectionEnd(), 7);
    EXPECT_NE(hex->viewport()->grab().toImage(), plain);
    hex->setSelection(20, 500);
    EXPECT_EQ(hex->selectionEnd(), 30);
}

TEST(Ingestion, ALongBlockIsOneTreeNodeWithEveryRecordAndEveryTrackRow)
{
    // More records than a decoded block holds: a CAT034 block of 257 sector
    // crossings (LEN 2,059) before a north marker is one tree node of 257
    // records, each node marking its own octets; a CAT048 block of 300
    // target reports gives 300 track rows.
    MainWindowFixture f;
    QByteArray targets;
    for (int i = 0; i < 300; ++i)
        targets += octets(kD48).mid(3);
    const int length = 3 + targets.size();
    targets.prepend(QByteArray(1, char(48)) + char(length >> 8) + char(length & 0xFF));
    f.feed(packetOf(sectorCrossings(257) + octets(kD34)), 0);
    f.feed(packetOf(targets), 0);
    EXPECT_EQ(f.records().size(), 300u);

    f.selectPacket(0);
    QStandardItemModel& tree = f.blockModel();
    ASSERT_EQ(tree.rowCount(), 2);
    EXPECT_EQ(f.currentBlockCount(), 2u);
    ASSERT_EQ(tree.item(0)->rowCount(), 257);
    EXPECT_EQ(tree.item(0)->child(256)->text(), "Data Record 257");
    EXPECT_EQ(tree.item(1)->rowCount(), 1);
    QHexEdit* hex = f.ui()->hexTreeViewDataPacket;
    struct Case { std::vector<int> rows; int begin, end; };
    const Case cases[] = {
        {{0}, 0, 2059},             // the block
        {{0, 256}, 2051, 2059},     // its last record, of the second pass
        {{0, 256, 3}, 2058, 2059},  // that record's sector number
        {{1, 0}, 2062, 2069},       // the north marker's record
    };
    for (const Case& c : cases) {
        QModelIndex index;
        for (int row : c.rows)
            index = tree.index(row, 0, index);
        ASSERT_TRUE(index.isValid());
        f.ui()->treTreeViewDataBlock->setCurrentIndex(index);
        EXPECT_EQ(std::make_pair(hex->selectionBegin(), hex->selectionEnd()), std::make_pair(c.begin, c.end))
            << c.rows.size();
    }
}

TEST(Ingestion, SelectorsSetTheDecodingForWhatComesNext)
{
    MainWindowFixture f;
    f.ui()->actUapAdsb21->trigger();
    EXPECT_EQ(f.ui()->actUap->toolTip(), "ADS-B v2.1");
    EXPECT_FALSE(f.autoUap());
    EXPECT_EQ(f.uap().item_type, QOR_UAP_CAT021_VER21.item_type);
    EXPECT_EQ(f.uap().max_frn, QOR_UAP_CAT021_VER21.max_frn);
    f.ui()->actUapRadarPlot->trigger();
    EXPECT_EQ(f.uap().item_type, QOR_UAP_CAT001_PLOT.item_type);
    f.ui()->actUapAuto->trigger();
    EXPECT_TRUE(f.autoUap());

    f.ui()->actTrackView->trigger();
    EXPECT_EQ(f.ui()->swView->currentIndex(), 1);
    f.ui()->actTreeView->trigger();
    EXPECT_EQ(f.ui()->swView->currentIndex(), 0);

    auto* filterEdit = f.window()->findChild<QComboBox*>("filterEdit");
    f.window()->show();
    f.ui()->actLuaFilter->setChecked(true);
    EXPECT_FALSE(filterEdit->isEnabled());
    EXPECT_TRUE(f.ui()->actLuaFilterEditor->isVisible());
    f.ui()->actLuaFilter->setChecked(false);
    EXPECT_TRUE(filterEdit->isEnabled());
    EXPECT_FALSE(f.ui()->actLuaFilterEditor->isVisible());
}

TEST(Ingestion, AutomaticAndFixedProfilesDecodeCat021Differently)
{
    // The first block of a real CAT021 edition 2.1 recording: complete
    // under the automatic choice (edition 2.1), not under edition 0.23.
    QOR_REQUIRE_CAPTURE(path, "cat21_re.ast");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(3);
    ASSERT_EQ(head.size(), 3);
    const QByteArray block = head + file.read((quint8(head[1]) << 8 | quint8(head[2])) - 3);

    MainWindowFixture f;
    f.feed(packetOf(block), 0);
    ASSERT_EQ(f.trackModel().rowCount(), 1);
    f.selectPacket(0);
    ASSERT_EQ(f.blockModel().rowCount(), 1);
    const int autoItems = f.blockModel().item(0)->child(0)->rowCount();

    f.ui()->actUapAdsb023->trigger();
    f.feed(packetOf(block), 0);
    EXPECT_EQ(f.trackModel().rowCount(), 1);  // no complete block under edition 0.23
    f.selectPacket(1);
    EXPECT_EQ(f.blockModel().rowCount(), 0);
    f.ui()->actUapAdsb21->trigger();
    f.selectPacket(0);
    ASSERT_EQ(f.blockModel().rowCount(), 1);
    EXPECT_EQ(f.blockModel().item(0)->child(0)->rowCount(), autoItems);
}

TEST(Inputs, TheSampleRecordingOrAWarning)
{
    const QDir dir(MainWindowFixture::programDir());
    QDir(dir.filePath("sample")).removeRecursively();
    MainWindowFixture f;
    QString text;
    onNextModal<QMessageBox>([&text](QMessageBox* box) {
        text = box->windowTitle() + ": " + box->text();
        box->close();
    });
    f.ui()->actOpenSample->trigger();
    EXPECT_EQ(text, "Warning: Failed to open sample file " + dir.filePath("sample/index.rei"));

    dir.mkpath("sample");
    for (const QString& name : QDir(QORANALYZER_SAMPLE_DIR).entryList(QDir::Files))
        QFile::copy(QString(QORANALYZER_SAMPLE_DIR) + "/" + name, dir.filePath("sample/" + name));
    f.ui()->actOpenSample->trigger();
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "index.rei");
    EXPECT_EQ(f.packetModel().rowCount(), 120);
    // 40 of the 60 radar packets carry a CAT048 target, every tracker packet one.
    EXPECT_EQ(f.trackModel().rowCount(), 100);
    QDir(dir.filePath("sample")).removeRecursively();
}

TEST(Inputs, FramePreselectionUnknownFilesAndTheNoTrackUpdateOption)
{
    MainWindowFixture f;
    // A capture selects the UDP frame, so its tracks show at once; the
    // user can still choose another frame afterwards.
    f.load(f.writePcap("a.pcap", {octets(kD48)}));
    EXPECT_EQ(f.frameType(), FrameUdp);
    EXPECT_TRUE(f.ui()->actFrameUdp->isChecked());
    EXPECT_EQ(f.trackModel().rowCount(), 1);
    f.ui()->actFrameHdlc->trigger();
    EXPECT_EQ(f.frameType(), FrameHdlc);
    f.load(f.writeRaw("a.ast", {octets(kD48)}));
    EXPECT_EQ(f.frameType(), FrameNone);  // raw ASTERIX has no framing
    EXPECT_TRUE(f.ui()->actFrameNone->isChecked());
    EXPECT_EQ(f.ui()->actFrame->toolTip(), "None");

    // With the option on, a recording only lists its packets; live input
    // still decodes, and selecting a listed packet builds its tree.
    QSettings().setValue("TrackView/General/noUpdateTrackView", true);
    MainWindowFixture g;
    ASSERT_TRUE(g.noUpdateTrackView());
    g.load(g.writeRex("three.rex", d48Packets(3)));
    EXPECT_EQ(g.packetModel().rowCount(), 3);
    EXPECT_EQ(g.trackModel().rowCount(), 0);
    g.selectPacket(1);
    EXPECT_EQ(g.blockModel().rowCount(), 1);
    g.feed(packetOf(octets(kD48)), 0);
    EXPECT_EQ(g.trackModel().rowCount(), 1);
}

TEST(Inputs, FailedOpensAreSaidAndKeepWhatIsShown)
{
    MainWindowFixture f;
    ComponentsProbe probe(f.window());
    probe.answer = f.writeRex("shown.rex", d48Packets(2));
    f.ui()->actOpenFile->trigger();
    ASSERT_EQ(f.packetModel().rowCount(), 2);
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "shown.rex");
    EXPECT_EQ(QSettings().value("lastFilePath").toString(), QFileInfo(probe.answer).absolutePath());

    const QString folder = f.tempPath("folder.rex");
    QDir().mkpath(folder);
    const QString locked = f.writeRaw("locked.rex", {octets(kD48)});
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    struct Case { QString path; const char* reason; };
    const Case cases[] = {
        {f.writeRaw("x.raw", {octets(kD48)}), "Its type is not known from its name."},
        {f.writeRaw("X.REX", {octets(kD48)}), "Its type is not known from its name."},
        {f.writeRaw("empty.pcap", {}), "The file is empty."},
        {f.writeRaw("text.pcap", {"no capture at all"}), "It is not a valid tcpdump Capture file."},
        {f.writeRaw("text.rex", {"not xml\n"}), "It is not a valid Qorkit Recording file."},
        {folder, "It is a folder, not a recording file."},
        {f.tempPath("missing.rex"), "The file does not exist."},
        {locked, "You have no permission to read it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.path == locked && QFileInfo(locked).isReadable())
            continue;  // root reads everything
        probe.warnings.clear();
        probe.answer = c.path;
        f.ui()->actOpenFile->trigger();
        EXPECT_EQ(probe.warnings, QStringList("Warning: Failed to open " + c.path + ":\n" + c.reason));
        EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "shown.rex");
        EXPECT_EQ(f.packetModel().rowCount(), 2);
        EXPECT_EQ(f.frameType(), FrameNone);
    }
}

// A logout while a compressed recording is decompressed: xz is ended at
// once, and nothing of the recording is loaded or said. An xz on the search
// path that waits 5 s (for input that never comes) before the real one runs
// stands for a long decompression; the logout comes once it has started.
TEST(Inputs, AQuitSignalWhileACompressedRecordingOpensLoadsNothing)
{
    MainWindowFixture f;
    ComponentsProbe probe(f.window());
    probe.answer = f.writeRex("shown.rex", d48Packets(2));
    f.ui()->actOpenFile->trigger();
    ASSERT_EQ(f.packetModel().rowCount(), 2);
    probe.answer = f.writeRez("big.rez", d48Packets(100));

    const QString realXz = QStandardPaths::findExecutable("xz");
    ASSERT_FALSE(realXz.isEmpty());
    const QString bin = f.tempPath("bin");
    const QString pidFile = f.tempPath("xz.pid");
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile xz(bin + "/xz");
        ASSERT_TRUE(xz.open(QIODevice::WriteOnly));
        xz.write(QStringLiteral("#!/bin/bash\necho $$ > '%1'\nread -t 5\nexec '%2' \"$@\"\n").arg(pidFile, realXz).toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(bin + "/xz", QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + savedPath);
    const QString temp = f.tempPath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    qputenv("TMPDIR", temp.toLocal8Bit());

    // The program's own wiring (main.cpp).
    QuitSignals quit;
    Qor::CompressorProcess::setQuitQuery(&QuitSignals::caught);
    QObject::connect(&quit, &QuitSignals::received, f.window(), &MainWindow::quitOnSignal);
    // The window's thread waits for xz: the logout comes from elsewhere.
    std::thread logout([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!QFileInfo(pidFile).size() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(::getpid(), SIGTERM);
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(0, f.ui()->actOpenFile, &QAction::trigger);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    logout.join();
    Qor::CompressorProcess::setQuitQuery(nullptr);
    qputenv("PATH", savedPath);

    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "shown.rex");
    EXPECT_EQ(f.packetModel().rowCount(), 2);
    EXPECT_TRUE(probe.warnings.isEmpty()) << probe.warnings.join('\n').toStdString();
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t child = pid_t(pid.readAll().trimmed().toInt());
    ASSERT_GT(child, 0);
    EXPECT_EQ(::kill(child, 0), -1);
}

// An index is read for the recordings it lists: one that lists none that
// can be read fails as a bad recording does; one with some says which.
TEST(Inputs, AnIndexSaysWhichRecordingsItSkipped)
{
    MainWindowFixture f;
    ComponentsProbe probe(f.window());
    f.load(f.writeRex("shown.rex", d48Packets(2)));
    const QString good = f.writeRex("good.rex", d48Packets(3));
    const QString text = f.writeRaw("text.rex", {"not xml\n"});
    const QString gone = f.tempPath("gone.rex");
    const auto index = [&f](const char* name, const QStringList& paths) {
        QByteArray doc = "<index><version>1</version><files>";
        for (const QString& path : paths)
            doc += "<file><path>" + path.toUtf8() + "</path></file>";
        return f.writeRaw(name, {doc + "</files></index>"});
    };
    const QString noRecording = ": Not a readable *.rex recording";
    const QString noFile = ": No such file or directory";

    const QString bad = index("bad.rei", {text, gone});
    probe.answer = bad;
    f.ui()->actOpenFile->trigger();
    EXPECT_EQ(probe.warnings, QStringList("Warning: Failed to open " + bad
                                          + ":\nIt is not a valid Qorkit Index file.\n"
                                            "None of the recordings it lists can be read:\n"
                                            "Entry #1 " + text + noRecording + "\nEntry #2 " + gone + noFile));
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "shown.rex");
    EXPECT_EQ(f.packetModel().rowCount(), 2);

    probe.warnings.clear();
    const QString some = index("some.rei", {gone, good, text});
    probe.answer = some;
    f.ui()->actOpenFile->trigger();
    EXPECT_EQ(probe.warnings, QStringList("Warning: Recordings listed in " + some
                                          + " that cannot be read are skipped:\n"
                                            "Entry #1 " + gone + noFile + "\nEntry #3 " + text + noRecording));
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "some.rei");
    EXPECT_EQ(f.packetModel().rowCount(), 3);

    // A long list is cut, so that the box fits the screen.
    probe.warnings.clear();
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << gone;
    many << good;
    probe.answer = index("many.rei", many);
    f.ui()->actOpenFile->trigger();
    ASSERT_EQ(probe.warnings.size(), 1);
    EXPECT_EQ(probe.warnings[0].count("\nEntry #"), 10);
    EXPECT_TRUE(probe.warnings[0].endsWith("Entry #10 " + gone + noFile + "\n... and 2 more"));
    EXPECT_EQ(f.packetModel().rowCount(), 3);
}

// A path of a megabyte is said cut in the middle: the box stays small and
// still shows where the path starts and the file it names.
TEST(Inputs, AHugePathIsSaidElided)
{
    MainWindowFixture f;
    ComponentsProbe probe(f.window());
    const QString start = f.tempPath("feeds") + "/";
    probe.answer = start + QString(1 << 20, 'd') + "/north.rex";
    f.ui()->actOpenFile->trigger();
    ASSERT_EQ(probe.warnings.size(), 1);
    const QString& text = probe.warnings.first();
    const QString prefix = "Warning: Failed to open ";
    const QString reason = ":\nThe file does not exist.";
    EXPECT_EQ(text.size(), prefix.size() + 200 + reason.size());
    EXPECT_TRUE(text.startsWith(prefix + start));
    EXPECT_TRUE(text.endsWith("ddd/north.rex" + reason));
}

TEST(Inputs, LargeRecordingsMeasureRowsRarelyAndStopWhenAsked)
{
    MainWindowFixture f;
    const QString big = f.writeRex("big.rex", d48Packets(25000));
    {
        // Measured at rows 1, 10, 100, 1000 and 10000 only: rows 0, 9, 99,
        // 999, 9999 modulo 7 are 0, 2, 1, 5, 3, plus 20, plus the grid line.
        UniformTableView* table = f.ui()->tblTreeViewDataPacket;
        QAbstractItemDelegate* usual = table->itemDelegate();
        RowByRowHeights delegate;
        table->setItemDelegate(&delegate);
        QList<int> heights;
        const auto watch =
            QObject::connect(table, &UniformTableView::rowHeightChanged, [&heights](int h) { heights << h; });
        f.load(big);
        QObject::disconnect(watch);
        table->setItemDelegate(usual);
        EXPECT_EQ(heights, QList<int>({21, 23, 22, 26, 24}));
    }
    EXPECT_EQ(f.packetModel().rowCount(), 25000);
    ASSERT_EQ(f.trackModel().rowCount(), 25000);
    EXPECT_EQ(f.records()[24999].packetIndex, 24999u);

    // Stop is served at the first yield (the end of the first time slice)
    // and leaves what was read, every row of it shown.
    QTimer::singleShot(0, f.ui()->actStopProc, &QAction::trigger);
    f.load(big);
    EXPECT_FALSE(f.reading());
    EXPECT_GT(f.packets().size(), 0u);
    EXPECT_LT(f.packets().size(), 25000u);
    EXPECT_EQ(size_t(f.packetModel().rowCount()), f.packets().size());
    EXPECT_EQ(size_t(f.trackModel().rowCount()), f.records().size());
    QScrollBar* bar = f.ui()->tblTreeViewDataPacket->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    // A new input started inside the loop's yield replaces it: the first
    // recording stops and none of its packets lands in the new tables.
    const QString small = f.writeRex("small.rex", {packetOf(octets(kD48b))});
    QTimer::singleShot(0, [&f, small] { f.load(small); });
    f.load(big);
    EXPECT_EQ(f.window()->windowTitle().section(" - ", 0, 0), "small.rex");
    EXPECT_EQ(f.packetModel().rowCount(), 1);
    ASSERT_EQ(f.trackModel().rowCount(), 1);
    EXPECT_EQ(cellText(f.trackModel(), 0, 4), "100");
    EXPECT_EQ(f.packets().size(), 1u);
    EXPECT_FALSE(f.reading());
}

// The real capture, read with frame UDP: every datagram decodes complete and
// the track rows agree with tshark's decoding of the same datagrams.
// The four table models stay consistent for a view through growth in
// batches, a new input and a filter run.
TEST(Views, TheTableModelsPassTheModelTester)
{
    MainWindowFixture f(MainWindowFixture::FixtureDatabase);
    auto* w = f.window();
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const char* table : {"tblTreeViewDataPacket", "tblTrackViewDataRecord"})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            w->findChild<UniformTableView*>(table)->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    for (int i = 0; i < 3; ++i)
        f.feed(packetOf(octets(kD48) + octets(kD48b), i), 0);
    f.load(f.writeRex("two.rex", d48Packets(2)));
    EXPECT_EQ(f.packetModel().rowCount(), 2);
    EXPECT_EQ(f.trackModel().rowCount(), 2);
    f.window()->findChild<QComboBox*>("filterEdit")->setEditText("tracknum=798");
    f.ui()->actApplyFilter->trigger();
    for (const char* table : {"tblTreeViewDataPacket", "tblTrackViewDataRecord"}) {
        QAbstractItemModel* model = w->findChild<UniformTableView*>(table)->model();
        ASSERT_NE(model, &f.packetModel());
        ASSERT_NE(model, &f.trackModel());
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        EXPECT_EQ(model->rowCount(), 2);
    }
    f.feed(packetOf(octets(kD48), 9), 1);
    EXPECT_EQ(w->findChild<UniformTableView*>("tblTrackViewDataRecord")->model()->rowCount(), 3);
}

// Rows of a live feed come in batches: one insertion notice per batch, none
// per packet, and each batch waits for the event loop.
TEST(Views, LiveRowsComeInBatchesAndTheTableFollowsTheEnd)
{
    MainWindowFixture f;
    QSignalSpy packetRows(&f.packetModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy trackRows(&f.trackModel(), &QAbstractItemModel::rowsInserted);
    const auto feedUnshown = [&f](int count) {
        for (int i = 0; i < count; ++i)
            f.ingest(packetOf(octets(kD48), i), 0);
    };
    feedUnshown(1000);
    EXPECT_EQ(f.packetModel().rowCount(), 0);  // nothing shown before the loop runs
    EXPECT_TRUE(packetRows.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.packetModel().rowCount() == 1000; }, 30000));
    EXPECT_EQ(packetRows.count(), 1);
    EXPECT_EQ(trackRows.count(), 1);
    EXPECT_EQ(f.trackModel().rowCount(), 1000);
    QScrollBar* bar = f.ui()->tblTreeViewDataPacket->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled up, the table keeps its place while rows come.
    bar->setValue(0);
    feedUnshown(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.packetModel().rowCount() == 1010; }, 30000));
    EXPECT_EQ(packetRows.count(), 2);
    EXPECT_EQ(bar->value(), 0);
}

TEST(Inputs, RealCaptureAgreesWithTshark)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    QProcess tshark;
    tshark.start("tshark", {"-r", QString::fromStdString(path), "-d", "udp.port==1-65535,asterix", "-T", "json",
                            "--no-duplicate-keys", "-J", "asterix"});
    if (!tshark.waitForFinished(60000) || tshark.exitCode() != 0)
        GTEST_SKIP() << "tshark did not run";
    const QJsonArray frames = QJsonDocument::fromJson(tshark.readAllStandardOutput()).array();
    QStringList expected;
    auto list = [](const QJsonValue& v) { return v.isArray() ? v.toArray() : QJsonArray{v}; };
    for (const QJsonValue& frame : frames) {
        // Several data blocks in one datagram come as a list of layers.
        for (const QJsonValue& layer : list(frame["_source"]["layers"]["asterix"])) {
            for (const QJsonValue& message : list(layer["asterix.message"])) {
                const QJsonObject m = message.toObject();
                if (!m.contains("asterix.048_010"))
                    continue;
                const QJsonObject sacsic = m["asterix.048_010"].toObject();
                const QString mode3a = m.contains("asterix.048_070")
                    ? QString("%1").arg(m["asterix.048_070"]["asterix.048_070_MODE3A"].toString().toInt(), 4, 8, QChar('0'))
                    : QString();
                // tshark prints a negative level as its unsigned field value;
                // such levels are left out of the comparison.
                const double fl = m["asterix.048_090"]["asterix.048_090_FL"].toString().toDouble();
                const QString level = m.contains("asterix.048_090") && fl < 2000 ? QString::number(int(fl)) : QString();
                const QString track = m.contains("asterix.048_161")
                    ? m["asterix.048_161"]["asterix.048_161_TRN"].toString() : QString();
                expected << QString("%1/%2 %3 %4 %5")
                                .arg(sacsic["asterix.048_010_SAC"].toString().toInt(nullptr, 16), 3, 10, QChar('0'))
                                .arg(sacsic["asterix.048_010_SIC"].toString().toInt(nullptr, 16), 3, 10, QChar('0'))
                                .arg(mode3a, level, track);
            }
        }
    }
    ASSERT_FALSE(expected.isEmpty());

    MainWindowFixture f;
    f.ui()->actFrameUdp->trigger();
    f.load(QString::fromStdString(path));
    EXPECT_EQ(f.packetModel().rowCount(), 100);
    QStringList rows;
    for (int r = 0; r < f.trackModel().rowCount(); ++r) {
        const QStringList t = rowTexts(f.trackModel(), r, 1);
        const bool negative = t[5].startsWith('-');
        // The code's four octal digits; a letter after them flags the reply.
        rows << QString("%1 %2 %3 %4").arg(t[0], t[4].left(4), t[5].isEmpty() || negative ? QString() : QString::number(t[5].toInt()), t[3]);
    }
    EXPECT_EQ(rows.join(QChar(10)).toStdString(), expected.join(QChar(10)).toStdString());
}

// Switching the tables between the unfiltered and the filtered models, as
// every filter run and clearing does, leaves one selection model per table,
// and a click on row 0 picks from the list the table shows.
TEST(Views, ModelSwitchesLeaveNoSelectionModelsBehind)
{
    MainWindowFixture f;
    f.feed(packetOf(octets(kD48)), 0);
    f.feed(packetOf(octets(kD48) + octets(kD34)), 0);
    for (int i = 0; i < 5; ++i) {
        f.showFilteredModels(true);
        f.showFilteredModels(false);
    }
    for (UniformTableView* table : {f.ui()->tblTreeViewDataPacket, f.ui()->tblTrackViewDataRecord})
        EXPECT_EQ(table->findChildren<QItemSelectionModel*>().size(), 1) << table->objectName().toStdString();
    f.selectPacket(1);
    EXPECT_EQ(f.blockModel().rowCount(), 2);  // the second packet: D48 and D34

    // Filtered, with nothing that passed: a click finds no packet, the
    // tree keeps what it shows.
    f.showFilteredModels(true);
    EXPECT_NE(f.ui()->tblTreeViewDataPacket->model(), &f.packetModel());
    EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model()->rowCount(), 0);
    f.selectPacket(0);
    EXPECT_EQ(f.blockModel().rowCount(), 2);
}
