// Keyword and Lua filter runs over a fixture recording of four packets
// (P1 D48: track 798, 3065, FL 310, SAI1401; P2 D48b: track 100, 7700,
// FL 310, CCA123; P3 a CAT002 north marker; P4 a CAT034 north marker; all
// SAC 12 SIC 252), and the filter stage for packets that come later.
#include "componentsprobe.h"
#include "mainwindowfixture.h"
#include "ui_mainwindow.h"

#include <qortestdata.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

class FilterRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probe = std::make_unique<ComponentsProbe>(f.window());
        const QString path = f.writeRex("four.rex", {packetOf(octets(kD48), 0), packetOf(octets(kD48b), 250),
                                                     packetOf(octets(kD02), 500), packetOf(octets(kD34), 750)});
        f.load(path);
        ASSERT_EQ(f.packets().size(), 4u);
    }

    void apply(const QString& expression)
    {
        probe->filterEdit()->setEditText(expression);
        f.ui()->actApplyFilter->trigger();
    }

    void clear() { f.ui()->actClearFilter->trigger(); }

    QStringList history() const
    {
        QStringList items;
        for (int i = 0; i < probe->filterEdit()->count(); ++i)
            items << probe->filterEdit()->itemText(i);
        return items;
    }

    // Which stored packets passed, as their 1-based numbers ("1 2"); a
    // packet is known by its data and time.
    QString passedPackets() const
    {
        QStringList numbers;
        for (const DataPacket& p : probe->filteredPackets()) {
            for (size_t i = 0; i < f.packets().size(); ++i) {
                if (f.packets()[i].data == p.data && f.packets()[i].time == p.time)
                    numbers << QString::number(i + 1);
            }
        }
        return numbers.join(' ');
    }

    // Gives the Lua editor this body and closes it with Apply.
    void useLuaScript(const QString& body)
    {
        probe->onDialog = [body](QDialog* dialog) {
            dialog->findChild<QPlainTextEdit*>("txtFilterScript")->setPlainText(body);
        };
        probe->dialogResult = QDialog::Accepted;
        f.ui()->actLuaFilter->setChecked(true);
    }

    MainWindowFixture f;
    std::unique_ptr<ComponentsProbe> probe;
};

struct KeywordCase {
    const char* expression;
    const char* packets;  // the passing packets
    int trackRows;
};

void PrintTo(const KeywordCase& c, std::ostream* os)
{
    *os << c.expression;
}

class KeywordExpressions : public FilterRuns, public ::testing::WithParamInterface<KeywordCase>
{
};

TEST_P(KeywordExpressions, SelectExactlyTheExpectedPackets)
{
    const KeywordCase& c = GetParam();
    apply(c.expression);
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(passedPackets(), c.packets);
    EXPECT_EQ(probe->filteredPacketModel().rowCount(), int(probe->filteredPackets().size()));
    EXPECT_EQ(probe->filteredTrackModel().rowCount(), c.trackRows);
    EXPECT_EQ(int(probe->filteredRecords().size()), c.trackRows);
    EXPECT_EQ(probe->filterStatus()->text(), "4/4 Packets Processed [100.00%]");
    // The tables show the filtered lists.
    EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model(), &probe->filteredPacketModel());
    EXPECT_EQ(f.ui()->tblTrackViewDataRecord->model(), &probe->filteredTrackModel());
    clear();
    EXPECT_FALSE(probe->filterActive());
    EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model(), &f.packetModel());
    EXPECT_EQ(probe->filterStatus()->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Filter, KeywordExpressions,
    ::testing::Values(KeywordCase{"callsign=SAI1401", "1", 1}, KeywordCase{"CS = sai1401", "1", 1},
                      KeywordCase{"acid=cca123", "2", 1}, KeywordCase{"TargetID=SAI1401", "1", 1},
                      KeywordCase{"ssr=7700", "2", 1}, KeywordCase{"mode-3a=3065", "1", 1},
                      KeywordCase{"mode3a=7700", "2", 1}, KeywordCase{"squawk=3065", "1", 1},
                      KeywordCase{"tracknum=798", "1", 1}, KeywordCase{"trackid=100", "2", 1},
                      KeywordCase{"track_num=798", "1", 1}, KeywordCase{"TRACK_ID=100", "2", 1},
                      KeywordCase{"level=310", "1 2", 2}, KeywordCase{"mode-c=310", "1 2", 2},
                      KeywordCase{"modec = 310", "1 2", 2}, KeywordCase{"level=310.5", "", 0},
                      KeywordCase{"sacsic=12252", "1 2 3 4", 4}, KeywordCase{"id=12252", "1 2 3 4", 4},
                      KeywordCase{"speed=100", "", 0}),
    [](const ::testing::TestParamInfo<KeywordCase>& info) {
        std::string name;
        for (const char* c = info.param.expression; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + "_" + std::to_string(info.index);
    });

TEST_F(FilterRuns, BadExpressionsChangeNothing)
{
    for (const char* bad : {"callsign", "a=b=c", ""}) {
        apply(bad);
        EXPECT_FALSE(probe->filterActive()) << bad;
        EXPECT_EQ(probe->filterStatus()->text(), "") << bad;
        EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model(), &f.packetModel());
    }
    EXPECT_EQ(probe->filterEdit()->count(), 0);
}

