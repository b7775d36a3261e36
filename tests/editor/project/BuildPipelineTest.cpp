// The staged build's stage machine: one stage per tick in order, an output
// folder that cannot be made fails the build, a failed pak fails it too, a
// skipped copy is named, the compression report, cancelling and the message log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "asset/AssetRegistry.h"
#include "asset/PakArchive.h"
#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/shell/registry/MessageLog.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/project/BuildTestFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

class BuildPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::Install(&messages);
        folder.Put("Assets/Models/crate.png", "crate pixels");
        folder.Put("Assets/readme.txt", "hello");
        exe = folder.Put("engine/ZorvEngineFake", "not really a program");
    }
    // The installed log is a member of this fixture, and the static pointer to it must not outlive
    // it.
    void TearDown() override { MessageLog::Install(nullptr); }

    BuildSources Sources() {
        BuildSources sources;
        // The sources only point at the fixture's registry, so it has to live longer than the
        // pipeline.
        sources.registry = &registry;
        sources.assetsFolder = folder.Path("Assets");
        sources.executablePath = exe;
        return sources;
    }
    BuildSettings Settings(PackageFormat format = PackageFormat::Folder) {
        BuildSettings settings;
        settings.outputDir = folder.Path("out");
        // The settings store enum choices as plain 32-bit integers, hence the cast.
        settings.packageFormat = static_cast<int32_t>(format);
        return settings;
    }
    // Ticks to the end with a generous bound; the stages seen before each tick.
    static std::vector<BuildStage> Run(BuildPipeline& pipeline) {
        std::vector<BuildStage> seen;
        // The bound turns a build that never ends into a failed comparison instead of a hanging
        // test.
        for (int i = 0; i < 100 && pipeline.IsRunning(); ++i) {
            seen.push_back(pipeline.stage);
            pipeline.Tick();
        }
        // Adds the stage the build ended in. A full run thus gives six entries for five ticks.
        seen.push_back(pipeline.stage);
        return seen;
    }
    // Matches the whole line, including the two leading spaces many log lines have.
    bool LogHas(const BuildProgress& progress, const std::string& line) {
        for (const std::string& l : progress.log)
            if (l == line) return true;
        return false;
    }

    test::BuildTestFolder folder;
    asset::AssetRegistry registry;
    MessageLog messages;
    BuildProgress progress;
    std::string exe;
};

TEST_F(BuildPipelineTest, StagesRunInOrderOnePerTickAndReportCompletion) {
    zorv::test::CapturedLog log;
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(), &progress);
    const std::vector<BuildStage> expected = {BuildStage::Validate, BuildStage::CookAssets, BuildStage::CopyBinaries,
                                              BuildStage::Compress, BuildStage::Package,    BuildStage::Done};
    EXPECT_EQ(Run(pipeline), expected);
    EXPECT_TRUE(progress.finished && progress.success);
    // Only the start is compared, because the output path follows.
    EXPECT_EQ(progress.status.rfind("Build complete! 2 assets cooked, output: ", 0), 0u) << progress.status;
    // Validation counts registered assets, of which there are none, while the next line counts the
    // files found by walking the folder: 0 and 2 belong to the same build.
    EXPECT_TRUE(LogHas(progress, "Validation passed. 0 assets to cook."));
    EXPECT_TRUE(LogHas(progress, "  Walked Assets/ tree: 2 files"));
    EXPECT_TRUE(LogHas(progress, "  Output as folder structure"));
    EXPECT_TRUE(log.Has("Build pipeline started: output='" + folder.Path("out") + "'"));
    // Walked files keep their path below Assets, so the Models folder reappears under Content.
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/Content/Models/crate.png")));
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/Bin/ZorvEngineFake")));
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/cooked_assets.json")));
    // The individual steps stay in the progress log; the message log gets just the closing
    // summary, with the output folder as its location.
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].severity, MessageSeverity::Info);
    EXPECT_EQ(messages.Entries()[0].category, MessageCategory::Build);
    EXPECT_EQ(messages.Entries()[0].text, progress.status);
    EXPECT_EQ(messages.Entries()[0].location, folder.Path("out"));
    EXPECT_FALSE(pipeline.Tick()) << "a finished build runs nothing";
}

TEST_F(BuildPipelineTest, AnOutputFolderThatCannotBeMadeFailsAfterOneTick) {
    // A regular file in the parent's place stops folder creation whatever rights the test runs
    // with, which removed write permission would not do for root.
    folder.Put("blocker", "a file where a folder should be");
    BuildSettings settings = Settings();
    settings.outputDir = folder.Path("blocker/out");
    BuildPipeline pipeline(Sources());
    pipeline.Start(settings, &progress);
    // False means there is nothing left to run: the folder is made in the first stage, so no asset
    // has been touched.
    EXPECT_FALSE(pipeline.Tick());
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].severity, MessageSeverity::Error);
    EXPECT_EQ(messages.Entries()[0].category, MessageCategory::Build);
    EXPECT_EQ(messages.Entries()[0].text.rfind("Failed to create output directory: ", 0), 0u);
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(progress.success);
    EXPECT_EQ(progress.status, messages.Entries()[0].text);
}

