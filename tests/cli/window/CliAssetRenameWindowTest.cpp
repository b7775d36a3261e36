// A model renamed in the Content Browser to a name its settings file cannot
// follow (the file system holds names of at most 255 bytes, the settings add
// ".meshsettings") is refused before anything moves, with the reason on screen.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Tap(const std::string& key) { return "input.key " + key + " down;wait;input.key " + key + " up;wait;"; }

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait;input.mouse " + at + " left down;wait;input.mouse " + at + " left up;wait;";
}

TEST(CliAssetRenameWindow, ARenameWhoseSettingsNameWouldPassTheFileSystemsLimitIsRefusedAndNothingMoves) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path models = ws.root / "projects" / "Game" / "Assets" / "Models";
    const std::string model = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string settings = R"({"type": "meshsettings", "importScale": 0.01})";
    Put(models / "crate.obj", model);
    Put(models / "crate.obj.meshsettings", settings);
    // 255 bytes fit the model's own name; its settings' would be 268. Then a name that fits both.
    const std::string tooLong = std::string(251, 'b') + ".obj";
    const std::string fits = std::string(238, 'c') + ".obj";
    // The Rename Asset dialog on a window 1280 x 720: its name field at (640, 305), its Rename button at (836, 363).
    const auto rename = [&](const std::string& name) {
        return "editor.content select crate.obj;editor.content do Rename...;wait 2;" + Click(640, 305) +
               "input.key LeftCtrl down;wait;" + Tap("A") + "input.key LeftCtrl up;wait;input.text " + name + ";wait;" +
               Click(836, 363) + "wait 2;";
    };
    const std::string exec = "wait 2;editor.panel Content Browser;wait 2;editor.content open Assets;editor.content open Models;"
                             "wait 1;" + rename(tooLong) + "editor.drawn Name too long;editor.drawn Renamed;wait 8;" +
                             rename(fits) + "editor.drawn Renamed;wait 1";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=60", "--project=projects/Game/Game.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"Move", "refused", "Rename"});
    EXPECT_NE(ExecReply(log, "editor.drawn Name too long")
                  .find("Name too long: the settings of crate.obj would be named 268 bytes long, over the file system's 255; "
                        "choose a shorter name"),
              std::string::npos)
        << trail;
    EXPECT_EQ(ExecReply(log, "editor.drawn Renamed"), "no drawn text contains Renamed") << "no success is shown";
    EXPECT_FALSE(fs::exists(models / tooLong));
    // The accepted rename shows that the refusal left the files in place, the settings beside the model.
    EXPECT_TRUE(ExecReply(log, "editor.drawn Renamed", 1).starts_with("Renamed to")) << trail;
    EXPECT_EQ(ReadWholeFile(models / fits), model);
    EXPECT_EQ(ReadWholeFile(models / (fits + ".meshsettings")), settings);
    EXPECT_FALSE(fs::exists(models / "crate.obj"));
    EXPECT_FALSE(fs::exists(models / "crate.obj.meshsettings"));
}

}  // namespace