TEST_F(FilterRuns, NorthMarkersPassOnTheirSacSic)
{
    apply("sacsic=12252");
    // P3 and P4 have no track row of their own in the full table, but one
    // each here.
    EXPECT_EQ(f.trackModel().rowCount(), 2);
    ASSERT_EQ(probe->filteredTrackModel().rowCount(), 4);
    EXPECT_EQ(cellText(probe->filteredTrackModel(), 2, 3), "North");
    EXPECT_EQ(probe->filteredRecords()[2].packetIndex, 2u);
    EXPECT_EQ(probe->filteredRecords()[3].category, 34u);
    EXPECT_EQ(probe->filteredRecords()[3].packetIndex, 3u);
}

TEST_F(FilterRuns, ARadarsNorthMarkersComeWithItsPlots)
{
    QOR_REQUIRE_CAPTURE(path, "cat_034_048.pcap");
    f.load(QString::fromStdString(path));
    apply("sacsic=25201");
    // As tshark decodes the capture: 28 CAT048 records of SAC 25 (0x19),
    // SIC 201 (0xc9), and 2 CAT034 ones, in frames 31 and 32.
    QStringList north;
    int plots = 0;
    for (const DataRecordRef& record : probe->filteredRecords()) {
        if (record.category == 34)
            north << passedPackets().split(' ').value(int(record.packetIndex));
        else
            plots += record.category == 48;
    }
    EXPECT_EQ(plots, 28);
    EXPECT_EQ(north, (QStringList{"31", "32"}));
    EXPECT_EQ(probe->filteredTrackModel().rowCount(), 30);
}

TEST_F(FilterRuns, HistoryAppearanceAndSecondApply)
{
    QLineEdit* edit = probe->filterEdit()->lineEdit();
    const QString normal = edit->styleSheet();
    apply("cs=SAI1401");
    EXPECT_TRUE(edit->styleSheet().contains("yellow"));
    clear();
    EXPECT_EQ(edit->styleSheet(), normal);
    apply("tracknum=100");
    clear();
    EXPECT_EQ(history(), (QStringList{"tracknum=100", "cs=SAI1401"}));
    apply("CS=sai1401");  // already in the history, other case: moves up as typed
    clear();
    EXPECT_EQ(history(), (QStringList{"CS=sai1401", "tracknum=100"}));
}

TEST_F(FilterRuns, HistoryHoldsWhatReturnApplied)
{
    // Typed and entered with Return, as a user does: an expression that is
    // not applied stays out of the history, an applied one goes on top once.
    QLineEdit* edit = probe->filterEdit()->lineEdit();
    const auto enter = [&](const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    enter("a=b=c");
    EXPECT_FALSE(probe->filterActive());
    EXPECT_EQ(history(), QStringList());
    enter("tracknum=798");
    EXPECT_TRUE(probe->filterActive());
    enter("cs=CCA123");  // replaces the active filter
    EXPECT_EQ(passedPackets(), "2");
    clear();
    enter("tracknum=798");
    EXPECT_EQ(history(), (QStringList{"tracknum=798", "cs=CCA123"}));
    EXPECT_EQ(probe->filterEdit()->currentText(), "tracknum=798");
}

TEST_F(FilterRuns, ApplyReplacesTheActiveKeywordFilter)
{
    // As Clear then Apply: the new expression alone selects, the field and
    // the history show it, and the run's text is the new run's.
    apply("tracknum=798");
    ASSERT_EQ(passedPackets(), "1");
    apply("cs=CCA123");
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(passedPackets(), "2");
    EXPECT_EQ(probe->filteredTrackModel().rowCount(), 1);
    EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model(), &probe->filteredPacketModel());
    EXPECT_EQ(probe->filterEdit()->currentText(), "cs=CCA123");
    EXPECT_EQ(history(), (QStringList{"cs=CCA123", "tracknum=798"}));
    EXPECT_TRUE(probe->filterEdit()->lineEdit()->styleSheet().contains("yellow"));
    EXPECT_EQ(probe->filterStatus()->text(), "4/4 Packets Processed [100.00%]");

    // An expression that does not parse leaves the active filter as it is.
    for (const char* bad : {"callsign", "a=b=c"}) {
        apply(bad);
        EXPECT_TRUE(probe->filterActive()) << bad;
        EXPECT_EQ(passedPackets(), "2") << bad;
    }
    f.feed(packetOf(octets(kD48b), 1000), 0);
    EXPECT_EQ(passedPackets(), "2 5");

    // The same expression again runs again: each packet once.
    apply("cs=CCA123");
    EXPECT_EQ(passedPackets(), "2 5");
}

