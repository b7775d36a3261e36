// New projects on disk: the name rule, the folder form, a blank project with
// its starter scene, and a copy of a sample under a new name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/project/ProjectCreation.h"
#include "project/ProjectManager.h"
#include "tests/core/ReadOnlyFolder.h"
#include "tests/editor/ProjectScratchFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Reads in binary so comparisons see the exact bytes, with no newline translation. A path that
// cannot be opened yields an empty string rather than an error, so a missing file shows up as a
// failed comparison or a JSON parse exception.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProjectName, TakesALetterThenLettersDigitsUnderscoresAndHyphens) {
    // The 64 and 65 letter names sit on either side of the length limit. The digit, underscore and
    // hyphen rows fail only on their first character, since "my-game_2" has the same characters
    // further in and passes. "caf\xc3\xa9" is valid UTF-8 and still refused: letters here means
    // ASCII letters.
    const std::pair<std::string, bool> table[] = {
        {"A", true}, {"my-game_2", true}, {std::string(64, 'a'), true}, {std::string(65, 'a'), false},
        {"", false}, {"2game", false}, {"_game", false}, {"-game", false}, {"my game", false}, {"my.game", false},
        {"caf\xc3\xa9", false}, {"My\"Game", false}, {"My'Game", false}, {"a/b", false}, {"..", false},
    };
    for (const auto& [name, valid] : table) EXPECT_EQ(IsValidProjectName(name), valid) << name;
}

// Gives each test its own scratch folder. The tests mix relative paths such as "games/deep" with
// root / "games", which works only while the working folder is root.
class ProjectCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.Enter("zorv_create_");
        root = scratch.root;
    }
    // googletest runs this after a failed ASSERT or a skip too, so Enter is paired with Leave even
    // when a test body returns early.
    void TearDown() override {
        scratch.Leave();
    }
    test::ProjectScratchFolder scratch;
    fs::path root;
};

TEST_F(ProjectCreationTest, FoldersAreWrittenRelativeToTheWorkingFolderWhenInsideIt) {
    fs::create_directories(root / "games" / "deep");
    EXPECT_EQ(NormalizeProjectPath("."), "");
    EXPECT_EQ(NormalizeProjectPath(root.string()), "");
    // Only games/deep exists on disk, so this and the next line cover an existing folder: the
    // trailing slashes go, and "games/./deep/../deep//" folds to the same text. "not/yet" shows
    // that a folder need not exist to be normalized.
    EXPECT_EQ(NormalizeProjectPath("games/deep/"), "games/deep");
    EXPECT_EQ(NormalizeProjectPath("games/./deep/../deep//"), "games/deep");
    EXPECT_EQ(NormalizeProjectPath("not/yet"), "not/yet");
    EXPECT_EQ(NormalizeProjectPath("/"), "/");
    // The parent lies outside the working folder, so it stays absolute. The expected value goes
    // through weakly_canonical because the path to the scratch folder may itself run through a
    // link.
    EXPECT_EQ(NormalizeProjectPath(root.parent_path().string()), fs::weakly_canonical(root.parent_path()).generic_string());
}

