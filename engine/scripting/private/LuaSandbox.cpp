/*
 * Turns a bare Lua state into one that runs scripts under limits on instructions, time, memory and
 * native nesting, each script with its own globals. Prepare wraps library functions and leaves a
 * template, metatables and the Budget pointer in the registry; PushNewEnvironment copies from
 * these, so Prepare and SetApiTable must run first. Call sets the limits when entered from
 * outside, and the count hook, Charge and Allocate spend against that one Budget. A crossed limit
 * sets a flag that outlives the Lua error, which guarded functions read to raise the stop again.
 * BeginStep and EndStep bracket calls that share an allowance.
 */
#include "scripting/private/LuaSandbox.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

#include "platform/ShutdownSignal.h"
#include "platform/Time.h"
#include "scripting/private/LuaPattern.h"

namespace zorv::scripting::sandbox {
namespace {

// The hook adds this many instructions at a time, so plain Lua code can pass its limit by up to
// one interval before it is stopped.
constexpr int kHookInterval = 1000;
// These keys name registry slots. The registry belongs to the whole state, so coroutines find the
// same budget and tables as the main thread.
constexpr const char* kBudgetKey = "zorv.budget";
constexpr const char* kTemplateKey = "zorv.sandboxTemplate";
constexpr const char* kApiKey = "zorv.api";
constexpr const char* kApiMetaKey = "zorv.apiMeta";
constexpr const char* kEnvMetaKey = "zorv.envMeta";
constexpr const char* kSharedKey = "zorv.sharedGlobals";

// Allowlisted base functions; everything else of the base library stays out.
constexpr const char* kBaseNames[] = {
    "assert", "collectgarbage", "error", "gcinfo", "getmetatable", "ipairs", "next", "pairs", "pcall",
    "print", "rawequal", "rawget", "rawset", "select", "setmetatable", "tonumber", "tostring", "type",
    "unpack", "xpcall", "_VERSION",
};
// Each name is looked up as a global when the template is built, and again in the per-library
// metatables when an environment is made. A library with no metatable there is copied without one.
constexpr const char* kLibraries[] = {"table", "string", "math", "bit", "coroutine", "os"};

// Names a script may reach for and must be told it cannot have.
constexpr const char* kForbiddenGlobals[] = {"module",  "load",    "loadstring", "dofile",  "loadfile",
                                             "getfenv", "setfenv", "newproxy",   "require", "io",
                                             "debug",   "package", "jit",        "ffi"};
constexpr const char* kPurgedModules[] = {"io", "os", "package", "debug", "jit", "ffi", "jit.opt", "jit.util",
                                          "string.buffer"};

// Null until Prepare has stored the pointer. The callers below treat null as a state without
// limits.
Budget* GetBudget(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kBudgetKey);
    auto* budget = static_cast<Budget*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return budget;
}

// Does not return: luaL_error unwinds to the nearest protected call. The order of the tests picks
// the message when several flags are set: ending first, then time, then instructions. A step's
// limit is named instead of the call's when Call had to cut the call down to what the step had
// left.
void RaiseBudgetStop(lua_State* L, const Budget& budget) {
    if (budget.ending) luaL_error(L, "script stopped: the program is ending");
    if (budget.timedOut) {
        if (budget.stepTimeCapped) {
            luaL_error(L, "script stopped: the scripts of this step ran past their time limit of %d ms",
                       static_cast<int>(budget.stepSeconds * 1000.0));
        }
        luaL_error(L, "script stopped: it ran past its time limit of %d ms",
                   static_cast<int>(budget.callSeconds * 1000.0));
    }
    if (budget.stepCapped) {
        luaL_error(L, "script stopped: the scripts of this step ran past their budget of %d million instructions",
                   static_cast<int>(budget.stepLimit / 1'000'000));
    }
    luaL_error(L, "script stopped: it ran past its budget of %d million instructions",
               static_cast<int>(budget.limit / 1'000'000));
}

void CountHook(lua_State* L, lua_Debug*) {
    Budget* budget = GetBudget(L);
    // Outside a call from the engine nothing would catch the stop.
    if (!budget || budget->limit == 0 || budget->calls == 0) return;
    budget->used += kHookInterval;
    // The flag is set before the raise, because a script's own pcall may catch the error; the flag
    // is what lets the guard around pcall raise it again.
    if (budget->used > budget->limit) {
        budget->exhausted = true;
        RaiseBudgetStop(L, *budget);
    }
    // A deadline of 0 means no time limit. The clock is read once per interval, not per
    // instruction.
    if (budget->deadline > 0.0 && platform::GetTimeSeconds() > budget->deadline) {
        budget->exhausted = true;
        budget->timedOut = true;
        RaiseBudgetStop(L, *budget);
    }
    // A signal to end must not wait for the rest of a long call.
    if (platform::IsShutdownSignalled()) {
        budget->exhausted = true;
        budget->ending = true;
        RaiseBudgetStop(L, *budget);
    }
}

void PushMemoryStop(lua_State* L, const Budget& budget) {
    lua_pushfstring(L, "script stopped: the Lua state ran past its memory limit of %d MB",
                    static_cast<int>(budget.memoryLimit >> 20));
}

// A protected call inside a script must not swallow a bound's stop.
int RethrowIfExhausted(lua_State* L, Budget* budget, int results) {
    // Runs after the wrapped function has come back, with success or with an error. Results are
    // dropped and the stop is raised anew, so a loop around pcall gets no further than the first
    // guarded call that returns.
    if (budget && budget->exhausted) {
        lua_settop(L, 0);
        RaiseBudgetStop(L, *budget);
    }
    if (budget && budget->memoryExceeded) {
        lua_settop(L, 0);
        PushMemoryStop(L, *budget);
        return lua_error(L);
    }
    return results;
}

// Called from C, the wrapped function's argument errors cannot name it: the guard's name (upvalue 3) does.
void NameTheFunction(lua_State* L) {
    if (lua_type(L, -1) != LUA_TSTRING) return;
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const std::string_view message(text, length);
    constexpr std::string_view kUnnamed = " to '?'";
    const size_t at = message.find(kUnnamed);
    // Only Lua's own argument errors are rewritten: "bad argument #1 to '?' (table expected)" from
    // the guard of sort becomes "bad argument #1 to 'sort' (table expected)". Other messages and
    // error values pass through untouched.
    if (!message.starts_with("bad argument #") || at == std::string_view::npos) return;
    const std::string named = std::string(message.substr(0, at)) + " to '" + lua_tostring(L, lua_upvalueindex(3)) +
                              "'" + std::string(message.substr(at + kUnnamed.size()));
    lua_pop(L, 1);
    lua_pushlstring(L, named.data(), named.size());
}

// What a wrapped library function costs beyond the instructions around it.
enum class Cost { None, Length, Entries, Sort, Collect };

// Weights one comparison of a sort, in instructions. A table of 1000 entries is charged 1000 *
// ceil(log2(1001)) * 16 = 1000 * 10 * 16 = 160,000.
constexpr uint64_t kSortCostPerCompare = 16;

// Looks only at argument 1 and must leave the stack as it found it, since GuardedCall passes the
// same stack on as arguments. A wrong type costs 0 and is left for the wrapped function to report.
uint64_t CostOf(lua_State* L, Cost cost, const Budget& budget) {
    switch (cost) {
        case Cost::Length:
            return lua_type(L, 1) == LUA_TTABLE || lua_type(L, 1) == LUA_TSTRING ? lua_objlen(L, 1) : 0;
        case Cost::Sort: {
            if (lua_type(L, 1) != LUA_TTABLE) return 0;
            const double n = static_cast<double>(lua_objlen(L, 1));
            // Adding 1 inside the logarithm keeps an empty table at log2(1) = 0 instead of minus
            // infinity.
            return static_cast<uint64_t>(n * std::ceil(std::log2(n + 1.0))) * kSortCostPerCompare;
        }
        case Cost::Entries: {
            if (lua_type(L, 1) != LUA_TTABLE) return 0;
            // Counting stops once the call could not pay for more.
            const uint64_t affordable = budget.limit > budget.used ? budget.limit - budget.used : 0;
            uint64_t entries = 0;
            lua_pushnil(L);
            while (lua_next(L, 1) != 0) {
                lua_pop(L, 1);
                // With a limit of 100 and 40 used, 60 entries are affordable; the 61st ends the
                // count and 61 is returned, which takes the total to 101 and makes Charge raise.
                // The key is popped by hand because lua_next, which removes it at the end of a
                // full walk, is not called again.
                if (++entries > affordable) {
                    lua_pop(L, 1);
                    break;
                }
            }
            return entries;
        }
        case Cost::Collect: {
            const char* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "collect";
            const std::string_view what(option);
            // A full collection or a step is priced by the memory the state holds; options such as
            // "count" are free. A missing or non-string option counts as "collect".
            return what == "collect" || what == "step" ? budget.memory / kBytesPerInstruction : 0;
        }
        case Cost::None:
            break;
    }
    return 0;
}

// Calls upvalue 1 with the arguments, one level deeper on the native stack,
// after charging its cost (upvalue 4) to the running call.
int GuardedCall(lua_State* L) {
    auto* budget = static_cast<Budget*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (budget && budget->nativeDepth >= kMaxNativeDepth)
        return luaL_error(L, "too many nested calls through library functions (the limit is %d)", kMaxNativeDepth);
    const auto cost = static_cast<Cost>(lua_tointeger(L, lua_upvalueindex(4)));
    // Charged before nativeDepth goes up: Charge may raise, and that would skip the decrement
    // below.
    if (budget && cost != Cost::None && budget->calls > 0) Charge(L, CostOf(L, cost, *budget));
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    if (budget) ++budget->nativeDepth;
    // A protected call, so that an error in the wrapped function still comes back here and the
    // depth is lowered again. The error is then raised onward, with the stop taking precedence
    // over the function's own message.
    const int status = lua_pcall(L, n, LUA_MULTRET, 0);
    if (budget) --budget->nativeDepth;
    if (status != 0) {
        RethrowIfExhausted(L, budget, 0);
        NameTheFunction(L);
        return lua_error(L);
    }
    return RethrowIfExhausted(L, budget, lua_gettop(L));
}

// Expects the function to wrap on top of the stack and replaces it with the guard. The push order
// fixes the upvalue numbers GuardedCall reads: function 1, budget 2, name 3, cost 4.
void PushGuarded(lua_State* L, Budget* budget, const char* name, Cost cost = Cost::None) {
    lua_pushlightuserdata(L, budget);
    lua_pushstring(L, name);
    lua_pushinteger(L, static_cast<lua_Integer>(cost));
    lua_pushcclosure(L, GuardedCall, 4);
}

// Replaces table[name] (table at `index`) with its guarded form.
void GuardField(lua_State* L, int index, const char* name, Budget* budget, Cost cost = Cost::None) {
    // The index must be absolute: the pushed function would shift a negative one before
    // lua_setfield uses it.
    lua_getfield(L, index, name);
    PushGuarded(L, budget, name, cost);
    lua_setfield(L, index, name);
}

// The function coroutine.wrap returns: resumes its coroutine through the guarded
// resume (upvalue 2) and raises the coroutine's error as its own.
int WrappedCoroutine(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(1));
    // The two inserts turn "args, resume, coroutine" into "resume, coroutine, args", the layout
    // lua_call needs for n + 1 arguments.
    lua_insert(L, 1);
    lua_insert(L, 1);
    lua_call(L, n + 1, LUA_MULTRET);
    // Resume returns true and the values, or false and the error. String errors get the caller's
    // position in front; other error values are raised unchanged.
    if (!lua_toboolean(L, 1)) {
        if (lua_type(L, 2) == LUA_TSTRING) {
            luaL_where(L, 1);
            lua_insert(L, 2);
            lua_concat(L, 2);
        }
        lua_settop(L, 2);
        return lua_error(L);
    }
    // Leaves out the leading true, so the caller sees only what the coroutine yielded or returned.
    return lua_gettop(L) - 1;
}

