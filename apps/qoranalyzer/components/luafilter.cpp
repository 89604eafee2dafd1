/*
 * Runs a user's Lua function over records and reports whether each one passes. The order is
 * newState, loadScript, then match once per record. Loading and matching both run script code
 * through call(), which arms the instruction limit and turns a failure into the error text and the
 * stopped flag. FilterRecord carries the values across, and only valid ones become table fields,
 * so a script sees nil for the others.
 */
#include "luafilter.h"

#include <lua.hpp>

#include <QDebug>
#include <QLocale>

namespace {

// Indexed by the codec's message type, 1 to 4; the null entry keeps the numbers aligned, and match
// checks the range before the lookup.
const char* const kMessageTypes[] = {nullptr, "north", "sector", "plot", "track"};

// Set in the registry by the count hook, so the caller knows a failed call
// was stopped, whatever message the script's own handlers made of it.
const char kStoppedKey[] = "qoranalyzer.stopped";

// Raised by the count hook once a call has used up its instructions. From
// then on every instruction raises it again, so a script cannot catch the
// error with pcall and go on looping.
void instructionLimitHook(lua_State* L, lua_Debug*)
{
    lua_sethook(L, instructionLimitHook, LUA_MASKCOUNT, 1);
    // The flag must be stored before luaL_error, which does not return.
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kStoppedKey);
    luaL_error(L, "script stopped: more than %d instructions in one call",
               LuaFilter::kInstructionLimit);
}

// Expects the table on top of the stack. The pushed value moves it to -2, and lua_setfield pops
// the value, so the table is on top again for the next field.
void setNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void setString(lua_State* L, const char* key, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, key);
}

// The message a failed load or call left on the stack, which it removes.
QString popError(lua_State* L)
{
    // Null when the script raised something other than a string or number, as error({}) does. The
    // text is copied before the pop, after which Lua may free it.
    const char* message = lua_tostring(L, -1);
    const QString text = message ? QString::fromUtf8(message) : QStringLiteral("unknown Lua error");
    lua_pop(L, 1);
    return text;
}

}  // namespace

FilterRecord FilterRecord::fromRecord(const qor_datarecord_t& record)
{
    FilterRecord r;
    r.category = record.category;
    r.sacsic = qor_datarecord_get_sacsic(record);
    r.msgtype = qor_datarecord_get_msgtype(record);
    r.tracknum = qor_datarecord_get_tracknum(record);
    r.squawk = qor_datarecord_get_squawk(record);
    r.callsign = qor_datarecord_get_callsign(record);
    r.icaoaddr = qor_datarecord_get_icaoaddr(record);
    r.flightlevel = qor_datarecord_get_flightlevel(record);
    return r;
}

LuaFilter::~LuaFilter()
{
    closeState();
}

QString LuaFilter::scriptText(const QString& body)
{
    // The line break before "end" keeps a closing "-- comment" in the body from swallowing it. The
    // added first line makes line numbers in Lua messages one higher than in the body.
    return QStringLiteral("function match(record)\n") + body + QStringLiteral("\nend");
}

QString LuaFilter::stoppedMessage()
{
    return QStringLiteral("Script stopped after %1 instructions")
        .arg(QLocale(QLocale::English).toString(kInstructionLimit));
}

bool LuaFilter::newState()
{
    closeState();
    limitReached = false;
    state = luaL_newstate();
    if (!state)
        return false;
    luaL_openlibs(state);
    return true;
}

void LuaFilter::closeState()
{
    if (state) {
        lua_close(state);
        state = nullptr;
    }
}

// The function and its arguments must already be on the stack. Success leaves the results for the
// caller to remove; failure leaves nothing, as the error value is popped here.
bool LuaFilter::call(int arguments, int results)
{
    // Setting the hook again restarts its count for this call.
    lua_sethook(state, instructionLimitHook, LUA_MASKCOUNT, kInstructionLimit);
    const int rc = lua_pcall(state, arguments, results, 0);
    lua_sethook(state, nullptr, 0, 0);
    if (rc == LUA_OK)
        return true;
    error = popError(state);
    // An ordinary script error finds no such key, reads nil as false and leaves the filter usable
    // for the next record.
    lua_getfield(state, LUA_REGISTRYINDEX, kStoppedKey);
    limitReached = lua_toboolean(state, -1);
    lua_pop(state, 1);
    return false;
}

bool LuaFilter::loadScript(const QString& body)
{
    if (!state) {
        error = QStringLiteral("no Lua state");
        return false;
    }
    limitReached = false;
    // Storing nil deletes the key; a leftover from an earlier stop would make an ordinary error
    // count as one.
    lua_pushnil(state);
    lua_setfield(state, LUA_REGISTRYINDEX, kStoppedKey);
    const QString script = scriptText(body);
    qDebug().noquote() << "Lua script: " << '\n' << script;
    const QByteArray utf8 = script.toUtf8();
    if (luaL_loadstring(state, utf8.constData()) != LUA_OK) {
        error = popError(state);
        return false;
    }
    // Loading only compiled the chunk; running it is what defines the global match.
    if (!call(0, LUA_MULTRET))
        return false;
    lua_settop(state, 0);
    error.clear();
    return true;
}

bool LuaFilter::match(const FilterRecord& record)
{
    if (!state || limitReached)
        return false;
    lua_getglobal(state, "match");
    // Room for the nine fields set below, so the table need not grow while it is filled.
    lua_createtable(state, 0, 9);
    if (record.category != 0) {
        lua_pushinteger(state, record.category);
        lua_setfield(state, -2, "category");
    }
    if (record.sacsic.valid) {
        setNumber(state, "sac", record.sacsic.sac);
        setNumber(state, "sic", record.sacsic.sic);
    }
    if (record.msgtype.valid && record.msgtype.type >= 1 && record.msgtype.type <= 4)
        setString(state, "msgtype", kMessageTypes[record.msgtype.type]);
    if (record.tracknum.valid)
        setNumber(state, "tracknum", record.tracknum.number);
    if (record.squawk.valid)
        setNumber(state, "squawk", record.squawk.code);
    if (record.callsign.valid)
        setString(state, "callsign", record.callsign.text);
    if (record.icaoaddr.valid)
        setNumber(state, "icaoaddr", record.icaoaddr.address);
    if (record.flightlevel.valid)
        setNumber(state, "flightlevel", record.flightlevel.altitude);
    if (!call(1, 1))
        return false;
    // The type test comes first because Lua counts any number or string as true: "return
    // record.tracknum" gives 798 and does not pass.
    const bool pass = lua_type(state, -1) == LUA_TBOOLEAN && lua_toboolean(state, -1);
    lua_pop(state, 1);
    return pass;
}
