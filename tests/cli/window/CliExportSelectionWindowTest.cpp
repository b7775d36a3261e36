// File > Export Selection... in the running editor (1280 x 720, a project
// open): the desktop's save dialog (a stand-in that answers at once) is asked
// for a scene in the project's assets, and the chosen file holds the selected
// entity's own place and look, without its name.
//
// Where things stand at that size: the menu bar's File (27, 15) and its
// Export Selection... (100, 269).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

TEST(CliExportSelectionWindow, TheDialogAsksForASceneInTheAssetsAndTheFileHoldsTheEntitysOwnParts) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Crates";
    fs::create_directories(project / "Assets");
    std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Main.json");
    const fs::path chosen = project / "Assets" / "CrateOnly.json";
    InstallFileDialog(ws, chosen.string(), ws.root / "dialog.txt");
    const std::string exec = "wait 2;editor.open Main.json;editor.select Crate;wait 1;" + Click(27, 15) + ";" +
                             Click(100, 269) + ";wait 2;editor.drawn Selection exported";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,1280,720", "--frames=24", "--project=projects/Crates/Crates.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string asked = ReadWholeFile(ws.root / "dialog.txt");
    const std::vector<std::string> lines = SplitLines(asked);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--save"), lines.end()) << asked;
    EXPECT_NE(asked.find("Export Selection"), std::string::npos) << asked;
    EXPECT_NE(asked.find("Scene JSON"), std::string::npos) << asked;
    const auto filename = std::find(lines.begin(), lines.end(), "--filename");
    ASSERT_TRUE(filename != lines.end() && filename + 1 != lines.end()) << asked;
    EXPECT_TRUE(filename[1].ends_with("Crates/Assets")) << "it opens in the project's assets: " << asked;
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Selection exported"), "Selection exported")) << ExecTrail(log);

    const nlohmann::json saved = nlohmann::json::parse(ReadWholeFile(chosen), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("entities")) << ReadWholeFile(chosen);
    ASSERT_EQ(saved["entities"].size(), 1u) << saved.dump();
    const nlohmann::json& entity = saved["entities"][0];
    EXPECT_TRUE(entity.contains("Transform")) << entity.dump();
    EXPECT_TRUE(entity.contains("MeshComponent")) << entity.dump();
    EXPECT_FALSE(entity.contains("Name")) << "the name stays behind: " << entity.dump();
}

}  // namespace