TEST_F(ProjectCreationTest, ABlankProjectHoldsTheStarterSceneAndTheDefaultBindings) {
    ProjectManager& manager = ProjectManager::Get();
    // An empty parent means the working folder, so the project lands in MyGame directly under
    // root.
    ASSERT_TRUE(manager.CreateProject("MyGame", ""));
    const std::string file = manager.GetProject().projectFile;
    ASSERT_EQ(file, "MyGame/MyGame.zorvproj");
    for (const char* folder : {"Assets/Meshes", "Assets/Scripts", "Scenes", "Config", "Saved/Logs", "Saved/SaveGames"}) {
        EXPECT_TRUE(fs::is_directory(root / "MyGame" / folder)) << folder;
    }
    ProjectInfo info;
    // Reads the project back from disk, so the checks below cover what was saved and not just what
    // the manager holds in memory.
    ASSERT_TRUE(ProjectManager::ReadProjectFile(file, info));
    EXPECT_EQ(info.name, "MyGame");
    EXPECT_EQ(info.settings.inputBindings.size(), 21u);
    EXPECT_EQ(info.settings.startupScene, "MyGame/Scenes/Main.scene");
    EXPECT_EQ(info.lastOpenScene, "MyGame/Scenes/Main.scene");
    EXPECT_EQ(info.recentScenes, std::vector<std::string>{"MyGame/Scenes/Main.scene"});

    const std::string sceneText = ReadText(root / "MyGame" / "Scenes" / "Main.scene");
    EXPECT_NE(sceneText.back(), '\n');
    // A float field as its shortest text, as a person would type it.
    EXPECT_NE(sceneText.find("0.29"), std::string::npos) << sceneText;
    // 0.29 has no exact float form: widened to double and printed in full, the nearest float reads
    // 0.28999999165534973. Finding that text would mean the value was written as a double.
    EXPECT_EQ(sceneText.find("0.28999999165534973"), std::string::npos) << sceneText;
    const nlohmann::json scene = nlohmann::json::parse(sceneText);
    EXPECT_EQ(scene["version"], 2);
    ASSERT_EQ(scene["entities"].size(), 3u);
    EXPECT_TRUE(scene["entities"][0].contains("DirectionalLight"));
    EXPECT_EQ(scene["entities"][1]["MeshComponent"]["meshID"], 1);  // the ground plane
    EXPECT_EQ(scene["entities"][2]["MeshComponent"]["meshID"], 0);  // the cube
    EXPECT_FLOAT_EQ(scene["entities"][2]["Transform"]["position"][1].get<float>(), 0.5f);

    // A file where the project folder would go: nothing can be created there.
    std::ofstream(root / "Taken") << "x";
    EXPECT_FALSE(manager.CreateProject("Inside", "Taken"));
}

TEST_F(ProjectCreationTest, ASampleCopyIsRenamedAndItsPathsPointIntoTheCopy) {
    const fs::path sample = root / "projects" / "Thrennik";
    fs::create_directories(sample / "Scenes");
    // The top-level build and Saved folders are to be left out of the copy. Assets/build has the
    // same name one level down and must survive, so the exclusion has to look at the position and
    // not just the name.
    fs::create_directories(sample / "build");
    fs::create_directories(sample / "Saved");
    fs::create_directories(sample / "Assets" / "build");
    std::ofstream(sample / "Thrennik.zorvproj")
        << R"({"name": "Thrennik", "recentScenes": ["projects/Thrennik/Scenes/A.json"],
              "settings": {"startupScene": "projects/Thrennik/Scenes/A.json"}})";
    std::ofstream(sample / "Scenes" / "A.json") << R"({"script": "projects/Thrennik/Scripts/a.lua"})";
    std::ofstream(sample / "README.md") << "See projects/Thrennik/Scenes.";
    std::ofstream(sample / "build" / "out.o") << "x";
    std::ofstream(sample / "Saved" / "log.txt") << "x";
    std::ofstream(sample / "Assets" / "build" / "kept.json") << "{}";
    {
        std::ofstream png(sample / "Assets" / "icon.png", std::ios::binary);
        // The explicit length carries the write past the embedded zero: 18 characters of path,
        // then the zero and \x01, make 20. The file contains the sample's path on purpose, so a
        // text replacement applied to binary files would change it.
        png.write("projects/Thrennik/\0\x01", 20);
    }

    // A lone \xe9 at the end is not valid UTF-8. The path in front of it would be rewritten in a
    // text file that is.
    std::ofstream(sample / "Scenes" / "latin1.cfg", std::ios::binary) << "path=projects/Thrennik/caf\xe9";
    std::string error;
    // The sample path is given in the same relative form that the sample's own files use, and that
    // prefix is what gets exchanged for games/MyGame.
    const std::string file = ProjectManager::Get().CreateProjectFromSample("MyGame", "games", "projects/Thrennik", error);
    ASSERT_EQ(file, "games/MyGame/MyGame.zorvproj") << error;
    const nlohmann::json project = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(project["name"], "MyGame");
    // The recent scenes are emptied, while the startup scene on the next line is kept and
    // repointed.
    EXPECT_EQ(project["recentScenes"], nlohmann::json::array());
    EXPECT_EQ(project["settings"]["startupScene"], "games/MyGame/Scenes/A.json");
    EXPECT_EQ(ReadText(root / "games/MyGame/Scenes/A.json"), R"({"script": "games/MyGame/Scripts/a.lua"})");
    EXPECT_EQ(ReadText(root / "games/MyGame/README.md"), "See projects/Thrennik/Scenes.");
    EXPECT_EQ(ReadText(root / "games/MyGame/Assets/icon.png"), ReadText(sample / "Assets" / "icon.png"));
    EXPECT_EQ(ReadText(root / "games/MyGame/Scenes/latin1.cfg"), "path=projects/Thrennik/caf\xe9") << "not UTF-8: copied as it is";
    EXPECT_TRUE(fs::exists(root / "games/MyGame/Assets/build/kept.json"));
    EXPECT_FALSE(fs::exists(root / "games/MyGame/build"));
    EXPECT_FALSE(fs::exists(root / "games/MyGame/Saved"));
    // The project file is renamed along with the project, so the old name must not remain beside
    // the new one.
    EXPECT_FALSE(fs::exists(root / "games/MyGame/Thrennik.zorvproj"));

    // A second copy to the same place, a bad name and a folder without a project are refused untouched.
    EXPECT_EQ(ProjectManager::Get().CreateProjectFromSample("MyGame", "games", "projects/Thrennik", error), "");
    EXPECT_EQ(error, "A folder named games/MyGame already exists");
    EXPECT_EQ(ProjectManager::Get().CreateProjectFromSample("1st", "games", "projects/Thrennik", error), "");
    EXPECT_EQ(error, "Project names use letters, digits, _ and -, and start with a letter");
    EXPECT_EQ(ProjectManager::Get().CreateProjectFromSample("Other", "games", "projects/Thrennik/Scenes", error), "");
    EXPECT_EQ(error, "No .zorvproj in projects/Thrennik/Scenes");
    // The refusal has to come before the target folder is made, or an empty games/Other would be
    // left behind.
    EXPECT_FALSE(fs::exists(root / "games" / "Other"));
}

