// A project packaging run: the child's arguments, its output lines routed by
// level tag, its exit code ending the build, Build and Run's launcher, a
// child that cannot start and a cancel that ends the child and its output.
// The child is a small shell script standing in for the engine program.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "asset/AssetRegistry.h"
#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/shell/registry/MessageLog.h"
#include "editor/project/PackagingRun.h"
#include "tests/editor/project/BuildTestFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Runs the build pipeline against small shell scripts and checks the stage, the progress model and
// the files that result. The fixture supplies script, settings and sources; Start begins a run,
// and repeated Ticks carry the child's output and exit code into the progress model until the
// build ends. Settings that name an engine program lead to a packaging child, while those without
// one take the staged build. Launches are recorded in this list instead of being carried out; it
// outlives a test, so SetUp clears it.
std::vector<std::string> g_launched;
// Takes the place of the real launcher and reports success, so the pipeline logs the launch as
// done.
bool RecordLaunch(const std::string& script) {
    g_launched.push_back(script);
    return true;
}

class PackagingRunTest : public ::testing::Test {
protected:
    void SetUp() override { g_launched.clear(); }

    // Each call overwrites the same file, so a test has one script at a time. The execute bits are
    // needed because the path is run directly as the engine program.
    std::string Script(const std::string& body) {
        const std::string path = folder.Put("fake_engine.sh", "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // The output folder lies beside the project folder, not inside it, so the build does not
    // refuse it.
    BuildSettings Settings(const std::string& engine) {
        BuildSettings settings;
        settings.outputDir = folder.Path("dist/Game");
        settings.projectPath = folder.Path("Game/Game.zorvproj");
        settings.engineExecutable = engine;
        return settings;
    }
    BuildSources Sources() {
        BuildSources sources;
        // Passed by address: the registry has to outlive the pipeline, which holds here because
        // the tests keep their pipelines as locals.
        sources.registry = &registry;
        sources.assetsFolder = folder.Path("Assets");
        sources.executablePath = folder.Put("bin/ZorvEngine", "program");
        sources.launchGame = RecordLaunch;
        return sources;
    }
    // Ticks until the build ends, with a deadline for the child.
    static void Finish(BuildPipeline& pipeline) {
        // Passing the deadline is not a failure here; the loop just stops, and the caller's check
        // of the stage reports it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pipeline.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            pipeline.Tick();
            std::this_thread::yield();
        }
    }
    // Compares whole lines, so a longer line that merely contains the text does not count.
    bool LogHas(const std::string& line) const {
        for (const std::string& l : progress.log)
            if (l == line) return true;
        return false;
    }

    test::BuildTestFolder folder;
    asset::AssetRegistry registry;
    BuildProgress progress;
};

TEST_F(PackagingRunTest, TheChildGetsItsArgumentsInOrder) {
    struct Case {
        std::string outputDir, exeName;
        bool keepUnusedPacks;
        std::vector<std::string> tail;
    };
    // An empty folder or name leaves its option out altogether, and keeping the unused packs adds
    // nothing, so the first row ends after the three fixed arguments.
    const Case cases[] = {
        {"", "", true, {}},
        {"out/Game", "", true, {"--out=out/Game"}},
        {"", "Crates", false, {"--exe-name=Crates", "--package-unused-packs=skip"}},
        {"o", "x", false, {"--out=o", "--exe-name=x", "--package-unused-packs=skip"}},
    };
    for (const Case& c : cases) {
        BuildPipeline pipeline(Sources());
        // The settings are filled in directly and nothing is started, as the argument list is
        // built from them alone.
        pipeline.settings.engineExecutable = "/opt/ZorvEngine";
        pipeline.settings.projectPath = "MyGame/MyGame.zorvproj";
        pipeline.settings.outputDir = c.outputDir;
        pipeline.settings.exeName = c.exeName;
        pipeline.settings.keepUnusedPacks = c.keepUnusedPacks;
        std::vector<std::string> expected = {"/opt/ZorvEngine", "--headless", "--package=MyGame/MyGame.zorvproj"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(pipeline.PackagerArguments(), expected) << c.outputDir << " " << c.exeName;
        // Without an output folder the packaged game is looked for under dist, in a folder with
        // the project's name.
        EXPECT_EQ(pipeline.PackagedGameFolder(), c.outputDir.empty() ? "dist/MyGame" : c.outputDir);
    }
}

TEST_F(PackagingRunTest, ChildLinesAreRoutedByTheirLevelTag) {
    struct Case {
        const char* line;
        size_t log, warnings, errors;
    };
    // Debug wins over everything and drops the line, error wins over warning, and a line without a
    // tag goes to the log. So "[debug] [error]" counts nowhere, and "[error] and [warning]
    // together" counts once, as an error.
    const Case cases[] = {
        {"[10:00:00] [warning] [Asset] slow", 0, 1, 0},
        {"[10:00:00] [debug] [Asset] noise", 0, 0, 0},
        {"[error] and [warning] together", 0, 0, 1},
        {"Cooked 3 asset(s)", 1, 0, 0},
        {"[debug] [error]", 0, 0, 0},
    };
    for (const Case& c : cases) {
        BuildProgress model;
        RoutePackagerLine(model, c.line);
        EXPECT_EQ(model.log.size(), c.log) << c.line;
        EXPECT_EQ(model.warnings.size(), c.warnings) << c.line;
        EXPECT_EQ(model.errors.size(), c.errors) << c.line;
    }
}

TEST_F(PackagingRunTest, AFailingChildFailsTheBuildWithItsExitCodeAndEveryLine) {
    MessageLog messages;
    MessageLog::Install(&messages);
    BuildPipeline pipeline(Sources());
    // One line goes to standard output and one to standard error, to show that both streams are
    // read.
    BuildSettings settings = Settings(Script("echo 'packing'\necho '[12:00] [error] no pak' >&2\nexit 3\n"));
    // Turned on so that the empty launch list below proves something.
    settings.runAfterBuild = true;
    pipeline.Start(settings, &progress);
    EXPECT_EQ(pipeline.stage, BuildStage::Package);
    Finish(pipeline);
    // The installed log is a local of this test, so the global pointer is cleared before it goes
    // out of scope.
    MessageLog::Install(nullptr);
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    EXPECT_EQ(progress.status, "Packaging failed (exit 3)");
    EXPECT_TRUE(LogHas("Running the project packager (--package)..."));
    EXPECT_TRUE(LogHas("packing"));
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0], "[12:00] [error] no pak");
    EXPECT_TRUE(g_launched.empty()) << "a failed packaging starts nothing";
    // A single entry: the child's error line and the failed build do not add one each.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].severity, MessageSeverity::Error);
}

