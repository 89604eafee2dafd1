// Lua filter scripts over the editor's test record and over records
// decoded from hand-made blocks.
#include "luafilter.h"
#include "componentfixtures.h"

#include <QtTest>

#include <cstring>

namespace {

// The editor's built-in record: CAT034 (sic), SAC 12 SIC 252, a track,
// track 798, Mode 3/A octal 3065 = 1589, SAI1401, address 18932, 31000 ft.
FilterRecord testRecord()
{
    FilterRecord r;
    r.category = 34;
    r.sacsic = {true, 12, 252};
    // A script does not see this number: msgtype reads as the text 'track' there, as the row
    // "level and type" checks.
    r.msgtype = {true, 4};
    r.tracknum = {true, 798};
    r.squawk = {true, 1589, false, false};
    r.callsign.valid = true;
    std::strcpy(r.callsign.text, "SAI1401");
    r.icaoaddr = {true, 18932};
    r.flightlevel = {true, 31000.0};
    return r;
}

}  // namespace

// Needed so that a FilterRecord can be a column of a test table, since the columns are stored and
// fetched through Qt's metatype system.
Q_DECLARE_METATYPE(FilterRecord)

class TestLuaFilter : public QObject
{
    Q_OBJECT

private slots:
    void scripts_data();
    void scripts();
    void errors_data();
    void errors();
    void endlessLoopStopsAsError();
    void stateLifecycle();
};

void TestLuaFilter::scripts_data()
{
    QTest::addColumn<FilterRecord>("record");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("pass");

    // The blocks are held in locals so that their octets stay in place while the records decoded
    // from them are converted.
    const QByteArray d48 = fixture::d48();
    const QByteArray d02 = fixture::d02();
    const QByteArray d34 = fixture::d34();
    const FilterRecord test = testRecord();
    const FilterRecord real48 = FilterRecord::fromRecord(fixture::firstRecord(d48));
    const FilterRecord real02 = FilterRecord::fromRecord(fixture::firstRecord(d02));
    const FilterRecord real34 = FilterRecord::fromRecord(fixture::firstRecord(d34));
    const FilterRecord empty;

    QTest::newRow("callsign") << test << "return record.callsign == 'SAI1401'" << true;
    QTest::newRow("level and type") << test << "return record.flightlevel > 30000 and record.msgtype == 'track'" << true;
    // In Lua 12 == 12.0 is true, so the comparison alone would not show the number's kind;
    // math.type() does. The category, in contrast, arrives as an integer.
    QTest::newRow("sac is a float equal to 12") << test << "return record.sac == 12 and math.type(record.sac) == 'float'" << true;
    QTest::newRow("sic") << test << "return record.sic == 252" << true;
    QTest::newRow("category integer") << test << "return record.category == 34 and math.type(record.category) == 'integer'" << true;
    QTest::newRow("tracknum") << test << "return record.tracknum == 798" << true;
    // The script gets the code as a plain number: octal 3065 is 3 * 512 + 6 * 8 + 5 = 1589.
    QTest::newRow("squawk numeric") << test << "return record.squawk == tonumber('3065', 8)" << true;
    QTest::newRow("icaoaddr") << test << "return record.icaoaddr == 18932" << true;
    // Only the boolean true lets a record pass. In a Lua condition 1, 'true' and {} would count as
    // true as well, so these rows pin down the stricter rule.
    QTest::newRow("number 1 is not true") << test << "return 1" << false;
    QTest::newRow("string is not true") << test << "return 'true'" << false;
    QTest::newRow("table is not true") << test << "return {}" << false;
    QTest::newRow("nothing returned") << test << "--[[ a note ]]" << false;
    QTest::newRow("false") << test << "return false" << false;
    QTest::newRow("libraries open") << test << "return string.format('%d', 7) == '7' and os.time() > 0" << true;

    QTest::newRow("D48 squawk is 1589") << real48 << "return record.squawk == 1589" << true;
    QTest::newRow("D48 squawk is not 3065") << real48 << "return record.squawk == 3065" << false;
    // The same fields as in the hand-made record, this time filled by fromRecord(). Flight level
    // 310 becomes 31000 ft, and the address is 0x49F4 = 18932.
    QTest::newRow("D48 fields") << real48
        << "return record.category == 48 and record.sac == 12 and record.sic == 252 and record.tracknum == 798 "
           "and record.callsign == 'SAI1401' and record.icaoaddr == 0x49F4 and record.flightlevel == 31000"
        << true;
    QTest::newRow("D02 north") << real02 << "return record.msgtype == 'north' and record.tracknum == nil" << true;
    // For CAT034 only the category is filled; fields without a value read as nil rather than 0.
    QTest::newRow("D34 no values") << real34
        << "return record.category == 34 and record.sac == nil and record.sic == nil and record.msgtype == nil" << true;
    // The script returns false at the first field that is not nil, so even the category must be
    // absent from a fresh record.
    QTest::newRow("new record all nil") << empty
        << "for _, k in ipairs{'category','sac','sic','msgtype','tracknum','squawk','callsign','icaoaddr','flightlevel'} do "
           "if record[k] ~= nil then return false end end return true"
        << true;
    // record.nothing is nil and indexing it raises an error, which match() turns into a refused
    // record.
    QTest::newRow("runtime error") << test << "return record.nothing.deeper" << false;
}

