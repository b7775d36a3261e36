/*
 * Tests how an installed program folder is recognised, how relative path options become absolute,
 * and how both feed into resolving the workspace. The code under test works on process-wide state:
 * the CommandLine singleton, environment variables and the current directory. Tests therefore
 * parse their own arguments before resolving, and the fixture puts the directory and the variables
 * back. Resolution takes the workspace from an option or the environment, creates its project
 * folders, makes it the current directory and publishes it in ZORV_WORKSPACE.
 */
#include "app/engine/WorkspaceLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "tests/core/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

void ParseArgs(std::vector<std::string> args) {
    args.insert(args.begin(), "ZorvEngine");
    std::vector<const char*> argv;
    // The pointers refer to the strings in args, so they are collected only after the insert
    // above, which can move those strings, and they stay valid only until this function returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    zorv::core::CommandLine::Instance().Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(WorkspaceLayout, InstallMarkersAndPaksDecideTheLayout) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool install;
    };
    // Either marker makes the folder an install unless a .pak lies beside it. Game.PAK does not
    // count as a pak, so the uninstaller next to it still decides.
    const std::vector<Case> cases = {
        {"nothing", {"ZorvEngine"}, false},
        {"uninstaller", {"ZorvEngine", "unins000.exe"}, true},
        {"marker", {"ZorvEngine", "ZorvEngine.installed"}, true},
        {"uninstaller beside a pak is a game", {"unins000.exe", "Game.pak"}, false},
        {"marker beside a pak is a game", {"ZorvEngine.installed", "content.pak"}, false},
        {"the pak comparison is case-sensitive", {"unins000.exe", "Game.PAK"}, true},
        {"a pak without markers changes nothing", {"Game.pak"}, false},
    };
    for (const Case& c : cases) {
        TempFolder dir("layout");
        for (const std::string& f : c.files) WriteTextFile(dir / f, "");
        EXPECT_EQ(zorv::app::IsInstallLayout(dir.Path().string()), c.install) << c.name;
    }
    // A folder that does not exist gives false instead of throwing.
    EXPECT_FALSE(zorv::app::IsInstallLayout("/nonexistent/zorv/folder"));
}

TEST(WorkspaceLayout, RelativePathOptionsBecomeAbsoluteOthersStay) {
    // The scene path also shows that dot segments are folded: /src/base/./s/../s/main.json becomes
    // /src/base/s/main.json. The empty --pak= must stay empty rather than turn into the base
    // folder, and --other is not treated as a path, so its relative value is kept.
    ParseArgs({"--project=games/a.zorvproj", "--scene=./s/../s/main.json", "--out=/abs/out", "--pak=",
               "--cook-out=cooked", "--other=rel/x", "--screenshot"});
    zorv::app::MakePathOptionsAbsolute("/src/base");
    const zorv::core::CommandLine& cl = zorv::core::CommandLine::Instance();
    EXPECT_EQ(cl.Get("project"), "/src/base/games/a.zorvproj");
    EXPECT_EQ(cl.Get("scene"), "/src/base/s/main.json");
    EXPECT_EQ(cl.Get("out"), "/abs/out");
    EXPECT_EQ(cl.Get("pak"), "");
    EXPECT_EQ(cl.Get("cook-out"), "/src/base/cooked");
    EXPECT_EQ(cl.Get("other"), "rel/x");
    // An option given without a value must stay that way: Has finds it, while Get still returns
    // nothing after the rewrite.
    EXPECT_TRUE(cl.Has("screenshot"));
    EXPECT_FALSE(cl.Get("screenshot").has_value());
}

