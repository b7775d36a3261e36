// Undo where the user is looking, in the running editor on the Sample project
// as shipped: Ctrl+Z and Ctrl+Y in every asset editor leave the hidden level's
// entities as they were (the physical material editor undoing its own edit),
// and back at the level Ctrl+Z still undoes the level's edit; a landscape
// sculpt rises under the cursor and, like a foliage stroke, is one step of the
// level's history, undone and redone whole, before the drop made ahead of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// In the 1280 x 720 window: the World Outliner's "Crate" row, the Content
// Browser's row of the model the test adds, and the scene's part of the viewport.
constexpr int kCrateRowX = 1043, kCrateRowY = 272;
constexpr int kModelRowX = 240, kModelRowY = 662;
constexpr int kSceneX = 345, kSceneY = 135, kSceneW = 535, kSceneH = 305;

std::string Click(int x, int y) {
    std::ostringstream s;
    s << "input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y << " left down;wait 2;input.mouse " << x << " "
      << y << " left up;wait 2;";
    return s.str();
}
std::string Key(const std::string& key) { return "input.key " + key + " down;wait 2;input.key " + key + " up;wait 2;"; }
std::string CtrlKey(const std::string& key) {
    return "input.key LeftCtrl down;wait 1;input.key " + key + " down;wait 2;input.key " + key + " up;wait 1;input.key LeftCtrl up;wait 2;";
}
// A left press held over (x, y) for `frames`, then let go.
std::string Hold(int x, int y, int frames) {
    std::ostringstream s;
    s << "input.mouse " << x << " " << y << ";wait 2;input.mouse " << x << " " << y << " left down;wait " << frames << ";input.mouse "
      << x << " " << y << " left up;wait 2;";
    return s.str();
}

int FramesFor(const std::string& exec) {
    int frames = 8;
    std::istringstream commands(exec);
    for (std::string command; std::getline(commands, command, ';');)
        if (command.rfind("wait", 0) == 0) frames += command.size() > 5 ? std::stoi(command.substr(5)) : 1;
    return frames;
}

constexpr const char* kCrateGone = "lua return zorv.findEntity('Crate') == nil";

class FrontDocumentUndo : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(project.parent_path());
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
        const fs::path prefs = ws.root / "userdata" / "Quarnel";
        fs::create_directories(prefs);
        std::ofstream(prefs / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
    }
    std::vector<std::string> Run(const std::string& exec, const fs::path& shot = {}) {
        fs::remove(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
        fs::remove(ws.EngineLog());
        std::vector<std::string> args = {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time",
                                         "--frames=" + std::to_string(FramesFor(exec)), "--exec=" + exec};
        if (!shot.empty()) args.push_back("--screenshot=" + shot.string());
        const RunResult r = RunProgram(program, args, ws, ws.root, kSlowDeviceRun);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return ws.LogMessages(ws.EngineLog());
    }
    Workspace ws;
    fs::path program;
    const fs::path project = ws.root / "projects" / "Sample";
};

TEST_F(FrontDocumentUndo, CtrlZInEveryAssetEditorLeavesTheLevelAndUndoesOnlyItsOwnDocument) {
    // The crate deleted with the keys: the level's history holds it.
    std::string exec = "wait 8;" + Click(kCrateRowX, kCrateRowY) + "input.mouse 480 300;wait 2;" + Key("Delete") + kCrateGone + ";";
    // Every kind of asset the Content Browser creates, each opening in its editor (1 is a scene: the level itself).
    std::vector<int> kinds = {0};
    for (int kind = 2; kind <= 20; ++kind) kinds.push_back(kind);
    for (int kind : kinds) exec += "editor.create " + std::to_string(kind) + ";wait 3;" + CtrlKey("Z") + CtrlKey("Y") + kCrateGone + ";";
    // The physical material editor's own edit, undone and redone with the keys.
    exec += "editor.create 8;wait 3;editor.physmat friction 0.9;wait 3;" + CtrlKey("Z") +
            "editor.physmat save projects/Sample/Assets/undone.zorvphysm;" + CtrlKey("Y") +
            "editor.physmat save projects/Sample/Assets/redone.zorvphysm;editor.physmat close;wait 3;" + CtrlKey("Z") + kCrateGone + ";wait 2";
    const std::vector<std::string> log = Run(exec);
    ASSERT_FALSE(log.empty());

    const std::vector<std::string> gone = ExecReplies(log, kCrateGone);
    ASSERT_EQ(gone.size(), kinds.size() + 2) << ExecTrail(log);
    EXPECT_EQ(gone.front(), "true") << "Delete removed the crate";
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(gone[i + 1], "true") << "Ctrl+Z and Ctrl+Y in the editor of kind " << kinds[i] << " reached the level\n"
                                       << ExecReply(log, "editor.create " + std::to_string(kinds[i]));
    EXPECT_EQ(gone.back(), "false") << "back at the level, Ctrl+Z undoes its delete";
    for (int kind : kinds)
        EXPECT_EQ(ExecReply(log, "editor.create " + std::to_string(kind)).rfind("created ", 0), 0u) << kind;

    const auto friction = [&](const char* name) {
        const json document = json::parse(std::ifstream(project / "Assets" / name), nullptr, false);
        return document.is_object() ? document.value("friction", -1.0) : -1.0;
    };
    EXPECT_DOUBLE_EQ(friction("undone.zorvphysm"), 0.5) << "Ctrl+Z put the material's friction back";
    EXPECT_NEAR(friction("redone.zorvphysm"), 0.9, 1e-6) << "Ctrl+Y made the edit again";
    EXPECT_EQ(ExecReply(log, "editor.physmat close"), "closed") << "the redone document was saved whole";
}

