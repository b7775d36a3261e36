// Migrate Assets: the preview holds the chosen assets with everything they
// reference (each once, cycles too), the copy honours the Include boxes and
// the overwrite choice, counts what went wrong, and never writes outside the
// destination.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "editor/content/MigrateAssetsDialog.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/content/MoveFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// The reference graph is one instance shared by the whole process, so it is cleared before and
// after each test. Edges left by another test would otherwise add entries to a preview here.
class MigrateAssets : public test::MoveFolder {
protected:
    void SetUp() override {
        // The base goes first because it makes the temporary root the current folder, and the
        // relative "project" created next must land inside it.
        MoveFolder::SetUp();
        // One level down, so that a path climbing out ("../") still lands in the temporary folder.
        fs::create_directories("project");
        // From here on, relative paths resolve in root/project, so "../escape.png" in a test and
        // root / "escape.png" name the same file.
        fs::current_path("project");
        AssetReferenceGraph::Instance().Clear();
    }
    void TearDown() override {
        AssetReferenceGraph::Instance().Clear();
        MoveFolder::TearDown();
    }
    std::vector<std::string> PreviewPaths() const {
        std::vector<std::string> paths;
        for (const MigrateEntry& entry : dialog.preview) paths.push_back(entry.path);
        return paths;
    }
    // Returns a pointer into dialog.preview, so fetch it again after another BuildPreview. A path
    // that is not listed gives null.
    MigrateEntry* Entry(const std::string& path) {
        for (MigrateEntry& entry : dialog.preview)
            if (entry.path == path) return &entry;
        return nullptr;
    }

    MigrateAssetsDialog dialog;
};

TEST_F(MigrateAssets, PreviewFollowsReferencesOnceEachAndSortsByPath) {
    AssetReferenceGraph& graph = AssetReferenceGraph::Instance();
    // Choosing only Rock.matinst must list four assets: itself, Stone one step away and both
    // textures two steps away. The normal map is declared before the diffuse map, yet the expected
    // list has them in path order.
    graph.SetReferences("Assets/Rock.matinst", {"Assets/M/Stone.zorvmat"});
    graph.SetReferences("Assets/M/Stone.zorvmat", {"Assets/T/stone_n.png", "Assets/T/stone_d.png"});
    // A cycle, and a path reached twice.
    graph.SetReferences("Assets/A.zorvmat", {"Assets/B.zorvmat", "Assets/T/stone_d.png"});
    graph.SetReferences("Assets/B.zorvmat", {"Assets/A.zorvmat"});
    // Five bytes on disk give the sizeBytes of 5 checked below. stone_n.png is never written, so
    // it is still listed, with size 0.
    Write("Assets/T/stone_d.png", "12345");

    struct Case {
        std::vector<std::string> sources;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"Assets/Rock.matinst"}, {"Assets/M/Stone.zorvmat", "Assets/Rock.matinst", "Assets/T/stone_d.png", "Assets/T/stone_n.png"}},
        {{"Assets/B.zorvmat"}, {"Assets/A.zorvmat", "Assets/B.zorvmat", "Assets/T/stone_d.png"}},
        {{"Assets/Lone.png", "Assets/Lone.png"}, {"Assets/Lone.png"}},
    };
    for (const Case& c : cases) {
        // In the last case the same path is chosen twice and has neither edges nor a file; it
        // still gives exactly one entry.
        dialog.Open(c.sources);
        dialog.BuildPreview();
        EXPECT_EQ(PreviewPaths(), c.expected);
    }
    dialog.Open({"Assets/Rock.matinst"});
    dialog.destinationRoot = "Other";
    // The old copy is in place and the destination set before BuildPreview runs, so the preview
    // can mark this texture as existing there and the normal map as not.
    Write("Other/Assets/T/stone_d.png", "old");
    dialog.BuildPreview();
    ASSERT_NE(Entry("Assets/T/stone_d.png"), nullptr);
    EXPECT_EQ(Entry("Assets/T/stone_d.png")->sizeBytes, 5u);
    EXPECT_TRUE(Entry("Assets/T/stone_d.png")->existsAtDestination);
    EXPECT_EQ(Entry("Assets/T/stone_n.png")->sizeBytes, 0u);
    EXPECT_FALSE(Entry("Assets/T/stone_n.png")->existsAtDestination);
}

