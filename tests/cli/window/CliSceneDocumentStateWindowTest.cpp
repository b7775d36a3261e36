// The shipped sample's scene as a document under a person's hands: saved with Ctrl+S and opened
// again it keeps its entities in their order, in the file and in the World Outliner, so a file
// under source control changes only where its user changed it; and a change undone back to the
// saved state leaves nothing to ask about when the window is closed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr const char* kWindow = "--window=0,0,1280,720";
constexpr const char* kCrateRow = "1043 271";  // World Outliner, default layout of a 1280 x 720 window

std::string Click(const std::string& at) { return "input.mouse " + at + " left down;input.mouse " + at + " left up;"; }
std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }
std::string CtrlTap(const std::string& key) { return "input.key LeftCtrl down;" + Tap(key) + "input.key LeftCtrl up;"; }

class SceneDocumentState : public ::testing::Test {
protected:
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(folder.parent_path());
        fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    }
    std::vector<std::string> Run(int frames, const std::string& exec) {
        return RunForLog(ws, program,
                         {"--project=projects/Sample/Sample.zorvproj", kWindow, "--max-fps=5", "--frames=" + std::to_string(frames),
                          "--exec=" + exec},
                         kSlowDeviceRun);
    }
    static std::vector<std::string> Names(const fs::path& scene) {
        const json doc = json::parse(ReadWholeFile(scene), nullptr, false);
        std::vector<std::string> names;
        if (!doc.is_object() || !doc.contains("entities")) return names;
        for (const json& e : doc["entities"]) names.push_back(e.value("Name", std::string("?")));
        return names;
    }

    Workspace ws;
    fs::path program;
    const fs::path folder = ws.root / "projects" / "Sample";
    const fs::path scene = folder / "Scenes" / "Main.json";
};

TEST_F(SceneDocumentState, SavedAndOpenedAgainTheSampleKeepsItsEntitiesOrder) {
    const std::vector<std::string> shipped = Names(scene);
    ASSERT_GE(shipped.size(), 4u);
    const std::vector<std::string> first = Run(30, "wait 3;editor.outliner rows;" + CtrlTap("S") + "wait 3;quit");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(ContainsAny(first, "Scene saved to")) << ExecTrail(first, {"Editor"});
    const std::vector<std::string> saved = Names(scene);
    ASSERT_GE(saved.size(), shipped.size());
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + static_cast<long>(shipped.size())), shipped)
        << "the file's entities were reordered";

    const std::vector<std::string> second = Run(20, "wait 3;editor.outliner rows;quit");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(ExecReply(second, "editor.outliner rows"), ExecReply(first, "editor.outliner rows"))
        << "the outliner's rows came back in another order";
}

// The crate deleted and the deletion undone with Ctrl+Z: the scene is as saved, and the window's close
// button ends the editor without a question. Redone, the close asks again.
TEST_F(SceneDocumentState, AChangeUndoneBackToTheSavedSceneClosesWithoutAQuestion) {
    const std::string edit = "wait 3;" + Click(kCrateRow) + "wait 3;" + Tap("Delete") + "wait 3;";
    const std::vector<std::string> undone =
        Run(40, edit + CtrlTap("Z") + "wait 3;editor.outliner rows;input.close;wait 3;editor.drawn Save them before;wait 5");
    ASSERT_FALSE(undone.empty());
    EXPECT_NE(ExecReply(undone, "editor.outliner rows").find("Crate"), std::string::npos) << ExecTrail(undone, {"Editor"});
    EXPECT_TRUE(ContainsAny(undone, "[Editor] EditorApp shut down")) << ExecTrail(undone, {"Editor]"});
    EXPECT_FALSE(ContainsAny(undone, "--frames limit reached")) << "the close waited on a question";
    EXPECT_EQ(ReadWholeFile(scene), ReadWholeFile(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json"));

    const std::vector<std::string> redone =
        Run(40, edit + CtrlTap("Z") + "wait 3;" + CtrlTap("Y") + "wait 3;input.close;wait 3;editor.drawn Save them before;editor.confirm 3");
    ASSERT_FALSE(redone.empty());
    EXPECT_NE(ExecReply(redone, "editor.drawn Save them before").find("unsaved changes"), std::string::npos)
        << ExecTrail(redone, {"Editor"});
}

}  // namespace
