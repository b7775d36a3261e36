// Prefabs: document shapes from fixture files, save/instantiate round trips,
// updating and reverting instances, and failing saves.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Prefab.h"
#include "world/World.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::LogLevel;
using zorv::core::World;
using zorv::test::CapturedLog;
using zorv::test::Fixture;
using zorv::test::ScratchDir;

namespace {

// An entity without a name gives an empty string, so a check on the name fails cleanly instead of
// reading a component that is not there.
std::string NameOf(World& w, EntityID e) {
    return w.HasComponent<NameComponent>(e) ? std::string(core::TextOf(w.GetComponent<NameComponent>(e).name)) : "";
}

// The Transform matters as much as the name: SavePrefab refuses a root that has none.
EntityID Named(World& w, const char* name, glm::vec3 pos = {}) {
    const EntityID e = w.CreateEntity();
    Transform t;
    t.position = pos;
    w.AddComponent(e, t);
    NameComponent n;
    core::CopyText(n.name, name);
    w.AddComponent(e, n);
    return e;
}

TEST(PrefabInstantiate, FixtureTable) {
    struct Case {
        const char* file;
        uint32_t entities;  // 0 = fails
        const char* rootName;
        const char* error;
    } cases[] = {
        {"wrapped.json", 1, "crate", ""},
        {"bare.json", 1, "crate", ""},
        {"empty_entities_with_entity.json", 1, "crate", ""},
        {"first_creating_root.json", 3, "root", ""},
        {"only_empty_entities.json", 0, "", "has no valid entity"},
        {"malformed_tree.json", 0, "", "is malformed"},
        {"malformed_entity.json", 0, "", "is malformed"},
        {"broken.json", 0, "", "InstantiatePrefab: cannot open '"},
        {"missing.json", 0, "", "InstantiatePrefab: cannot open '"},
    };
    for (const Case& c : cases) {
        // The log and the world are made anew for each row, so entities and messages of one file
        // cannot satisfy the checks of another.
        CapturedLog log;
        World w;
        const std::string path = Fixture("prefabs/") + c.file;
        const EntityID root = core::InstantiatePrefab(w, path);
        // The expected count of 0 for failing rows also proves that a document which fails leaves
        // no half-built entities behind.
        EXPECT_EQ(w.GetEntityCount(), c.entities) << c.file;
        if (c.entities == 0) {
            EXPECT_FALSE(root.IsValid()) << c.file;
            EXPECT_TRUE(log.Contains(c.error)) << c.file << "\n" << log.Dump();
            continue;
        }
        ASSERT_TRUE(root.IsValid()) << c.file << "\n" << log.Dump();
        EXPECT_EQ(NameOf(w, root), c.rootName) << c.file;
        // The root remembers the path it was made from, exactly as passed in.
        // UpdatePrefabInstances and RevertPrefabInstance depend on it to find their instances and
        // file.
        EXPECT_EQ(core::TextOf(w.GetComponent<PrefabComponent>(root).path), path) << c.file;
    }
}

TEST(PrefabInstantiate, TheFirstCreatedElementIsTheRootEvenWithoutChildren) {
    World w;
    const EntityID root = core::InstantiatePrefab(w, Fixture("prefabs/first_creating_root.json"));
    // The file makes three entities, but only one hangs directly below the returned root.
    ASSERT_EQ(w.GetChildren(root).size(), 1u);
    EXPECT_EQ(NameOf(w, w.GetChildren(root)[0]), "leaf");
}

struct Tree {
    EntityID root, a, b, a1;
};

// Builds root with children a and b, and a1 below a. This shape tells the two walking orders
// apart: breadth first gives root, a, b, a1, while depth first would give root, a, a1, b.
Tree MakeTree(World& w) {
    Tree t{Named(w, "root", {1, 0, 0}), Named(w, "a"), Named(w, "b"), Named(w, "a1")};
    w.SetParent(t.a, t.root);
    w.SetParent(t.b, t.root);
    w.SetParent(t.a1, t.a);
    // Both replicated values are nonzero, so the saved zeros can only come from SavePrefab
    // resetting them.
    w.AddComponent(t.root, ReplicatedComponent{0x40000001u});
    w.AddComponent(t.a1, ReplicatedComponent{77});
    return t;
}

TEST(PrefabSave, WritesTheSubtreeRootFirstAndRebuildsIt) {
    ScratchDir dir;
    World w;
    const EntityID holder = Named(w, "holder");
    Tree t = MakeTree(w);
    // The root gets a parent outside the subtree. That makes the later check for a missing
    // "parent" key meaningful, and holder itself must not be written.
    w.SetParent(t.root, holder);
    // A root that is itself an instance of another prefab: its link to outer.prefab must not end
    // up in the new file.
    PrefabComponent nested;
    core::CopyText(nested.path, "outer.prefab");
    w.AddComponent(t.root, nested);
    const std::string path = dir / "sub/dir/tree.prefab";  // parent folders are created
    ASSERT_TRUE(core::SavePrefab(w, t.root, path));

    const json doc = json::parse(test::ReadAll(path));
    EXPECT_EQ(doc["prefabVersion"], 2);
    // Five entities are alive, but holder is above the saved root, which leaves four.
    ASSERT_EQ(doc["entities"].size(), 4u);
    std::vector<std::string> order;
    for (const json& e : doc["entities"]) {
        order.push_back(e["Name"]);
        if (e.contains("Replicated")) {
            // A value copied into the file would be shared by all instances made from it, so it is
            // written as 0.
            EXPECT_EQ(e["Replicated"], 0);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "b", "a1"}));
    EXPECT_FALSE(doc["entities"][0].contains("parent"));
    EXPECT_FALSE(doc["entities"][0].contains("prefab"));

