// A staged build's content: registry assets copied under their names, the
// Assets folder when the registry is empty, shader binaries, the manifest's
// content and the pak of a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "asset/AssetRegistry.h"
#include "asset/PakArchive.h"
#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/project/BuildStaging.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/project/BuildTestFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Builds a small staged build by hand: a test fills the registry and the folder, calls Start, then
// ticks the pipeline and reads the files it wrote.
class BuildStagingTest : public ::testing::Test {
protected:
    // The source path is stored as given; the file need not exist and the path may even be empty,
    // which the copy test relies on.
    void Register(const std::string& name, const std::string& source) {
        asset::AssetRecord record;
        record.id = asset::NewAssetId();
        record.name = name;
        record.sourcePath = source;
        ASSERT_TRUE(registry.Register(record));
    }
    BuildPipeline& Start() {
        BuildSources sources;
        sources.registry = &registry;
        // Start only names the Assets folder and does not create it. A test that wants one puts a
        // file into it first.
        sources.assetsFolder = folder.Path("Assets");
        sources.executablePath = folder.Put("bin/Game", "program");
        pipeline = std::make_unique<BuildPipeline>(sources);
        BuildSettings settings;
        settings.outputDir = folder.Path("out");
        settings.productName = "Crates";
        settings.productVersion = "2.1.0";
        settings.targetPlatform = 3;
        settings.buildConfig = 1;
        pipeline->Start(settings, &progress);
        return *pipeline;
    }
    // Ticks through CookAssets; returns how many ticks it took.
    int CookAll() {
        pipeline->Tick();  // Validate
        int ticks = 0;
        // The limit of 100 ends the loop if the stage never changes, so a stuck pipeline fails on
        // the count and does not hang the test run. The Validate tick above is not counted.
        while (pipeline->stage == BuildStage::CookAssets && ticks < 100) {
            pipeline->Tick();
            ++ticks;
        }
        return ticks;
    }
    // A manifest that was not written reads as empty text, which parse refuses with an exception,
    // so the test fails here and not on some later comparison.
    nlohmann::json Manifest() { return nlohmann::json::parse(test::BuildTestFolder::Read(folder.Path("out/cooked_assets.json"))); }

    test::BuildTestFolder folder;
    asset::AssetRegistry registry;
    BuildProgress progress;
    // Declared last and so destroyed first: the pipeline was given pointers to registry and
    // progress, which must outlive it.
    std::unique_ptr<BuildPipeline> pipeline;
};