// Text too large to hold is copied as it is, executables stay executable, and a
// sample project file that cannot be read stops the copy with its name.
TEST_F(ProjectCreationTest, LargeFilesAreCopiedWholeAndAnUnreadableProjectFileIsSaid) {
    const fs::path sample = root / "projects" / "Wide";
    fs::create_directories(sample / "Data");
    std::ofstream(sample / "Wide.zorvproj") << R"({"name": "Wide"})";
    // 17u << 20 is 17,825,792 bytes, or 17 MiB. The text starts with the sample's path, so a
    // rewrite of this file would show in the comparison.
    const std::string large = "projects/Wide/" + std::string(17u << 20, 'a');
    std::ofstream(sample / "Data" / "large.txt", std::ios::binary) << large;
    std::ofstream(sample / "run.sh") << "#!/bin/sh\necho projects/Wide/\n";
    // perm_options::add keeps the existing bits; without it the call would replace them and leave
    // the script unreadable. The script also contains the sample's path, so it tests that the
    // executable bit outlives a text rewrite.
    fs::permissions(sample / "run.sh", fs::perms::owner_exec, fs::perm_options::add);

    std::string error;
    ASSERT_EQ(ProjectManager::Get().CreateProjectFromSample("Copy", "", "projects/Wide", error), "Copy/Copy.zorvproj") << error;
    EXPECT_EQ(ReadText(root / "Copy" / "Data" / "large.txt"), large) << "not rewritten";
    EXPECT_EQ(ReadText(root / "Copy" / "run.sh"), "#!/bin/sh\necho Copy/\n");
    EXPECT_NE(fs::status(root / "Copy" / "run.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ReadText(root / "Copy" / "Copy.zorvproj").back(), '\n');
    // No temporary file may remain anywhere in the finished copy.
    for (const auto& entry : fs::recursive_directory_iterator(root / "Copy"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // A project file past the size a project file may have.
    std::ofstream(sample / "Wide.zorvproj") << R"({"name": "Wide", "pad": ")" << std::string(17u << 20, 'x') << "\"}";
    // The oversized file is still well-formed JSON, so its size alone is the reason for the
    // refusal.
    EXPECT_EQ(ProjectManager::Get().CreateProjectFromSample("Second", "", "projects/Wide", error), "");
    EXPECT_EQ(error, "Could not read projects/Wide/Wide.zorvproj");
    fs::remove_all(sample);
}

// A blank project is the open one afterwards and leads the recent projects,
// on disk too, so the next start finds it.
TEST_F(ProjectCreationTest, ACreatedProjectIsOpenAndFirstInTheRecentList) {
    ProjectManager& manager = ProjectManager::Get();
    fs::create_directories(root / "games");
    ASSERT_TRUE(manager.CreateProject("First", "games/"));
    // The same parent as above, spelled as an absolute path. Both spellings must end up as the
    // relative "games/...".
    ASSERT_TRUE(manager.CreateProject("Second", root.string() + "/games"));
    EXPECT_TRUE(manager.IsOpen());
    EXPECT_EQ(manager.GetProject().name, "Second");
    EXPECT_EQ(manager.GetProject().rootDir, "games/Second");
    // A literal, so this line has to change together with the version written into new projects.
    EXPECT_EQ(manager.GetProject().engineVersion, "1.7.0");
    EXPECT_EQ(manager.GetScenesDir(), "games/Second/Scenes");
    // Kept absolute, through links.
    const auto kept = [](const char* path) { return fs::weakly_canonical(fs::absolute(path)).generic_string(); };
    const std::vector<std::string> recent{kept("games/Second/Second.zorvproj"), kept("games/First/First.zorvproj")};
    // At least two, not exactly two: the manager is shared across the process and may still hold
    // entries from earlier tests. The assertion also keeps begin() + 2 within the list on the next
    // line.
    ASSERT_GE(manager.GetRecentProjects().size(), 2u);
    EXPECT_EQ(std::vector<std::string>(manager.GetRecentProjects().begin(), manager.GetRecentProjects().begin() + 2), recent);
    const nlohmann::json onDisk = nlohmann::json::parse(ReadText(root / "user" / "Quarnel" / "recent_projects.json"));
    EXPECT_EQ(onDisk[0], recent[0]);
    const nlohmann::json file = nlohmann::json::parse(ReadText(root / "games" / "Second" / "Second.zorvproj"));
    ASSERT_EQ(file["settings"]["inputBindings"].size(), 21u);
    // Order matters as well as number: bindings 0 to 11 are axes and the remaining nine, 12 to 20,
    // are not.
    for (size_t i = 0; i < 21; ++i) EXPECT_EQ(file["settings"]["inputBindings"][i]["axis"], i < 12) << i;
}

// A parent folder that takes no new entry: the blank project and the sample
// copy both fail with their message, leave nothing there, and the project
// that was open stays open.
TEST_F(ProjectCreationTest, AReadOnlyParentFolderRefusesBothKindsWithNothingWritten) {
    ProjectManager& manager = ProjectManager::Get();
    // Gives the failures below an open project and a front entry in the recent list that they must
    // leave alone.
    ASSERT_TRUE(manager.CreateProject("Kept", ""));
    const fs::path sample = root / "projects" / "Mini";
    fs::create_directories(sample / "Scenes");
    std::ofstream(sample / "Mini.zorvproj") << R"({"name": "Mini"})";
    std::ofstream(sample / "Scenes" / "A.json") << "{}";
    fs::create_directories(root / "locked");
    std::string error;
    {
        // The guard lives only for this block, so the checks after it run once it is gone.
        test::ReadOnlyFolder locked(root / "locked");
        // Permission bits do not stop every user, root for instance, so the folder is probed
        // first. The skip returns from the whole test, including the checks after the block.
        if (!locked.Refuses()) GTEST_SKIP() << "this file system lets new entries into a read-only folder";
        EXPECT_FALSE(manager.CreateProject("Blank", "locked"));
        EXPECT_EQ(manager.GetProject().name, "Kept");
        EXPECT_TRUE(manager.IsOpen());
        EXPECT_EQ(manager.CreateProjectFromSample("Copy", "locked", "projects/Mini", error), "");
        // Either message is accepted, since the failure may come while writing a file or while
        // copying one.
        EXPECT_TRUE(error.starts_with("Could not write locked/Copy/") || error.starts_with("Could not copy ")) << error;
    }
    EXPECT_TRUE(fs::is_empty(root / "locked"));
    // A failed creation must not enter the recent list, so Kept is still in front.
    EXPECT_EQ(manager.GetRecentProjects().front(), fs::weakly_canonical(fs::absolute("Kept/Kept.zorvproj")).generic_string());
}

}  // namespace
}  // namespace zorv::editor