// Makes a temporary folder the current directory, with a marked install in bin and the user data
// root inside it, so that the folders a resolution creates land there.
class WorkspaceResolution : public ::testing::Test {
protected:
    void SetUp() override {
        m_cwd = fs::current_path();
        // The values are copied into strings because a later setenv may invalidate the pointer
        // getenv returned. An unset variable leaves its string empty.
        if (const char* ws = std::getenv("ZORV_WORKSPACE")) m_savedEnv = ws;
        if (const char* ud = std::getenv("ZORV_USER_DATA_ROOT")) m_savedUserData = ud;
        ::setenv("ZORV_USER_DATA_ROOT", (m_dir.Path() / "userdata").c_str(), 1);
        fs::create_directories(m_dir.Path() / "bin");
        WriteTextFile(m_dir / "bin/ZorvEngine.installed", "");
        fs::current_path(m_dir.Path());
    }
    void TearDown() override {
        // Resolution may have moved the current directory into the workspace, so it goes back
        // before m_dir is destroyed, which happens after TearDown.
        fs::current_path(m_cwd);
        RestoreEnv("ZORV_WORKSPACE", m_savedEnv);
        RestoreEnv("ZORV_USER_DATA_ROOT", m_savedUserData);
    }
    static void RestoreEnv(const char* name, const std::string& value) {
        // Empty stands for "was not set", so the variable is removed rather than set to an empty
        // string.
        if (value.empty()) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value.c_str(), 1);
        }
    }

    TempFolder m_dir{"workspace"};
    fs::path m_cwd;
    std::string m_savedEnv;
    std::string m_savedUserData;
};

TEST_F(WorkspaceResolution, EnvironmentWorkspaceIsUsedAndPublishedAgain) {
    ::setenv("ZORV_WORKSPACE", "envws/", 1);
    ParseArgs({"--project=p/x.zorvproj"});
    zorv::app::WorkspaceLayout layout;
    zorv::app::ResolveWorkspaceLayoutInto(layout, (m_dir.Path() / "bin").string());
    // Both sides go through weakly_canonical because the temporary folder may be reached through a
    // symlink, which would make the plain strings differ.
    const std::string expected = (fs::weakly_canonical(m_dir.Path()) / "envws").generic_string();
    ASSERT_TRUE(layout.installLayout);
    // The current directory is already the workspace at this point, so a workspace kept as a
    // relative path would not compare equal.
    EXPECT_EQ(fs::weakly_canonical(layout.workspace).generic_string(), expected);
    // The variable was set to the relative envws/ and must now hold the resolved path, character
    // for character.
    EXPECT_EQ(std::string(std::getenv("ZORV_WORKSPACE")), layout.workspace);
    EXPECT_TRUE(fs::is_directory(fs::path(layout.workspace) / "projects"));
    EXPECT_TRUE(fs::is_directory(fs::path(layout.workspace) / "MyProjects"));
    EXPECT_EQ(fs::weakly_canonical(fs::current_path()).generic_string(), expected);
    // Relative options were rewritten against the folder the program started in.
    EXPECT_EQ(zorv::core::CommandLine::Instance().Get("project"),
              (m_dir.Path() / "p/x.zorvproj").lexically_normal().generic_string());
    EXPECT_EQ(layout.savedDirectory, (m_dir.Path() / "userdata" / "ZorvEngine").string() + "/Saved");
    EXPECT_EQ(layout.samplesDirectory, (m_dir.Path() / "bin" / "samples").generic_string());
    EXPECT_EQ(zorv::app::GetSamplesRoot(), layout.samplesDirectory);
}

TEST_F(WorkspaceResolution, OptionBeatsEnvironmentAndNoInstallLayoutDoesNothing) {
    ::setenv("ZORV_WORKSPACE", "envws", 1);
    // Option and environment name different folders, so the last path element alone tells which
    // one won.
    ParseArgs({"--workspace=optws"});
    zorv::app::WorkspaceLayout layout;
    zorv::app::ResolveWorkspaceLayoutInto(layout, (m_dir.Path() / "bin").string());
    EXPECT_EQ(fs::path(layout.workspace).filename(), "optws");

    // The first resolution made optws the current directory. Going back lets the final check show
    // that the disabled run does not move it.
    fs::current_path(m_dir.Path());
    // The option wins over the marker in bin: the layout keeps its defaults and the project path
    // stays relative.
    ParseArgs({"--no-install-layout", "--project=p/x.zorvproj"});
    zorv::app::WorkspaceLayout untouched;
    zorv::app::ResolveWorkspaceLayoutInto(untouched, (m_dir.Path() / "bin").string());
    EXPECT_FALSE(untouched.installLayout);
    EXPECT_TRUE(untouched.workspace.empty());
    EXPECT_EQ(zorv::core::CommandLine::Instance().Get("project"), "p/x.zorvproj");
    EXPECT_EQ(fs::current_path(), m_dir.Path());
}

}  // namespace
