#pragma once
// The doors through which content spends without bound, each a level of the
// project "Hostile" that a person could build: a pile of scripted crates at
// one spot, and its sibling, a pile of Lua triggers; crowds that spawn
// themselves again when removed (Lua and Blueprint On Destroy); slow leaks of
// scripted and of plain entities; a Python run that makes entities until its
// budget stops it; and a hundred Blueprints whose rooms together pass a
// step's spawns. Every level holds a named marker whose script says when the
// level runs. The program tests run each door through each program and poll its log.

#include <chrono>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test::content_cost {

inline const std::string kAt = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";

struct Door {
    std::string name;
    // The components of each of the level's own entities, beside its marker.
    std::vector<std::string> level;
    std::vector<std::pair<std::string, std::string>> files;  // under the project
    std::vector<std::string> commands;                       // console lines once the level runs
    // The line that ends the door's content ("Script 'Scripts/Leak.lua' stopped: "),
    // and how often it must be seen; empty when the level's start is all there is.
    std::string stop;
    size_t stopTimes = 1;
    bool stopsSources = true;  // the end is a source of content's stop
    long made = 0;  // content's entities left at the end: what harmless content keeps
    size_t peakMB = 0;
    // Frames at five a second the editor plays it before its Stop: time to settle, with room.
    int playFrames = 100;
};

inline std::string Prefab(int count, const std::string& components) {
    const std::string entity = "{" + kAt + (components.empty() ? "" : ", " + components) + "}";
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    for (int i = 0; i < count; ++i) prefab += (i ? ",\n" : "") + entity;
    return prefab + "]}";
}

// A blueprint whose `event` runs a Spawn Entity of `prefab`.
inline std::string SpawnOn(const std::string& event, const std::string& prefab) {
    return R"({"type": "blueprint", "version": 1, "nodes": [{"id": 1, "type": ")" + event + R"("},
      {"id": 2, "type": "Spawn Entity"}, {"id": 3, "type": "String", "value": ")" + prefab + R"("}],
      "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}]})";
}

// On Collision prints a line: every contact costs a chain.
inline const std::string kCrate = R"({"type": "blueprint", "version": 1, "nodes": [{"id": 1, "type": "On Collision"},
  {"id": 2, "type": "Print Log"}, {"id": 3, "type": "String", "value": "bump"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1}]})";

// Busy at every update, and On Destroy spawns the crowd again.
inline const std::string kRespawningMember = R"({"type": "blueprint", "version": 1, "nodes": [
  {"id": 1, "type": "On Update"}, {"id": 2, "type": "For Loop"}, {"id": 3, "type": "Float", "value": 0},
  {"id": 4, "type": "Float", "value": 1000000}, {"id": 5, "type": "Set Variable", "variable": "x"},
  {"id": 6, "type": "Get Variable", "variable": "Index"}, {"id": 7, "type": "On Destroy"},
  {"id": 8, "type": "Spawn Entity"}, {"id": 9, "type": "String", "value": "Prefabs/Crowd.prefab"}],
  "links": [{"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1},
  {"from": 4, "fromPin": 0, "to": 2, "toPin": 2}, {"from": 2, "fromPin": 0, "to": 5, "toPin": 0},
  {"from": 6, "fromPin": 0, "to": 5, "toPin": 1}, {"from": 7, "fromPin": 0, "to": 8, "toPin": 0},
  {"from": 9, "fromPin": 0, "to": 8, "toPin": 1}]})";

inline std::string Script(const std::string& path) { return R"("Script": {"path": ")" + path + R"("})"; }

// At its fifth update, one crowd of 800.
inline const std::string kSpawner = "local n = 0 return { OnUpdate = function() n = n + 1 if n == 5 then "
                                    "zorv.spawn('Prefabs/Crowd.prefab', 0, 0, 0) end end }";

// `count` crates at one spot, each a static box body whose blueprint prints at every contact.
inline Door Pile(int count) {
    Door d{"PileOf" + std::to_string(count), {}, {{"Blueprints/Crate.zorvbp", kCrate}}, {},
           "Blueprint 'Blueprints/Crate.zorvbp' stopped: ", 1, true, 0, 300};
    d.level.assign(count, R"("RigidBody": {"motionType": 0, "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}}, )"
                          R"("Blueprint": "Blueprints/Crate.zorvbp")");
    return d;
}

