// The shipped projects' files saved through the running editor as a person saves them: unchanged, each
// is the same bytes as shipped (a file under source control shows no change); one entity moved with a
// Details field, the scene's diff is that entity's position line alone. The save says what else it put
// in the project (the project's thumbnail) and adds no level data where the level has none.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliHand.h"

namespace {

using namespace zorv::test;
using namespace zorv::test::hand;

constexpr const char* kWindow = "--window=0,0,1280,720";
// The default layout of a 1280 x 720 window.
constexpr int kCrateRow[2] = {1043, 271};          // World Outliner
constexpr int kPositionX[2] = {1117, 522};         // Details, Transform
constexpr int kApply[2] = {984, 87};               // Project Settings
constexpr int kTreeSave[2] = {389, 11};            // Behavior Tree editor's header
constexpr int kBlackboardSave[2] = {989, 11};      // Blackboard editor's header
constexpr int kMotionLibrarySave[2] = {1059, 490}; // Motion Matching, Library tab

// Each line that differs as "before -> after"; a line added or taken away shows as the text's whole diff.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
    const std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
    if (a.size() != b.size()) return {"lines " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + ":\n" + after};
    std::vector<std::string> changed;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) changed.push_back(a[i] + " -> " + b[i]);
    return changed;
}

class SavedAsWritten : public ::testing::Test {
protected:
    void SetUp() override { program = InstallWindowed(ws, ZORV_ENGINE_EXE); }
    fs::path Copy(const char* shipped, const std::string& name) {
        const fs::path folder = ws.root / "projects" / name;
        fs::create_directories(folder.parent_path());
        fs::copy(shipped, folder, fs::copy_options::recursive);
        return folder;
    }
    std::vector<std::string> Run(const std::string& project, int frames, const std::string& exec) {
        return RunForLog(ws, program, {"--project=" + project, kWindow, "--max-fps=5", "--frames=" + std::to_string(frames),
                                       "--exec=" + exec}, kSlowDeviceRun);
    }
    // Each file as saved against the shipped one, byte for byte.
    void ExpectShipped(const fs::path& shipped, const fs::path& saved, const std::vector<const char*>& files) {
        for (const char* file : files) EXPECT_EQ(ReadWholeFile(saved / file), ReadWholeFile(shipped / file)) << file;
    }

    Workspace ws;
    fs::path program;
};

TEST_F(SavedAsWritten, TheSampleSavedUnchangedIsTheSameBytesAndAMoveChangesOneLine) {
    const fs::path shipped = ZORV_SAMPLE_PROJECT_DIR;
    const fs::path folder = Copy(ZORV_SAMPLE_PROJECT_DIR, "Sample");
    const std::string project = "projects/Sample/Sample.zorvproj";
    const std::vector<std::string> saved =
        Run(project, 20, "wait 3;" + Chord("LeftCtrl", "S") + "editor.drawn Scene saved to;quit");
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(ContainsAny(saved, "[Editor] Scene saved to projects/Sample/Scenes/Main.json")) << ExecTrail(saved, {"Editor]"});
    ExpectShipped(shipped, folder, {"Scenes/Main.json", "Sample.zorvproj"});
    // Nothing beside the scene for a level without level data; the thumbnail the save makes is named.
    EXPECT_FALSE(fs::exists(folder / "Scenes" / "Main.sidecar.json"));
    EXPECT_TRUE(DrewText(ExecReply(saved, "editor.drawn Scene saved to"),
                         "Scene saved to projects/Sample/Scenes/Main.json, with the project's Thumbnail.png"))
        << ExecReply(saved, "editor.drawn Scene saved to");
    EXPECT_TRUE(fs::exists(folder / "Thumbnail.png"));

    // The crate moved along x by its Details field, typed as a person types it, and saved.
    const std::vector<std::string> moved =
        Run(project, 40,
            "wait 3;" + Click(kCrateRow[0], kCrateRow[1]) + ClickWith("LeftCtrl", kPositionX[0], kPositionX[1]) + Type("2.25") +
                Tap("Enter") + "wait 2;" + Chord("LeftCtrl", "S") + "quit");
    ASSERT_FALSE(moved.empty());
    ASSERT_TRUE(ContainsAny(moved, "[Editor] Scene saved to")) << ExecTrail(moved, {"Editor]"});
    EXPECT_EQ(ChangedLines(ReadWholeFile(shipped / "Scenes" / "Main.json"), ReadWholeFile(folder / "Scenes" / "Main.json")),
              std::vector<std::string>{"        \"position\": [0.0, 0.5, 0.0], -> "
                                                "        \"position\": [2.25, 0.5, 0.0],"});
    ExpectShipped(shipped, folder, {"Sample.zorvproj"});
}