void TestLuaFilter::scripts()
{
    QFETCH(FilterRecord, record);
    QFETCH(QString, body);
    QFETCH(bool, pass);

    LuaFilter lua;
    // The state has to exist before a script can be loaded; stateLifecycle() shows the refusal
    // without one.
    QVERIFY(lua.newState());
    QVERIFY2(lua.loadScript(body), qPrintable(lua.errorString()));
    QCOMPARE(lua.match(record), pass);
}

void TestLuaFilter::errors_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("message");  // a part of the error text

    QTest::newRow("unbalanced end") << "end end" << false << "[string \"function match(record)...\"]:2:";
    QTest::newRow("syntax on line 3") << "local x = 1\nreturn x +" << false << "]:4:";
    // The first "end" closes match() early, so the call to error() stands outside it and runs
    // while the script is being loaded.
    QTest::newRow("error while defining") << "end error('boom') function f()" << false << "boom";
    QTest::newRow("runtime error in match") << "error('bad record')" << true << "bad record";
    QTest::newRow("nil index") << "return record.nothing.deeper" << true << "nothing";
}

void TestLuaFilter::errors()
{
    QFETCH(QString, body);
    QFETCH(bool, loads);
    QFETCH(QString, message);

    LuaFilter lua;
    QVERIFY(lua.newState());
    QCOMPARE(lua.loadScript(body), loads);
    if (loads) {
        // A successful load leaves no message, so the text checked at the end can only come from
        // match().
        QVERIFY(lua.errorString().isEmpty());
        QVERIFY(!lua.match(testRecord()));
    }
    QVERIFY2(lua.errorString().contains(message), qPrintable(lua.errorString()));
}

void TestLuaFilter::endlessLoopStopsAsError()
{
    // Each call of the script leaves a mark in a file before it loops.
    QTemporaryDir dir;
    const QString calls = dir.filePath(QStringLiteral("calls"));
    LuaFilter lua;
    QVERIFY(lua.newState());
    // The file is opened for appending, so each call adds one x. The path stands in long brackets,
    // where Lua does not treat backslashes as escapes.
    QVERIFY(lua.loadScript(
        QStringLiteral("local f = io.open([[%1]], 'a') f:write('x') f:close() while true do end").arg(calls)));
    QVERIFY(!lua.match(testRecord()));
    QVERIFY2(lua.errorString().contains("instructions"), qPrintable(lua.errorString()));
    QVERIFY(lua.stopped());
    QCOMPARE(LuaFilter::stoppedMessage(), QStringLiteral("Script stopped after 10,000,000 instructions"));
    // A stopped script is not called again: the next record is refused at
    // once instead of costing the whole allowance again.
    for (int i = 0; i < 100; ++i)
        QVERIFY(!lua.match(testRecord()));
    QFile marks(calls);
    QVERIFY(marks.open(QIODevice::ReadOnly));
    // One mark after 101 calls of match() shows that the script itself ran only once.
    QCOMPARE(marks.readAll(), QByteArray("x"));
    QVERIFY(lua.stopped());

    // Other failures are not a stop, and loading anew clears it.
    QVERIFY(lua.loadScript("error('x')"));
    QVERIFY(!lua.stopped());
    QVERIFY(!lua.match(testRecord()));
    // An ordinary runtime error refuses the record but leaves the script callable.
    QVERIFY(!lua.stopped());

    // Catching the limit's error with pcall does not buy more instructions:
    // the loops around the pcall stop too.
    for (const char* body : {"while true do pcall(function() while true do end end) end",
                             "while true do xpcall(function() while true do end end, function(e) return e end) end",
                             "while true do pcall(pcall, function() while true do end end) end"}) {
        // Loading also clears the stop left by the previous body, so each of the three is judged
        // on its own.
        QVERIFY(lua.loadScript(body));
        QVERIFY(!lua.match(testRecord()));
        QVERIFY2(lua.errorString().contains("instructions"), qPrintable(lua.errorString()));
        QVERIFY(lua.stopped());
    }

    // A loop at load time ends the same way.
    QVERIFY(!lua.loadScript("end while true do end function f()"));
    QVERIFY(lua.errorString().contains("instructions"));
    QVERIFY(lua.stopped());

    // A long but finite script under the limit still passes.
    QVERIFY(lua.loadScript("local n = 0 for i = 1, 100000 do n = n + i end return n == 5000050000"));
    QVERIFY(lua.match(testRecord()));
}

void TestLuaFilter::stateLifecycle()
{
    LuaFilter lua;
    QVERIFY(!lua.hasState());
    // Without a state both calls report failure through their result.
    QVERIFY(!lua.loadScript("return true"));
    QVERIFY(!lua.match(testRecord()));

    QVERIFY(lua.newState());
    QVERIFY(lua.loadScript("return true"));
    QVERIFY(lua.match(testRecord()));

    // A second filter in a state of its own leaves the first one working.
    {
        LuaFilter other;
        QVERIFY(other.newState());
        // The script that fails to load belongs to the other filter, and its state is gone at the
        // end of the block; the first filter must keep its own loaded script.
        QVERIFY(!other.loadScript("end end"));
    }
    QVERIFY(lua.match(testRecord()));

    lua.closeState();
    QVERIFY(!lua.hasState());
    // The loaded script goes with the state, so the record that passed before is refused now.
    QVERIFY(!lua.match(testRecord()));
    // The line break after the header puts the body on a line of its own, which is why error
    // positions are one line higher than in the body.
    QCOMPARE(LuaFilter::scriptText("return x"), QStringLiteral("function match(record)\nreturn x\nend"));
}

QTEST_GUILESS_MAIN(TestLuaFilter)
#include "tst_luafilter.moc"