TEST_F(BuildPipelineTest, PakFormatLeavesOnlyAReadablePakOfTheContent) {
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(PackageFormat::Pak), &progress);
    Run(pipeline);
    ASSERT_EQ(pipeline.stage, BuildStage::Done) << progress.status;
    // The loose content is only an intermediate step in this format and is gone once the pak is
    // written. The manifest and the binaries stay outside the pak.
    EXPECT_FALSE(fs::exists(folder.Path("out/Content")));
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/cooked_assets.json")));
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/Bin/ZorvEngineFake")));
    asset::PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(folder.Path("out/Content.pak")));
    EXPECT_EQ(pak.EntryCount(), 2u);
    // Entries are named relative to Content, without the output folder in front.
    const auto crate = pak.ReadPakEntry("Models/crate.png");
    ASSERT_TRUE(crate.has_value());
    EXPECT_EQ(std::string(crate->begin(), crate->end()), "crate pixels");
    EXPECT_TRUE(LogHas(progress, "  Packed cooked content into " + folder.Path("out") + "/Content.pak"));
}

TEST_F(BuildPipelineTest, AFailedPakEndsTheBuildFailed) {
    // A folder where the pak goes: the pak cannot replace it.
    fs::create_directories(folder.Path("out/Content.pak/held"));
    zorv::test::CapturedLog log;
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(PackageFormat::Pak), &progress);
    Run(pipeline);
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    EXPECT_FALSE(progress.success);
    EXPECT_EQ(progress.status, "Build failed: pak packaging failed for " + folder.Path("out") + "/Content");
    // A failed package stage must not be followed by the success line in the engine log.
    EXPECT_EQ(log.Count("Build complete!"), 0u);
    EXPECT_TRUE(log.Has("Pak packaging failed for " + folder.Path("out") + "/Content"));
    // Calling back() on an empty list is undefined, so the test stops here if there is none.
    ASSERT_FALSE(messages.Entries().empty());
    EXPECT_EQ(messages.Entries().back().severity, MessageSeverity::Error);
}

TEST_F(BuildPipelineTest, ASkippedCopyIsNamedAndTheBuildSaysItHasWarnings) {
    // A folder where a cooked file goes: that copy fails, the other lands.
    fs::create_directories(folder.Path("out/Content/readme.txt/held"));
    BuildPipeline pipeline(Sources());
    pipeline.Start(Settings(), &progress);
    Run(pipeline);
    // A file that cannot be copied is a warning, unlike a failed pak: the build still runs to its
    // end.
    ASSERT_EQ(pipeline.stage, BuildStage::Done);
    EXPECT_EQ(progress.status.rfind("Build completed with warnings: 1 file(s) skipped, 1 assets cooked", 0), 0u)
        << progress.status;
    ASSERT_EQ(progress.warnings.size(), 1u);
    EXPECT_NE(progress.warnings[0].find(folder.Path("Assets/readme.txt")), std::string::npos) << progress.warnings[0];
    // First the warning naming the file, then the summary, which is itself raised from Info to
    // Warning.
    ASSERT_EQ(messages.Entries().size(), 2u);
    EXPECT_EQ(messages.Entries()[0].severity, MessageSeverity::Warning);
    EXPECT_NE(messages.Entries()[0].text.find("readme.txt"), std::string::npos);
    EXPECT_EQ(messages.Entries()[1].severity, MessageSeverity::Warning);
    EXPECT_EQ(messages.Entries()[1].text, progress.status);
}

