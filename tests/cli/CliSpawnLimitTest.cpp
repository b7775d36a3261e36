// A script's spawn of a prefab is judged whole, before any of it is made:
// the prefab's entities against the calling script's memory limit and
// instruction budget, and the making of its scripts' instances against that
// budget too. The spawn that would pass is refused with a line naming it, the
// call is stopped, and what the call made goes with it, through the programs
// that run a game headless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/ScriptCases.h"

using namespace zorv::test;

namespace {

// The level: the spawning script and a survivor, nothing else.
constexpr long kLevelEntities = 2;

// A prefab of `count` bare entities, or entities that each carry a script.
std::string Prefab(int count, bool scripted) {
    const std::string transform = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
    const std::string entity =
        "{" + transform + (scripted ? R"(, "Script": {"path": "Scripts/Idle.lua"}})" : "}");
    std::string prefab = R"({"prefabVersion": 2, "entities": [)";
    prefab.reserve(prefab.size() + (entity.size() + 2) * count);
    for (int i = 0; i < count; ++i) prefab += (i ? ",\n" : "") + entity;
    return prefab + "]}";
}

struct SpawnShape {
    const char* name;
    std::string prefab;  // Prefabs/Made.prefab
    std::string spawner;
    std::string refusal;
    std::string stop;
    std::string removed;
};

std::vector<SpawnShape> Shapes() {
    // Forty million of the call's fifty million instructions go first, in a
    // loop that is quick to run, then prefabs until one would not fit.
    const std::string loop = "return { OnCreate = function() for i = 1, 4e7 do end for i = 1, 100 do "
                             "zorv.spawn('Prefabs/Made.prefab', i, 0, 0) end end }";
    const std::string refusing = "zorv.spawn: refusing 'Prefabs/Made.prefab': its ";
    const std::string pastInstructions = "OnCreate error in 'Scripts/Spawner.lua': [string \"Scripts/Spawner.lua\"]:1: "
                                         "script stopped: it ran past its budget of 50 million instructions";
    return {
        // Three fit what the call has left; the fourth would pass it by a whole prefab.
        {"BarePrefabsInALoop", Prefab(10000, false), loop,
         refusing + "10000 entities (0 with a script) would pass the calling script's instruction budget; none of "
                    "them was made",
         pastInstructions,
         "Script 'Scripts/Spawner.lua': OnCreate was stopped, and the 30000 entities it made are removed"},
        // Their instances cost as much again as the entities: the tenth spawn
        // is refused, not the twentieth.
        {"ScriptedPrefabsInALoop", Prefab(2000, true), loop,
         refusing + "2000 entities (2000 with a script) would pass the calling script's instruction budget; none "
                    "of them was made",
         pastInstructions,
         "Script 'Scripts/Spawner.lua': OnCreate was stopped, and the 18000 entities it made are removed"},
        // One a step: five fit the memory limit, the sixth would pass it, and
        // the third refusal stops the script with all it made.
        {"PrefabsPastTheMemoryLimit", Prefab(50000, false),
         "return { OnUpdate = function() zorv.spawn('Prefabs/Made.prefab', 0, 0, 0) end }",
         refusing + "50000 entities (0 with a script) would pass the calling script's memory limit; none of them "
                    "was made",
         "OnUpdate error in 'Scripts/Spawner.lua': script stopped: the Lua state ran past its memory limit of 256 MB",
         "Script 'Scripts/Spawner.lua' stopped: 3 of its calls ran past its bounds; its callbacks no longer run, and "
         "the 250000 entities it made are removed"},
    };
}

HostileCase SpawnCase(const SpawnShape& shape, const char* label, const std::string& program) {
    HostileCase c = script_cases::Case(std::string(shape.name) + label, program, {"Spawner.lua", "Ok.lua"},
                                       {{"Spawner.lua", shape.spawner},
                                        {"Ok.lua", script_cases::Survivor(20)},
                                        {"Idle.lua", "return { OnCreate = function() zorv.log('an instance started') end }"}},
                                       30, {});
    c.files.emplace_back("projects/Hostile/Prefabs/Made.prefab", shape.prefab);
    script_cases::ExpectTheLevelsOwnEntitiesAfterwards(c, kLevelEntities);
    c.logInOrder = {shape.refusal, shape.stop, shape.removed};
    c.logInOrder.insert(c.logInOrder.end(), {"[Lua] still running after 20 steps", "[App] Engine shutdown complete"});
    c.logAbsent.push_back("an instance started");
    return c;
}

class CliSpawnLimit : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliSpawnLimit, TheSpawnPastTheCallsLimitIsRefusedWholeAndNothingOfTheCallStays) {
    // Five steps of 50,000 entities each: slower steps stop content as a whole at its time bound before
    // the sixth spawn meets the memory limit.
    if (!kProgramsRunAtReleaseSpeed && GetParam().name.starts_with("PrefabsPastTheMemoryLimit"))
        GTEST_SKIP() << "judged in the release build";
    RunHostileCase(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CliSpawnLimit, ::testing::ValuesIn(script_cases::OnServerAndRuntime(Shapes(), SpawnCase)),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
