// The clean-up check of a build output folder, rule by rule, and the Build
// menu's Clean Build Output... confirmation in the running editor: the
// refusal alone with OK, Delete removing a packaged folder, and a folder that
// became unsafe while the modal was open kept.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/project/BuildOutputCheck.h"
#include "editor/project/BuildSettingsWindow.h"
#include "editor/project/CleanBuildOutputDialog.h"
#include "project/ProjectManager.h"
#include "platform/FileSystem.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Gives each test a tree of its own under the temporary folder and makes the tree's work folder
// the current directory. The check refuses folders the editor runs from inside, so the tests need
// a working directory they know. The process id and the test name in the path keep parallel runs
// apart.
class BuildOutputCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The current directory belongs to the whole process, so it is remembered here and put
        // back for the tests that follow.
        m_previous = fs::current_path();
        root = fs::temp_directory_path() /
               ("zorv_clean_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Has to exist before the next line, since current_path throws when the folder is missing.
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
    }
    void TearDown() override {
        // Leave the tree before deleting it, or the process would be left standing in a removed
        // folder.
        fs::current_path(m_previous);
        // With an error code remove_all does not throw, so a leftover that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A name ending in a slash becomes a folder, any other a file of one byte: {"run.sh", ".git/"}
    // makes one of each. The contents are the same throughout, so the rows below differ only in
    // names and kinds.
    fs::path Folder(const std::string& name, const std::vector<std::string>& files) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        for (const std::string& file : files) {
            if (file.ends_with("/")) fs::create_directories(folder / file);
            else std::ofstream(folder / file) << "x";
        }
        return folder;
    }
    // Refusals quote the resolved path, which can differ from root when the temporary folder is
    // reached through a link. The folder must exist, as canonical throws otherwise.
    std::string Canonical(const fs::path& folder) { return fs::canonical(folder).string(); }

    fs::path root;

private:
    fs::path m_previous;
};

