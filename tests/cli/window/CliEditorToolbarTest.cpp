// The editor's toolbar at UI scale 2.0: the strip looks like its committed
// picture (no button over another), its undo and redo buttons act on the
// scene that is then saved, and a saved dock layout that still docks retired
// windows comes back without them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

double CrateHeight(const fs::path& scene) {
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(scene), nullptr, false);
    if (!document.contains("entities")) return -1000.0;
    for (const nlohmann::json& entity : document["entities"]) {
        if (entity.value("Name", "") == "Crate") return entity["Transform"]["position"][1].get<double>();
    }
    return -1000.0;
}

// Rows [top, top + rows) of the picture.
Image Rows(const Image& image, int top, int rows) {
    Image out;
    out.width = image.width;
    out.height = rows;
    const size_t stride = size_t(image.width) * 4;
    out.rgba.assign(image.rgba.begin() + std::ptrdiff_t(size_t(top) * stride),
                    image.rgba.begin() + std::ptrdiff_t(size_t(top + rows) * stride));
    return out;
}

// A layout as an older editor saved it: "HLOD Outliner" and "Shatter" docked beside "Details".
constexpr const char* kOldLayout = R"({"root": {"id": 0, "split": 2, "splitRatio": 0.76, "activeTab": 0,
  "child0": {"id": 1, "split": 1, "splitRatio": 0.6, "activeTab": 0,
    "child0": {"id": 2, "split": 0, "splitRatio": 0.5, "activeTab": 0, "panels": ["Viewport"]},
    "child1": {"id": 3, "split": 0, "splitRatio": 0.5, "activeTab": 0, "panels": ["Content Browser", "Console"]}},
  "child1": {"id": 4, "split": 1, "splitRatio": 0.5, "activeTab": 0,
    "child0": {"id": 5, "split": 0, "splitRatio": 0.5, "activeTab": 0, "panels": ["World Outliner"]},
    "child1": {"id": 6, "split": 0, "splitRatio": 0.5, "activeTab": 0, "panels": ["HLOD Outliner", "Details", "Shatter"]}}}})";

TEST(CliEditorToolbar, AtUiScaleTwoTheStripLaysOutItsButtonsActAndRetiredWindowsStayOut) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // The workspace, not the project browser an editor without a project starts in.
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    const fs::path folder = ws.root / "userdata" / "Quarnel";
    fs::create_directories(folder);
    std::ofstream(folder / "editor_layout_prefs.json") << R"({"uiScale": 2.0})";
    std::ofstream(folder / "editor_dock_layout.json") << kOldLayout;
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    const fs::path shot = ws.root / "toolbar.png";
    const std::string exec =
        "wait 3;editor.open Main.json;editor.toolbar undo;editor.select Crate;editor.translate 0 2 0;editor.toolbar undo;"
        "editor.toolbar redo;editor.toolbar undo;editor.toolbar redo;editor.toolbar save;editor.toolbar undo;editor.toolbar pilot;"
        "wait 2;editor.toolbar pilot";
    RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=30", "--screenshot=" + shot.string(), "--exec=" + exec},
                             ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Editor preferences loaded from ",
                                 "[Editor] Dock layout " + (folder / "editor_dock_layout.json").string() +
                                     ": left out 2 window(s) this editor does not have",
                                 "[App] --exec: editor.open Main.json -> opened Main.json",
                                 "[App] --exec: editor.toolbar undo -> not pressed (not shown or disabled): undo",
                                 "[App] --exec: editor.translate 0 2 0 -> moved", "[App] --exec: editor.toolbar undo -> pressed undo",
                                 "[App] --exec: editor.toolbar redo -> pressed redo", "[App] --exec: editor.toolbar undo -> pressed undo",
                                 "[App] --exec: editor.toolbar redo -> pressed redo", "[Editor] Scene saved to Main.json",
                                 "[App] --exec: editor.toolbar save -> pressed save", "[App] --exec: editor.toolbar undo -> pressed undo",
                                 "[App] --exec: editor.toolbar pilot -> pressed pilot",
                                 "[App] --exec: editor.toolbar pilot -> pressed pilot", "[App] --screenshot: wrote",
                                 "[Editor] Dock layout saved to ", "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // The save came after the redo: the crate stands two metres up in the file.
    EXPECT_DOUBLE_EQ(CrateHeight(scene), 2.5);
    // The layout the editor kept (and wrote back) has "Details" and not the retired tabs.
    const std::string saved = ReadWholeFile(folder / "editor_dock_layout.json");
    EXPECT_NE(saved.find("\"Details\""), std::string::npos);
    EXPECT_EQ(saved.find("HLOD Outliner"), std::string::npos);
    EXPECT_EQ(saved.find("Shatter"), std::string::npos);

    // The strip under the menu bar (both doubled at 2.0: 64 and 88 pixels).
    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_GE(image.height, 64 + 88);
    const Image strip = Rows(image, 64, 88);
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "editor_toolbar_scale2.png", baseline));
    ASSERT_EQ(strip.width, baseline.width);
    ASSERT_EQ(strip.height, baseline.height);
    EXPECT_LT(DifferingShare(strip, baseline, 24), 0.005);
}

// Pilot mode from the toolbar on the sample's Crate: the camera rides the crate,
// Escape ejects with the toast and puts the camera back exactly where it was,
// and deleting the piloted crate ejects on its own with the camera put back.
TEST(CliEditorToolbar, PilotRidesTheSelectionAndEjectingPutsTheCameraBack) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const std::string camera = "editor.drawn Camera:;";
    const std::string exec = "wait 3;editor.open Main.json;wait 3;" + camera + "editor.select Crate;editor.toolbar pilot;wait 3;" +
                             camera + "input.key Escape down;wait;input.key Escape up;wait 3;" + camera +
                             "editor.drawn Pilot ejected;editor.toolbar pilot;wait 3;" + camera + "editor.delete;wait 3;" + camera +
                             kQuitDroppingEdits;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=120", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::vector<std::string> cameras;
    for (const std::string& reply : ExecReplies(log, "editor.drawn Camera:")) cameras.push_back(EditorDrawnOutsideTheLog(reply));
    ASSERT_EQ(cameras.size(), 5u) << ExecTrail(log);
    ASSERT_TRUE(cameras[0].starts_with("Camera: (")) << cameras[0];
    EXPECT_NE(cameras[1], cameras[0]) << "piloting moves the camera onto the crate";
    EXPECT_EQ(cameras[2], cameras[0]) << "Escape put the camera back";
    EXPECT_EQ(ExecReply(log, "editor.drawn Pilot ejected"), "Pilot ejected");
    EXPECT_EQ(cameras[3], cameras[1]) << "piloting again rides the crate again";
    EXPECT_EQ(cameras[4], cameras[0]) << "deleting the piloted crate ejected";
}

}  // namespace