// The demo ships no scene file: the level its game module builds, as the editor first saves it through
// the typed path a machine without a file dialog asks for, is in the saved form too, so opening it and
// saving it unchanged writes the same bytes (no empty settings block is added) and a move of one box
// changes that box's position line alone.
TEST_F(SavedAsWritten, TheDemoGamesLevelSavedAgainUnchangedIsTheSameBytesAndAMoveChangesOneLine) {
    const fs::path folder = Copy(ZORV_DEMO_PROJECT_DIR, "DemoGame");
    const std::string project = "projects/DemoGame/DemoGame.zorvproj";
    const fs::path scene = folder / "Level.json";
    const std::vector<std::string> first =
        Run(project, 20,
            "wait 3;" + Chord("LeftCtrl", "S") + "input.text projects/DemoGame/Level.json;" + Tap("Enter") + "wait 2;quit");
    ASSERT_TRUE(ContainsAny(first, "[Editor] Scene saved to")) << ExecTrail(first, {"Editor]"});
    const std::string written = ReadWholeFile(scene);
    ASSERT_FALSE(written.empty());

    // Opened again with Ctrl+O and the typed path, and saved unchanged.
    const std::string open = "wait 3;" + Chord("LeftCtrl", "O") + "input.text projects/DemoGame/Level.json;" + Tap("Enter") + "wait 3;";
    const std::vector<std::string> again = Run(project, 30, open + Chord("LeftCtrl", "S") + "quit");
    std::string missing;
    ASSERT_TRUE(ContainsInOrder(again, {"[Editor] Scene loaded from", "[Editor] Scene saved to"}, &missing)) << missing << ExecTrail(again, {"Editor]"});
    EXPECT_EQ(ReadWholeFile(scene), written);

    // The box on the World Outliner's second row, Box_0, moved along x by its Details field.
    const std::vector<std::string> moved =
        Run(project, 50,
            open + Click(kCrateRow[0], kCrateRow[1]) + ClickWith("LeftCtrl", kPositionX[0], kPositionX[1]) + Type("2.25") +
                Tap("Enter") + "wait 2;" + Chord("LeftCtrl", "S") + "quit");
    ASSERT_TRUE(ContainsAny(moved, "[Editor] Scene saved to")) << ExecTrail(moved, {"Editor]"});
    EXPECT_EQ(ChangedLines(written, ReadWholeFile(scene)), std::vector<std::string>{"        \"position\": [-6.0, 5.0, -6.0], -> "
                                                "        \"position\": [2.25, 5.0, -6.0],"});
}

// The demo's behaviour tree and blackboard through their editors' Save buttons, and its project file
// through Project Settings' Apply.
TEST_F(SavedAsWritten, TheDemoGamesDocumentsSavedUnchangedAreTheSameBytes) {
    const fs::path folder = Copy(ZORV_DEMO_PROJECT_DIR, "DemoGame");
    const std::vector<std::string> log =
        Run("projects/DemoGame/DemoGame.zorvproj", 40,
            "wait 3;editor.bt open projects/DemoGame/AI/Enemy.zorvbt;wait 2;" + Click(kTreeSave[0], kTreeSave[1]) +
                "editor.bt close;wait 2;editor.blackboard open projects/DemoGame/AI/Enemy.zorvbb;wait 2;" +
                Click(kBlackboardSave[0], kBlackboardSave[1]) + "editor.blackboard close;wait 2;editor.projectsettings;wait 2;" +
                Click(kApply[0], kApply[1]) + "quit");
    ASSERT_FALSE(log.empty());
    std::string missing;
    ASSERT_TRUE(ContainsInOrder(log,
                                {"[Editor] Behavior Tree saved: projects/DemoGame/AI/Enemy.zorvbt",
                                 "[Editor] Blackboard saved: projects/DemoGame/AI/Enemy.zorvbb",
                                 "[Editor] Project settings saved to projects/DemoGame/DemoGame.zorvproj"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Editor]"});
    ExpectShipped(ZORV_DEMO_PROJECT_DIR, folder, {"AI/Enemy.zorvbt", "AI/Enemy.zorvbb", "DemoGame.zorvproj"});
}

// Pellmoor's motion library through the Motion Matching window's Save, and its project file.
TEST_F(SavedAsWritten, PellmoorsDocumentsSavedUnchangedAreTheSameBytes) {
    const fs::path folder = Copy(ZORV_PELLMOOR_PROJECT_DIR, "PellmoorSlice");
    const fs::path library = folder / "assets" / "ped.motionlib.json";
    const fs::file_time_type copied = fs::last_write_time(library) - std::chrono::hours(1);
    fs::last_write_time(library, copied);
    const std::vector<std::string> log =
        Run("projects/PellmoorSlice/PellmoorSlice.zorvproj", 40,
            "wait 3;anim.motionlib projects/PellmoorSlice/assets/ped.motionlib.json;wait 3;" +
                Click(kMotionLibrarySave[0], kMotionLibrarySave[1]) + "editor.projectsettings;wait 2;" + Click(kApply[0], kApply[1]) +
                "quit");
    ASSERT_FALSE(log.empty());
    ASSERT_TRUE(ContainsAny(log, "[Editor] Project settings saved to projects/PellmoorSlice/PellmoorSlice.zorvproj"))
        << ExecTrail(log, {"Editor]"});
    EXPECT_GT(fs::last_write_time(library), copied) << "the library was written";
    ExpectShipped(ZORV_PELLMOOR_PROJECT_DIR, folder, {"assets/ped.motionlib.json", "PellmoorSlice.zorvproj"});
}

}  // namespace
