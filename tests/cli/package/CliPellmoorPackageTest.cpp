// The city game packaged as a studio ships it: "--package" cooks the project
// into its pak, and the packaged runtime starts the game from that pak alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliPellmoorPackage, ThePackagedGameStartsFromItsPakAndPlaysItsFrames) {
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "src" / "PellmoorSlice";
    fs::create_directories(project);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path out = ws.root / "dist";

    const RunResult packaged =
        RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    ASSERT_TRUE(fs::exists(out / "PellmoorSlice.pak"));
    const std::string launcher = ReadWholeFile(out / "run.sh");
    ASSERT_NE(launcher.find("'--project=PellmoorSlice/PellmoorSlice.zorvproj' '--pak=PellmoorSlice.pak'"),
              std::string::npos)
        << launcher;
    // Only the pak holds the project now.
    fs::remove_all(project);

    const fs::path game = out / "PellmoorSlice";
    ASSERT_TRUE(fs::is_regular_file(game));
    const RunResult run = RunProgram(game,
                                     {"--headless", "--game", "--project=PellmoorSlice/PellmoorSlice.zorvproj",
                                      "--pak=PellmoorSlice.pak", "--frames=8", "--peds=4"},
                                     ws, out);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string log = run.out + run.err;
    for (const char* line : {"[App] === PellmoorSlice (Phase 1: on-foot + 3rd-person cam) ===",
                             // The project's pedestrian, written by the build, cooked into the pak and read from it.
                             "[Animation] Player: motion matching from PellmoorSlice/assets/ped.motionlib.json (9 clips, ",
                             "[App]   4 pedestrians spawned (4 building obstacles)",
                             "[App] Project 'PellmoorSlice' opened; game module 'PellmoorSlice' loaded",
                             "[App] --frames limit reached (8)"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