TEST_F(MigrateAssets, CopyHonoursIncludeAndOverwriteAndCountsFailures) {
    // The instance and its five references make six entries with different fates: plain copies
    // (Rock, Stone), a file already at the destination (a.png), one deleted late (gone.png), one
    // outside the project (../escape.png) and one unticked (skip.png).
    AssetReferenceGraph::Instance().SetReferences("Assets/Rock.matinst", {"Assets/Stone.zorvmat", "Assets/a.png", "Assets/gone.png",
                                                                     "../escape.png", "Assets/skip.png"});
    Write("Assets/Rock.matinst", "ROCK");
    Write("Assets/Stone.zorvmat", "STONE");
    Write("Assets/a.png", "NEW A");
    Write("Assets/gone.png", "G");
    Write("Assets/skip.png", "S");
    Write("../escape.png", "E");
    Write("Other/Assets/a.png", "OLD A");

    struct Case {
        bool overwrite;
        const char* a;  // Other/Assets/a.png after the copy
        uint32_t copied, skipped, failed;
    };
    // Without overwrite, Rock and Stone are copied (2), a.png is skipped (1), and gone.png and
    // ../escape.png fail (2). With overwrite, a.png moves from skipped to copied: 3, 0, 2. The
    // unticked skip.png is in none of the counts, so they add up to 5 of 6 entries.
    const Case cases[] = {{false, "OLD A", 2, 1, 2}, {true, "NEW A", 3, 0, 2}};
    for (const Case& c : cases) {
        // Copies left by the first round would satisfy the content checks of the second even if
        // nothing were copied, so they are removed.
        fs::remove_all("Other/Assets/Rock.matinst");
        fs::remove_all("Other/Assets/Stone.zorvmat");
        // The round before deleted this file. It is put back so that it exists during the preview
        // and goes missing just before the copy.
        Write("Assets/gone.png", "G");
        dialog.Open({"Assets/Rock.matinst"});
        dialog.destinationRoot = "Other";
        dialog.overwriteExisting = c.overwrite;
        dialog.BuildPreview();
        // Stops the test here if the list is wrong, because the next line dereferences the result
        // of Entry.
        ASSERT_EQ(dialog.preview.size(), 6u);
        Entry("Assets/skip.png")->include = false;
        fs::remove("Assets/gone.png");  // deleted between preview and copy
        // A fresh log each round keeps the second round from passing on messages of the first.
        zorv::test::CapturedLog log;
        EXPECT_EQ(dialog.CopyFiles(), c.copied);
        EXPECT_EQ(dialog.copiedCount, c.copied);
        EXPECT_EQ(dialog.skippedCount, c.skipped);
        EXPECT_EQ(dialog.failedCount, c.failed);
        EXPECT_TRUE(log.Has("Migrate: source missing: Assets/gone.png"));
        EXPECT_TRUE(log.Has("Migrate: copy failed for ../escape.png"));
        EXPECT_TRUE(log.Has("Migrate: " + std::to_string(c.copied) + " copied, " + std::to_string(c.skipped) + " skipped, " +
                            std::to_string(c.failed) + " failed"));
        EXPECT_EQ(Read("Other/Assets/a.png"), c.a);
        EXPECT_EQ(Read("Other/Assets/Rock.matinst"), "ROCK");
        EXPECT_EQ(Read("Other/Assets/Stone.zorvmat"), "STONE");
        EXPECT_FALSE(fs::exists("Other/Assets/skip.png"));
        // "Other" joined with "../escape.png" resolves to escape.png in the project folder. Both
        // that place and the destination folder itself must stay empty.
        EXPECT_FALSE(fs::exists("escape.png"));
        EXPECT_FALSE(fs::exists("Other/escape.png"));
    }
    EXPECT_EQ(Read(root / "escape.png"), "E");

    // Without a destination nothing happens and the counts stay.
    dialog.destinationRoot.clear();
    EXPECT_EQ(dialog.CopyFiles(), 0u);
    // The 3 is left from the overwriting round: the call returned 0 without resetting the stored
    // counts.
    EXPECT_EQ(dialog.copiedCount, 3u);
}

TEST_F(MigrateAssets, AnAbsolutePathOutsideTheProjectKeepsOnlyItsName) {
    dialog.destinationRoot = "Other";
    // These checks compare path text and need no files. "/elsewhere/deep/x.png" loses its folders,
    // while "Assets/./T/../x.png" is first reduced to "Assets/x.png" and keeps its folder.
    EXPECT_EQ(dialog.DestinationFor("/elsewhere/deep/x.png"), "Other/x.png");
    EXPECT_EQ(dialog.DestinationFor("Assets/./T/../x.png"), "Other/Assets/x.png");
    // Reduced, this is "../x.png", one level above the project, and the answer is an empty path.
    EXPECT_EQ(dialog.DestinationFor("Assets/../../x.png"), "");
}

TEST_F(MigrateAssets, AMaterialInstanceDeclaresItsParentWhenReadAndWhenSaved) {
    Write("Assets/a.matinst", R"({"parent": "Assets/Stone.zorvmat", "overrides": {}})");
    MaterialInstanceEditor editor;
    editor.Open("Assets/a.matinst");
    // Opening alone declares the edge, with no save needed. The save below then declares the same
    // parent for the new path b.matinst.
    EXPECT_EQ(AssetReferenceGraph::Instance().GetReferences("Assets/a.matinst"), std::vector<std::string>{"Assets/Stone.zorvmat"});
    ASSERT_TRUE(editor.Save("Assets/b.matinst"));
    EXPECT_EQ(AssetReferenceGraph::Instance().GetReferences("Assets/b.matinst"), std::vector<std::string>{"Assets/Stone.zorvmat"});
    dialog.Open({"Assets/b.matinst"});
    dialog.BuildPreview();
    // Choosing just the instance brings in its parent through the edge declared by the save.
    // "Stone" comes before "b" because capitals sort before small letters in byte order.
    EXPECT_EQ(PreviewPaths(), (std::vector<std::string>{"Assets/Stone.zorvmat", "Assets/b.matinst"}));
}

}  // namespace
}  // namespace zorv::editor
