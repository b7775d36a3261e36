// Which asset documents hold unsaved edits: kinds kept, paths as given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/UnsavedAssetRegistry.h"

namespace zorv {
namespace {

using asset::AssetType;

TEST(UnsavedAssetRegistryTest, MarkKeepsKnownKinds) {
    auto& unsaved = editor::UnsavedAssetRegistry::Get();
    // The exact path list compared below would fail on any mark left over from before, so start
    // empty.
    unsaved.Clear();
    unsaved.Mark("Rock.zorvmat", AssetType::Material);
    // A later mark with Unknown must not erase the Material already recorded, nor list the path
    // twice.
    unsaved.Mark("Rock.zorvmat", AssetType::Unknown);
    EXPECT_EQ(unsaved.GetKind("Rock.zorvmat"), AssetType::Material);
    unsaved.Mark("new.txt", AssetType::Unknown);
    EXPECT_TRUE(unsaved.IsUnsaved("new.txt"));
    EXPECT_EQ(unsaved.GetKind("new.txt"), AssetType::Unknown);
    // An empty path is ignored, so it adds no entry to the list below.
    unsaved.Mark("", AssetType::Scene);
    EXPECT_FALSE(unsaved.IsUnsaved(""));
    unsaved.Mark("Assets/a.zorvmat", AssetType::Material);
    // Separators are not normalized: the two spellings count as two entries.
    unsaved.Mark("Assets\\a.zorvmat", AssetType::Material);
    auto paths = unsaved.GetUnsavedPaths();
    // Sorting frees the check from the registry's own order; by byte value '/' (47) precedes '\\'
    // (92) and capitals precede "new.txt".
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"Assets/a.zorvmat", "Assets\\a.zorvmat", "Rock.zorvmat", "new.txt"}));
    unsaved.Unmark("missing");
    unsaved.Unmark("Rock.zorvmat");
    EXPECT_FALSE(unsaved.IsUnsaved("Rock.zorvmat"));
    // Three paths are still marked here, so Clear has entries to drop.
    unsaved.Clear();
    EXPECT_TRUE(unsaved.GetUnsavedPaths().empty());
}

}  // namespace
}  // namespace zorv
