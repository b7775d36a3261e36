/*
 * Builds the rows that run the engine, server and runtime on Lua scripts which recurse, loop or
 * allocate without end, or pass numbers that are not finite. ScriptHostileCases hands its sources
 * to Case, which wraps them in a generated project, sets the command line and lists the log lines
 * that must appear in order. Most rows pair a bad script with a Survivor script, whose message
 * proves that updates went on. Where log order is not enough, a check is attached through
 * cases.back(), so it has to follow its own push directly.
 */
#pragma once
// Hostile-input rows for Lua scripts: native depth, patterns, step time and memory, the zorv API's numbers.

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace script_cases {

// One entity per script path, named after its position in the list.
inline std::string SceneOf(const std::vector<std::string>& scripts) {
    std::string scene = R"({"version": 2, "entities": [)";
    // The position doubles as the entity id: {"Loop.lua", "Ok.lua"} gives entity 0 "E0" and entity
    // 1 "E1". Names go into the JSON unescaped, so a quote or backslash in one would break the
    // scene. An empty list still gives a valid, empty entities array.
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (i > 0) scene += ", ";
        scene += R"({"id": )" + std::to_string(i) + R"(, "Name": "E)" + std::to_string(i) +
                 R"(", "Transform": {"position": [1, 2, 3], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},)" +
                 R"( "Script": {"path": "Scripts/)" + scripts[i] + R"("}})";
    }
    return scene + "]}";
}

// A project "Hostile" whose scene runs the scripts (name, source); `scene` names one entity per script.
inline std::vector<std::pair<std::string, std::string>> Project(
    const std::vector<std::string>& scene, const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::vector<std::pair<std::string, std::string>> files = ProjectFiles("Hostile", SceneOf(scene));
    // Files come from `scripts`, entities from `scene`, so a script named four times in `scene` is
    // still written once.
    for (const auto& [name, source] : scripts) files.emplace_back("projects/Hostile/Scripts/" + name, source);
    return files;
}

// Logs once it has run `steps` updates: the game went on.
inline std::string Survivor(int steps) {
    // The test is for equality, so Survivor(5) logs at the fifth update and not again. A row must
    // run enough frames to get there.
    return "local n = 0 return { OnUpdate = function() n = n + 1 if n == " + std::to_string(steps) +
           " then zorv.log('still running after " + std::to_string(steps) + " steps') end end }";
}

inline HostileCase Case(std::string name, std::string program, const std::vector<std::string>& scene,
                        const std::vector<std::pair<std::string, std::string>>& scripts, int frames,
                        std::vector<std::string> logInOrder) {
    HostileCase c;
    c.name = std::move(name);
    c.program = std::move(program);
    c.files = Project(scene, scripts);
    // "--headless" has to stay first: ExpectTheLevelsOwnEntitiesAfterwards inserts its option
    // right behind it.
    c.args = {"--headless", "--frames=" + std::to_string(frames), ProjectOption("Hostile")};
    // Reads c.program because `program` has already been moved from.
    c.serverPort = c.program == ZORV_SERVER_EXE;
    c.logInOrder = std::move(logInOrder);
    // Added behind the row's own lines, so a run that logs them and then dies before shutdown
    // still fails.
    c.logInOrder.push_back("[App] Engine shutdown complete");
    c.logAbsent = {"Segmentation", "terminate called"};
    return c;
}

// A fixed step a frame, and 25 frames in the world holds the level's own
// `levelEntities` again: what the stopped content made is gone.
inline void ExpectTheLevelsOwnEntitiesAfterwards(HostileCase& c, long levelEntities) {
    // Needs at least one argument in place, which Case supplies; the result starts with --headless
    // --fixed-frame-time.
    c.args.insert(c.args.begin() + 1, "--fixed-frame-time");
    c.args.push_back("--exec=wait 25;stat.entities");
    // Replaces a check set earlier on the row. The count is captured by value, as the check runs
    // long after this function has returned.
    c.check = [levelEntities](Workspace& ws, const RunResult&) {
        const std::string reply = ExecReply(ws.LogMessages(ws.EngineLog()), "stat.entities");
        std::smatch match;
        // The match keeps iterators into `reply`, so that string must be a named local that
        // outlives it. A reply starting "Entities: 12" yields 12; with no match the assertion
        // leaves before std::stol sees an empty string.
        ASSERT_TRUE(std::regex_search(reply, match, std::regex("^Entities: ([0-9]+)"))) << reply;
        EXPECT_EQ(std::stol(match[1]), levelEntities) << "back to the level's own entities";
    };
}

// Each shape's case on the server and on the runtime.
template <typename Shape, typename Make>
std::vector<HostileCase> OnServerAndRuntime(const std::vector<Shape>& shapes, Make make) {
    // Two shapes give four rows, with the server row of a shape ahead of its runtime row.
    std::vector<HostileCase> cases;
    for (const Shape& shape : shapes) {
        cases.push_back(make(shape, "Server", ZORV_SERVER_EXE));
        cases.push_back(make(shape, "Runtime", ZORV_RUNTIME_EXE));
    }
    return cases;
}

}  // namespace script_cases

