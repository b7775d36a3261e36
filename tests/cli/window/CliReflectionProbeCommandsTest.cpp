// The reflection-probe commands typed into a running engine: each reply as
// the table gives it, a face dumped to its default file in the working
// directory, and a refresh captured once the probes are switched on; and a
// scene's probe entity captured from where the scene puts it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <stb_image.h>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

RunResult RunEngine(Workspace& ws, std::vector<std::string> args) {
    EXPECT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    args.insert(args.begin(), "--window=0,0,320,240");
    return RunProgram(program, args, ws, ws.root);
}

TEST(CliReflectionProbeCommands, EachCommandAnswersAndADumpWritesItsFace) {
    // The sky exists after the first frames: the dump then captures the stale probes first.
    const ExecReplyTable table = ExecTable({
        {"r.reflection.probe", "r.reflection.probe = 0"},
        {"r.reflection.probe yes", "r.reflection.probe = 1"},
        {"r.reflection.probe 0", "r.reflection.probe = 0"},
        {"r.reflection.probe.count", "r.reflection.probe.count = 1"},
        {"r.reflection.probe.count 0", "r.reflection.probe.count = 1"},
        {"r.reflection.probe.count 7", "r.reflection.probe.count = 4"},
        {"r.reflection.probe.count x", "usage: r.reflection.probe.count <1..4>"},
        {"r.reflection.probe.count 2", "r.reflection.probe.count = 2"},
        {"r.reflection.probe.radius 4 10", "probe index out of range [0..3]"},
        {"r.reflection.probe.radius -1 10", "probe index out of range [0..3]"},
        {"r.reflection.probe.radius 0 0", "r.reflection.probe.radius[0] = 0"},
        {"r.reflection.probe.radius 1", "usage: r.reflection.probe.radius <i> <r>"},
        {"r.reflection.probe.radius 1 wide", "usage: r.reflection.probe.radius <i> <r>"},
        {"r.reflection.probe.pos 0 1 2", "usage: r.reflection.probe.pos <i> <x> <y> <z>"},
        {"r.reflection.probe.pos 1 1.5 2 -3", "r.reflection.probe.pos[1] = (1.5, 2, -3)"},
        {"r.reflection.probe.pos 5 0 0 0", "probe index out of range [0..3]"},
        {"r.reflection.probe.pos 1 1 two 3", "usage: r.reflection.probe.pos <i> <x> <y> <z>"},
        {"r.reflection.probe.gizmo", "r.reflection.probe.gizmo = 0"},
        {"r.reflection.probe.gizmo 1", "r.reflection.probe.gizmo = 1"},
        {"r.reflection.probe.dumpface 0", "usage: r.reflection.probe.dumpface <probe> <face=0..5> [path]"},
        {"r.reflection.probe.dumpface 0 x", "usage: r.reflection.probe.dumpface <probe> <face=0..5> [path]"},
        {"r.reflection.probe.dumpface 0 6", "dump failed (see log)"},
        {"r.reflection.probe.dumpface 4 0", "dump failed (see log)"},
        {"r.reflection.probe.dumpface 1 3", "Dumped probe 1 face 3 \u2192 probe_1_face_3.png"},
        {"r.reflection.probe.refresh", "Reflection probe refresh requested"},
        {"r.reflection.probe 1", "r.reflection.probe = 1"},
    }, "wait 3;", "wait 5;quit");
    Workspace ws;
    const RunResult result = RunEngine(ws, {"--frames=60", table.exec});
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, table.expected, &missing)) << "missing or out of order: " << missing;
    // One capture for the dump, one for the refresh once the probes are on.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Rendering] CaptureProbeFaceToPNG: index out of range",
                                 "[Rendering] Reflection probes captured (2 probes \u00d7 6 faces, drawing ground)",
                                 "[Rendering] Captured probe 1 face 3 to probe_1_face_3.png (Reinhard-tonemapped)",
                                 "[App] --exec: r.reflection.probe 1 -> r.reflection.probe = 1",
                                 "[Rendering] Reflection probes captured (2 probes \u00d7 6 faces, drawing ground)"},
                                &missing))
        << missing;

    int w = 0, h = 0, n = 0;
    unsigned char* face = stbi_load((ws.root / "probe_1_face_3.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    // Face 3 looks down from (1.5, 2, -3) onto the lit grey ground plane.
    const unsigned char* centre = face + (size_t(128) * 256 + 128) * 4;
    EXPECT_GT(centre[0], 40);
    EXPECT_NEAR(centre[0], centre[1], 12);
    EXPECT_EQ(centre[3], 255);
    stbi_image_free(face);
}

// A scene with a probe entity and a red block beside it on +X: switched on,
// the probes are captured from the entity (not the console's default
// position), and the +X face looks straight at the block.
TEST(CliReflectionProbeCommands, ASceneProbeEntityIsCapturedWhereTheSceneSetsIt) {
    Workspace ws;
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Scenes" / "Main.json") << R"({"version": 2, "entities": [
        {"id": 0, "Transform": {"position": [20, 3, 20], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
         "ReflectionProbe": {"enabled": true, "influenceRadius": 30}},
        {"id": 1, "Transform": {"position": [24, 3, 20], "rotation": [1, 0, 0, 0], "scale": [0.5, 3, 3]},
         "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true},
         "MaterialParams": {"baseColor": [1, 0, 0, 1], "metallic": 0, "roughness": 0.8, "ao": 1, "emissive": [0, 0, 0]}}]})";
    const RunResult result =
        RunEngine(ws, {"--frames=60", "--project=game/Game.zorvproj",
                       "--exec=wait 3;r.reflection.probe 1;wait 3;r.reflection.probe.dumpface 0 0 east.png;quit"});
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Scene 'game/Scenes/Main.json' loaded",
                                 "[Rendering] Reflection probes captured (1 probes \u00d7 6 faces, drawing ground)",
                                 "[App] --exec: r.reflection.probe.dumpface 0 0 east.png -> Dumped probe 0 face 0 \u2192 east.png"},
                                &missing))
        << missing;
    int w = 0, h = 0, n = 0;
    unsigned char* face = stbi_load((ws.root / "east.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(w, 256);
    const unsigned char* centre = face + (size_t(128) * 256 + 128) * 4;
    EXPECT_GT(centre[0], 3 * centre[1]);
    EXPECT_GT(centre[0], 3 * centre[2]);
    stbi_image_free(face);
}

}  // namespace
