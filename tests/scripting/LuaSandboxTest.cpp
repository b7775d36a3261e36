// Escape probes: each reaches for something a script from a pak must not have,
// fails with its own error, and the engine goes on running scripts.

#include <gtest/gtest.h>

#include "tests/scripting/ScriptTestSupport.h"

namespace zorv::test {
namespace {

class LuaSandboxTest : public ScriptFixture {};

struct Probe {
    const char* name;
    const char* code;   // an OnCreate body
    const char* error;  // part of the reported error
};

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
        EXPECT_EQ(Count(p.error), 1u) << (lines.empty() ? "" : lines.back().message);
        scripts.UnloadScript(id);
    }
    // Still running, and zorv is untouched for the next script.
    const uint32_t ok = Load("after.lua", "return { OnCreate = function() zorv.log(type(zorv.createEntity)) end }");
    scripts.CallOnCreate(ok, kNullEntity);
    EXPECT_EQ(Count("[Lua] function"), 1u);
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