inline std::vector<HostileCase> ScriptHostileCases() {
    using script_cases::Case;
    using script_cases::Survivor;
    // f passes itself to gsub as the replacement function: f('ab') calls f('a'), which matches 'a'
    // and calls f('a') again, so each level nests through a library function.
    const std::string gsub = "return { OnCreate = function() local function f(s) return (s:gsub('.', f)) end "
                             "f('ab') end }";
    // Each f starts another coroutine from inside the current one, and none of them can finish
    // first.
    const std::string coroutines = "return { OnCreate = function() local function f() return coroutine.wrap(f)() end "
                                   "f() end }";
    // coroutine.resume returns an error instead of raising it, so f raises it again by hand. Level
    // 0 adds no position, and the text climbs through all levels unchanged.
    const std::string resumes = "return { OnCreate = function() local function f() local ok, err = "
                                "coroutine.resume(coroutine.create(f)) error(err, 0) end f() end }";
    const std::string deep = "too many nested calls through library functions (the limit is 100)";
    std::vector<HostileCase> cases;
    const std::pair<const char*, std::string> programs[] = {
        {"Engine", ZORV_ENGINE_EXE}, {"Server", ZORV_SERVER_EXE}, {"Runtime", ZORV_RUNTIME_EXE}};
    // Three programs with two rows each make six rows, told apart by the label at the end of the
    // name.
    for (const auto& [label, program] : programs) {
        cases.push_back(Case(std::string("LuaGsubRecursion") + label, program, {"Bad.lua", "Ok.lua"},
                             {{"Bad.lua", gsub}, {"Ok.lua", Survivor(5)}}, 10,
                             {deep, "[Lua] still running after 5 steps"}));
        // `deep` is listed twice because both Wrap.lua and Resume.lua have to hit the limit.
        cases.push_back(Case(std::string("LuaNestedCoroutines") + label, program, {"Wrap.lua", "Resume.lua", "Ok.lua"},
                             {{"Wrap.lua", coroutines}, {"Resume.lua", resumes}, {"Ok.lua", Survivor(5)}}, 10,
                             {deep, deep, "[Lua] still running after 5 steps"}));
    }
    // The subject holds no 'b', so the matcher must try every way to share 24 letters among 24
    // stars before it can fail. From the first position alone that is about 3.2e13 ways, far
    // beyond the 10 million steps allowed.
    cases.push_back(Case("LuaBacktrackingPattern", ZORV_ENGINE_EXE, {"Pattern.lua", "Ok.lua"},
                         {{"Pattern.lua", "return { OnCreate = function() string.find(string.rep('a', 24), "
                                          "string.rep('a*', 24) .. 'b') end }"},
                          {"Ok.lua", Survivor(5)}},
                         10,
                         {"pattern too complex: matching took more than 10 million steps",
                          "[Lua] still running after 5 steps"}));
    // Four scripts that loop to their budget every step: the step's budget is shared, each is stopped once.
    const std::string loop = "return { OnUpdate = function() while true do end end }";
    cases.push_back(Case("LuaLoopingInstances", ZORV_SERVER_EXE,
                         {"Loop.lua", "Loop.lua", "Loop.lua", "Loop.lua", "Ok.lua"},
                         {{"Loop.lua", loop}, {"Ok.lua", Survivor(10)}}, 40,
                         {"the remaining script calls wait for the next step",
                          "Loop.lua' stopped: 3 of its calls ran past its bounds",
                          "[Lua] still running after 10 steps"}));
    cases.back().check = [](Workspace& ws, const RunResult&) {
        size_t stopped = 0;
        for (const std::string& line : ws.LogMessages(ws.EngineLog()))
            stopped += line.find("Loop.lua' stopped") != std::string::npos;
        // The ordered list can only show that a stop message exists; the count also fails on a
        // missing or repeated one.
        EXPECT_EQ(stopped, 4u) << "one message per instance";
    };
    // The global `junk` keeps every string reachable, so collection cannot help: at a little over
    // 1000 bytes each, fewer than 270,000 of the 1e7 strings fill 256 MB. Rep.lua takes the other
    // route and asks for 1e9 bytes at once.
    cases.push_back(Case("LuaMemoryGrowth", ZORV_RUNTIME_EXE, {"Grow.lua", "Rep.lua", "Ok.lua"},
                         {{"Grow.lua", "junk = {} return { OnUpdate = function() for i = 1, 1e7 do "
                                       "junk[#junk + 1] = string.rep('x', 1000) .. i end end }"},
                          {"Rep.lua", "return { OnUpdate = function() local s = string.rep('x', 1e9) end }"},
                          {"Ok.lua", Survivor(10)}},
                         30,
                         {"ran past its memory limit of 256 MB",
                          "Grow.lua' stopped: 3 of its calls ran past its bounds",
                          "[Lua] still running after 10 steps"}));
    // Looked for anywhere in the log, so the row does not fix where this message falls among those
    // of Grow.lua.
    cases.back().check = [](Workspace& ws, const RunResult&) {
        EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Rep.lua' stopped: 3 of its calls"));
    };
    // Argument 1 is the entity, so the NaN x coordinate is argument 2 and is reported first. The
    // position 1 2 3 comes from SceneOf; reading it back at the third update shows that the
    // refused call changed nothing and that updates outlive a failed OnCreate.
    cases.push_back(Case("LuaNonFinitePosition", ZORV_ENGINE_EXE, {"Nan.lua"},
                         {{"Nan.lua", "local n = 0 return { OnCreate = function(e) zorv.setPosition(e, 0/0, 1/0, -1/0) "
                                      "end, OnUpdate = function(e) n = n + 1 if n == 3 then "
                                      "zorv.log(string.format('position %g %g %g', zorv.getPosition(e))) end end }"}},
                         10,
                         {"bad argument #2 to 'setPosition' (finite number expected, got nan)",
                          "[Lua] position 1 2 3"}));
    return cases;
}

}  // namespace zorv::test