    World other;
    const EntityID root = core::InstantiatePrefab(other, path);
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(other.GetEntityCount(), 4u);
    ASSERT_EQ(other.GetChildren(root).size(), 2u);
    // The children come back in the order they were attached, a before b, so indexing them is
    // valid here.
    const EntityID a = other.GetChildren(root)[0];
    EXPECT_EQ(NameOf(other, a), "a");
    ASSERT_EQ(other.GetChildren(a).size(), 1u);
    EXPECT_EQ(NameOf(other, other.GetChildren(a)[0]), "a1");
    EXPECT_EQ(other.GetComponent<Transform>(root).position, glm::vec3(1, 0, 0));
}

TEST(PrefabSave, FailuresLogOnceAndLeaveTheOldFileIntact) {
    ScratchDir dir;
    World w;
    const EntityID noTransform = w.CreateEntity();
    const EntityID dead = Named(w, "dead");
    w.DestroyEntity(dead);
    const EntityID ok = Named(w, "ok");
    // 245 + 5 = 250 characters stay within the usual limit of 255 for one file name, so this file
    // can be created. A temporary file beside it with a longer name cannot, which makes the save
    // fail.
    const std::string longName = dir / (std::string(245, 'p') + ".json");
    test::WriteAll(longName, "OLD");
    struct Case {
        EntityID root;
        std::string path;
        const char* error;
    } cases[] = {
        {noTransform, dir / "x.prefab", "is not alive or has no Transform"},
        {dead, dir / "y.prefab", "is not alive or has no Transform"},
        {ok, longName, "SavePrefab: failed to open '"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        EXPECT_FALSE(core::SavePrefab(w, c.root, c.path));
        // Exactly one error per failure: no layer below may report the same problem again.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains(c.error)) << log.Dump();
    }
    // The failed save must not have truncated or replaced the existing file.
    EXPECT_EQ(test::ReadAll(longName), "OLD");
    EXPECT_FALSE(std::filesystem::exists(dir / "x.prefab"));
}

TEST(PrefabInstances, ApplyToOneUpdatesTheOthers) {
    ScratchDir dir;
    const std::string path = dir / "crate.prefab";
    World w;
    Tree t = MakeTree(w);
    ASSERT_TRUE(core::SavePrefab(w, t.root, path));
    // The original tree goes away so that the counts below cover instances only: 3 * 4 = 12.
    w.DestroyEntityRecursive(t.root);

    EntityID inst[3];
    for (EntityID& e : inst) e = core::InstantiatePrefab(w, path);
    ASSERT_EQ(w.GetEntityCount(), 12u);
    // Edit instance 0 and apply it to the prefab.
    w.GetComponent<NameComponent>(inst[0]).name[0] = 'R';
    // Overwrites the prefab with the edited instance, whose root is now called "Root".
    ASSERT_TRUE(core::SavePrefab(w, inst[0], path));
    CapturedLog log;
    // The last argument leaves out the instance that was just saved, since it already has the new
    // content. The other two are rebuilt.
    EXPECT_EQ(core::UpdatePrefabInstances(w, path, inst[0]), 2u);
    EXPECT_TRUE(log.Contains("updated 2 instance(s)")) << log.Dump();
    EXPECT_TRUE(w.IsAlive(inst[0]));
    // Updating replaces an instance instead of editing it, so handles to the old root are dead
    // afterwards and must not be kept.
    EXPECT_FALSE(w.IsAlive(inst[1]));
    EXPECT_FALSE(w.IsAlive(inst[2]));
    EXPECT_EQ(w.GetEntityCount(), 12u);
    uint32_t renamed = 0;
    // The comparison adds 1 for each match. Three hits mean both rebuilt roots took the new name,
    // besides the edited one.
    w.Each<NameComponent>([&](EntityID, NameComponent& n) { renamed += core::TextOf(n.name) == "Root"; });
    EXPECT_EQ(renamed, 3u);
}

TEST(PrefabInstances, RevertKeepsTransformParentAndLayer) {
    ScratchDir dir;
    const std::string path = dir / "crate.prefab";
    World w;
    const EntityID proto = Named(w, "crate");
    // Layer 1 goes into the file and the instance later gets 9, so the result shows which of the
    // two a revert keeps.
    w.AddComponent(proto, LayerComponent{1});
    ASSERT_TRUE(core::SavePrefab(w, proto, path));
    w.DestroyEntity(proto);

    const EntityID holder = Named(w, "holder");
    const EntityID inst = core::InstantiatePrefab(w, path);
    w.SetParent(inst, holder);
    w.GetComponent<Transform>(inst).position = {5, 6, 7};
    w.GetComponent<Transform>(inst).scale = {2, 2, 2};
    w.GetComponent<LayerComponent>(inst).layer = 9;
    w.GetComponent<NameComponent>(inst).name[0] = 'X';
    // An entity that the prefab does not know. Reverting destroys the old instance with everything
    // below it, this one included.
    const EntityID extra = Named(w, "added under the instance");
    w.SetParent(extra, inst);

    // The revert returns a new entity. Placement, scale, parent and layer are carried over from
    // the old one; the name comes from the file again, so "Xrate" turns back into "crate".
    const EntityID fresh = core::RevertPrefabInstance(w, inst);
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_FALSE(w.IsAlive(inst));
    EXPECT_FALSE(w.IsAlive(extra));
    EXPECT_EQ(w.GetParent(fresh), holder);
    EXPECT_EQ(w.GetComponent<Transform>(fresh).position, glm::vec3(5, 6, 7));
    EXPECT_EQ(w.GetComponent<Transform>(fresh).scale, glm::vec3(2, 2, 2));
    EXPECT_EQ(w.GetComponent<LayerComponent>(fresh).layer, 9u);
    EXPECT_EQ(NameOf(w, fresh), "crate");
}

TEST(PrefabInstances, RevertWithTheFileGoneLeavesTheInstance) {
    ScratchDir dir;
    const std::string path = dir / "gone.prefab";
    World w;
    const EntityID proto = Named(w, "crate");
    ASSERT_TRUE(core::SavePrefab(w, proto, path));
    const EntityID inst = core::InstantiatePrefab(w, path);
    std::filesystem::remove(path);
    CapturedLog log;
    // If the old instance were destroyed before the file is known to load, a missing file would
    // cost the user the entity. The failed revert must leave it alive.
    EXPECT_FALSE(core::RevertPrefabInstance(w, inst).IsValid());
    EXPECT_TRUE(w.IsAlive(inst));
    EXPECT_TRUE(log.Contains("InstantiatePrefab: cannot open '" + path + "'"));
    // The instance still matches the path, yet nothing is updated because the file cannot be read.
    EXPECT_EQ(core::UpdatePrefabInstances(w, path, EntityID{}), 0u);
    EXPECT_FALSE(core::RevertPrefabInstance(w, proto).IsValid());  // not an instance
}

TEST(PrefabInstances, PathsLongerThanTheFieldAreCutAndNoLongerMatch) {
    ScratchDir dir;
    // 190 characters for the folder plus 13 for "/crate.prefab" already make 203, past the 191
    // that the component can store, whatever the scratch folder is called.
    const std::string folder = dir / std::string(190, 'd');
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/crate.prefab";
    ASSERT_GT(path.size(), 191u);
    World w;
    const EntityID proto = Named(w, "crate");
    ASSERT_TRUE(core::SavePrefab(w, proto, path));
    const EntityID inst = core::InstantiatePrefab(w, path);
    ASSERT_TRUE(inst.IsValid());
    // Instantiating still succeeds; only the remembered path is cut to its first 191 characters.
    EXPECT_EQ(core::TextOf(w.GetComponent<PrefabComponent>(inst).path), path.substr(0, 191));
    // The full path is compared with the cut one, so they differ and this instance is out of reach
    // for updates.
    EXPECT_EQ(core::UpdatePrefabInstances(w, path, EntityID{}), 0u);
}

}  // namespace