// coroutine.wrap over coroutine.create (upvalue 1) and the guarded resume (upvalue 2).
int WrapCoroutine(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    // The new coroutine is already on the stack and becomes upvalue 1, the guarded resume upvalue
    // 2, as WrappedCoroutine expects.
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushcclosure(L, WrappedCoroutine, 2);
    return 1;
}

// __index of an environment or library copy: forbidden names raise, others are nil.
int ForbiddenLookup(lua_State* L) {
    // Lua calls __index only for keys the table lacks, so a script that defines its own global
    // named "load" can use it normally. Returning no value reads as nil.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1)) return 0;
    return luaL_error(L, "'%s' is not available to scripts", lua_tostring(L, -1));
}

int ReadOnlyApi(lua_State* L) {
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?";
    return luaL_error(L, "zorv is read-only (cannot set 'zorv.%s')", key);
}

// Pushes {__index = ForbiddenLookup(names)} for the given name -> message pairs.
void PushForbiddenMeta(lua_State* L, const char* prefix, const char* const* names, size_t count) {
    lua_newtable(L);  // meta
    lua_newtable(L);  // names
    for (size_t i = 0; i < count; ++i) {
        // The stored value is the full name for the message: prefix "os." and name "exit" give
        // 'os.exit'.
        lua_pushstring(L, (std::string(prefix) + names[i]).c_str());
        lua_setfield(L, -2, names[i]);
    }
    lua_pushcclosure(L, ForbiddenLookup, 1);
    lua_setfield(L, -2, "__index");
    // With __metatable set, getmetatable returns this string and setmetatable raises, so a script
    // can neither read nor replace the metatable.
    lua_pushstring(L, "locked");
    lua_setfield(L, -2, "__metatable");
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void SetNilField(lua_State* L, int index, const char* name) {
    // Made absolute first, because the nil pushed next would make a negative index point one slot
    // too high.
    if (index < 0) index = lua_gettop(L) + index + 1;
    lua_pushnil(L);
    lua_setfield(L, index, name);
}

void PurgeLoaded(lua_State* L, const char* registryKey) {
    lua_getfield(L, LUA_REGISTRYINDEX, registryKey);
    if (lua_istable(L, -1)) {
        for (const char* name : kPurgedModules) SetNilField(L, -1, name);
    }
    lua_pop(L, 1);
}

// Copies the library table at the top of the stack into a new table (left on top).
void PushCopy(lua_State* L, int source) {
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, source) != 0) {
        // The key is duplicated because lua_rawset consumes one and lua_next needs the other to go
        // on. The source index must be absolute. The copy is shallow: nested values stay shared.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
}

}  // namespace

