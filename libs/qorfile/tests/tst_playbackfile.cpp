// The playback master file: loading hand-written files, the one-line rewrite
// description, and save-then-load. Run under TZ=UTC and TZ=Europe/Paris.
#include "playbackfile.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Qor::ChannelInfo;
using Qor::PlaybackFile;
using testutil::utc;

namespace {

// A complete document with both rewrite settings switched on. Other tests derive their variants by
// replacing pieces of this text, so a change of wording, indentation or line breaks here can make
// a replacement miss, and QByteArray::replace() then leaves the text as it was without any error.
const char kMaster[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<recordings>\n"
    "    <version>1</version>\n"
    "    <begin>2017-06-23 12:00:00</begin>\n"
    "    <end>2017-06-23 13:00:00</end>\n"
    "    <channels>\n"
    "        <channel>\n"
    "            <id>1</id>\n"
    "            <name>Radar A</name>\n"
    "            <description>test</description>\n"
    "            <file>a.rex</file>\n"
    "            <frame>none</frame>\n"
    "            <mcast>\n"
    "                <address>239.1.1.1</address>\n"
    "                <port>5000</port>\n"
    "            </mcast>\n"
    "            <asterix>\n"
    "                <identifier>\n"
    "                    <sac>12</sac>\n"
    "                    <sic>34</sic>\n"
    "                </identifier>\n"
    "                <timestamp>\n"
    "                    <base>now</base>\n"
    "                    <delay>500</delay>\n"
    "                    <jitter>100</jitter>\n"
    "                </timestamp>\n"
    "            </asterix>\n"
    "        </channel>\n"
    "    </channels>\n"
    "</recordings>\n";

using Master = testutil::TempDirTest;

} // namespace

TEST_F(Master, LoadsAHandWrittenFile)
{
    PlaybackFile master;
    ASSERT_TRUE(master.loadFromFile(write(QStringLiteral("p.mcp"), kMaster)));
    EXPECT_EQ(master.getFileVersion(), 1);
    EXPECT_EQ(master.getBeginTime(), utc(2017, 6, 23, 12, 0, 0));
    // QDateTime compares moments, so the equality above would also hold for a local time. The time
    // spec is therefore checked on its own.
    EXPECT_EQ(master.getBeginTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(master.getEndTime(), utc(2017, 6, 23, 13, 0, 0));
    // ASSERT rather than EXPECT, since the next line takes the first element.
    ASSERT_EQ(master.getChannels().size(), 1);
    const ChannelInfo& channel = master.getChannels()[0];
    EXPECT_EQ(channel.id, 1);
    EXPECT_EQ(channel.name, QStringLiteral("Radar A"));
    EXPECT_EQ(channel.description, QStringLiteral("test"));
    // The relative name is resolved against the folder of the .mcp file. The recording itself is
    // never created, so loading does not need it to exist.
    EXPECT_EQ(channel.file.absoluteFilePath(), path(QStringLiteral("a.rex")));
    EXPECT_EQ(channel.mcastAddress, QHostAddress(QStringLiteral("239.1.1.1")));
    EXPECT_EQ(channel.mcastPort, 5000);
    EXPECT_TRUE(channel.asterix.sacSicEnabled);
    EXPECT_EQ(channel.asterix.sac, 12);
    EXPECT_EQ(channel.asterix.sic, 34);
    EXPECT_TRUE(channel.asterix.timeEnabled);
    EXPECT_TRUE(channel.asterix.timeNow);
    EXPECT_EQ(channel.asterix.delay, 500);
    EXPECT_EQ(channel.asterix.jitter, 100);
    EXPECT_TRUE(channel.asterix.modify());
    // "±" is U+00B1, C2 B1 in UTF-8.
    EXPECT_EQ(channel.asterix.description().toUtf8(), QByteArray("SAC/SIC=12/34 Time=Now-500\xc2\xb1" "100"));
}

TEST(ChannelAsterix, Description)
{
    // A positive delay is shown with a minus sign, a delay of 0 is left out, and the jitter is
    // shown by its size, so -30 gives ±30. Delay and jitter appear only for "Now". The UTF-8
    // literals are split after \xb1 because a hex escape would otherwise swallow the digits that
    // follow.
    const struct {
        bool sacSic;
        int sac, sic;
        bool time, now;
        int delay, jitter;
        const char* text;   // UTF-8
    } cases[] = {
        {true, 12, 34, true, true, 500, 100, "SAC/SIC=12/34 Time=Now-500\xc2\xb1" "100"},
        // The recorded times are sent as they are: no delay, no jitter.
        {false, 0, 0, true, false, -200, 0, "Time=Orig"},
        {true, 7, 8, true, false, 1000, 50, "SAC/SIC=7/8 Time=Orig"},
        {false, 0, 0, true, true, 0, -30, "Time=Now\xc2\xb1" "30"},
        {true, 1, 2, false, true, 0, 0, "SAC/SIC=1/2"},
        {false, 5, 6, false, false, 7, 8, "N/A"},
    };
    for (const auto& c : cases) {
        ChannelInfo::Asterix asterix;
        asterix.sacSicEnabled = c.sacSic;
        asterix.sac = c.sac;
        asterix.sic = c.sic;
        asterix.timeEnabled = c.time;
        asterix.timeNow = c.now;
        asterix.delay = c.delay;
        asterix.jitter = c.jitter;
        EXPECT_EQ(asterix.description().toUtf8(), QByteArray(c.text)) << c.text;
        // Either setting alone is enough for modify(). The "now" flag has no effect while the time
        // rewrite is off, as the row "SAC/SIC=1/2" shows.
        EXPECT_EQ(asterix.modify(), c.sacSic || c.time) << c.text;
    }
    // By default nothing is rewritten, but timeNow is already true. Switching on timeEnabled alone
    // therefore selects the current time, which channel b in the save test relies on.
    const ChannelInfo::Asterix defaults;
    EXPECT_FALSE(defaults.modify());
    EXPECT_TRUE(defaults.timeNow);
}

TEST_F(Master, LoadQuirks)
{
    // Every call starts from a new copy of kMaster, so the rows do not affect each other.
    const auto replaced = [](const char* from, const char* to) { return QByteArray(kMaster).replace(from, to); };
    const QByteArray absolute = path(QStringLiteral("elsewhere/x.rex")).toUtf8();
    // Bad values do not fail the load: an id of 70000 wraps at 16 bits to 70000 - 65536 = 4464,
    // while the id "one" and a delay of -500 both give 0. The base is case-sensitive, so "Now" is
    // not taken as now. An identifier element without sac and sic still switches the SAC/SIC
    // rewrite on, with 0 for the sac. A wrong suffix or version does fail.
    const struct {
        const char* name;
        QByteArray text;
        bool ok;
        int channels;
        std::function<void(const ChannelInfo&)> check;
    } cases[] = {
        {"p.mcp", replaced("<id>1</id>", "<id>70000</id>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_EQ(c.id, 4464); }},
        {"p.mcp", replaced("<id>1</id>", "<id>one</id>"), true, 1, [](const ChannelInfo& c) { EXPECT_EQ(c.id, 0); }},
        {"p.mcp", replaced("<delay>500</delay>", "<delay>-500</delay>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_EQ(c.asterix.delay, 0); }},
        {"p.mcp", replaced("<base>now</base>", "<base>Now</base>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_FALSE(c.asterix.timeNow); }},
        {"p.mcp", replaced("<sac>12</sac>\n                    <sic>34</sic>", ""), true, 1,
         [](const ChannelInfo& c) {
             EXPECT_TRUE(c.asterix.sacSicEnabled);
             EXPECT_EQ(c.asterix.sac, 0);
         }},
        {"p.mcp", replaced("<address>239.1.1.1</address>", "<address>ff02::1</address>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_EQ(c.mcastAddress, QHostAddress(QStringLiteral("ff02::1"))); }},
        {"p.mcp", replaced("<address>239.1.1.1</address>", "<address>nowhere</address>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_TRUE(c.mcastAddress.isNull()); }},
        {"p.mcp", replaced("<file>a.rex</file>", "<file>" + absolute + "</file>"), true, 1,
         [&absolute](const ChannelInfo& c) { EXPECT_EQ(c.file.absoluteFilePath().toUtf8(), absolute); }},
        {"p.mcp", replaced("            <asterix>", "            <asterix/><x>").replace("</asterix>", "</x>"), true, 1,
         [](const ChannelInfo& c) { EXPECT_FALSE(c.asterix.modify()); }},
        // An unknown element holding only text ends the load there.
        {"p.mcp", replaced("<version>1</version>", "<version>1</version><note>x</note>"), true, 0, nullptr},
        {"p.v1.mcp", kMaster, false, 0, nullptr},
        {"p.xml", kMaster, false, 0, nullptr},
        {"p.mcp", replaced("<version>1</version>", "<version>2</version>"), false, 0, nullptr},
    };
    for (const auto& c : cases) {
        // Loading appends channels, so a shared object would carry them from row to row.
        PlaybackFile master;
        EXPECT_EQ(master.loadFromFile(write(QLatin1String(c.name), c.text)), c.ok) << c.text.constData();
        // This has to stop the test on a mismatch, because the check below takes the first
        // channel. Rows that expect no channel have a null check.
        ASSERT_EQ(master.getChannels().size(), c.channels) << c.text.constData();
        if (c.check)
            c.check(master.getChannels()[0]);
    }
}

TEST_F(Master, LoadingAppendsAndKeepsTimesTheFileLacks)
{
    PlaybackFile master;
    ASSERT_TRUE(master.loadFromFile(write(QStringLiteral("p.mcp"), kMaster)));
    QByteArray noTimes(kMaster);
    // Without begin and end elements, the second load must leave the times of the first one alone,
    // while its channel is added: 1 + 1 = 2.
    noTimes.replace("<begin>2017-06-23 12:00:00</begin>", "").replace("<end>2017-06-23 13:00:00</end>", "");
    ASSERT_TRUE(master.loadFromFile(write(QStringLiteral("q.mcp"), noTimes)));
    EXPECT_EQ(master.getChannels().size(), 2);
    EXPECT_EQ(master.getBeginTime(), utc(2017, 6, 23, 12, 0, 0));

    QByteArray badTime(kMaster);
    badTime.replace("<begin>2017-06-23 12:00:00</begin>", "<begin>23/06/2017</begin>");
    // A new object is used so that no earlier begin time can hide the result. A time in another
    // format does not fail the load; it leaves the begin time invalid.
    PlaybackFile other;
    ASSERT_TRUE(other.loadFromFile(write(QStringLiteral("r.mcp"), badTime)));
    EXPECT_FALSE(other.getBeginTime().isValid());
}

TEST_F(Master, SaveWritesEveryChannelWithItsRewriteSettings)
{
    PlaybackFile master;
    // On that night Paris clocks jump from 02:00 to 03:00, so 02:30 does not exist there as local
    // time. If the value were handled as local time anywhere on the way, the run under
    // TZ=Europe/Paris could not give 02:30 back.
    master.setBeginTime(utc(2017, 3, 26, 2, 30, 0));   // in the Paris spring-forward gap
    master.setEndTime(utc(2017, 3, 26, 3, 0, 0));
    ChannelInfo a;
    a.id = 7;
    // The angle brackets and the ampersand have to be escaped in the file and come back unchanged.
    a.name = QStringLiteral("Radar <A> & B");
    // The literal is split because the c of "crit" is itself a hex digit and would become part of
    // the escape. The character é is one UTF-16 unit here and the two bytes C3 A9 in the file.
    a.description = QStringLiteral("d\xe9" "crit");
    a.file = QFileInfo(path(QStringLiteral("rec/a.rex")));
    a.mcastAddress = QHostAddress(QStringLiteral("239.1.1.1"));
    a.mcastPort = 5000;
    a.asterix.sacSicEnabled = true;
    a.asterix.sac = 12;
    a.asterix.sic = 34;
    a.asterix.timeEnabled = true;
    // With the original times selected, delay and jitter do not show in the description, yet they
    // must still be saved and loaded so that the settings are not lost.
    a.asterix.timeNow = false;
    a.asterix.delay = 500;
    a.asterix.jitter = 100;
    // Only the id, file and time rewrite are set, so this channel shows how defaults are saved:
    // empty name and description, an empty address element for the null address, and port 0.
    ChannelInfo b;
    b.id = 8;
    b.file = QFileInfo(path(QStringLiteral("b.rex")));
    b.asterix.timeEnabled = true;
    master.setChannels({a, b});
    // Saving does not create the folder, so the first attempt fails. The second, after mkpath(),
    // must write the full document, which means a failed save may not disturb the channels or
    // times.
    ASSERT_TRUE(master.saveToFile(path(QStringLiteral("m/p.mcp"))) == false);   // no such directory
    QDir(dir.path()).mkpath(QStringLiteral("m"));
    ASSERT_TRUE(master.saveToFile(path(QStringLiteral("m/p.mcp"))));

    // The comparison is byte for byte. File paths are relative to m/, so rec/a.rex becomes
    // ../rec/a.rex. Channel b has no identifier element at all: since its presence alone switches
    // the rewrite on when loading, writing one with zeros would change the setting.
    const char expected[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<recordings>\n"
        "    <version>1</version>\n"
        "    <begin>2017-03-26 02:30:00</begin>\n"
        "    <end>2017-03-26 03:00:00</end>\n"
        "    <channels>\n"
        "        <channel>\n"
        "            <id>7</id>\n"
        "            <name>Radar &lt;A&gt; &amp; B</name>\n"
        "            <description>d\xc3\xa9" "crit</description>\n"
        "            <file>../rec/a.rex</file>\n"
        "            <frame>none</frame>\n"
        "            <mcast>\n"
        "                <address>239.1.1.1</address>\n"
        "                <port>5000</port>\n"
        "            </mcast>\n"
        "            <asterix>\n"
        "                <identifier>\n"
        "                    <sac>12</sac>\n"
        "                    <sic>34</sic>\n"
        "                </identifier>\n"
        "                <timestamp>\n"
        "                    <base>orig</base>\n"
        "                    <delay>500</delay>\n"
        "                    <jitter>100</jitter>\n"
        "                </timestamp>\n"
        "            </asterix>\n"
        "        </channel>\n"
        "        <channel>\n"
        "            <id>8</id>\n"
        "            <name></name>\n"
        "            <description></description>\n"
        "            <file>../b.rex</file>\n"
        "            <frame>none</frame>\n"
        "            <mcast>\n"
        "                <address></address>\n"
        "                <port>0</port>\n"
        "            </mcast>\n"
        "            <asterix>\n"
        "                <timestamp>\n"
        "                    <base>now</base>\n"
        "                    <delay>0</delay>\n"
        "                    <jitter>0</jitter>\n"
        "                </timestamp>\n"
        "            </asterix>\n"
        "        </channel>\n"
        "    </channels>\n"
        "</recordings>\n";
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("m/p.mcp"))), QByteArray(expected));

    PlaybackFile loaded;
    ASSERT_TRUE(loaded.loadFromFile(path(QStringLiteral("m/p.mcp"))));
    EXPECT_EQ(loaded.getBeginTime(), master.getBeginTime());
    EXPECT_EQ(loaded.getEndTime(), master.getEndTime());
    ASSERT_EQ(loaded.getChannels().size(), 2);
    // Everything set above must survive the round trip, including the null address written as an
    // empty element.
    for (int i = 0; i < 2; ++i) {
        const ChannelInfo& x = master.getChannels()[i];
        const ChannelInfo& y = loaded.getChannels()[i];
        EXPECT_EQ(y.id, x.id);
        EXPECT_EQ(y.name, x.name);
        EXPECT_EQ(y.description, x.description);
        // Absolute paths are compared as text, so ../rec/a.rex, read from m/p.mcp, has to come
        // back as the plain path without "m/.." in it.
        EXPECT_EQ(y.file.absoluteFilePath(), x.file.absoluteFilePath());
        EXPECT_EQ(y.mcastAddress, x.mcastAddress);
        EXPECT_EQ(y.mcastPort, x.mcastPort);
        EXPECT_EQ(y.asterix.sacSicEnabled, x.asterix.sacSicEnabled);
        EXPECT_EQ(y.asterix.sac, x.asterix.sac);
        EXPECT_EQ(y.asterix.sic, x.asterix.sic);
        EXPECT_EQ(y.asterix.timeEnabled, x.asterix.timeEnabled);
        EXPECT_EQ(y.asterix.timeNow, x.asterix.timeNow);
        EXPECT_EQ(y.asterix.delay, x.asterix.delay);
        EXPECT_EQ(y.asterix.jitter, x.asterix.jitter);
        EXPECT_EQ(y.asterix.description(), x.asterix.description());
    }
}

TEST_F(Master, SavedLocalTimesAreWrittenAsUtc)
{
    PlaybackFile master;
    // The same moment, expressed in local time. Under TZ=Europe/Paris the clock reads 12:00 in
    // June, so writing the local reading would put 12:00:00 in the file instead of 10:00:00. Under
    // TZ=UTC the two readings are equal, so that run cannot show the difference.
    const QDateTime begin = utc(2017, 6, 23, 10, 0, 0).toLocalTime();
    master.setBeginTime(begin);
    ASSERT_TRUE(master.saveToFile(path(QStringLiteral("l.mcp"))));
    EXPECT_TRUE(testutil::readFile(path(QStringLiteral("l.mcp"))).contains("<begin>2017-06-23 10:00:00</begin>"));
    PlaybackFile loaded;
    ASSERT_TRUE(loaded.loadFromFile(path(QStringLiteral("l.mcp"))));
    EXPECT_EQ(loaded.getBeginTime(), begin);   // the same moment
    // The end time was never set, and it must stay invalid after saving and loading instead of
    // turning into some default date.
    EXPECT_FALSE(loaded.getEndTime().isValid());
}