TEST_F(PackagingRunTest, BuildAndRunStartsThePackagedLauncherAfterASuccess) {
    // The stand-in writes a launcher into its --out folder, as the packager does.
    const std::string engine = Script("for a in \"$@\"; do case \"$a\" in --out=*) out=\"${a#--out=}\";; esac; done\n"
                                      "mkdir -p \"$out\" && printf '#!/bin/sh\\n' > \"$out/run.sh\"\necho done\n");
    BuildPipeline pipeline(Sources());
    BuildSettings settings = Settings(engine);
    settings.runAfterBuild = true;
    pipeline.Start(settings, &progress);
    Finish(pipeline);
    ASSERT_EQ(pipeline.stage, BuildStage::Done) << progress.status;
    EXPECT_EQ(progress.status, "Packaged to " + folder.Path("dist/Game"));
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0], folder.Path("dist/Game/run.sh"));
    EXPECT_TRUE(LogHas("Launched " + folder.Path("dist/Game/run.sh")));

    // Without a launcher in the folder: a warning, and the build stays Done.
    fs::remove(folder.Path("dist/Game/run.sh"));
    // Called directly on the finished pipeline, which still holds the settings of its last Start.
    pipeline.RunPackagedGame();
    EXPECT_EQ(g_launched.size(), 1u);
    ASSERT_EQ(progress.warnings.size(), 1u);
    EXPECT_EQ(progress.warnings[0], "Build and Run: no run.sh in " + folder.Path("dist/Game"));
    EXPECT_EQ(pipeline.stage, BuildStage::Done);
}

