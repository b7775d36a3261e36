// Where the editor's Build packages a project: the packager's dist/<Project>
// under the working folder, moved beside the project when the editor runs
// inside it, and a folder inside the project (by any spelling, or through a
// link) refused, by the build too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/project/PackageOutputFolder.h"
#include "tests/editor/project/BuildTestFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Checks which output folder is chosen for a project, and that a build into the project is
// refused. The fixture lays out a project, a second one with a telling name, and a link that leads
// from outside into the first. One test runs a table of working folders and paths through the
// choice alone; the other starts a whole pipeline to show that it applies the same refusal.
// Relative paths depend on the process's working folder, so it is saved first and put back after
// each test.
class PackageOutputFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        folder.Put("projects/Game/Game.zorvproj", "{}");
        folder.Put("projects/Game/Scenes/Main.json", "{}");
        folder.Put("projects/Out-Symbols/Out.zorvproj", "{}");
        fs::create_directories(folder.Path("outside"));
        // The link's own path lies outside the project while its target lies inside, so comparing
        // paths as text would miss it.
        fs::create_directory_symlink(folder.Path("projects/Game/Scenes"), folder.Path("outside/link"));
        // Refusals name resolved paths, so the expected ones are built from the resolved folder
        // too.
        project = fs::canonical(folder.Path("projects/Game")).string();
    }
    void TearDown() override { fs::current_path(m_previous); }

    test::BuildTestFolder folder;
    std::string project;

private:
    fs::path m_previous;
};

TEST_F(PackageOutputFolderTest, TheDefaultStaysOutOfTheProjectAndAFolderInsideItIsRefused) {
    const std::string projects = fs::canonical(folder.Path("projects")).string();
    // An accepted row fills folder with the expected result; a refused row leaves it empty and
    // gives the resolved path in refusedAs.
    struct Case {
        std::string cwd, projectFile, outputDir;
        std::string folder;  // empty: refused
        std::string refusedAs = {};
    };
    // From projects/Game the plain default dist/Game would land inside the project, so it becomes
    // projects/dist/Game, and the same from Scenes, one level deeper. In the refused rows,
    // projects/Game/../Game/out resolves to Game/out, and outside/link/out to Game/Scenes/out.
    const std::vector<Case> cases = {
        {folder.Path(), "projects/Game/Game.zorvproj", "", "dist/Game"},
        {folder.Path("projects/Game"), "Game.zorvproj", "", projects + "/dist/Game"},
        {folder.Path("projects/Game/Scenes"), "../Game.zorvproj", "", projects + "/dist/Game"},
        {folder.Path(), "projects/Game/Game.zorvproj", folder.Path("outside/game"), folder.Path("outside/game")},
        {folder.Path("projects/Game"), "Game.zorvproj", "Build", "", project + "/Build"},
        {folder.Path(), "projects/Game/Game.zorvproj", "projects/Game/../Game/out", "", project + "/out"},
        {folder.Path(), "projects/Game/Game.zorvproj", folder.Path("outside/link/out"), "", project + "/Scenes/out"},
        {folder.Path(), "projects/Game/Game.zorvproj", folder.Path("projects/Game"), "", project},
        // The symbol folder the packager keeps beside the game would land in the project.
        {folder.Path(), "projects/Out-Symbols/Out.zorvproj", folder.Path("projects/Out"), "",
         projects + "/Out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cwd + " | " + c.projectFile + " | " + c.outputDir);
        fs::current_path(c.cwd);
        std::string refusal;
        const std::optional<std::string> chosen = ChoosePackageOutputFolder(c.projectFile, c.outputDir, refusal);
        if (!c.folder.empty()) {
            // A refusal where a folder was expected shows up in the failure text with its reason.
            EXPECT_EQ(chosen.value_or("refused: " + refusal), c.folder);
        } else {
            // The streamed value is read only when the expectation fails, which is when chosen
            // holds one.
            EXPECT_FALSE(chosen) << *chosen;
            EXPECT_TRUE(refusal.starts_with("Refusing to package into " + c.refusedAs + ": it is inside the project folder "))
                << refusal;
        }
    }
}

TEST_F(PackageOutputFolderTest, ABuildIntoTheProjectFailsBeforeThePackagerRuns) {
    BuildSources sources;
    sources.executablePath = folder.Put("bin/ZorvEngine", "program");
    BuildPipeline pipeline(sources);
    BuildProgress progress;
    BuildSettings settings;
    settings.projectPath = folder.Path("projects/Game/Game.zorvproj");
    // If the packager were started, this missing program would give a different status than the
    // refusal expected below.
    settings.engineExecutable = folder.Path("no-such-engine");
    settings.outputDir = folder.Path("projects/Game/dist");
    pipeline.Start(settings, &progress);
    // Already failed when Start returns, without a single Tick.
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(progress.success);
    EXPECT_TRUE(progress.status.starts_with("Refusing to package into " + project + "/dist: ")) << progress.status;
    EXPECT_FALSE(fs::exists(folder.Path("projects/Game/dist")));
}

}  // namespace
}  // namespace zorv::editor
