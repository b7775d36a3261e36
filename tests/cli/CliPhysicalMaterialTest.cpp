// Physical materials in a running game: the material a body names gives it its
// friction when the scene builds it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A body's physical material decides its friction in the running game: on the
// same tilted ramp a box of ice slides off and falls below Kill Z, a box of
// rubber stays where it was put.
TEST(CliPhysicalMaterial, APhysicalMaterialDecidesWhetherABoxSlidesOffARamp) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Ramps";
    fs::create_directories(folder / "Scenes");
    fs::create_directories(folder / "Scripts");
    fs::create_directories(folder / "Physics");
    std::ofstream(folder / "Ramps.zorvproj", std::ios::binary)
        << R"({"name": "Ramps", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(folder / "Physics" / "Ice.zorvphysm", std::ios::binary)
        << R"({"type": "physicalMaterial", "name": "Ice", "friction": 0, "restitution": 0})";
    std::ofstream(folder / "Physics" / "Rubber.zorvphysm", std::ios::binary)
        << R"({"type": "physicalMaterial", "name": "Rubber", "friction": 1, "restitution": 0})";
    // Two ramps tilted 8 degrees about z, a box on each. A static body rubs with 0.2 and the two
    // frictions multiply: rubber gives 0.2 and holds a box above tan 8 = 0.14; ice gives 0, and the
    // boxes' own 0.5 (0.1) would not hold it either, so only the material keeps the rubber box.
    const std::string tilt = R"("rotation": [0.9975641, 0, 0, 0.0697565], "scale": [1, 1, 1]})";
    const auto ramp = [&](int id, int z) {
        return "{\"id\": " + std::to_string(id) + ", \"Name\": \"Ramp" + std::to_string(id) +
               "\", \"Transform\": {\"position\": [0, 0, " + std::to_string(z) + "], " + tilt +
               ", \"RigidBody\": {\"motionType\": 0, \"shape\": {\"type\": 1, \"half\": [10, 0.25, 2]}}}";
    };
    // 0.75 along the ramp's normal (-sin 8, cos 8): resting on its top face.
    const auto box = [&](int id, const std::string& name, int z) {
        return "{\"id\": " + std::to_string(id) + ", \"Name\": \"" + name +
               "\", \"Transform\": {\"position\": [-0.1044, 0.7427, " + std::to_string(z) + "], " + tilt +
               ", \"RigidBody\": {\"motionType\": 2, \"mass\": 1, \"friction\": 0.5, \"physicalMaterial\": "
               "\"Physics/" + name + ".zorvphysm\", \"shape\": {\"type\": 1, \"half\": [0.5, 0.5, 0.5]}}}";
    };
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary)
        << R"({"version": 2, "worldSettings": {"killZEnabled": true, "killZ": -3}, "entities": [)" << ramp(0, 0)
        << ", " << ramp(1, 10) << ", " << box(2, "Ice", 0) << ", " << box(3, "Rubber", 10) << R"(,
      {"id": 4, "Name": "Watcher", "Transform": {"position": [0, 20, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Watcher.lua"}}]})";
    // Eight seconds of fixed steps: the ice box leaves the ramp's lower end in about four.
    std::ofstream(folder / "Scripts" / "Watcher.lua", std::ios::binary) << R"(local steps = 0
local ice, rubber, x0, y0, z0
return {
  OnCreate = function(e)
    ice = zorv.findEntity('Ice') rubber = zorv.findEntity('Rubber') x0, y0, z0 = zorv.getPosition(rubber)
  end,
  OnUpdate = function(e, dt)
    steps = steps + 1
    if steps ~= 480 then return end
    local moved = zorv.distance(x0, y0, z0, zorv.getPosition(rubber))
    zorv.log(string.format('after 8 s: ice %s, rubber %s, moved under 0.1 m %s', tostring(zorv.isAlive(ice)),
      tostring(zorv.isAlive(rubber)), tostring(moved < 0.1)))
  end,
})";
    Process game(ws, program, {"--headless", "--project=projects/Ramps/Ramps.zorvproj"}, "game");
    ASSERT_TRUE(game.Started());
    const bool watched = game.WaitFor("[Lua] after 8 s", std::chrono::seconds(60));
    EXPECT_EQ(game.Stop(), 0);
    ASSERT_TRUE(watched) << game.Output();
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[App] Kill Z: removed 1 body below y = -3",
                                 "[Scripting] [Lua] after 8 s: ice false, rubber true, moved under 0.1 m true"},
                                &missing))
        << "missing or out of order: " << missing << "\n" << ExecTrail(messages, {"[Lua]", "Kill Z", "aterial"});
}

}  // namespace
