// Effects in a headless run: the weather runs, the particle and VFX systems
// are skipped with one line, so a scene's effect files are never read.

#include <gtest/gtest.h>

#include <fstream>

#include "CliSupport.h"

namespace zorv::test {
namespace {

TEST(CliEffects, HeadlessRunsSkipParticlesAndEffects) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Scenes" / "Main.json") << R"({"version": 2, "entities": [{"id": 0,
        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
        "VFX": {"path": "Effects/missing.zorvvfx"}}]})";
    const RunResult result = RunProgram(program, {"--headless", "--frames=30", "--project=game/Game.zorvproj"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[App] Headless: particle, VFX, decal, cloth and rope systems skipped",
                                 "[App] Scene 'game/Scenes/Main.json' loaded"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(messages, "VFX Effects/"));
    EXPECT_FALSE(ContainsAny(messages, "Particle system registered"));
}

}  // namespace
}  // namespace zorv::test