inline std::vector<Door> Doors() {
    std::vector<Door> doors;
    doors.push_back(Pile(4000));
    doors.push_back(Pile(1000));
    // The crowd's scripts are busy, and each one's end spawns the crowd again.
    doors.push_back({"LuaOnDestroyRespawns",
                     {Script("Scripts/Spawner.lua")},
                     {{"Scripts/Spawner.lua", kSpawner},
                      {"Scripts/Member.lua", "return { OnUpdate = function() local x = 0 for i = 1, 2e5 do x = x + i end "
                                             "end, OnDestroy = function() zorv.spawn('Prefabs/Crowd.prefab', 0, 0, 0) end }"},
                      {"Prefabs/Crowd.prefab", Prefab(800, Script("Scripts/Member.lua"))}},
                     {},
                     "Script 'Scripts/Spawner.lua' stopped: ",
                     1,
                     true,
                     0,
                     300});
    doors.push_back({"BlueprintOnDestroyRespawns",
                     {Script("Scripts/Spawner.lua")},
                     {{"Scripts/Spawner.lua", kSpawner},
                      {"Blueprints/Member.zorvbp", kRespawningMember},
                      {"Prefabs/Crowd.prefab", Prefab(800, R"("Blueprint": "Blueprints/Member.zorvbp")")}},
                     {},
                     "Script 'Scripts/Spawner.lua' stopped: ",
                     1,
                     true,
                     0,
                     300});
    // Fifty a step, each with a script that does little.
    doors.push_back({"ScriptedLeak",
                     {Script("Scripts/Leak.lua")},
                     {{"Scripts/Leak.lua", "return { OnUpdate = function() for i = 1, 50 do "
                                           "zorv.spawn('Prefabs/Light.prefab', 0, 0, 0) end end }"},
                      {"Scripts/Light.lua", "local t = 0 return { OnUpdate = function(e, dt) t = t + dt end }"},
                      {"Prefabs/Light.prefab", Prefab(1, Script("Scripts/Light.lua"))}},
                     {},
                     "Script 'Scripts/Leak.lua' stopped: ",
                     1,
                     true,
                     0,
                     600,
                     150});
    doors.push_back({"PlainLeak",
                     {Script("Scripts/Leak.lua")},
                     {{"Scripts/Leak.lua", "return { OnUpdate = function() for i = 1, 50 do zorv.createEntity() end end }"}},
                     {},
                     "Script 'Scripts/Leak.lua' stopped: ",
                     1,
                     true,
                     0,
                     300,
                     200});
    // 250 Lua triggers in 500 bodies at one spot: each counts the bodies
    // entering it, all of them heard once, none lost to a step's bounds.
    Door triggers{"LuaTriggerPile", {}, {}, {}, "[Lua] every body met", 250, false, 0, 300};
    triggers.files = {{"Scripts/Trigger.lua", "local met = 0 return { OnTriggerEnter = function() met = met + 1 "
                                              "if met == 500 then zorv.log('every body met') end end }"}};
    triggers.level.assign(250, R"("RigidBody": {"motionType": 0, "isTrigger": true, "shape": {"type": 1, "half": )"
                                R"([0.5, 0.5, 0.5]}}, )" + Script("Scripts/Trigger.lua"));
    triggers.level.insert(triggers.level.end(), 500,
                          R"("RigidBody": {"motionType": 0, "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}})");
    doors.push_back(triggers);
    // Entities until the run's time budget: the refused ones are caught, so only the budget ends it.
    doors.push_back({"PythonCrowd",
                     {},
                     {},
                     {"python w = __import__('quarnel').world()",
                      "python exec('while True:\\n try: w.create_entity()\\n except RuntimeError: pass')"},
                     "A Python run: the run was stopped, and the ",
                     1,
                     false,
                     0,
                     300});
    // A hundred blueprints, each making a room of 200 On Create: more than a step's spawns together.
    Door rooms{"HundredBlueprintRooms", {}, {{"Prefabs/Room.prefab", Prefab(200, "")}}, {}, "", 1, false, 100L * 200, 300};
    for (int i = 0; i < 100; ++i) {
        const std::string path = "Blueprints/Room" + std::to_string(100 + i) + ".zorvbp";
        rooms.level.push_back(R"("Blueprint": ")" + path + R"(")");
        rooms.files.emplace_back(path, SpawnOn("On Create", "Prefabs/Room.prefab"));
    }
    doors.push_back(rooms);
    return doors;
}

inline void PrintTo(const Door& d, std::ostream* os) { *os << d.name; }

// Says when the level starts running.
inline const std::string kMarker = "local n = 0 return { OnUpdate = function() n = n + 1 if n == 1 then "
                                   "zorv.log('the level runs') end end }";