TEST_F(BuildOutputCheck, EachRuleGivesItsAnswerInOrder) {
    const fs::path game = Folder("game", {"Game", "run.sh", "Content.pak"});
    // Holds everything a packaged folder has, so its refusal shows that a project file outweighs
    // the signs of packaged output.
    const fs::path withProject = Folder("withProject", {"run.sh", "Content.pak", "Demo.zorvproj"});
    // Breaks two rules at once. The answer names .git and not the project, which pins the order of
    // those two checks.
    const fs::path withGit = Folder("withGit", {"run.sh", "Demo.zorvproj", ".git/"});
    // The extension is matched with its case: Game.PAK does not count as a pak.
    const fs::path capitals = Folder("capitals", {"Game.PAK"});
    const fs::path manifestOnly = Folder("manifestOnly", {"cooked_assets.json"});
    const fs::path anyPak = Folder("anyPak", {"Extra.pak"});
    const fs::path cmake = Folder("cmake", {"run.sh", "CMakeCache.txt"});
    const fs::path linkedLists = Folder("linkedLists", {"run.sh"});
    // The link points at nothing. It must still count as CMakeLists.txt being there, which a check
    // that follows links would miss.
    fs::create_symlink(root / "nowhere", linkedLists / "CMakeLists.txt");
    const fs::path empty = Folder("empty", {});
    // What the Linux packager writes: its launcher and its record of what it shipped, each enough alone.
    const fs::path launcherOnly = Folder("launcherOnly", {"Game", "run.sh"});
    const fs::path recordOnly = Folder("recordOnly", {".package-files"});
    const fs::path otherLauncher = Folder("otherLauncher", {"run.bat"});
    // A plain file, not a folder: the name ending in .pak must not make it pass as build output.
    std::ofstream(root / "file.pak") << "x";

    struct Case {
        std::string folder, answer;
    };
    // An empty answer means the folder may be deleted. Where there is no folder to resolve, the
    // message repeats the path as given. The row for root holds the current directory one level
    // down and is refused as well, and before the question whether it looks packaged. The relative
    // "../game" is taken from root/work and so reaches the accepted game folder.
    const std::vector<Case> cases = {
        {game.string(), ""},
        {manifestOnly.string(), ""},
        {anyPak.string(), ""},
        {launcherOnly.string(), ""},
        {recordOnly.string(), ""},
        {otherLauncher.string(),
         Canonical(otherLauncher) + " does not look like packaged output (no run.sh or .pak), so it was left alone."},
        {"", "No build output folder is set."},
        {(root / "missing").string(), "There is no build output at " + (root / "missing").string() + " to clean."},
        {(root / "file.pak").string(), "There is no build output at " + (root / "file.pak").string() + " to clean."},
        {"/", "Refusing to delete a drive root."},
        {root.string(), "Refusing to delete " + Canonical(root) + ": the editor runs from inside it."},
        {(root / "work").string(), "Refusing to delete " + Canonical(root / "work") + ": the editor runs from inside it."},
        {withProject.string(), "Refusing to delete " + Canonical(withProject) + ": it holds a project."},
        {withGit.string(), "Refusing to delete " + Canonical(withGit) + ": it holds .git, so it is not build output."},
        {cmake.string(), "Refusing to delete " + Canonical(cmake) + ": it holds CMakeCache.txt, so it is not build output."},
        {linkedLists.string(),
         "Refusing to delete " + Canonical(linkedLists) + ": it holds CMakeLists.txt, so it is not build output."},
        {capitals.string(), Canonical(capitals) + " does not look like packaged output (no run.sh or .pak), so it was left alone."},
        {empty.string(), Canonical(empty) + " does not look like packaged output (no run.sh or .pak), so it was left alone."},
        {"../game", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckBuildOutputDeletable(c.folder), c.answer) << "folder: " << c.folder;
    EXPECT_TRUE(fs::exists(game / "run.sh")) << "the check only inspects";
}

TEST_F(BuildOutputCheck, TheProgramsOwnFolderIsRefused) {
    // The current directory lies in the temporary tree, so only the program's own location can
    // cause this refusal. parent_path gives the folder above, or the same folder if the text ends
    // in a slash; the program is inside either one.
    const std::string answer = CheckBuildOutputDeletable(fs::path(platform::GetExecutableDirectory()).parent_path().string());
    EXPECT_NE(answer.find(": the editor runs from inside it."), std::string::npos) << answer;
}

// Works on the text alone: dist/Demo comes from the file name in the project path, and nothing is
// created on disk for it.
TEST(CleanBuildOutputFolder, ALeftDefaultWithAProjectOffersThePackagersFolder) {
    EXPECT_EQ(CleanBuildOutputFolder("Build/", "/p/Demo.zorvproj"), "dist/Demo");
    EXPECT_EQ(CleanBuildOutputFolder("Build", "/p/Demo.zorvproj"), "Build");
    EXPECT_EQ(CleanBuildOutputFolder("out/game", "/p/Demo.zorvproj"), "out/game");
    EXPECT_EQ(CleanBuildOutputFolder("Build/", ""), "Build/") << "no project open: the setting's text unchanged";
}

// Follows the dialog as a user sees it: set the output folder, choose the entry, read the modal
// from the drawn texts and click its buttons. Nothing is asked of the dialog object itself.
class CleanBuildOutputFrames : public frames::EditorFrames {
protected:
    BuildSettingsWindow& Window() { return *app->Registry().FindWindowAs<BuildSettingsWindow>(); }
    // Compares whole texts, so the title "Delete the packaged build?" does not count as the button
    // "Delete". The refusal test relies on this.
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return true;
        return false;
    }
    // A text drawn wrapped: its lines in draw order, joined at the breaks. A break falls at
    // a space or, inside a word wider than the line (a long path), between two characters,
    // so the spaces are left out of the comparison.
    bool ShowsWrapped(const std::string& text) const {
        const auto unspaced = [](std::string s) {
            std::erase(s, ' ');
            return s;
        };
        std::string joined;
        // Lines such as "Refusing to", "delete /tmp/pro" and "ject" join to
        // "Refusingtodelete/tmp/project", the same as the sentence without its spaces.
        for (const ui::TextCmd* t : Texts()) joined += t->text;
        return unspaced(joined).find(unspaced(text)) != std::string::npos;
    }
    void ChooseCleanBuildOutput() {
        ASSERT_TRUE(ClickText("Build"));
        ASSERT_TRUE(ClickText("Clean Build Output..."));
        // The modal is read from drawn text, so frames have to pass before it can be looked for.
        Step();
        Step();
    }
};