TEST_F(BuildPipelineTest, TheCompressStepReportsTheChoiceOnce) {
    struct Case {
        BuildCompression compression;
        PackageFormat format;
        const char* line;
        const char* name;
    };
    // LZ4 takes effect only when a pak is written. LZ4 with a plain folder, and Zstd even with a
    // pak, must say in the log that the content stays uncompressed.
    const Case cases[] = {
        {BuildCompression::None, PackageFormat::Pak, "  Compression: None", "None"},
        {BuildCompression::LZ4, PackageFormat::Pak, "  Compression: LZ4 (applied at pak write)", "LZ4"},
        {BuildCompression::LZ4, PackageFormat::Folder,
         "  Compression: LZ4 requested but only LZ4-in-pak is implemented \xE2\x80\x94 content will be uncompressed", "LZ4"},
        {BuildCompression::Zstd, PackageFormat::Pak,
         "  Compression: Zstd requested but only LZ4-in-pak is implemented \xE2\x80\x94 content will be uncompressed", "Zstd"},
    };
    for (const Case& c : cases) {
        zorv::test::CapturedLog log;
        BuildSettings settings = Settings(c.format);
        settings.compression = static_cast<int32_t>(c.compression);
        BuildPipeline pipeline(Sources());
        // Each row reuses the same progress model. The count of one below therefore also shows
        // that Start clears the lines of the build before.
        pipeline.Start(settings, &progress);
        Run(pipeline);
        EXPECT_EQ(pipeline.stage, BuildStage::Done) << c.line;
        size_t lines = 0;
        // rfind at position 0 returns 0 for a line with this prefix and npos for others, so this
        // adds one for each compression line.
        for (const std::string& l : progress.log) lines += l.rfind("  Compression: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(lines, 1u) << c.line;
        EXPECT_TRUE(LogHas(progress, c.line)) << c.line;
        EXPECT_TRUE(log.Has(std::string("Compression stage complete (method=") + c.name + ")"));
    }
}

TEST_F(BuildPipelineTest, CancelEndsARunningBuildAndLeavesNoPartialOutput) {
    // Registered assets are cooked across several ticks, while the walk over the folder takes a
    // single one. Without these records there would be no moment in the middle of cooking at which
    // to cancel.
    asset::AssetRecord record;
    record.id = asset::NewAssetId();
    record.name = "crate";
    record.sourcePath = folder.Path("Assets/Models/crate.png");
    ASSERT_TRUE(registry.Register(record));
    // A fresh id, so that reusing the record does not register the same asset twice.
    record.id = asset::NewAssetId();
    record.name = "readme";
    record.sourcePath = folder.Path("Assets/readme.txt");
    ASSERT_TRUE(registry.Register(record));

    BuildPipeline pipeline(Sources());
    pipeline.Cancel();
    EXPECT_EQ(pipeline.stage, BuildStage::Idle) << "nothing to cancel";
    pipeline.Start(Settings(), &progress);
    // The first tick validates and the second cooks the crate, leaving the build in the cook stage
    // with output already on disk.
    pipeline.Tick();
    pipeline.Tick();
    ASSERT_EQ(pipeline.stage, BuildStage::CookAssets);
    // A registered asset lands directly under Content by its file name, unlike a walked file,
    // which would be at Models/crate.png.
    ASSERT_TRUE(fs::is_regular_file(folder.Path("out/Content/crate.png")));
    pipeline.Cancel();
    EXPECT_EQ(pipeline.stage, BuildStage::Failed);
    EXPECT_EQ(progress.status, "Build cancelled");
    EXPECT_FALSE(fs::exists(folder.Path("out"))) << "the build made the folder, so it goes whole";

    // Inside a folder that was there before, only what the build wrote goes.
    folder.Put("out/mine.txt", "the user's");
    // The same pipeline can start again after a cancel. This time the output folder exists
    // beforehand, so the cancel has to tell its own files from the user's.
    pipeline.Start(Settings(), &progress);
    // One tick more than the first time, so the cancel has a later state of the build to undo.
    for (int i = 0; i < 3; ++i) pipeline.Tick();
    pipeline.Cancel();
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/mine.txt")));
    EXPECT_FALSE(fs::exists(folder.Path("out/Content")));
    EXPECT_FALSE(fs::exists(folder.Path("out/cooked_assets.json")));

    BuildPipeline done(Sources());
    done.Start(Settings(), &progress);
    Run(done);
    ASSERT_EQ(done.stage, BuildStage::Done);
    done.Cancel();
    // A late cancel must neither change the result nor remove the finished output.
    EXPECT_EQ(done.stage, BuildStage::Done) << "a finished build is not cancelled";
    EXPECT_TRUE(fs::is_regular_file(folder.Path("out/cooked_assets.json")));
}

TEST_F(BuildPipelineTest, WithoutAProgressModelTheLogAndMessagesStillAppear) {
    zorv::test::CapturedLog log;
    BuildPipeline pipeline(Sources());
    // The progress model is optional; each stage has to cope with a null pointer.
    pipeline.Start(Settings(), nullptr);
    Run(pipeline);
    EXPECT_EQ(pipeline.stage, BuildStage::Done);
    EXPECT_TRUE(log.Has("Build complete! 2 assets cooked"));
    EXPECT_EQ(messages.Entries().size(), 1u);
}

TEST(MessageLog, HoldsTheNewest2048EntriesAndNothingWhileNoneIsInstalled) {
    MessageLog::Install(nullptr);
    // With no log installed the message is dropped, and it does not turn up in a log installed
    // later.
    MessageLog::Append(MessageCategory::Build, MessageSeverity::Info, "lost", "");
    MessageLog log;
    MessageLog::Install(&log);
    // Appends "0" to "2048", which is 2049 entries, one over the limit. The oldest, "0", falls
    // out, so the list runs from "1" to "2048".
    for (int i = 0; i < 2049; ++i) MessageLog::Append(MessageCategory::General, MessageSeverity::Info, std::to_string(i), "");
    // Detached before the local log goes out of scope; its entries can still be read.
    MessageLog::Install(nullptr);
    ASSERT_EQ(log.Entries().size(), 2048u);
    EXPECT_EQ(log.Entries().front().text, "1");
    EXPECT_EQ(log.Entries().back().text, "2048");
    // Not strictly less: entries added this quickly may carry the same time.
    EXPECT_LE(log.Entries().front().time, log.Entries().back().time);
}

}  // namespace
}  // namespace zorv::editor
