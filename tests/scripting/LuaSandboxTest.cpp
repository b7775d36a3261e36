// Escape probes: each reaches for something a script from a pak must not have,
// fails with its own error, and the engine goes on running scripts.

#include <gtest/gtest.h>

#include "tests/scripting/ScriptTestSupport.h"

namespace zorv::test {
namespace {

class LuaSandboxTest : public ScriptFixture {};

constexpr const char* kTooDeep = "too many nested calls through library functions";
constexpr const char* kOutOfMemory = "ran past its memory limit of 256 MB";

struct Probe {
    const char* name;
    const char* code;   // an OnCreate body
    const char* error;  // part of the reported error
    // Another bound that may stop the probe first: a slow build reaches the
    // wall-clock limit before the instruction budget.
    const char* orError = nullptr;
};

constexpr const char* kTimeLimit = "ran past its time limit";
// The one call's backstop, as the build sets it.
const std::string kCallTimeLimit =
    "ran past its time limit of " + std::to_string(static_cast<int>(scripting::kCallSeconds * 1000.0)) + " ms";

TEST_F(LuaSandboxTest, EveryEscapeProbeFailsWithItsErrorAndTheEngineKeepsRunning) {
    const Probe probes[] = {
        {"module", "module('os')", "'module' is not available to scripts"},
        {"require", "require('io')", "'require' is not available to scripts"},
        {"load bytecode", "load(string.char(27, 76, 74, 2))", "'load' is not available to scripts"},
        {"loadstring", "loadstring('return 1')", "'loadstring' is not available to scripts"},
        {"dofile", "dofile('/etc/passwd')", "'dofile' is not available to scripts"},
        {"string.dump", "string.dump(function() end)", "'string.dump' is not available to scripts"},
        {"dump through a string's methods", "local s = ''; s.dump(function() end)", "attempt to call field 'dump'"},
        {"jit", "jit.off()", "'jit' is not available to scripts"},
        {"ffi", "ffi.cdef('int system(const char*);')", "'ffi' is not available to scripts"},
        {"io", "io.open('/etc/passwd')", "'io' is not available to scripts"},
        {"os.execute", "os.execute('true')", "'os.execute' is not available to scripts"},
        {"os.getenv", "os.getenv('HOME')", "'os.getenv' is not available to scripts"},
        {"debug", "debug.getregistry()", "'debug' is not available to scripts"},
        {"setfenv", "setfenv(1, {})", "'setfenv' is not available to scripts"},
        {"getfenv", "getfenv(0)", "'getfenv' is not available to scripts"},
        {"newproxy", "newproxy(true)", "'newproxy' is not available to scripts"},
        {"replace a zorv function", "zorv.createEntity = function() end", "zorv is read-only"},
        {"zorv metatable", "setmetatable(zorv, nil)", "cannot change a protected metatable"},
        {"string metatable", "getmetatable('').__index.dump = print", "attempt to index"},
        {"endless loop", "while true do end", "ran past its budget"},
        {"loop behind pcall", "while true do pcall(function() while true do end end) end", "ran past its budget"},
        {"loop in a coroutine", "local co = coroutine.create(function() while true do end end) "
                                "while true do coroutine.resume(co) end", "ran past its budget"},
        // C re-entering Lua holds native stack: each chain ends at the depth bound instead of the stack's end.
        {"gsub calling itself", "local function f(s) return (s:gsub('.', f)) end f('ab')", kTooDeep},
        {"nested coroutine.wrap", "local function f() return coroutine.wrap(f)() end f()", kTooDeep},
        {"nested coroutine.resume", "local function f() local ok, err = coroutine.resume(coroutine.create(f)) "
                                    "error(err, 0) end f()", kTooDeep},
        {"sort comparator calling sort", "local function f() table.sort({3, 2, 1}, function(a, b) f() "
                                         "return a < b end) end f()", kTooDeep},
        {"__tostring through print", "local t = setmetatable({}, {__tostring = function(x) print(x) return '' end}) "
                                     "print(t)", kTooDeep},
        {"__tostring through format", "local t = setmetatable({}, {__tostring = function(x) "
                                      "return string.format('%s', x) end}) string.format('%s', t)", kTooDeep},
        {"menu table reading itself", "local t = setmetatable({}, {__index = function(t) zorv.defineMenu('m', t) end}) "
                                      "zorv.defineMenu('m', t)", kTooDeep},
        // Memory is bounded for the whole state, and a script cannot catch the stop.
        {"huge string.rep", "string.rep('x', 1e9)", kOutOfMemory},
        {"doubling a string", "local s = 'x' for i = 1, 40 do s = s .. s end", kOutOfMemory},
        // What a call allocates costs instructions: steady growth runs out of budget before it fills the state.
        {"growing a table", "local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 1000) .. i end",
         "ran past its budget", kTimeLimit},
        // One instruction can do much work; the wall clock stops what the count does not see.
        {"comparing huge strings", "local a, b = string.rep('x', 1e7), string.rep('x', 1e7 - 1) .. 'y' "
                                   "while true do local _ = a < b end", kCallTimeLimit.c_str()},
        {"sorting a huge table", "local t = {} for i = 1, 2e6 do t[i] = -i end table.sort(t)", "ran past its budget",
         kTimeLimit},
        {"collecting garbage in a loop", "local t = {} for i = 1, 1e5 do t[i] = {} end "
                                         "while true do collectgarbage() end", "ran past its budget",
         kTimeLimit},
        {"memory stop behind pcall", "pcall(string.rep, 'x', 1e9) zorv.log('caught')", kOutOfMemory},
    };
    int n = 0;
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        lines.clear();
        // One file per probe: a path's chunk is compiled once and then cached.
        const uint32_t id = Load("probe" + std::to_string(n++) + ".lua", std::string("return { OnCreate = function(e) ") + p.code + " end }");
        ASSERT_NE(id, scripting::kInvalidScriptId);
        scripts.CallOnCreate(id, kNullEntity);
        EXPECT_EQ(Count("OnCreate error in '"), 1u);
        EXPECT_EQ(Count(p.error) + (p.orError ? Count(p.orError) : 0), 1u) << (lines.empty() ? "" : lines.back().message);
        scripts.UnloadScript(id);
    }
    EXPECT_EQ(Count("[Lua] caught"), 0u);
    // Still running, and zorv is untouched for the next script.
    const uint32_t ok = Load("after.lua", "return { OnCreate = function() zorv.log(type(zorv.createEntity)) end }");
    scripts.CallOnCreate(ok, kNullEntity);
    EXPECT_EQ(Count("[Lua] function"), 1u);
    EXPECT_EQ(Eval("#string.rep('x', 1e8)"), "100000000") << "the memory of the stopped calls is free again";
}

TEST_F(LuaSandboxTest, ProtectedCallChainsEndQuietlyAtTheDepthBound) {
    // Every level catches the bound's error of the level below, so the chain just unwinds.
    EXPECT_EQ(Eval("(function() local n = 0 local function f() n = n + 1 pcall(f) end f() return n end)()"), "101");
    EXPECT_NE(Eval("(function() local function f() return select(2, xpcall(f, function(e) return e end)) end "
                   "return f() end)()")
                  .find(kTooDeep),
              std::string::npos);
    EXPECT_EQ(Eval("(function() local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) "
                   "return gen() + gen() + gen() end)()"),
              "6")
        << "wrap still yields and resumes";
    EXPECT_EQ(Eval("select(2, pcall(coroutine.wrap(function() error('inner') end)))"), "console:1: inner")
        << "a wrapped coroutine's error is raised by its caller";
    EXPECT_EQ(Eval("select(2, pcall(string.format, '%d', 'x'))"),
              "bad argument #2 to 'format' (number expected, got string)")
        << "a guarded function's argument errors still name it";
}

TEST_F(LuaSandboxTest, BytecodeFilesAreRefusedAndTheAllowedLibrariesWork) {
    const std::string bytecode = Write("compiled.lua", std::string("\x1bLJ\x02\x00\x00", 6));
    EXPECT_EQ(scripts.LoadScript(bytecode), scripting::kInvalidScriptId);
    EXPECT_EQ(Count("bytecode is refused"), 1u);

    EXPECT_EQ(Eval("string.format('%d', math.floor(2.5)) .. table.concat({'a','b'}) .. bit.band(6, 3)"), "2ab2");
    EXPECT_EQ(Eval("type(os.clock()) .. type(os.time()) .. type(coroutine.wrap(function() end))"),
              "numbernumberfunction");
    EXPECT_EQ(Eval("type(zorv)"), "table");
    EXPECT_EQ(Eval("select('#', pcall(error, 'x'))"), "2") << "pcall still catches ordinary errors";
}

TEST_F(LuaSandboxTest, ScriptsCannotReachEachOther) {
    const uint32_t a = Load("a.lua", "shared = 'mine'\nstring.upper = nil\nrawset(zorv, 'log', nil)\nreturn {}");
    ASSERT_NE(a, scripting::kInvalidScriptId);
    const uint32_t b = Load("b.lua",
                            "return { OnCreate = function() zorv.log(tostring(shared) .. ' ' .. string.upper('x')) end }");
    scripts.CallOnCreate(b, kNullEntity);
    EXPECT_EQ(Count("[Lua] nil X"), 1u);
}

}  // namespace
}  // namespace zorv::test