void Prepare(lua_State* L, Budget* budget) {
    // Untrusted code runs in the interpreter, where the count hook sees every instruction.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);

    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(L, luaopen_bit, LUA_BITLIBNAME);
    OpenLibrary(L, luaopen_os, LUA_OSLIBNAME);

    // The real string table is also every string's method table: no dump there either.
    lua_getglobal(L, "string");
    SetNilField(L, -1, "dump");
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_pushliteral(L, "locked");
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    // The template every environment copies from: allowlisted base values and library copies.
    lua_newtable(L);
    const int tmpl = lua_gettop(L);
    // Everything that calls back into Lua from C holds native stack: bounded depth.
    // Library functions whose work grows with their table are charged for it.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(L);
    // Guards go into the real global table before the template is filled from it, so the copies
    // below pick up the guarded forms.
    for (const char* name : {"pcall", "xpcall", "print"}) GuardField(L, globals, name, budget);
    GuardField(L, globals, "tonumber", budget, Cost::Length);
    GuardField(L, globals, "collectgarbage", budget, Cost::Collect);
    lua_pop(L, 1);
    for (const char* name : kBaseNames) {
        lua_getglobal(L, name);
        lua_setfield(L, tmpl, name);
    }
    lua_getglobal(L, "table");
    const int table = lua_gettop(L);
    GuardField(L, table, "sort", budget, Cost::Sort);
    for (const char* name : {"insert", "remove", "concat", "foreachi"}) GuardField(L, table, name, budget, Cost::Length);
    for (const char* name : {"foreach", "maxn"}) GuardField(L, table, name, budget, Cost::Entries);
    lua_pop(L, 1);
    lua_getglobal(L, "string");
    // Must come before the guard on gsub, which wraps whatever the field holds at that moment.
    // Because the real string table is changed, method calls such as s:gsub() take the same route.
    InstallBoundedPatterns(L, lua_gettop(L));
    for (const char* name : {"gsub", "format"}) GuardField(L, lua_gettop(L), name, budget);
    lua_pop(L, 1);
    lua_getglobal(L, "coroutine");
    const int coroutine = lua_gettop(L);
    GuardField(L, coroutine, "resume", budget);
    lua_getfield(L, coroutine, "create");
    // Read after resume has been guarded, so coroutines made by wrap obey the same depth limit and
    // cannot hide a stop.
    lua_getfield(L, coroutine, "resume");
    lua_pushcclosure(L, WrapCoroutine, 2);
    lua_setfield(L, coroutine, "wrap");
    lua_pop(L, 1);

    // os: only the clocks.
    lua_newtable(L);
    lua_getglobal(L, "os");
    for (const char* name : {"clock", "time", "date"}) {
        lua_getfield(L, -1, name);
        lua_setfield(L, -3, name);
    }
    lua_pop(L, 1);
    lua_setglobal(L, "os");

    lua_newtable(L);  // libraries
    for (const char* name : kLibraries) {
        lua_getglobal(L, name);
        lua_setfield(L, -2, name);
    }
    lua_setfield(L, tmpl, "libraries");
    lua_setfield(L, LUA_REGISTRYINDEX, kTemplateKey);

    constexpr const char* kStringForbidden[] = {"dump"};
    constexpr const char* kOsForbidden[] = {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"};
    lua_newtable(L);  // per-library metatables
    PushForbiddenMeta(L, "string.", kStringForbidden, 1);
    lua_setfield(L, -2, "string");
    PushForbiddenMeta(L, "os.", kOsForbidden, std::size(kOsForbidden));
    lua_setfield(L, -2, "os");
    lua_setfield(L, LUA_REGISTRYINDEX, "zorv.libraryMeta");

    PushForbiddenMeta(L, "", kForbiddenGlobals, std::size(kForbiddenGlobals));
    lua_setfield(L, LUA_REGISTRYINDEX, kEnvMetaKey);

    // The loaded table still refers to the full os library even though the global now holds the
    // trimmed one, which is why "os" is purged here but is not a forbidden global.
    PurgeLoaded(L, "_LOADED");
    PurgeLoaded(L, "_PRELOAD");
    for (const char* name : kForbiddenGlobals) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }

    lua_pushlightuserdata(L, budget);
    lua_setfield(L, LUA_REGISTRYINDEX, kBudgetKey);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookInterval);
}