TEST_F(FilterRuns, ApplyReplacesTheActiveLuaFilter)
{
    useLuaScript("return record.tracknum == 798");
    f.ui()->actApplyFilter->trigger();
    ASSERT_EQ(passedPackets(), "1");

    // Edited and applied in the editor: the new script alone selects, also
    // for the packets that come later.
    useLuaScript("return record.tracknum == 100");
    f.ui()->actLuaFilterEditor->trigger();
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(passedPackets(), "2");
    f.feed(packetOf(octets(kD48), 1000), 0);
    f.feed(packetOf(octets(kD48b), 1250), 0);
    EXPECT_EQ(passedPackets(), "2 6");

    // A script that does not compile says why and leaves the active filter
    // with its state.
    useLuaScript("end end");
    f.ui()->actLuaFilterEditor->trigger();
    ASSERT_EQ(probe->warnings.size(), 1);
    EXPECT_TRUE(probe->warnings[0].startsWith("Lua Sctript Filter: Error in script.\n[string \"function match(record)...\"]:2:"))
        << probe->warnings[0].toStdString();
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(passedPackets(), "2 6");
    f.feed(packetOf(octets(kD48b), 1500), 0);
    EXPECT_EQ(passedPackets(), "2 6 7");

    // Apply on the tool bar takes the editor's text, as the editor's Apply.
    useLuaScript("return record.tracknum == 798");
    f.ui()->actLuaFilterEditor->trigger();
    probe->filterWindow()->findChild<QPlainTextEdit*>("txtFilterScript")->setPlainText(
        "return record.category == 2 or record.category == 34");
    f.ui()->actApplyFilter->trigger();
    EXPECT_EQ(passedPackets(), "3 4");
    EXPECT_TRUE(probe->filterWindow()->match(FilterWindow::testRecord()));  // a CAT034 record

    // A keyword filter replaces a Lua one, whose state is closed.
    f.ui()->actLuaFilter->setChecked(false);
    apply("tracknum=798");
    EXPECT_EQ(passedPackets(), "1 5");
    EXPECT_FALSE(probe->filterWindow()->match(FilterWindow::testRecord()));
}

TEST_F(FilterRuns, NewPacketsPassTheActiveFilter)
{
    apply("tracknum=798");
    ASSERT_EQ(probe->filteredPackets().size(), 1u);
    f.feed(packetOf(octets(kD48), 1000), 0);
    f.feed(packetOf(octets(kD48b), 1250), 0);
    EXPECT_EQ(f.packets().size(), 6u);
    EXPECT_EQ(f.trackModel().rowCount(), 4);
    EXPECT_EQ(probe->filteredPackets().size(), 2u);
    EXPECT_EQ(probe->filteredPacketModel().rowCount(), 2);
    EXPECT_EQ(probe->filteredTrackModel().rowCount(), 2);
    EXPECT_EQ(probe->filteredRecords().back().packetIndex, 1u);

    // A recording loaded while the filter is active is filtered as it loads.
    const QString next = f.writeRex("next.rex", {packetOf(octets(kD48b)), packetOf(octets(kD48), 10)});
    f.load(next);
    EXPECT_EQ(f.packets().size(), 2u);
    EXPECT_TRUE(probe->filterActive());
    ASSERT_EQ(probe->filteredPackets().size(), 1u);
    EXPECT_EQ(probe->filteredPackets()[0].data, octets(kD48));
}