// The level's own entities: its door's and the marker.
inline long LevelEntities(const Door& d) { return static_cast<long>(d.level.size()) + 1; }

inline void WriteProject(Workspace& ws, const Door& d) {
    std::string scene = R"({"version": 2, "entities": [)";
    int id = 0;
    for (const std::string& components : d.level)
        scene += R"({"id": )" + std::to_string(id++) + ", " + kAt + ", " + components + "},\n";
    scene += R"({"id": )" + std::to_string(id) + R"(, "Name": "Marker", )" + kAt + ", " + Script("Scripts/Marker.lua") + "}]}";
    std::vector<std::pair<std::string, std::string>> files = ProjectFiles("Hostile", scene);
    files.emplace_back("projects/Hostile/Scripts/Marker.lua", kMarker);
    for (const auto& [path, content] : d.files) files.emplace_back("projects/Hostile/" + path, content);
    for (const auto& [path, content] : files) {
        const fs::path target = ws.root / path;
        fs::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << content;
    }
}

// The messages of the engine log and of the files it rolled over into, oldest first:
// the pile's printing fills several.
inline std::vector<std::string> AllLogMessages(const Workspace& ws) {
    std::vector<std::string> messages;
    for (const char* name : {"Engine.3.log", "Engine.2.log", "Engine.1.log", "Engine.log"}) {
        const std::vector<std::string> part = ws.LogMessages(ws.EngineLog().parent_path() / name);
        messages.insert(messages.end(), part.begin(), part.end());
    }
    return messages;
}

// The busy figures (average, most) of each frame-stats line, in order.
inline std::vector<std::pair<double, double>> BusyFigures(const std::vector<std::string>& log) {
    std::vector<std::pair<double, double>> figures;
    static const std::regex busy(R"(Frame stats .*\| busy avg ([0-9.]+) max ([0-9.]+) \|)");
    for (const std::string& line : log)
        if (std::smatch m; std::regex_search(line, m, busy)) figures.emplace_back(std::stod(m[1]), std::stod(m[2]));
    return figures;
}

// What one run showed: when (on the test's clock) the level started, when the
// world held what the door leaves, and the log from then on.
struct Outcome {
    double levelStarted = -1.0;
    double settled = -1.0;  // seconds from the level's start; below 0 when it never did
    std::vector<std::string> after;  // the lines from the stop (or the level's start) on
    std::vector<bool> seen;          // whether each of Watch's `marks` was in the log at a look
};

// Whether the log shows the door's end: the stop (when it has one), then two
// entity counts and two frame-stats windows after it, the last count what the
// door leaves. `after` gets the lines from the stop on.
inline bool Settled(const std::vector<std::string>& log, const Door& d, long leaves, std::vector<std::string>& after) {
    const std::string from = d.stop.empty() ? "[Lua] the level runs" : d.stop;
    size_t at = log.size(), seen = 0;
    for (size_t i = 0; i < log.size() && seen < d.stopTimes; ++i)
        if (log[i].find(from) != std::string::npos && ++seen == d.stopTimes) at = i;
    if (at == log.size()) return false;
    after.assign(log.begin() + static_cast<long>(at), log.end());
    const std::vector<long> counts = EntityCounts(after);
    return counts.size() >= 2 && counts.back() == leaves && BusyFigures(after).size() >= 2;
}

// Polls the running program's log (a few times a second, within `limit`)
// until the door has settled, noting when the level started, how long after
// it the door settled, and which of `marks` it saw: a pile's printing can roll
// early lines out of the logs before the end.
inline Outcome Watch(const Workspace& ws, const Door& d, long leaves, std::chrono::seconds limit,
                     const std::vector<std::string>& marks = {}) {
    Outcome outcome;
    outcome.seen.assign(marks.size(), false);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (seconds() < static_cast<double>(limit.count())) {
        const std::vector<std::string> log = AllLogMessages(ws);
        if (outcome.levelStarted < 0.0 && ContainsAny(log, "[Lua] the level runs")) outcome.levelStarted = seconds();
        for (size_t i = 0; i < marks.size(); ++i) outcome.seen[i] = outcome.seen[i] || ContainsAny(log, marks[i]);
        if (Settled(log, d, leaves, outcome.after)) {
            // A pile's printing can roll the start's line out of the logs between two looks: then from the launch.
            if (outcome.levelStarted < 0.0) outcome.levelStarted = 0.0;
            outcome.settled = seconds() - outcome.levelStarted;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return outcome;
}

}  // namespace zorv::test::content_cost
