// The script engine: instances and their tables, callbacks and their errors,
// reloads, the compiled-chunk cache, console evaluation and the syntax check.

#include <gtest/gtest.h>

#include <filesystem>

extern "C" {
#include <lua.h>
}

#include "scripting/LuaRef.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "world/Components.h"

namespace zorv::test {
namespace {

using scripting::kInvalidScriptId;

class ScriptEngineTest : public ScriptFixture {};

TEST_F(ScriptEngineTest, InitializeIsIdempotentAndTwoEnginesShareTheContext) {
    // The fixture has already initialized this engine, so this is the second call. It must succeed
    // without counting the engine twice, hence liveEngines stays 1.
    EXPECT_TRUE(scripts.Initialize());
    EXPECT_EQ(scripting::GetScriptContext().liveEngines, 1);
    lua_State* first = scripts.GetState();

    scripting::ScriptEngine repl;
    ASSERT_TRUE(repl.Initialize());
    EXPECT_NE(scripting::lua_state_registry::GenerationOf(first),
              scripting::lua_state_registry::GenerationOf(repl.GetState()));
    // The world in the shared context was set through the first engine. It may be cleared only
    // when the last live engine goes, not when any one of them shuts down.
    repl.Shutdown();
    EXPECT_EQ(scripting::GetScriptContext().world, &world) << "one engine still lives";

    scripts.Shutdown();
    EXPECT_EQ(scripting::GetScriptContext().world, nullptr);
    EXPECT_EQ(scripting::GetScriptContext().liveEngines, 0);
}

TEST_F(ScriptEngineTest, EachInstanceRunsTheChunkAndGetsItsOwnTable) {
    const std::string path = Write("counter.lua", "count = (count or 0) + 1\nreturn { n = count }");
    const uint32_t a = scripts.LoadScript(path);
    std::filesystem::remove(path);  // the second instance comes from the cache
    const uint32_t b = scripts.LoadScript(path);
    ASSERT_NE(a, kInvalidScriptId);
    ASSERT_NE(b, kInvalidScriptId);
    EXPECT_NE(a, b);
    EXPECT_EQ(scripts.GetScriptPath(b), path);
    EXPECT_EQ(scripts.GetLoadedScriptIds().size(), 2u);
    // Separate environments: each instance counted from nothing.
    const uint32_t c = Load("probe.lua", "return { OnCreate = function(e) zorv.log('n=' .. tostring(count)) end }");
    // The two runs each set a global named count. With shared globals they would have left it at 2
    // and the probe would log n=2; nil shows that the probe sees neither.
    scripts.CallOnCreate(c, kNullEntity);
    EXPECT_EQ(Count("[Lua] n=nil"), 1u);
}

TEST_F(ScriptEngineTest, ScriptsWithoutATableHaveNoCallbacks) {
    for (const char* text : {"local x = 1", "return 42"}) {
        const uint32_t id = Load("plain.lua", text);
        ASSERT_NE(id, kInvalidScriptId) << text;
        scripts.CallOnUpdate(id, kNullEntity, 0.1);
        scripts.UnloadScript(id);
    }
    // Loading, an update call and unloading must all pass quietly: a missing callback is normal
    // and leaves no error line.
    EXPECT_EQ(Count("error"), 0u);
}

TEST_F(ScriptEngineTest, CallbacksReceiveEntitiesAndRepeatedErrorsAreLoggedOnce) {
    const uint32_t id = Load("cb.lua", R"(
        local T = {}
        function T.OnUpdate(e, dt)
            zorv.log(string.format('update %.0f %.2f', e, dt))
            if dt > 1 then error('too slow: ' .. dt) end
        end
        function T.OnTriggerEnter(a, b) zorv.log('enter ' .. a .. ' ' .. b) end
        return T)");
    ASSERT_NE(id, kInvalidScriptId);
    // Lua gets the entity as one number with the second argument in the upper 32 bits: 1 *
    // 4294967296 + 5 = 4294967301. A double holds integers of this size exactly.
    const EntityID e(5, 1);
    scripts.CallOnUpdate(id, e, 0.25);
    EXPECT_EQ(Count("[Lua] update 4294967301 0.25"), 1u);
    // Each of these calls raises the same text, ending in "too slow: 2", so only the first is
    // logged. The call with 3.0 ends in "too slow: 3", which is a different text and gets a line.
    for (int i = 0; i < 3; ++i) scripts.CallOnUpdate(id, e, 2.0);
    EXPECT_EQ(Count("OnUpdate error in '"), 1u);
    scripts.CallOnUpdate(id, e, 3.0);
    EXPECT_EQ(Count("OnUpdate error in '"), 2u) << "a new message is logged once more";
    // The last argument picks the callback: true calls OnTriggerEnter.
    scripts.CallOnTrigger(id, EntityID(1, 1), EntityID(2, 1), true);
    EXPECT_EQ(Count("[Lua] enter 4294967297 4294967298"), 1u);
}

// A callback error is logged when it differs from the instance's last one,
// whichever callback raised it; each instance keeps its own. A released
// instance is forgotten: releasing again or calling it does nothing.
TEST_F(ScriptEngineTest, CallbackErrorsAreLoggedOncePerChangeAndPerInstance) {
    // Level 0 keeps error from putting the source position before the text. With positions, the A
    // of OnCreate and the A of OnUpdate would be different messages and the second would be
    // logged.
    const std::string path = Write("fails.lua", R"(
        local T = {}
        function T.OnCreate(e) error('A', 0) end
        function T.OnUpdate(e, dt) error(dt > 1 and 'B' or 'A', 0) end
        function T.OnDestroy(e) zorv.log('destroyed') end
        return T)");
    const uint32_t first = scripts.LoadScript(path);
    ASSERT_NE(first, kInvalidScriptId);
    // The expected numbers are totals after each step, not lines added by it. updateLines counts A
    // and B together: B makes it 1, the A after it 2, the next B 3.
    const struct {
        double dt;  // < 0: OnCreate
        size_t createLines, updateLines;
    } steps[] = {
        {-1.0, 1, 0},  // A from OnCreate
        {0.0, 1, 0},   // the same A from OnUpdate: the callback's name does not count
        {0.0, 1, 0},
        {2.0, 1, 1},   // B
        {0.0, 1, 2},   // A again after B
        {2.0, 1, 3},
    };
    for (const auto& step : steps) {
        if (step.dt < 0.0) scripts.CallOnCreate(first, kNullEntity);
        else scripts.CallOnUpdate(first, kNullEntity, step.dt);
        EXPECT_EQ(Count("OnCreate error in '" + path + "': A"), step.createLines) << step.dt;
        EXPECT_EQ(Count("OnUpdate error in '" + path + "': "), step.updateLines) << step.dt;
    }
    const uint32_t second = scripts.LoadScript(path);
    ASSERT_NE(second, kInvalidScriptId);
    // The first instance logged B twice in the steps above, so this line is the third. It appears
    // although B is also the first instance's last error, because the comparison is per instance.
    scripts.CallOnUpdate(second, kNullEntity, 2.0);
    EXPECT_EQ(Count("OnUpdate error in '" + path + "': B"), 3u) << "the other instance's same message is its own line";

    scripts.UnloadScript(first);
    scripts.UnloadScript(first);
    scripts.CallOnDestroy(first, kNullEntity);
    EXPECT_EQ(Count("[Lua] destroyed"), 0u) << "a released instance has no callbacks left";
    scripts.CallOnDestroy(second, kNullEntity);
    EXPECT_EQ(Count("[Lua] destroyed"), 1u) << "releasing one instance leaves the other";
    // An instance whose chunk returned a number has no table to release, but its id must still
    // leave the list.
    const uint32_t tableless = Load("seven.lua", "return 7");
    ASSERT_NE(tableless, kInvalidScriptId);
    scripts.UnloadScript(tableless);
    EXPECT_EQ(scripts.GetLoadedScriptIds(), std::vector<uint32_t>{second});
}

TEST_F(ScriptEngineTest, SyntaxErrorsAreNotCachedAndFailedTopLevelCodeIsRecompiled) {
    const std::string path = Write("broken.lua", "return {");
    EXPECT_EQ(scripts.LoadScript(path), kInvalidScriptId);
    EXPECT_EQ(Count("Script error in '"), 1u);
    // Same path, now valid. If the failed compile had been remembered for this path, the next load
    // would fail again.
    Write("broken.lua", "return {}");
    EXPECT_NE(scripts.LoadScript(path), kInvalidScriptId) << "the file is read again";

    // This text compiles and fails only when run, so there is a compiled chunk that could be
    // cached. Keeping it would run the old error again after the file is corrected.
    const std::string failing = Write("fails.lua", "error('boom')");
    EXPECT_EQ(scripts.LoadScript(failing), kInvalidScriptId);
    EXPECT_NE(std::string(scripts.GetLastError()).find("boom"), std::string::npos);
    // The stale chunk was dropped: the fixed file is what runs now.
    Write("fails.lua", "return { ok = true }");
    EXPECT_NE(scripts.LoadScript(failing), kInvalidScriptId);
}

TEST_F(ScriptEngineTest, AFailedRunTakesNoInstanceIdAndIdsAreNeverReused) {
    const uint32_t first = Load("one.lua", "return {}");
    ASSERT_NE(first, kInvalidScriptId);
    EXPECT_EQ(Load("raises.lua", "error('no instance')"), kInvalidScriptId);
    EXPECT_NE(std::string(scripts.GetLastError()).find("no instance"), std::string::npos);
    EXPECT_EQ(Count("Script error in '"), 1u);
    // Returning 7 instead of a table is still a successful run, so it takes an id, the one right
    // after first.
    const uint32_t second = Load("two.lua", "return 7");
    EXPECT_EQ(second, first + 1) << "the failed run consumed no id";
    scripts.UnloadScript(first);
    EXPECT_EQ(Load("three.lua", "return {}"), second + 1) << "an unloaded id is not given out again";
}

TEST_F(ScriptEngineTest, ReloadReplacesTheTableAndKeepsTheInstanceGlobals) {
    const std::string path = Write("hot.lua", "runs = (runs or 0) + 1\nreturn { OnCreate = function() zorv.log('v1 ' .. runs) end }");
    const uint32_t id = scripts.LoadScript(path);
    ASSERT_NE(id, kInvalidScriptId);
    // This version has no "or 0": with fresh globals, runs would be nil and the addition would
    // raise, failing the reload. With the kept value it goes from 1 to 2.
    Write("hot.lua", "runs = runs + 1\nreturn { OnCreate = function() zorv.log('v2 ' .. runs) end }");
    ASSERT_TRUE(scripts.ReloadScript(id));
    scripts.CallOnCreate(id, kNullEntity);
    // Exactly one line also shows that ReloadScript does not call OnCreate itself; that is left to
    // the caller.
    EXPECT_EQ(Count("[Lua] v2 2"), 1u);

    Write("hot.lua", "return {");
    EXPECT_FALSE(scripts.ReloadScript(id));
    EXPECT_EQ(Count("Reload of '"), 1u);
    scripts.CallOnCreate(id, kNullEntity);
    EXPECT_EQ(Count("[Lua] v2"), 1u) << "a failed reload leaves the instance without callbacks";
    // An id that was never given out is refused with false.
    EXPECT_FALSE(scripts.ReloadScript(12345));
}

TEST_F(ScriptEngineTest, AScriptThatKeepsRunningPastItsBoundsIsStoppedUntilItIsReloaded) {
    const std::string path = Write("spin.lua", "return { OnUpdate = function(e, dt) "
                                               "if dt > 1 then while true do end end zorv.log('tick') end }");
    const uint32_t id = scripts.LoadScript(path);
    ASSERT_NE(id, kInvalidScriptId);
    // Calls within their bounds between those that are not change nothing: the overruns add up.
    for (double dt : {2.0, 0.0, 0.0, 2.0, 0.0}) scripts.CallOnUpdate(id, kNullEntity, dt);
    EXPECT_EQ(Count("stopped: 3 of its calls"), 0u);
    // The loop above held two overruns and three calls within bounds, which logged three ticks.
    // This is the third overrun, the one that stops the script.
    scripts.CallOnUpdate(id, kNullEntity, 2.0);
    EXPECT_EQ(Count("Script '" + path + "' stopped: 3 of its calls ran past its bounds"), 1u);
    EXPECT_EQ(Count("OnUpdate error in '"), 1u) << "the same error is logged once";
    // These would each log a tick if the script still ran, so the count staying at 3 is the proof
    // that it does not.
    for (int i = 0; i < 3; ++i) scripts.CallOnUpdate(id, kNullEntity, 0.0);
    EXPECT_EQ(Count("[Lua] tick"), 3u) << "a stopped script gets no more callbacks";
    EXPECT_EQ(Count("stopped: 3 of its calls"), 1u);

    ASSERT_TRUE(scripts.ReloadScript(id));
    scripts.CallOnUpdate(id, kNullEntity, 0.0);
    EXPECT_EQ(Count("[Lua] tick"), 4u) << "a reload brings it back";
}

// The table a script returns is read inside the protected call: whatever its
// metamethods do is that callback's error, bounded like the callback itself,
// and the other instances go on.
TEST_F(ScriptEngineTest, ATableWhoseMetamethodsMisbehaveFailsOnlyItsOwnCallbacks) {
    struct Case {
        const char* name;
        const char* source;
        const char* error;
    };
    // The returned tables are empty, so looking up OnUpdate is what sets off __index. In "chains"
    // the inner table is its own __index, so the lookup never ends by itself. In "tostring" the
    // error object's __tostring would loop forever, and the expected text shows the engine
    // describes the object without calling it. "long" raises a million characters, and the log
    // keeps the start and the size.
    const Case cases[] = {
        {"raises", "return setmetatable({}, {__index = function(t, k) error('no ' .. k, 0) end})", ": no OnUpdate"},
        {"loops", "return setmetatable({}, {__index = function() while true do end end})",
         "ran past its budget of 50 million instructions"},
        {"allocates", "return setmetatable({}, {__index = function() return string.rep('x', 2^30) end})",
         "ran past its memory limit of 256 MB"},
        {"chains", "local m = {} m.__index = setmetatable({}, m) return setmetatable({}, m)", "loop in gettable"},
        {"tostring", "return setmetatable({}, {__index = function() "
                     "error(setmetatable({}, {__tostring = function() while true do end end})) end})",
         ": error object is a table value"},
        {"long", "return setmetatable({}, {__index = function() error(string.rep('x', 1e6), 0) end})",
         "... (1000000 bytes)"},
    };
    const uint32_t good = Load("good.lua", "return { OnUpdate = function() zorv.log('good') end }");
    ASSERT_NE(good, kInvalidScriptId);
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".lua", c.source);
        const uint32_t id = scripts.LoadScript(path);
        ASSERT_NE(id, kInvalidScriptId);
        scripts.CallOnUpdate(id, kNullEntity, 0.0);
        scripts.CallOnUpdate(good, kNullEntity, 0.0);
        EXPECT_EQ(Count("OnUpdate error in '" + path + "'"), 1u);
        // Lines of earlier cases are still counted, so each expected text must match one case
        // only.
        EXPECT_EQ(Count(c.error), 1u);
        EXPECT_EQ(Count("[Lua] good"), ++runs);
        // A failed lookup must leave nothing on the Lua stack, or repeated failures would make it
        // grow.
        EXPECT_EQ(lua_gettop(scripts.GetState()), 0);
    }
    for (const LoggedLine& line : lines) EXPECT_LT(line.message.size(), 2000u) << "error texts are cut";
}