TEST_F(PackagingRunTest, AChildThatCannotStartFailsOnTheNextTick) {
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(folder.Path("no/such/engine")), &progress);
    Finish(pipeline);
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    // Exit -1 stands for a child that never ran. The reason goes to the log, while the error list
    // stays empty.
    EXPECT_EQ(progress.status, "Packaging failed (exit -1)");
    EXPECT_TRUE(LogHas("ERROR: could not start the packager"));
    EXPECT_TRUE(progress.errors.empty());
}

TEST_F(PackagingRunTest, CancelEndsTheChildAndRemovesItsPartialOutput) {
    // The partial file is written before "ready", so seeing that line means the file exists. The
    // exec turns the shell itself into the sleep, leaving one process to end and no grandchild
    // holding the output open.
    const std::string engine = Script("for a in \"$@\"; do case \"$a\" in --out=*) out=\"${a#--out=}\";; esac; done\n"
                                      "mkdir -p \"$out\" && echo half > \"$out/partial.pak\"\necho ready\nexec sleep 600\n");
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(engine), &progress);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the child's own line instead of a fixed time; lines reach the log through Tick.
    while (!LogHas("ready") && std::chrono::steady_clock::now() < deadline) {
        pipeline.Tick();
        std::this_thread::yield();
    }
    ASSERT_TRUE(LogHas("ready"));
    ASSERT_TRUE(fs::exists(folder.Path("dist/Game/partial.pak")));
    // Cancel does its work before it returns: the checks below run without another Tick.
    pipeline.Cancel();
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    EXPECT_EQ(progress.status, "Build cancelled");
    EXPECT_FALSE(fs::exists(folder.Path("dist/Game")));
    ASSERT_TRUE(pipeline.packagerJob);
    EXPECT_TRUE(pipeline.packagerJob->finished.load());
    // A std::thread that is still joinable when destroyed terminates the program, so the worker
    // must be finished with by now.
    EXPECT_FALSE(pipeline.packagerJob->worker.joinable());
}

TEST_F(PackagingRunTest, ANewBuildEndsAPackagingChildThatStillRuns) {
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(Script("echo ready\nexec sleep 600\n")), &progress);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LogHas("ready") && std::chrono::steady_clock::now() < deadline) {
        pipeline.Tick();
        std::this_thread::yield();
    }
    ASSERT_TRUE(LogHas("ready"));
    // With no engine program set, this build runs its own stages and starts no child.
    BuildSettings staged;
    staged.outputDir = folder.Path("staged");
    // The old child would sleep for ten minutes, far past the deadline in Finish, so this Start
    // has to end it.
    pipeline.Start(staged, &progress);
    ASSERT_TRUE(pipeline.packagerJob);
    EXPECT_TRUE(pipeline.packagerJob->finished.load()) << "the old child was ended, not waited for";
    Finish(pipeline);
    EXPECT_EQ(pipeline.stage, BuildStage::Done);
}

TEST_F(PackagingRunTest, AStagedBuildAfterAPackagingRunUsesItsOwnPackageStep) {
    BuildPipeline pipeline(Sources());
    // This run leaves a finished packaging job behind, which the staged build must not take for
    // its own.
    pipeline.Start(Settings(Script("exit 0\n")), &progress);
    Finish(pipeline);
    ASSERT_EQ(pipeline.stage, BuildStage::Done);
    BuildSettings staged;
    staged.outputDir = folder.Path("staged");
    pipeline.Start(staged, &progress);
    Finish(pipeline);
    EXPECT_EQ(pipeline.stage, BuildStage::Done);
    // rfind from position 0 is a prefix test; the rest of the line is left open.
    EXPECT_EQ(progress.status.rfind("Build complete! ", 0), 0u) << progress.status;
    // The script wrote no files, so this one can only come from the staged build.
    EXPECT_TRUE(fs::is_regular_file(folder.Path("staged/cooked_assets.json")));
}

}  // namespace
}  // namespace zorv::editor