TEST_F(BuildStagingTest, RegistryAssetsAreCopiedUnderTheirNamesOnePerTick) {
    // The four assets cover the naming and the gaps. The copy takes the asset's name and the
    // source's extension, so crate_src.fbx becomes crate.fbx; a source without extension gives
    // plain. The third has no file on disk and the fourth no path.
    Register("crate", folder.Put("src/Models/crate_src.fbx", "mesh-bytes"));
    Register("plain", folder.Put("src/Models/crate", "no-extension"));
    Register("ghost", folder.Path("src/missing.png"));
    Register("empty", "");
    folder.Put("Assets/never.txt", "the registry is not empty, so this stays out");
    Start();
    EXPECT_EQ(CookAll(), 5) << "four assets and the closing tick";
    EXPECT_EQ(pipeline->stage, BuildStage::CopyBinaries);
    EXPECT_EQ(pipeline->assetCount, 4u);
    EXPECT_EQ(test::BuildTestFolder::Read(folder.Path("out/Content/crate.fbx")), "mesh-bytes");
    EXPECT_EQ(test::BuildTestFolder::Read(folder.Path("out/Content/plain")), "no-extension");
    EXPECT_FALSE(fs::exists(folder.Path("out/Content/never.txt")));
    size_t cookedLines = 0;
    // rfind with position 0 tests for a prefix. All four assets get such a line, including the two
    // that produce no file, so this count is higher than the manifest's.
    for (const std::string& line : progress.log) cookedLines += line.rfind("  Cooked: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(cookedLines, 4u);

    const nlohmann::json manifest = Manifest();
    EXPECT_EQ(manifest["productName"], "Crates");
    EXPECT_EQ(manifest["productVersion"], "2.1.0");
    EXPECT_EQ(manifest["targetPlatform"], 3);
    EXPECT_EQ(manifest["buildConfig"], 1);
    EXPECT_EQ(manifest["assetCount"], 2) << "only the files written";
    ASSERT_EQ(manifest["files"].size(), 2u);
    EXPECT_EQ(manifest["files"][0]["path"], "Content/crate.fbx");
    // "mesh-bytes" has 10 characters and "no-extension" 12, which makes the total of 22 below.
    // Changing either text changes these numbers.
    EXPECT_EQ(manifest["files"][0]["sizeBytes"], 10);
    EXPECT_EQ(manifest["files"][1]["path"], "Content/plain");
    EXPECT_EQ(manifest["totalBytes"], 10 + 12);
}

TEST_F(BuildStagingTest, AnEmptyRegistryWithoutAssetsFolderWritesAnEmptyManifestInOneTick) {
    Start();
    // With nothing to copy only the closing tick is left, and it still writes the manifest.
    EXPECT_EQ(CookAll(), 1);
    EXPECT_EQ(pipeline->stage, BuildStage::CopyBinaries);
    bool walked = false;
    for (const std::string& line : progress.log) walked |= line == "  Walked Assets/ tree: 0 files";
    EXPECT_TRUE(walked);
    const nlohmann::json manifest = Manifest();
    EXPECT_EQ(manifest["assetCount"], 0);
    EXPECT_TRUE(manifest["files"].empty());
    EXPECT_EQ(manifest["totalBytes"], 0);
}

TEST_F(BuildStagingTest, OnlyShaderSourcesWithBinariesAreStaged) {
    // A binary is found by its source's name plus ".spv": lit.frag has one, sky.vert is reported
    // missing, and notes.txt is in neither list because it is not a shader source.
    folder.Put("shaders/lit.frag", "src");
    folder.Put("shaders/lit.frag.spv", "spirv");
    folder.Put("shaders/sky.vert", "src");
    folder.Put("shaders/notes.txt", "text");
    folder.Put("shaders/LIT.FRAG", "upper case is not a source");
    const ShaderBinaryScan scan = FindShaderBinaries(folder.Path("shaders"));
    ASSERT_EQ(scan.found.size(), 1u);
    EXPECT_EQ(scan.found[0], folder.Path("shaders/lit.frag.spv"));
    ASSERT_EQ(scan.missing.size(), 1u);
    EXPECT_EQ(scan.missing[0], folder.Path("shaders/sky.vert"));
    // The path below the shader folder is kept and placed under content/shaders.
    EXPECT_EQ(StageShaderBinaries(scan.found, folder.Path("shaders"), folder.Path("content")), 1u);
    EXPECT_EQ(test::BuildTestFolder::Read(folder.Path("content/shaders/lit.frag.spv")), "spirv");
    // A folder that does not exist gives an empty result, not an error.
    EXPECT_TRUE(FindShaderBinaries(folder.Path("nowhere")).found.empty());
}

TEST_F(BuildStagingTest, APakOfAFolderNamesEntriesBelowItAndNeverPacksItself) {
    folder.Put("content/Models/crate.png", "png");
    folder.Put("content/a.txt", "a");
    // Must exist before the calls below, since their messages are checked through it.
    zorv::test::CapturedLog log;
    const std::string pakPath = folder.Path("content/self.pak");
    // The old pak lies in the very folder being packed and at the path being written. Two entries,
    // and not three, show that it was left out.
    folder.Put("content/self.pak", "an older pak");
    ASSERT_TRUE(PackageDirectoryAsPak(folder.Path("content"), pakPath, true, true));
    asset::PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(pakPath));
    EXPECT_EQ(pak.EntryCount(), 2u);
    // Entry names start below the packed folder and use forward slashes, without a leading
    // "content/".
    EXPECT_TRUE(pak.Contains("Models/crate.png"));
    EXPECT_TRUE(pak.Contains("a.txt"));
    EXPECT_TRUE(log.Has("PackageDirectoryAsPak: wrote 2 entries to " + pakPath));

    EXPECT_FALSE(PackageDirectoryAsPak(folder.Path("missing"), folder.Path("x.pak"), false, false));
    EXPECT_TRUE(log.Has("PackageDirectoryAsPak: content directory missing: " + folder.Path("missing")));
}

TEST(BuildManifest, PathsOutsideTheOutputFolderStayWhole) {
    // The output folder is "out": its prefix is cut off with either slash, so "out\b" becomes "b",
    // while "elsewhere/c" does not start with it and stays whole. The files need not exist; one
    // that cannot be measured is listed with size 0.
    const nlohmann::json manifest = BuildManifest("", "1.0.0", 0, 2, "out", {"out/Content/a", "out\\b", "elsewhere/c"});
    ASSERT_EQ(manifest["files"].size(), 3u);
    EXPECT_EQ(manifest["files"][0]["path"], "Content/a");
    EXPECT_EQ(manifest["files"][1]["path"], "b");
    EXPECT_EQ(manifest["files"][2]["path"], "elsewhere/c");
    EXPECT_EQ(manifest["files"][2]["sizeBytes"], 0);
}

}  // namespace
}  // namespace zorv::editor