TEST_F(FilterRuns, SeveralRecordsOfOnePacket)
{
    // One CAT048 block holding D48's record three times: LEN 3 + 3 x 27 = 84.
    const QByteArray record = octets(kD48).mid(3);
    f.feed(packetOf(QByteArray::fromHex("300054") + record + record + record), 0);
    apply("tracknum=798");
    EXPECT_EQ(passedPackets(), "1 5");
    ASSERT_EQ(probe->filteredRecords().size(), 4u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(probe->filteredRecords()[i].packetIndex, 1u);
}

TEST_F(FilterRuns, ProgressOfALongRun)
{
    QList<DataPacket> many;
    for (int i = 0; i < 1000; ++i)
        many << packetOf(octets(kD02), i);
    f.load(f.writeRex("many.rex", many));
    apply("id=12252");
    EXPECT_EQ(probe->filterStatus()->text(), "1000/1000 Packets Processed [100.00%]");
    EXPECT_EQ(probe->filteredPackets().size(), 1000u);
}

TEST_F(FilterRuns, ClearDuringARunStopsIt)
{
    QList<DataPacket> many;
    for (int i = 0; i < 1000; ++i)
        many << packetOf(octets(kD02), i);
    f.load(f.writeRex("many.rex", many));

    // Clear as soon as the run lets the event loop work (after 6 packets).
    QTimer::singleShot(0, f.window(), [this] { clear(); });
    apply("id=12252");
    EXPECT_FALSE(probe->filterActive());
    EXPECT_EQ(probe->filterStatus()->text(), "");
    EXPECT_EQ(f.ui()->tblTreeViewDataPacket->model(), &f.packetModel());
    EXPECT_LT(probe->filteredPackets().size(), 1000u);

    // Clear and apply again during a run: the second run alone fills the
    // filtered lists, each packet once.
    QTimer::singleShot(0, f.window(), [this] {
        clear();
        probe->filterEdit()->setEditText("id=12252");
        f.ui()->actApplyFilter->trigger();
    });
    apply("id=12252");
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(probe->filteredPackets().size(), 1000u);
    EXPECT_EQ(probe->filteredPacketModel().rowCount(), 1000);
    EXPECT_EQ(probe->filterStatus()->text(), "1000/1000 Packets Processed [100.00%]");
}

TEST_F(FilterRuns, EmptyListRunsToZero)
{
    f.load(f.writeRex("none.rex", {}));
    apply("id=12252");
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(probe->filterStatus()->text(), "0/0 Packets Processed [0.00%]");
}

TEST_F(FilterRuns, KindIsFixedWhenApplied)
{
    apply("tracknum=798");
    f.ui()->actLuaFilter->setChecked(true);  // toggled while the keyword filter is active
    f.feed(packetOf(octets(kD48), 1000), 0);
    EXPECT_EQ(probe->filteredPackets().size(), 2u);
    clear();
    EXPECT_FALSE(probe->filterEdit()->lineEdit()->styleSheet().contains("yellow"));
}

TEST_F(FilterRuns, LuaFilterAppliedFromTheEditor)
{
    useLuaScript("return record.tracknum == 798");
    f.ui()->actApplyFilter->trigger();  // opens the editor first; Apply applies
    ASSERT_NE(probe->filterWindow(), nullptr);
    EXPECT_TRUE(probe->filterActive());
    EXPECT_EQ(passedPackets(), "1");
    EXPECT_FALSE(probe->filterEdit()->lineEdit()->styleSheet().contains("yellow"));

    // Test in the editor while the filter is active: the filter keeps its state.
    probe->filterWindow()->findChild<QPushButton*>("btnTest")->click();
    f.feed(packetOf(octets(kD48), 1000), 0);
    EXPECT_EQ(probe->filteredPackets().size(), 2u);

    clear();
    EXPECT_FALSE(probe->filterActive());
    f.feed(packetOf(octets(kD48), 2000), 0);
    EXPECT_EQ(probe->filteredPackets().size(), 2u);
}

TEST_F(FilterRuns, LuaErrorsAreReported)
{
    useLuaScript("end end");
    f.ui()->actApplyFilter->trigger();
    EXPECT_FALSE(probe->filterActive());
    ASSERT_EQ(probe->warnings.size(), 1);
    EXPECT_TRUE(probe->warnings[0].startsWith("Lua Sctript Filter: Error in script.\n[string \"function match(record)...\"]:2:"))
        << probe->warnings[0].toStdString();

    // Closing the editor without Apply: Apply Filter does nothing.
    probe->dialogResult = QDialog::Rejected;
    f.ui()->actLuaFilterEditor->trigger();
    f.ui()->actApplyFilter->trigger();
    EXPECT_FALSE(probe->filterActive());
    EXPECT_EQ(probe->warnings.size(), 1);
}

TEST_F(FilterRuns, EndlessLuaLoopEndsAsScriptError)
{
    useLuaScript("while true do end");
    f.ui()->actApplyFilter->trigger();
    EXPECT_TRUE(probe->filterActive());
    EXPECT_TRUE(probe->filteredPackets().empty());
    EXPECT_TRUE(probe->filterWindow()->errorString().contains("instructions"));
    // The run says so and ends at the first stopped record.
    EXPECT_EQ(probe->filterStatus()->text(),
              "1/4 Packets Processed [25.00%]: Script stopped after 10,000,000 instructions");
}

}  // namespace