// Takes the API table from the top of the stack. Environments get an empty table with this
// metatable: reads fall through to the API table, and assignments to names it lacks raise.
void SetApiTable(lua_State* L) {
    lua_setfield(L, LUA_REGISTRYINDEX, kApiKey);
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kApiKey);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ReadOnlyApi);
    lua_setfield(L, -2, "__newindex");
    lua_pushliteral(L, "zorv is read-only");
    lua_setfield(L, -2, "__metatable");
    lua_setfield(L, LUA_REGISTRYINDEX, kApiMetaKey);
}

void PushNewEnvironment(lua_State* L) {
    lua_newtable(L);
    const int env = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kTemplateKey);
    const int tmpl = lua_gettop(L);
    for (const char* name : kBaseNames) {
        lua_getfield(L, tmpl, name);
        lua_setfield(L, env, name);
    }

    lua_getfield(L, tmpl, "libraries");
    const int libraries = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "zorv.libraryMeta");
    const int metas = lua_gettop(L);
    for (const char* name : kLibraries) {
        lua_getfield(L, libraries, name);
        // Every environment gets its own library tables, so a script that replaces string.format
        // in its copy changes it for itself alone.
        PushCopy(L, lua_gettop(L));
        lua_getfield(L, metas, name);
        if (lua_istable(L, -1)) {
            lua_setmetatable(L, -2);
        } else {
            lua_pop(L, 1);
        }
        lua_setfield(L, env, name);
        lua_pop(L, 1);
    }
    lua_pop(L, 3);  // metas, libraries, template

    // Each environment gets its own view of the API: even rawset reaches only this script.
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kApiMetaKey);
    lua_setmetatable(L, -2);
    lua_setfield(L, env, "zorv");

    // Shared values are written after the base names and the API, so an equal name replaces those,
    // but before _G, which they cannot replace. Only environments made after ShareWithEnvironments
    // see a name, and a shared table is the same object in all of them.
    lua_getfield(L, LUA_REGISTRYINDEX, kSharedKey);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, env);
        }
    }
    lua_pop(L, 1);

    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
    lua_getfield(L, LUA_REGISTRYINDEX, kEnvMetaKey);
    lua_setmetatable(L, env);
}

