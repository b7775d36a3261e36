// The city game with a renderer: the procedural car mesh is registered and
// the "g.carmesh" command answers for the cars.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One run of the installed engine does all the work: the commands after --exec act as the player's
// console, and the checks then read the engine log that run left behind.
TEST(CliPellmoorWindow, TheCarsShareTheProceduralMeshAndCarMeshSwitchesAnswer) {
    Workspace ws;
    // Opened from a folder of the user's own: the game looks for its car model there.
    const fs::path folder = ws.root / "games" / "City";
    // The recursive copy makes only the last folder of its target, so the parent "games" has to
    // exist first.
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // A variable that is not set is skipped, so it stays absent instead of reaching the engine as
    // an empty value.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_ICD_FILENAMES", "VK_DRIVER_FILES", "VK_LOADER_LAYERS_ENABLE"})
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    fs::create_directories(ws.root / "runtime");
    // The XDG rules want the runtime folder open to its owner alone; replace drops the group and
    // other bits that creation may have left.
    fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();

    const RunResult r = RunProgram(program,
                                   {"--project=games/City/PellmoorSlice.zorvproj", "--window=0,0,320,240",
                                    "--peds=4", "--frames=200",
                                    "--exec=wait 3;g.carmesh;g.carmesh model;g.carmesh proc;quit"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The entries must turn up in this order, start-up lines before command replies. Those with a
    // runtime id stop just before the number, so its value is left open.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
         "[App]   Road network: 9 nodes, 24 lanes",
         "[App] Building mesh: runtime id ",
         "[App]   Nav grid: 28x28 cells @ 2.0m, ",
         "[App] Procedural car mesh: runtime id ",
         "[App] No car model at games/City/assets/car.{glb,gltf,obj,fbx}; using the procedural car (drop "
         "one in + `g.carmesh model`)",
         "[App] PellmoorSlice: --peds=4 overrides the crowd size",
         "[App]   4 pedestrians spawned (4 building obstacles)",
         "[App] PellmoorSlice ready. WASD move, mouse look, Space jump, Shift sprint, F enter/exit car, LMB shoot. 4 "
         "pedestrians.",
         "[App] --exec: g.carmesh -> car mesh: procedural (no model; drop games/City/assets/car.glb)",
         "[App] --exec: g.carmesh model -> no model loaded (drop games/City/assets/car.glb and relaunch)",
         "[App] --exec: g.carmesh proc -> car mesh -> procedural"},
        &missing))
        << missing;
    // At four vertices and two triangles a quad, 144 / 4 and 72 / 2 both give 36 quads.
    EXPECT_TRUE(ContainsAny(log, "(144 verts, 72 tris)"));
    // 14 bands on each of four sides plus top and bottom, four vertices a quad.
    EXPECT_TRUE(ContainsAny(log, "(232 verts)"));
    EXPECT_FALSE(ContainsAny(log, "No renderer in game context"));
}

}  // namespace