TEST_F(ScriptEngineTest, ConsoleEvaluation) {
    struct Case {
        const char* code;
        const char* answer;
    };
    // The rows run in order in one state: "x" answers 5 only because the row before it set the
    // global. A bare expression answers with its value, and several results are joined by tabs.
    const Case cases[] = {
        {"1 + 1", "2"},
        {"x = 5", ""},
        {"x", "5"},
        {"return 3, nil, 'a'", "3\tnil\ta"},
        {"error('bad')", "error: "},
        {"return (", "error: "},
    };
    for (const Case& c : cases) {
        const int top = lua_gettop(scripts.GetState());
        const std::string answer = Eval(c.code);
        // Only as many characters as the expected text has are compared, so the error rows need
        // just the "error: " that Eval puts before a failure's message.
        EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << c.code << " -> " << answer;
        EXPECT_EQ(lua_gettop(scripts.GetState()), top) << c.code;
    }
    EXPECT_NE(Eval("error('bad')").find("bad"), std::string::npos);
    // A result's __tostring runs under the console's bounds.
    EXPECT_NE(Eval("setmetatable({}, {__tostring = function() while true do end end})").find("budget"),
              std::string::npos);
    EXPECT_EQ(Eval("setmetatable({}, {__tostring = function() return 'shown' end})"), "shown");
    // This engine is never initialized, so it has no state to run code in; the reason comes back
    // through out.
    scripting::ScriptEngine idle;
    std::string out;
    EXPECT_FALSE(idle.EvalConsole("1", out));
    EXPECT_EQ(out, "scripting is not initialized");
}