// Takes the value from the top of the stack and creates the shared table on first use.
void ShareWithEnvironments(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, kSharedKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kSharedKey);
    }
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Follows Lua's allocator contract: size 0 frees, anything else resizes, and null means failure.
// The limit applies to growth inside a Call only, so shrinking, freeing and work by the engine
// between calls are not refused.
void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<Budget*>(ud);
    if (newSize == 0) {
        std::free(block);
        budget->memory -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && budget->calls > 0) {
        budget->requested += newSize - oldSize;
        // Reads the counters afresh on each use, so the second test takes account of native bytes
        // that reclaim has given up.
        const auto fits = [&] {
            return budget->memory + budget->nativeBytes + (newSize - oldSize) <= budget->memoryLimit;
        };
        if (budget->memoryLimit != 0 && !fits() && budget->nativeBytes > 0 && budget->reclaim)
            budget->reclaim(budget->reclaimContext);
        if (budget->memoryLimit != 0 && !fits()) {
            // Lua turns the null into its own out-of-memory error; this flag tells Call and the
            // guards that the limit was the cause.
            budget->memoryExceeded = true;
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (!grown) return nullptr;
    budget->memory = budget->memory - oldSize + newSize;
    // Charged here, raised by the next count hook.
    if (newSize > oldSize && budget->calls > 0) budget->used += (newSize - oldSize) / kBytesPerInstruction;
    return grown;
}

void GuardNativeDepth(lua_State* L, const char* name) { PushGuarded(L, GetBudget(L), name); }

// Opens an allowance that following calls draw on together. A stepDeadline of 0 means the step has
// no time limit.
void BeginStep(lua_State* L) {
    Budget* budget = GetBudget(L);
    if (!budget) return;
    budget->stepActive = true;
    budget->stepLeft = budget->stepLimit;
    budget->stepDeadline = budget->stepSeconds > 0.0 ? platform::GetTimeSeconds() + budget->stepSeconds : 0.0;
}

void EndStep(lua_State* L) {
    if (Budget* budget = GetBudget(L)) budget->stepActive = false;
}

bool StepSpent(lua_State* L) {
    const Budget* budget = GetBudget(L);
    if (!budget || !budget->stepActive) return false;
    if (budget->stepLeft == 0) return true;
    return budget->stepDeadline > 0.0 && platform::GetTimeSeconds() > budget->stepDeadline;
}

bool StepInstructionsSpent(lua_State* L) {
    const Budget* budget = GetBudget(L);
    return budget && budget->stepActive && budget->stepLeft == 0;
}

void ChargeStep(lua_State* L, uint64_t instructions) {
    Budget* budget = GetBudget(L);
    // Subtracts at most what is left: the counter is unsigned and would wrap to a huge allowance
    // below 0.
    if (budget && budget->stepActive) budget->stepLeft -= instructions < budget->stepLeft ? instructions : budget->stepLeft;
}

// Only the outermost call resets the counters and picks the limits. A script that re-enters
// through the engine goes on spending the same budget, so nesting buys no extra instructions or
// time.
int Call(lua_State* L, int args, int results) {
    Budget* budget = GetBudget(L);
    if (!budget) return lua_pcall(L, args, results, 0);
    const bool outermost = budget->calls == 0;
    if (outermost) {
        budget->used = 0;
        budget->exhausted = false;
        budget->memoryExceeded = false;
        budget->limit = budget->callLimit;
        budget->stepCapped = false;
        budget->stepTimeCapped = false;
        budget->timedOut = false;
        budget->ending = false;
        budget->requested = 0;
        budget->starved = false;
        const double now = platform::GetTimeSeconds();
        budget->deadline = budget->callSeconds > 0.0 ? now + budget->callSeconds : 0.0;
        if (budget->stepActive && budget->stepLeft < budget->limit) {
            // Never 0: that would mean no limit at all.
            budget->limit = budget->stepLeft > 0 ? budget->stepLeft : 1;
            budget->stepCapped = true;
            // With a call limit of 100 million and 30 million left in the step, the call runs with
            // 30 million and counts as starved, being under half. With 60 million left it is
            // capped but not starved.
            budget->starved = budget->limit < budget->callLimit / 2;
        }
        if (budget->stepActive && budget->stepDeadline > 0.0 &&
            (budget->deadline == 0.0 || budget->stepDeadline < budget->deadline)) {
            budget->deadline = budget->stepDeadline;
            budget->stepTimeCapped = true;
            budget->starved = budget->starved || budget->stepDeadline - now < budget->callSeconds / 2.0;
        }
    }
    // While this is above 0, the hook, Charge and Allocate enforce their limits. lua_pcall returns
    // on errors too, so the decrement is reached either way.
    ++budget->calls;
    const int status = lua_pcall(L, args, results, 0);
    --budget->calls;
    if (!outermost) return status;
    // Settled once for the whole outermost call. The use may exceed what the step had left, since
    // the hook counts in intervals, so the subtraction stops at 0.
    if (budget->stepActive) budget->stepLeft -= budget->used < budget->stepLeft ? budget->used : budget->stepLeft;
    if (status != 0 && budget->memoryExceeded) {
        // Lua's own error value makes way for the message naming the limit. The call count is
        // already 0 here, so Allocate does not refuse the memory for that message.
        lua_pop(L, 1);
        // What the stopped call built is garbage now: give it back before the next call needs it.
        lua_gc(L, LUA_GCCOLLECT, 0);
        PushMemoryStop(L, *budget);
    }
    return status;
}

// The flags stay as they were until the next outermost Call clears them, so the outcome has to be
// read before then.
CallOutcome LastCall(lua_State* L) {
    const Budget* budget = GetBudget(L);
    if (!budget) return {};
    return {budget->exhausted || budget->memoryExceeded, budget->memoryExceeded, budget->starved, budget->requested,
            budget->ending};
}

size_t HeldBytes(lua_State* L) {
    const Budget* budget = GetBudget(L);
    return budget ? budget->memory + budget->nativeBytes : 0;
}

// Only asks, without reserving: the answer holds until the next allocation. No budget or a memory
// limit of 0 fits everything.
bool NativeFits(lua_State* L, size_t bytes) {
    const Budget* budget = GetBudget(L);
    return !budget || budget->memoryLimit == 0 || budget->memory + budget->nativeBytes + bytes <= budget->memoryLimit;
}

bool InstructionsFit(lua_State* L, uint64_t instructions) {
    const Budget* budget = GetBudget(L);
    return !budget || budget->limit == 0 || budget->calls == 0 || budget->used + instructions <= budget->limit;
}

// Call it before making a native object. Going over the memory limit raises even outside a Call,
// so a protected call must be around it.
void ReserveNative(lua_State* L, size_t bytes) {
    Budget* budget = GetBudget(L);
    if (!budget) return;
    if (budget->calls > 0) budget->requested += bytes;
    if (!NativeFits(L, bytes)) {
        budget->memoryExceeded = true;
        PushMemoryStop(L, *budget);
        lua_error(L);
    }
    // Charged before it is reserved: a stop here leaves nothing reserved for what was not made.
    Charge(L, bytes / kBytesPerInstruction);
    budget->nativeBytes += bytes;
}

void ChargeNative(lua_State* L, size_t bytes) {
    Budget* budget = GetBudget(L);
    if (!budget) return;
    // For bytes that already exist: they are counted first, so they stay counted even when the
    // charge raises.
    budget->nativeBytes += bytes;
    Charge(L, bytes / kBytesPerInstruction);
}

void Charge(lua_State* L, uint64_t instructions) {
    Budget* budget = GetBudget(L);
    if (!budget || budget->limit == 0 || budget->calls == 0) return;
    budget->used += instructions;
    // Raises at once instead of waiting for the next hook, since a single library call can cost
    // far more than one interval.
    if (budget->used > budget->limit) {
        budget->exhausted = true;
        RaiseBudgetStop(L, *budget);
    }
}

int LoadText(lua_State* L, std::string_view source, const char* chunkName) {
    // Lua would take a chunk starting with ESC (after a BOM or a "#" line) as bytecode.
    size_t at = 0;
    if (source.size() >= 3 && static_cast<unsigned char>(source[0]) == 0xEF &&
        static_cast<unsigned char>(source[1]) == 0xBB && static_cast<unsigned char>(source[2]) == 0xBF)
        at = 3;
    if (at < source.size() && source[at] == '#') {
        // For "#!lua" and a newline, eol is 5 and the check looks at offset 6. A "#" line without
        // a newline leaves nothing to check.
        const size_t eol = source.find('\n', at);
        at = eol == std::string_view::npos ? source.size() : eol + 1;
    }
    if (at < source.size() && source[at] == '\x1b') {
        const char* shown = chunkName[0] == '@' || chunkName[0] == '=' ? chunkName + 1 : chunkName;
        lua_pushfstring(L, "%s: bytecode is refused: scripts load from source text only", shown);
        // Pushes a message and returns a status just as a failed load does, so callers need one
        // error path.
        return LUA_ERRSYNTAX;
    }
    // The whole source is passed on, including a skipped first line, which keeps line numbers in
    // messages right. Mode "t" makes Lua itself refuse binary chunks as well.
    return luaL_loadbufferx(L, source.data(), source.size(), chunkName, "t");
}

// Reads the value on top of the stack and leaves it there for the caller to pop.
std::string ErrorText(lua_State* L) {
    const int type = lua_type(L, -1);
    // Never the value's __tostring: that would run the script again, unbounded.
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::string("error object is a ") + lua_typename(L, type) + " value";
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (length <= kMaxErrorTextBytes) return std::string(text, length);
    // Moves the cut back while it would fall on a UTF-8 continuation byte. If a three-byte
    // character starts one byte before the limit, the end moves back by one and the whole
    // character is dropped instead of split.
    size_t end = kMaxErrorTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text, end) + "... (" + std::to_string(length) + " bytes)";
}

}  // namespace zorv::scripting::sandbox
