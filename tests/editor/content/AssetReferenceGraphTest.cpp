// The asset reference graph keeps its two directions in step, holds no empty,
// self or repeated edge, and leaves no empty set behind; a stored path is
// rewritten only when it is the moved path or, for a folder, lies under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/content/AssetMover.h"
#include "editor/content/AssetReferenceGraph.h"

namespace zorv::editor {
namespace {

using Paths = std::vector<std::string>;

Paths Sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every edge seen from both ends, and no asset listed with nothing.
void ExpectConsistent(const AssetReferenceGraph& graph) {
    for (const std::string& asset : graph.GetAllAssets()) {
        SCOPED_TRACE(asset);
        const Paths out = graph.GetReferences(asset);
        const Paths in = graph.GetReferencers(asset);
        EXPECT_FALSE(out.empty() && in.empty());
        for (const std::string& target : out) {
            const Paths back = graph.GetReferencers(target);
            EXPECT_EQ(std::count(back.begin(), back.end(), asset), 1) << target;
        }
        for (const std::string& source : in) {
            const Paths forward = graph.GetReferences(source);
            EXPECT_EQ(std::count(forward.begin(), forward.end(), asset), 1) << source;
        }
    }
}

TEST(AssetReferenceGraph, SetReferencesReplacesTheOutgoingEdgesOnly) {
    AssetReferenceGraph graph;
    graph.SetReferences("a.matinst", {"m1.zorvmat"});
    graph.SetReferences("b.matinst", {"a.matinst"});
    graph.SetReferences("a.matinst", {"m2.zorvmat"});
    EXPECT_EQ(graph.GetReferences("a.matinst"), Paths{"m2.zorvmat"});
    EXPECT_TRUE(graph.GetReferencers("m1.zorvmat").empty());
    EXPECT_EQ(Sorted(graph.GetAllAssets()), (Paths{"a.matinst", "b.matinst", "m2.zorvmat"}));
    // What points at the asset is not its to change.
    EXPECT_EQ(graph.GetReferencers("a.matinst"), Paths{"b.matinst"});
    ExpectConsistent(graph);

    // An empty list takes the asset out of every referrer set.
    graph.SetReferences("a.matinst", {});
    EXPECT_TRUE(graph.GetReferences("a.matinst").empty());
    EXPECT_TRUE(graph.GetReferencers("m2.zorvmat").empty());
    EXPECT_EQ(Sorted(graph.GetAllAssets()), (Paths{"a.matinst", "b.matinst"}));
    ExpectConsistent(graph);
}

TEST(AssetReferenceGraph, EmptySelfAndRepeatedEntriesMakeNoEdge) {
    AssetReferenceGraph graph;
    graph.SetReferences("a", {"b", "b", "a", ""});
    EXPECT_EQ(graph.GetReferences("a"), Paths{"b"});
    EXPECT_EQ(graph.GetReferencers("b"), Paths{"a"});
    EXPECT_TRUE(graph.GetReferencers("a").empty());
    EXPECT_TRUE(graph.GetReferencers("").empty());

    graph.AddReference("", "b");
    graph.AddReference("c", "");
    graph.AddReference("c", "c");
    graph.AddReference("a", "b");
    EXPECT_EQ(Sorted(graph.GetAllAssets()), (Paths{"a", "b"}));
    EXPECT_EQ(graph.GetReferencers("b"), Paths{"a"});

    // A list of nothing but such entries leaves the asset out altogether.
    graph.SetReferences("d", {"d", ""});
    EXPECT_EQ(Sorted(graph.GetAllAssets()), (Paths{"a", "b"}));
    ExpectConsistent(graph);

    graph.ClearReferences("unknown");
    graph.ClearReferences("a");
    EXPECT_TRUE(graph.GetAllAssets().empty());
}

// Assets that are only referenced come after every asset that references;
// paths are compared byte for byte, so case and slash direction make new assets.
TEST(AssetReferenceGraph, ReferencedOnlyAssetsComeLastAndPathsAreComparedByteForByte) {
    AssetReferenceGraph graph;
    graph.SetReferences("Meshes/rock.obj.meshsettings", {"Materials/Stone.zorvmat", "materials/stone.zorvmat"});
    graph.SetReferences("Meshes\\cliff.obj.meshsettings", {"Materials\\Stone.zorvmat", "Materials/Stone.zorvmat"});
    const Paths all = graph.GetAllAssets();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(Sorted(Paths(all.begin(), all.begin() + 2)),
              (Paths{"Meshes/rock.obj.meshsettings", "Meshes\\cliff.obj.meshsettings"}));
    EXPECT_EQ(Sorted(Paths(all.begin() + 2, all.end())),
              (Paths{"Materials/Stone.zorvmat", "Materials\\Stone.zorvmat", "materials/stone.zorvmat"}));
    EXPECT_EQ(Sorted(graph.GetReferencers("Materials/Stone.zorvmat")),
              (Paths{"Meshes/rock.obj.meshsettings", "Meshes\\cliff.obj.meshsettings"}));
    EXPECT_EQ(graph.GetReferencers("materials/stone.zorvmat"), Paths{"Meshes/rock.obj.meshsettings"});
    EXPECT_TRUE(graph.GetReferencers("Materials/Stone.zorvmat ").empty());
    ExpectConsistent(graph);
}

TEST(AssetReferenceGraph, TheProcessHasOneGraph) {
    EXPECT_EQ(&AssetReferenceGraph::Instance(), &AssetReferenceGraph::Instance());
}

TEST(AssetReferenceGraph, AStoredPathIsRewrittenOnlyWhenItIsTheMovedOneOrUnderAMovedFolder) {
    struct Case {
        const char* value;
        bool folder;
        const char* rewritten;
    };
    const Case cases[] = {
        {"Assets/Old", false, "Assets/New"},
        {"Assets/Old", true, "Assets/New"},
        {"Assets/Old/x.png", false, "Assets/Old/x.png"},
        {"Assets/Old/x.png", true, "Assets/New/x.png"},
        {"Assets/Old/Sub/y.png", true, "Assets/New/Sub/y.png"},
        {"Assets/Old2.png", true, "Assets/Old2.png"},
        {"Other/Assets/Old", true, "Other/Assets/Old"},
        {"", true, ""},
        {"assets/old", false, "assets/old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.folder ? " (folder)" : ""));
        EXPECT_EQ(RewriteStoredPath(c.value, "Assets/Old", "Assets/New", c.folder), c.rewritten);
    }
}

}  // namespace
}  // namespace zorv::editor