TEST_F(ScriptEngineTest, SyntaxCheckCompilesWithoutRunningAndRefusesBytecode) {
    std::string error;
    EXPECT_TRUE(scripting::CheckLuaSyntax("error('would fail when run')", "pack/a.lua", &error));
    EXPECT_FALSE(scripting::CheckLuaSyntax("local = 1", "pack/b.lua", &error));
    // rfind with position 0 tests the start of the string: the message must open with the given
    // name and the line number.
    EXPECT_EQ(error.rfind("pack/b.lua:1:", 0), 0u) << error;
    // The same bytecode start is tried bare, after a "#!" line and after a UTF-8 byte order mark,
    // so looking at the first byte alone would not be enough.
    for (const std::string& bytecode : {std::string("\x1bLJ\x02"), std::string("#!/bin/lua\n\x1bLJ\x02"),
                                        std::string("\xef\xbb\xbf\x1bLJ")}) {
        EXPECT_FALSE(scripting::CheckLuaSyntax(bytecode, "pack/c.lua", &error));
        EXPECT_NE(error.find("bytecode is refused"), std::string::npos) << error;
    }
}

TEST_F(ScriptEngineTest, LuaRefsGoInertWhenTheirStateCloses) {
    lua_State* L = scripts.GetState();
    ASSERT_EQ(Eval("function answer() return 42 end"), "");
    ASSERT_EQ(Eval("pinned = function() zorv.log('called') end"), "");
    lua_getglobal(L, "print");  // any function will do
    std::shared_ptr<scripting::LuaRef> ref = scripting::MakeLuaRef(L, -1);
    // The reference must hold the function by itself, since its stack slot is gone from here on.
    lua_pop(L, 1);
    ASSERT_TRUE(ref && ref->IsValid());
    lua_pushnumber(L, 1);
    EXPECT_EQ(scripting::MakeLuaRef(L, -1), nullptr) << "only functions are referenced";
    lua_pop(L, 1);
    // Closes the state while ref is still held. L dangles from here on and must not be used.
    scripts.Shutdown();
    EXPECT_FALSE(ref->IsValid());
    EXPECT_FALSE(ref->Call(nullptr, 0, 0));
    ref.reset();  // releasing it touches nothing
    // An engine that was shut down can be started again, even after a reference outlived its
    // former state.
    ASSERT_TRUE(scripts.Initialize());
}

}  // namespace
}  // namespace zorv::test