TEST_F(CleanBuildOutputFrames, TheMenuEntryConfirmsAndDeleteRemovesThePackagedFolder) {
    const fs::path game = root / "out" / "game";
    // A subfolder, so that deleting has to reach below the top level.
    fs::create_directories(game / "Bin");
    std::ofstream(game / "run.sh") << "x";
    std::ofstream(game / "Content.pak") << "x";
    std::snprintf(Window().outputDir, sizeof(Window().outputDir), "%s", game.string().c_str());
    ChooseCleanBuildOutput();
    EXPECT_TRUE(Shows("Delete the packaged build?"));
    EXPECT_TRUE(Shows("Everything in this folder is removed. Build again to recreate it."));
    EXPECT_TRUE(fs::exists(game)) << "choosing the entry deletes nothing";
    ASSERT_TRUE(ClickText("Delete"));
    EXPECT_FALSE(fs::exists(game));
    // The folder is gone by now and can no longer be resolved, so the expected path is only tidied
    // as text.
    EXPECT_EQ(app->StatusText(), "Deleted " + game.lexically_normal().string());
    Step();
    EXPECT_FALSE(Shows("Delete the packaged build?")) << "the modal closes";
}

TEST_F(CleanBuildOutputFrames, ARefusalShowsOnlyItsTextAndOkAndAFolderThatBecameUnsafeIsKept) {
    const fs::path folder = root / "project";
    fs::create_directories(folder);
    std::ofstream(folder / "run.sh") << "x";
    std::ofstream(folder / "Demo.zorvproj") << "{}";
    std::snprintf(Window().outputDir, sizeof(Window().outputDir), "%s", folder.string().c_str());
    ChooseCleanBuildOutput();
    const std::string refusal = "Refusing to delete " + fs::canonical(folder).string() + ": it holds a project.";
    EXPECT_TRUE(ShowsWrapped(refusal));
    EXPECT_TRUE(Shows("OK"));
    EXPECT_FALSE(Shows("Delete"));
    ASSERT_TRUE(ClickText("OK"));
    Step();
    EXPECT_FALSE(ShowsWrapped(refusal));

    // Safe when chosen, a project appears before Delete: the second check keeps it.
    fs::remove(folder / "Demo.zorvproj");
    ChooseCleanBuildOutput();
    ASSERT_TRUE(Shows("Delete the packaged build?"));
    // Written while the question is already on screen, so the answer given when the modal opened
    // no longer holds. Delete must check again, and its refusal goes to the status text.
    std::ofstream(folder / "Other.zorvproj") << "{}";
    ASSERT_TRUE(ClickText("Delete"));
    EXPECT_TRUE(fs::exists(folder / "run.sh"));
    EXPECT_EQ(app->StatusText(), "Refusing to delete " + fs::canonical(folder).string() + ": it holds a project.");

    // Gone before Delete: refused, nothing deleted.
    fs::remove(folder / "Other.zorvproj");
    ChooseCleanBuildOutput();
    ASSERT_TRUE(Shows("Delete the packaged build?"));
    fs::remove_all(folder);
    ASSERT_TRUE(ClickText("Delete"));
    // Quotes the path as it was set, since a missing folder has no canonical form.
    EXPECT_EQ(app->StatusText(), "There is no build output at " + folder.string() + " to clean.");
}

}  // namespace
}  // namespace zorv::editor
