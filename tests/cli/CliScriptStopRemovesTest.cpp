// Whatever stops a script's call half way, its time or instruction limit, the
// memory limit or an error in its top-level code, what that call made is
// removed with it, through the programs that run a game headless: the world
// goes back to the level's own entities and the game goes on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/hostile/ScriptCases.h"

using namespace zorv::test;

namespace {

// The level: the script under test and a survivor, nothing else.
constexpr long kLevelEntities = 2;

struct StopShape {
    const char* name;
    std::string source;
    std::string stopLine;  // what stopped the call
    std::string removedLine;
};

std::vector<StopShape> Shapes() {
    return {
        // 100,000 rigid bodies in one call: the call's limit comes first.
        {"RigidBodiesPastTheCallLimit",
         "return { OnCreate = function() for i = 1, 100000 do "
         "zorv.spawn('Prefabs/Ball.prefab', i, 0, 0) end end }",
         "OnCreate error in 'Scripts/Maker.lua': script stopped: ",
         "Script 'Scripts/Maker.lua': OnCreate was stopped, and the "},
        // Each update makes 500 entities and keeps 40 MB more, until the memory
        // limit stops it: the stopped call's entities go at once, and the rest
        // with the script once three calls have been stopped.
        {"EntitiesThenTheMemoryLimit",
         "local t = {} return { OnUpdate = function() for i = 1, 500 do "
         "zorv.createEntity() end "
         "for i = 1, 40 do t[#t + 1] = string.rep('x', 1048576) .. #t end end }",
         "OnUpdate error in 'Scripts/Maker.lua': script stopped: the Lua state "
         "ran past its memory limit of 256 MB",
         "Script 'Scripts/Maker.lua': OnUpdate was stopped, and the 500 entities "
         "it made are removed"},
        {"EntitiesThenAnErrorInTheTopLevelCode",
         "for i = 1, 500 do zorv.createEntity() end error('no table for you') "
         "return {}",
         "Script error in 'Scripts/Maker.lua': ",
         "Script 'Scripts/Maker.lua': its code was stopped, and the 500 entities "
         "it made are removed"},
    };
}

HostileCase StopCase(const StopShape& shape, const char* label, const std::string& program) {
    HostileCase c = script_cases::Case(std::string(shape.name) + label, program, {"Maker.lua", "Ok.lua"},
                                       {{"Maker.lua", shape.source}, {"Ok.lua", script_cases::Survivor(20)}}, 30, {});
    c.files.emplace_back("projects/Hostile/Prefabs/Ball.prefab",
                         R"({"prefabVersion": 2, "entities": [{"id": 0, "Name": "Ball",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "RigidBody": {"mass": 1, "shape": {"type": 0}}}]})");
    script_cases::ExpectTheLevelsOwnEntitiesAfterwards(c, kLevelEntities);
    c.logInOrder = {shape.stopLine, shape.removedLine, "[Lua] still running after 20 steps",
                    "[App] Engine shutdown complete"};
    return c;
}

class CliScriptStopRemoves : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliScriptStopRemoves, WhatAStoppedCallMadeIsRemoved) { RunHostileCase(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Shapes, CliScriptStopRemoves, ::testing::ValuesIn(script_cases::OnServerAndRuntime(Shapes(), StopCase)),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
