// The side columns of the static mesh, skeleton, particle and mesh modeling
// editors, opened in the running editor at UI scale 1 and 2: each names its
// fields and buttons with their whole words (a button too narrow for its label,
// or a label with no room in its column, ends in "..."), and the frame has no
// text over text or outside its widget.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

class CliAssetEditorSideColumns : public ::testing::TestWithParam<float> {};

TEST_P(CliAssetEditorSideColumns, FieldsAndButtonsShowTheirWholeWords) {
    const fs::path rig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";
    ASSERT_TRUE(fs::exists(rig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    fs::create_directories(ws.root / "Data");
    fs::copy_file(rig, ws.root / "Data" / "hero.fbx");
    std::ofstream(ws.root / "Data" / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << "{\"uiScale\": " << GetParam() << "}";

    const struct {
        const char* editor;
        std::string open;
        std::vector<std::string> labels;
    } screens[] = {
        {"Static Mesh Editor", "editor.open Data/tri.obj",
         {"+ Add Socket", "- Remove", "Import Scale", "cm -> m (0.01)", "1.0", "Material", "Pick...", "Clear"}},
        {"Skeleton Editor", "editor.skeleton open Data/hero.fbx", {"+ Add Socket", "- Remove", "Speed"}},
        {"VFX Emitter", "editor.assets create Particle Emitter",
         {"Name", "Max particles", "Spawn rate", "Burst", "Default lifetime (s)", "Renderer", "Sprite material", "+ Module"}},
        {"VFX System", "editor.assets create Particle System", {"+ Emitter"}},
        {"Mesh Modeling", "editor.assets create Editable Mesh",
         {"Cube", "Sphere", "Plane", "Cylinder", "[V] Vertex", "Face", "Select All", "Clear", "Extrude distance",
          "Extrude (selected faces)", "Subdivide (sel or all)", "Smooth weight", "Smooth iterations", "Smooth (sel or all)",
          "Flip Normals"}},
    };
    std::string exec = "wait 3;editor.open Main.json;wait 2";
    for (const auto& screen : screens) {
        exec += ";" + screen.open + ";wait 3;editor.textclash";
        for (const std::string& label : screen.labels) exec += ";editor.drawn " + label;
    }
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=4000", "--exec=" + exec + ";" + kQuitDroppingEdits}, kSlowDeviceRun);
    ASSERT_FALSE(log.empty());
    // Each command's replies in order: the same words asked in two editors have a reply each.
    std::map<std::string, size_t> asked;
    const auto reply = [&](const std::string& command) { return ExecReply(log, command, asked[command]++); };
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::string(screen.editor) + " at UI scale " + std::to_string(GetParam()));
        EXPECT_EQ(reply("editor.textclash"), "no text clashes");
        for (const std::string& label : screen.labels) {
            const std::string drawn = reply("editor.drawn " + label);
            const std::vector<std::string> texts = EditorDrawnTexts(drawn);
            EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end())
                << "\"" << label << "\" is not drawn whole: " << drawn;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UiScale, CliAssetEditorSideColumns, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) { return info.param == 1.0f ? "One" : "Two"; });

}  // namespace
