// Paths typed at the console are the open project's: led by the project folder,
// from the current folder where the project lies inside it, else absolute.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "asset/VirtualFileSystem.h"
#include "editor/shell/registry/ConsolePath.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Checks how typed console paths are resolved against the current folder and the loose root, which
// stands for the open project. Both are process-wide, so the fixture saves them, works in a
// temporary project tree and puts them back for later tests. Each test sets the loose root it
// needs before it resolves a path.
class ConsoleProjectPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder = fs::current_path();
        previousRoot = asset::VirtualFileSystem::Get().GetLooseRoot();
        folder = fs::path(::testing::TempDir()) / "console_project_path";
        fs::create_directories(folder / "projects" / "Yard" / "Assets");
        // Canonical needs an existing folder, so it follows the creation. It resolves links in the
        // temporary path, so that the roots built from folder and the current folder share one
        // spelling.
        folder = fs::canonical(folder);
        fs::current_path(folder);
    }
    void TearDown() override {
        // The current folder is left before it is deleted below; the error code keeps a failed
        // removal from throwing.
        fs::current_path(previousFolder);
        asset::VirtualFileSystem::Get().SetLooseRoot(previousRoot);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder, previousFolder;
    std::string previousRoot;
};

TEST_F(ConsoleProjectPathTest, ARelativePathIsLedByTheProjectFolderAndAnythingElseStaysAsTyped) {
    const std::string project = (folder / "projects" / "Yard").generic_string();
    const std::string elsewhere = (folder.parent_path() / "Other").generic_string();
    struct Case {
        std::string root, typed, expected;
    };
    // A path counts as the project's by whole folder names: "projects/YardOld" begins with the
    // letters of "projects/Yard" but is another folder, so it is still led by the project.
    const Case cases[] = {
        {project, "Assets/M.zorvmat", "projects/Yard/Assets/M.zorvmat"},
        {project, "projects/Yard/Assets/M.zorvmat", "projects/Yard/Assets/M.zorvmat"},  // already the project's
        {project, "projects/YardOld/M.zorvmat", "projects/Yard/projects/YardOld/M.zorvmat"},
        {project, "/etc/passwd", "/etc/passwd"},
        {project, "", ""},
        {elsewhere, "Assets/M.zorvmat", elsewhere + "/Assets/M.zorvmat"},  // started outside the project
        {folder.generic_string(), "Assets/M.zorvmat", "Assets/M.zorvmat"},  // started in the project
        {"", "Assets/M.zorvmat", "Assets/M.zorvmat"},                       // no project open
    };
    for (const Case& c : cases) {
        asset::VirtualFileSystem::Get().SetLooseRoot(c.root);
        EXPECT_EQ(ConsoleProjectPath(c.typed), c.expected) << c.root << " + " << c.typed;
    }
}

TEST_F(ConsoleProjectPathTest, TheRefusalChecksThePathAsLedAndRepliesWithThePathAsTyped) {
    asset::VirtualFileSystem::Get().SetLooseRoot((folder / "projects" / "Yard").generic_string());
    std::string path = "Assets/M.zorvmat";
    // An empty reply means the path is accepted, and the argument itself is rewritten to the led
    // form.
    EXPECT_EQ(RefuseConsolePath("editor.material", path), "");
    EXPECT_EQ(path, "projects/Yard/Assets/M.zorvmat");
    std::string out = "../Elsewhere/M.zorvmat";
    // Only the start of the reply is compared, so the wording of the reason stays free.
    EXPECT_EQ(RefuseConsolePath("editor.material", out).rfind("editor.material: refused '../Elsewhere/M.zorvmat': ", 0), 0u);
}

}  // namespace
}  // namespace zorv::editor
