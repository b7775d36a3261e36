#pragma once
// Hostile-input rows for the Lua script host: tables whose metamethods
// misbehave when the engine reads them, overruns spread among calls within
// bounds, and entities made past the memory limit. Every frame is one fixed
// step, so the rows count steps, never seconds.

#include <string>
#include <utility>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/ScriptCases.h"

namespace zorv::test {

namespace lua_host_cases {

// A script row run at a fixed step, to its frame limit.
inline HostileCase Case(std::string name, std::string program, const std::vector<std::string>& scene,
                        const std::vector<std::pair<std::string, std::string>>& scripts, int frames,
                        std::vector<std::string> logInOrder) {
    logInOrder.push_back("--frames limit reached (" + std::to_string(frames) + ")");
    HostileCase c = script_cases::Case(std::move(name), std::move(program), scene, scripts, frames, std::move(logInOrder));
    c.args.insert(c.args.begin() + 1, "--fixed-frame-time");
    c.logAbsent.push_back("Unprotected Lua error");
    return c;
}

inline size_t CountLines(Workspace& ws, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : ws.LogMessages(ws.EngineLog())) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace lua_host_cases

inline std::vector<HostileCase> LuaHostHostileCases() {
    using lua_host_cases::Case;
    using script_cases::Survivor;
    std::vector<HostileCase> cases;
    const std::pair<const char*, std::string> programs[] = {
        {"Engine", ZORV_ENGINE_EXE}, {"Server", ZORV_SERVER_EXE}, {"Runtime", ZORV_RUNTIME_EXE}};

    // The engine looks its callbacks up in the returned table: every lookup runs the metamethods.
    const std::vector<std::pair<std::string, std::string>> metamethods = {
        {"Raise.lua", "return setmetatable({}, {__index = function(t, k) error('no field ' .. k, 0) end})"},
        {"Loop.lua", "return setmetatable({}, {__index = function() while true do end end})"},
        {"Tostring.lua", "return setmetatable({}, {__index = function() "
                         "error(setmetatable({}, {__tostring = function() while true do end end})) end})"},
        {"Ok.lua", Survivor(10)}};
    for (const auto& [label, program] : programs) {
        cases.push_back(Case(std::string("LuaMetamethodTable") + label, program,
                             {"Raise.lua", "Loop.lua", "Tostring.lua", "Ok.lua"}, metamethods, 20,
                             {"OnCreate error in 'Scripts/Raise.lua': no field OnCreate",
                              "OnCreate error in 'Scripts/Loop.lua': script stopped: it ran past its budget",
                              "OnCreate error in 'Scripts/Tostring.lua': error object is a table value",
                              "Script 'Scripts/Loop.lua' stopped: 3 of its calls ran past its bounds",
                              "[Lua] still running after 10 steps"}));
    }

    // Overruns between calls within bounds: the third stops the script, whatever the pattern.
    struct Pattern {
        const char* name;
        const char* when;  // of the call count n
        const char* work;
    };
    const Pattern patterns[] = {
        {"Alternate", "n % 2 == 0", "while true do end"},
        {"TwoOfThree", "n % 3 ~= 0", "while true do end"},
        {"EveryFifth", "n % 5 == 0", "while true do end"},
        {"AlternateMemory", "n % 2 == 1", "local s = string.rep('x', 2^29)"},
    };
    for (const Pattern& p : patterns) {
        const std::string flaky = std::string("local n = 0 return { OnUpdate = function() n = n + 1 if ") + p.when +
                                  " then zorv.log('overrun ' .. n) " + p.work + " end end }";
        for (const auto& [label, program] : programs) {
            // Every pattern through the server, where it was found; one through the others.
            if (std::string(p.name) != "Alternate" && program != ZORV_SERVER_EXE) continue;
            cases.push_back(Case(std::string("LuaOverrun") + p.name + label, program, {"Flaky.lua", "Ok.lua"},
                                 {{"Flaky.lua", flaky}, {"Ok.lua", Survivor(20)}}, 30,
                                 {"OnUpdate error in 'Scripts/Flaky.lua': script stopped",
                                  "Script 'Scripts/Flaky.lua' stopped: 3 of its calls ran past its bounds",
                                  "[Lua] still running after 20 steps"}));
            cases.back().check = [](Workspace& ws, const RunResult&) {
                EXPECT_EQ(lua_host_cases::CountLines(ws, "[Lua] overrun "), 3u) << "three overrunning steps, no more";
            };
            if (std::string(p.name) == "AlternateMemory") cases.back().peakMemoryMB = 512;
        }
    }

    // Entities made on three calls of four: charged against the memory limit, refused at
    // it, and removed with the script that made them. Each call makes no more than its
    // instruction budget allows, so what the finished calls made adds up to the limit.
    const std::string flood = "local n = 0 return { OnUpdate = function() n = n + 1 "
                              "if n % 4 ~= 0 then for i = 1, 1e5 do zorv.createEntity() end end end }";
    for (const auto& [label, program] : programs) {
        cases.push_back(Case(std::string("LuaEntityFlood") + label, program, {"Flood.lua", "Ok.lua"},
                             {{"Flood.lua", flood}, {"Ok.lua", Survivor(20)}}, 30,
                             {"OnUpdate error in 'Scripts/Flood.lua': script stopped: the Lua state ran past its "
                              "memory limit of 256 MB",
                              "Script 'Scripts/Flood.lua' stopped: 3 of its calls ran past its bounds; its callbacks "
                              "no longer run, and the",
                              "[Lua] still running after 20 steps"}));
        // About 70 MB here; unbounded, the entities would take gigabytes.
        cases.back().peakMemoryMB = 512;
    }
    return cases;
}

}  // namespace zorv::test
