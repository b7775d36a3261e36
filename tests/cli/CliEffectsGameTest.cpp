// Effects for game code in headless runs: there are no particle, VFX or decal
// managers, so the demo builds its world without its emitters and decals, a
// scene's emitters get no pools and its decals are not laid, and the effects'
// console commands are absent.

#include <gtest/gtest.h>

#include <fstream>

#include "CliSupport.h"

namespace zorv::test {
namespace {

TEST(CliEffectsGame, HeadlessDemoAndSceneEmittersRunWithoutEffectManagers) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::copy(ZORV_DEMO_PROJECT_DIR, ws.root / "Demo", fs::copy_options::recursive);
    const RunResult demo =
        RunProgram(program, {"--headless", "--frames=10", "--project=Demo/DemoGame.zorvproj", "--exec=fx.stats"}, ws, ws.root);
    ASSERT_FALSE(demo.timedOut) << demo.out;
    EXPECT_EQ(demo.exitCode, 0) << demo.out << demo.err;
    std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Headless: particle, VFX, decal, cloth and rope systems skipped",
                                 "[App] Demo game ready! Entities: ", "[App] --exec: fx.stats -> Unknown command"},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "Demo particle emitters created"));
    EXPECT_FALSE(ContainsAny(log, "Demo decals spawned"));

    Workspace scene;
    const fs::path engine = scene.Install(ZORV_ENGINE_EXE);
    fs::create_directories(scene.root / "Fire" / "Scenes");
    std::ofstream(scene.root / "Fire" / "Fire.zorvproj") << R"({"name": "Fire", "settings": {"startupScene": "Scenes/Fire.json"}})";
    std::ofstream(scene.root / "Fire" / "Scenes" / "Fire.json") << R"({"version": 2, "entities": [{"id": 0,
        "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
        "ParticleEmitter": {"maxParticles": 64}, "Decal": {"width": 2}}]})";
    const RunResult fire = RunProgram(engine, {"--headless", "--frames=10", "--project=Fire/Fire.zorvproj"}, scene, scene.root);
    EXPECT_EQ(fire.exitCode, 0) << fire.out << fire.err;
    log = scene.LogMessages(scene.EngineLog());
    EXPECT_TRUE(ContainsAny(log, "[App] Scene 'Fire/Scenes/Fire.json' loaded"));
    EXPECT_FALSE(ContainsAny(log, "Scene particle emitters"));
    EXPECT_FALSE(ContainsAny(log, "Scene decals"));
}

}  // namespace
}  // namespace zorv::test
