/*
 * Checks how source files become cooked output: how an importer is chosen for a file, how a folder
 * tree or the registered assets are cooked, and which exit codes the cook commandlet returns.
 * Files without an importer of their own are copied, so most cases compare output bytes with
 * source bytes and then look for the expected log lines. Global importers, the asset registry and
 * the production hooks are shared by the whole process, so the tests use extensions of their own,
 * clear the registry and reset the hooks.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/AssetCommandlets.h"
#include "asset/CookPipeline.h"
#include "asset/ImporterRegistry.h"
#include "core/CommandLine.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;
namespace fs = std::filesystem;

TEST(ImporterRegistryTest, ChoiceByExtension) {
    CapturedLog log;
    ScratchDir dir;
    struct Case {
        const char* source;
        const char* extension;
    } cases[] = {{"HERO.PNG", ".PNG"}, {"notes/readme", ""}, {"archive.tar.gz", ".gz"}, {"x.png", ".png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        log.Clear();
        // The source's parent folder is made here, but nothing makes out/ or out/notes, so the
        // import has to create the folders of its target.
        test::WriteBytes(dir.Path() / c.source, std::string("bytes of ") + c.source);
        ImporterRegistry importers;
        std::string out = dir / (std::string("out/") + c.source);
        ASSERT_TRUE(importers.Import(dir / c.source, out, AssetType::Unknown));
        EXPECT_EQ(test::ReadBytes(out), std::string("bytes of ") + c.source);
        EXPECT_TRUE(log.Has("Importing '" + dir / c.source + "' -> '" + out + "' (type=0)"));
        EXPECT_TRUE(log.Has("CopyImporter: copied '" + dir / c.source + "' -> '" + out + "'"));
        EXPECT_TRUE(log.Has("Import succeeded: '" + dir / c.source + "'"));
    }
    ImporterRegistry fresh;
    // This lookup compares the extension exactly, so .PNG is not found even though importing
    // HERO.PNG succeeded above.
    EXPECT_TRUE(fresh.HasImporter(".png"));
    EXPECT_TRUE(fresh.HasImporter("*"));
    EXPECT_FALSE(fresh.HasImporter(".PNG"));
}

TEST(ImporterRegistryTest, FailuresAndEmptyEntries) {
    CapturedLog log;
    ScratchDir dir;
    ImporterRegistry importers;
    EXPECT_FALSE(importers.Import(dir / "missing.txt", dir / "out.txt", AssetType::Unknown));
    EXPECT_TRUE(log.Has("CopyImporter: failed to read '" + dir / "missing.txt" + "'"));
    EXPECT_TRUE(log.Has("Import failed: '" + dir / "missing.txt" + "'"));

    // An empty function replaces the default copier but keeps its entry. HasImporter therefore
    // still says yes for *, while Import finds nothing it can call and fails.
    importers.RegisterImporter("*", ImporterFn{});
    EXPECT_TRUE(log.Has("Registered importer for extension '*'"));
    EXPECT_TRUE(importers.HasImporter("*"));
    EXPECT_FALSE(importers.Import(dir / "a.xyz", dir / "b.xyz", AssetType::Unknown));
    EXPECT_TRUE(log.Has("No importer found for extension '.xyz' and no default available"));

    // A global importer decides alone, also when it fails.
    int calls = 0;
    ImporterRegistry::RegisterGlobalImporter(".globaltest", [&](std::string_view, std::string_view) {
        ++calls;
        return false;
    });
    // Registering the same extension again replaces the first importer: calls ends at 10, where 1
    // would mean the first was kept and 11 that both ran.
    ImporterRegistry::RegisterGlobalImporter(".globaltest", [&](std::string_view, std::string_view) {
        calls += 10;
        return false;
    });
    EXPECT_EQ(log.Count("Registered global importer for extension '.globaltest'"), 2u);
    test::WriteBytes(dir.Path() / "g.globaltest", "g");
    ImporterRegistry withCopy;
    // The import of missing.txt has already logged CopyImporter lines, so the log is emptied
    // before checking that the copier stays out of this one.
    log.Clear();
    EXPECT_FALSE(withCopy.Import(dir / "g.globaltest", dir / "g.out", AssetType::Unknown));
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(log.Has("Import failed: '" + dir / "g.globaltest" + "'"));
    EXPECT_FALSE(log.Has("CopyImporter"));
    EXPECT_FALSE(withCopy.HasImporter(".globaltest")) << "HasImporter never looks at the global table";
}

class CookTest : public ::testing::Test {
protected:
    // Writes a file below src and returns its full path, ready to be used as a record's source
    // path.
    std::string Source(const std::string& relative, const std::string& bytes) {
        test::WriteBytes(dir.Path() / "src" / relative, bytes);
        return dir / ("src/" + relative);
    }
    CapturedLog log;
    ScratchDir dir;
};

TEST_F(CookTest, CookDirectoryCopiesTheTree) {
    Source("Textures/a.png", "\x89PNG fake");
    Source("b.txt", "plain text");
    Source("Materials/Rock.zorvmat", "{}");
    // A cook adds to its output folder and does not empty it, so this file must survive.
    test::WriteBytes(dir.Path() / "out/stale.txt", "from an earlier cook");
    CookPipeline pipeline;
    // The trailing slash on the source must not disturb the relative paths from which the output
    // tree is built.
    CookResult r = pipeline.CookDirectory(dir / "src/", dir / "out");
    EXPECT_EQ(r.cooked, 3u);
    EXPECT_EQ(r.failed, 0u);
    EXPECT_GE(r.elapsedSeconds, 0.0);
    EXPECT_EQ(test::ReadBytes(dir.Path() / "out/Textures/a.png"), "\x89PNG fake");
    EXPECT_EQ(test::ReadBytes(dir.Path() / "out/b.txt"), "plain text");
    EXPECT_EQ(test::ReadBytes(dir.Path() / "out/stale.txt"), "from an earlier cook");
    EXPECT_TRUE(log.Has("(type=8)"));
    EXPECT_TRUE(log.Has("CookDirectory: cooking '" + dir / "src/" + "' -> '" + dir / "out" + "' (platform=Windows)"));
    EXPECT_TRUE(log.Has("CookDirectory: complete. 3 cooked, 0 failed, "));

    // Relative source folders work the same.
    test::CurrentDirectory cwd(dir.Path());
    CookResult relative = pipeline.CookDirectory("src", "out2");
    EXPECT_EQ(relative.cooked, 3u);
    EXPECT_TRUE(fs::exists(dir.Path() / "out2/Materials/Rock.zorvmat"));
}

TEST_F(CookTest, EmptyAndMissingSources) {
    fs::create_directories(dir.Path() / "empty");
    CookPipeline pipeline;
    // Having nothing to cook is not a failure, and the output folder is still made, together with
    // its missing parent.
    CookResult r = pipeline.CookDirectory(dir / "empty", dir / "made/out");
    EXPECT_EQ(r.cooked + r.failed, 0u);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "made/out"));
    EXPECT_TRUE(log.Has("CookDirectory: complete. 0 cooked, 0 failed"));

    // A missing source is refused before any work: the elapsed time stays at exactly zero and no
    // output folder appears.
    CookResult missing = pipeline.CookDirectory(dir / "nope", dir / "never");
    EXPECT_EQ(missing.elapsedSeconds, 0.0);
    EXPECT_TRUE(log.Has("CookDirectory: source is not a directory: '" + dir / "nope" + "'"));
    EXPECT_FALSE(fs::exists(dir.Path() / "never"));
}

TEST_F(CookTest, OutputInsideTheSourceIsNotCookedAgain) {
    Source("a.txt", "a");
    Source("deep/b.txt", "b");
    CookPipeline pipeline;
    CookResult first = pipeline.CookDirectory(dir / "src", dir / "src/Cooked");
    EXPECT_EQ(first.cooked, 2u);
    // The first cook left two files in src/Cooked. If the walk entered that folder, this run would
    // count 4 and write src/Cooked/Cooked.
    CookResult second = pipeline.CookDirectory(dir / "src", dir / "src/Cooked");
    EXPECT_EQ(second.cooked, 2u);
    EXPECT_FALSE(fs::exists(dir.Path() / "src/Cooked/Cooked"));
    EXPECT_TRUE(log.Has("skipping the output folder"));

    // When output and source are one folder nothing is cooked, so no source is written over
    // itself.
    CookResult same = pipeline.CookDirectory(dir / "src", dir / "src");
    EXPECT_EQ(same.cooked + same.failed, 0u);
    EXPECT_TRUE(log.Has("CookDirectory: output folder is the source folder"));
}

TEST_F(CookTest, RegistryCooks) {
    CookPipeline pipeline;
    AssetRegistry& registry = AssetRegistry::Get();
    // The registry outlives single tests, and CookAll visits what it holds, so leftover records
    // would change the counts below.
    registry.Clear();
    AssetRecord rock{{1, 2}, AssetType::Material, "Rock", Source("rock.zorvmat", "rock"), "", 4, {}};
    AssetRecord png{{3, 4}, AssetType::Unknown, "Hero", Source("hero.png", "png"), "", 3, {}};
    AssetRecord broken{{5, 6}, AssetType::Scene, "Broken", dir / "src/missing.zorvscene", "", 0, {}};
    AssetRecord noSource{{7, 8}, AssetType::Scene, "Bare", "", "", 0, {}};
    for (const AssetRecord& r : {rock, png, broken, noSource}) registry.Register(r);

    // Of the four records, Rock is cooked and Broken fails because its file does not exist. Hero
    // is left out for its type, and Bare, which has no source path, counts as neither cooked nor
    // failed.
    CookResult all = pipeline.CookAll("src-root", dir / "cooked");
    EXPECT_EQ(all.cooked, 1u) << "type 0 records are never visited";
    EXPECT_EQ(all.failed, 1u);
    EXPECT_EQ(test::ReadBytes(dir.Path() / "cooked/Rock.cooked"), "rock");
    EXPECT_TRUE(log.Has("CookPipeline: failed to cook 'Broken' (0000000000000005-0000000000000006)"));
    EXPECT_TRUE(log.Has("CookPipeline: complete. 1 succeeded, 1 failed"));

    // CookAsset takes no output folder and writes Rock.cooked into the current one, so the scratch
    // folder is made current first. This local is destroyed before the fixture's dir, so the old
    // folder is current again when the scratch folder is removed.
    test::CurrentDirectory cwd(dir.Path());
    EXPECT_TRUE(pipeline.CookAsset(rock.id));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "Rock.cooked"), "rock");
    EXPECT_TRUE(log.Has("CookPipeline: successfully cooked 'Rock'"));
    EXPECT_FALSE(pipeline.CookAsset({42, 42}));
    EXPECT_TRUE(log.Has("CookPipeline: asset 000000000000002a-000000000000002a not found in registry"));
    // Asked for by id, a record without a source path is an error, whereas CookAll passed over it
    // without counting a failure.
    EXPECT_FALSE(pipeline.CookAsset(noSource.id));
    EXPECT_TRUE(log.Has("has no source path"));
    registry.Clear();
}

// Runs the commandlet on options read from a parsed command line. The output falls back to Cooked,
// while the platform stays an optional, so that leaving it out differs from naming one. The argv
// pointers lead into args, which lives until the return.
int RunCook(std::vector<std::string> args) {
    std::vector<const char*> argv = {"ZorvEngine"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    core::CommandLine commandLine;
    commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    CookCommandletOptions options;
    options.source = commandLine.Get("cook").value_or("");
    options.output = commandLine.Get("cook-out").value_or("Cooked");
    options.platform = commandLine.Get("cook-platform");
    return RunCookCommandlet(options);
}

TEST_F(CookTest, CookCommandletExitCodes) {
    Source("one.txt", "1");
    Source("two/2.lua", "print(2)");
    // The / binds tighter than the +, so dir / "src" is joined to a path string first and then
    // appended to the option.
    EXPECT_EQ(RunCook({"--cook=" + dir / "src", "--cook-out=" + dir / "out"}), 0);
    EXPECT_TRUE(log.Has("Cook commandlet: 2 cooked, 0 failed -> '" + dir / "out" + "'"));
    EXPECT_FALSE(log.Has("CookPipeline: target platform set to"));
    EXPECT_EQ(test::ReadBytes(dir.Path() / "out/two/2.lua"), "print(2)");

    EXPECT_NE(RunCook({"--cook=" + dir / "missing", "--cook-out=" + dir / "out"}), 0);

    struct PlatformCase {
        const char* value;
        // The match is exact: mac and macOS are accepted, while MACOS and linux both end as
        // Windows without failing the cook.
        const char* logged;
    } platforms[] = {{"mac", "macOS"}, {"macOS", "macOS"}, {"MACOS", "Windows"}, {"linux", "Windows"}};
    for (const PlatformCase& p : platforms) {
        // Two cases in a row expect macOS, so without clearing, the second could pass on the line
        // logged by the first.
        log.Clear();
        EXPECT_EQ(RunCook({"--cook=" + dir / "src", "--cook-out=" + dir / "out", std::string("--cook-platform=") + p.value}),
                  0);
        EXPECT_TRUE(log.Has(std::string("CookPipeline: target platform set to ") + p.logged)) << p.value;
    }

    // Any number of failures is exit code 1: a cooker that always fails, for 300 files.
    for (int i = 0; i < 300; ++i) Source("bad/" + std::to_string(i) + ".failcook", "x");
    ImporterRegistry::RegisterGlobalImporter(".failcook", [](std::string_view, std::string_view) { return false; });
    // On POSIX only the low 8 bits of an exit status reach the parent, so a raw count of 300 would
    // arrive as 44, and 256 as success. The two good files from above are still in src and still
    // cook.
    EXPECT_EQ(RunCook({"--cook=" + dir / "src", "--cook-out=" + dir / "out"}), 1);
    EXPECT_TRUE(log.Has("Cook commandlet: 2 cooked, 300 failed"));
}

TEST_F(CookTest, ProductionCookerHooks) {
    int registered = 0;
    // The hook captures the local counter by reference, while the importer it registers captures
    // nothing and can stay in the global table after the test.
    SetProductionCookerHooks({[&] {
                                  ++registered;
                                  ImporterRegistry::RegisterGlobalImporter(".hooktex", [](std::string_view,
                                                                                          std::string_view dst) {
                                      test::WriteBytes(std::string(dst) + ".cooked", "cooked");
                                      return true;
                                  });
                              }});
    Source("t.hooktex", "raw");
    EXPECT_EQ(RunCook({"--cook=" + dir / "src", "--cook-out=" + dir / "out"}), 0);
    EXPECT_EQ(RunCook({"--cook=" + dir / "src", "--cook-out=" + dir / "out"}), 0);
    InstallProductionCookers();
    EXPECT_EQ(registered, 1) << "the cookers register once per process";
    // Only the hook's importer writes a name ending in .cooked, and both cooks ran before the
    // direct install call above. The file therefore shows that the commandlet installs the hooks
    // before it cooks.
    EXPECT_EQ(test::ReadBytes(dir.Path() / "out/t.hooktex.cooked"), "cooked");
    // Dropped before the test returns, because the hook refers to registered, which ends with this
    // function.
    SetProductionCookerHooks({});
}

}  // namespace
}  // namespace zorv::asset