// The landscape in use in every run (a stroke far off, out of view), so the
// pictures differ only by what the sculpt raised.
const std::string kLandscapeMode =
    "wait 8;editor.panel Landscape;editor.mode landscape;editor.landscape radius 4;editor.landscape strength 8;"
    "editor.landscape stroke 120 120 0.1;wait 2;";
// The editor camera as it starts: a pixel right of the crate that lies over the landscape.
constexpr int kSculptX = 820, kSculptY = 290;

TEST_F(FrontDocumentUndo, ASculptRisesUnderTheCursorAndEachStrokeIsOneStepOfTheLevel) {
    const std::string point = "editor.viewport point " + std::to_string(kSculptX) + " " + std::to_string(kSculptY);
    const fs::path flat = ws.root / "flat.png", sculpted = ws.root / "sculpted.png";
    std::vector<std::string> log = Run(kLandscapeMode + point + ";input.mouse 1100 600;wait 4", flat);
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    ASSERT_EQ(std::sscanf(ExecReply(log, point).c_str(), "point %f %f %f", &px, &py, &pz), 3) << ExecTrail(log);
    const std::string under = "editor.landscape height " + std::to_string(px) + " " + std::to_string(pz);
    const std::string aside = "editor.landscape height " + std::to_string(px + 12.0f) + " " + std::to_string(pz + 12.0f);
    log = Run(kLandscapeMode + Hold(kSculptX, kSculptY, 4) + under + ";" + aside + ";" + CtrlKey("Z") + under + ";" + CtrlKey("Y") + under +
                  ";input.mouse 1100 600;wait 4",
              sculpted);
    const std::vector<std::string> heights = ExecReplies(log, under);
    ASSERT_EQ(heights.size(), 3u) << ExecTrail(log);
    EXPECT_GT(std::stod(heights[0]), 0.05) << "the ground under the cursor rose";
    EXPECT_EQ(ExecReply(log, aside), "0.000") << "and not elsewhere";
    EXPECT_EQ(heights[1], "0.000") << "Ctrl+Z took the whole stroke back";
    EXPECT_EQ(heights[2], heights[0]) << "Ctrl+Y made it again";

    // What is drawn: the raised ground covers the cursor.
    Image before, after;
    ASSERT_TRUE(LoadImage(flat, before));
    ASSERT_TRUE(LoadImage(sculpted, after));
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    for (int y = kSceneY; y < kSceneY + kSceneH; ++y) {
        for (int x = kSceneX; x < kSceneX + kSceneW; ++x) {
            const unsigned char *p = &before.rgba[(size_t(y) * before.width + x) * 4], *q = &after.rgba[(size_t(y) * after.width + x) * 4];
            if (std::abs(p[0] - q[0]) <= 4 && std::abs(p[1] - q[1]) <= 4 && std::abs(p[2] - q[2]) <= 4) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    EXPECT_TRUE(x0 <= kSculptX && kSculptX <= x1 && y0 <= kSculptY && kSculptY <= y1)
        << "the sculpt is drawn over " << x0 << ".." << x1 << " x " << y0 << ".." << y1 << ", the cursor at " << kSculptX << " " << kSculptY;
}

TEST_F(FrontDocumentUndo, CtrlZAfterAStrokeUndoesTheStrokeNotTheDropBeforeIt) {
    std::ofstream(project / "pillar.obj") << "v 0 0 0\nv 0.4 0 0\nv 0 3 0\nf 1 2 3\n";
    const std::string pillar = "lua return zorv.findEntity('pillar') ~= nil";
    const std::string grass = "lua return zorv.findEntity('foliage:0') ~= nil";
    std::ostringstream drag;
    drag << "input.mouse " << kModelRowX << " " << kModelRowY << ";wait 2;input.mouse " << kModelRowX << " " << kModelRowY
         << " left down;wait 2;input.mouse 260 648;wait 2;input.mouse 330 544;wait 2;input.mouse 420 400;wait 2;input.mouse 420 400 left up;wait 6;";
    const std::vector<std::string> log =
        Run(kLandscapeMode + drag.str() + pillar + ";" + Hold(kSculptX, kSculptY, 4) + CtrlKey("Z") + pillar + ";" + CtrlKey("Z") + pillar +
            ";" + CtrlKey("Y") + pillar + ";editor.panel Foliage;editor.mode foliage;editor.foliage.type Grass;" + Hold(200, 420, 6) + grass +
            ";" + CtrlKey("Z") + grass + ";" + pillar + ";" + CtrlKey("Y") + grass + ";wait 2");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReplies(log, pillar), (std::vector<std::string>{"true", "true", "false", "true", "true"}))
        << "the first Ctrl+Z takes the sculpt, the second the drop\n" << ExecTrail(log, {"Recorded", "Undo", "Redo"});
    EXPECT_EQ(ExecReplies(log, grass), (std::vector<std::string>{"true", "false", "true"})) << "the foliage stroke, undone and redone whole";
    EXPECT_TRUE(ContainsInOrder(log, {"Recorded: Landscape Stroke", "Recorded: Landscape Stroke", "Undo: Landscape Stroke",
                                      "Recorded: Foliage Stroke", "Undo: Foliage Stroke", "Redo: Foliage Stroke"},
                                nullptr))
        << ExecTrail(log, {"Recorded", "Undo:", "Redo:"});
}

}  // namespace
