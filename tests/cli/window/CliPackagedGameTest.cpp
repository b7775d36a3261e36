// The sample project packaged by the engine program, the project moved away,
// and the packaged game started from its own folder: it runs from the pak
// alone, plays its frames and shuts down in order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/IcoFixture.h"

namespace {

using namespace zorv::test;

// The stages build on each other: a copy of the sample gets an icon, is packaged, is moved out of
// the way, and only then is the game started, so a file still read from the project's old path
// would be missed.
TEST(CliPackagedGame, RunsFromItsPakAfterTheProjectIsGone) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "projects" / "Sample";
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
    // The space in the name makes the output option, run.sh and the icon's path each cope with
    // one.
    const fs::path game = ws.root / "My Game";
    // The stream is a temporary, closed at the end of the statement, so the icon is complete on
    // disk before the packager reads it.
    std::ofstream(project / "Art.ico", std::ios::binary) << IcoBytes(PngBytes(64), 64);
    std::string text = ReadWholeFile(project / "Sample.zorvproj");
    const std::string key = "\"icon\": \"\"";
    // The edit needs this exact spelling in the project file. Without the check, a changed
    // spelling would make replace() throw instead of failing with a clear line.
    ASSERT_NE(text.find(key), std::string::npos);
    text.replace(text.find(key), key.size(), "\"icon\": \"Art.ico\"");
    std::ofstream(project / "Sample.zorvproj", std::ios::trunc) << text;

    const RunResult packaged =
        RunProgram(engine, {"--package=" + project.string(), "--out=" + game.string()}, ws, ws.root);
    ASSERT_FALSE(packaged.timedOut);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    // The test never passes the runtime's path to the packager; this line shows it picked the one
    // installed in the workspace's bin folder.
    EXPECT_NE(packaged.out.find("Runtime: " + (ws.root / "bin" / "ZorvRuntime").string() + "\n"), std::string::npos)
        << packaged.out;
    EXPECT_NE(packaged.out.find("signature valid."), std::string::npos) << packaged.out;

    fs::rename(project, ws.root / "moved-away");
    const RunResult run = RunProgram(game / "run.sh", {"--frames=5"}, ws, ws.root);
    ASSERT_FALSE(run.timedOut) << run.out;
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<std::string> messages;
    for (const std::string& line : SplitLines(run.out)) messages.push_back(LogMessage(line));
    std::string missing;
    // The icon is expected as a 64x64 PNG beside the game, matching the size put into Art.ico.
    // "Total ticks: " is left open because the number is not checked.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[PAL] Window icon set from '" + (game / "Sample.png").string() + "' (64x64)",
                                 "[App] Mounted pak 'Sample.pak'", "[App] Project 'Sample' opened",
                                 "[App] Scene 'Sample/Scenes/Main.json' loaded", "[App] Entering main loop",
                                 "[App] --frames limit reached (5); requesting shutdown",
                                 "[App] Engine shutting down...", "[App]   Total ticks: ",
                                 "[Rendering] Renderer shut down", "[App] DLC mount manager shut down",
                                 "[App] Localization shut down",
                                 "[Physics] Physics world shut down", "[ECS] ECS world destroyed",
                                 "[PAL] Window destroyed", "[Jobs] Job system shut down",
                                 "[App] Engine shutdown complete"},
                                &missing))
        << "missing or out of order: " << missing << "\n" << run.out;
    // The ordered check lets other lines stand between its own, so a load failure that stops
    // nothing is caught only here.
    EXPECT_FALSE(ContainsAny(messages, "failed to load")) << run.out;
}

}  // namespace
