#ifndef QORANALYZER_LUAFILTER_H
#define QORANALYZER_LUAFILTER_H

#include <qorcodec.h>

#include <QString>

struct lua_State;

// The values of one record that a Lua filter script sees, each with its own
// valid flag. A new record has category 0 and nothing valid.
struct FilterRecord
{
    quint32 category = 0;
    qor_sacsic_t sacsic = {};
    qor_msgtype_t msgtype = {};
    qor_tracknum_t tracknum = {};
    qor_squawk_t squawk = {};
    qor_callsign_t callsign = {};
    qor_icaoaddr_t icaoaddr = {};
    qor_flightlevel_t flightlevel = {};

    // Filled from a decoded record with the codec's record getters.
    static FilterRecord fromRecord(const qor_datarecord_t& record);
};

// A Lua 5.3 state holding the user's `match(record)` function. The user
// writes only the body; scriptText() wraps it. Scripts get Lua's standard
// libraries: running the user's own script is the job.
//
// Every call into the script runs under an instruction limit, so an endless
// loop ends as a script error instead of freezing the program. A script
// stopped there is not called again until it is loaded anew: each further
// record would cost the whole allowance.
class LuaFilter
{
public:
    // Instructions one load or one call of `match` may run.
    static constexpr int kInstructionLimit = 10000000;

    LuaFilter() = default;
    ~LuaFilter();
    LuaFilter(const LuaFilter&) = delete;
    LuaFilter& operator=(const LuaFilter&) = delete;

    // "function match(record)\n" + body + "\nend".
    static QString scriptText(const QString& body);
    // "Script stopped after 10,000,000 instructions".
    static QString stoppedMessage();

    // Replaces the state by a new one with the standard libraries; false when
    // none can be made.
    bool newState();
    void closeState();
    bool hasState() const { return state != nullptr; }

    // Compiles and runs the wrapped body, defining `match`. False, with the
    // Lua message in errorString(), when it does not compile or fails.
    bool loadScript(const QString& body);

    // True only when `match` returns the boolean true. A run-time error (its
    // message kept in errorString()), any other result, no state, or a
    // script stopped by the limit: false.
    bool match(const FilterRecord& record);
    // The last load or call was stopped by the instruction limit; cleared by
    // the next load.
    bool stopped() const { return limitReached; }

    const QString& errorString() const { return error; }

private:
    bool call(int arguments, int results);

    lua_State* state = nullptr;
    QString error;
    bool limitReached = false;
};

#endif
