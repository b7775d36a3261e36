// Applying entity objects, duplicating subtrees and in-memory snapshots.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/EntityDocument.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/FixedText.h"
#include "world/World.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::World;

namespace {

// Small worlds are built by hand, mostly from named entities with a default Transform, and run
// through the functions that treat an entity as a JSON object. Applying an object is checked to
// replace the component set in place, while duplicating and instantiating add new entities and
// leave their source alone. Snapshots feed back into those calls, which gives copy and paste as
// well as undo and redo. Refusals are judged by the false result or invalid id and by the world
// staying as it was, in two tests also by the captured log.
EntityID Named(World& w, const char* name) {
    const EntityID e = w.CreateEntity();
    w.AddComponent(e, Transform{});
    NameComponent n;
    core::CopyText(n.name, name);
    w.AddComponent(e, n);
    return e;
}

std::string NameOf(World& w, EntityID e) { return std::string(core::TextOf(w.GetComponent<NameComponent>(e).name)); }

// Nested braces whose pairs begin with a string become objects, while a plain list of numbers
// becomes an array. The position differs from a default Transform's zero, so a test can see that
// the object was applied.
json TransformOnly() {
    return {{"Transform", {{"position", {1, 2, 3}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}}};
}

TEST(ApplyEntityJson, RemovesWhatTheObjectLacksAndKeepsTheTransform) {
    World w;
    const EntityID e = Named(w, "e");
    w.AddComponent(e, CameraComponent{});
    w.AddComponent(e, RigidBodyComponent{});
    w.AddComponent(e, PhysicsBodyTag{});
    w.AddComponent(e, LayerComponent{3});
    // The object names only a Transform, so the other five components must go, including the Name
    // that the helper added.
    ASSERT_TRUE(core::ApplyEntityJson(w, e, TransformOnly()));
    for (bool has : {w.HasComponent<CameraComponent>(e), w.HasComponent<RigidBodyComponent>(e),
                     w.HasComponent<PhysicsBodyTag>(e), w.HasComponent<LayerComponent>(e),
                     w.HasComponent<NameComponent>(e)})
        EXPECT_FALSE(has);
    EXPECT_EQ(w.GetComponent<Transform>(e).position, glm::vec3(1, 2, 3));

    json withBody = TransformOnly();
    // An empty object is enough to get a body with default values. The tag has no key of its own
    // here, yet it must come back together with the RigidBody.
    withBody["RigidBody"] = json::object();
    ASSERT_TRUE(core::ApplyEntityJson(w, e, withBody));
    EXPECT_TRUE(w.HasComponent<PhysicsBodyTag>(e));
}

TEST(ApplyEntityJson, ParentRefDecidesTheParent) {
    World w;
    const EntityID p = Named(w, "p"), q = Named(w, "q"), dead = Named(w, "dead");
    w.DestroyEntity(dead);
    const EntityID c = Named(w, "c");
    // The generation travels with the index, so a reference to a destroyed entity can't be taken
    // for a later one that has the same index.
    auto ref = [](EntityID id) { return json::array({id.index, id.generation}); };
    struct Case {
        const char* name;
        json parentRef;  // null = key absent
        EntityID expected;
    } cases[] = {
        {"names q", ref(q), q},
        {"absent key makes a root", nullptr, EntityID{}},
        {"dead parent makes a root", ref(dead), EntityID{}},
        {"itself makes a root", ref(c), EntityID{}},
        {"three elements are ignored", json::array({q.index, q.generation, 0}), EntityID{}},
        {"non-numbers are ignored", json::array({"a", "b"}), EntityID{}},
    };
    for (const Case& k : cases) {
        // Each case starts again under p. Without this reset the rows that expect a root would
        // also pass if the call left the parent alone, because the row before could already have
        // made c a root.
        w.SetParent(c, p);
        json object = TransformOnly();
        if (!k.parentRef.is_null()) object["parentRef"] = k.parentRef;
        ASSERT_TRUE(core::ApplyEntityJson(w, c, object)) << k.name;
        EXPECT_EQ(w.GetParent(c), k.expected) << k.name;
    }
    // A remap turns an old id into the live one.
    const EntityID stale(77, 3);
    json object = TransformOnly();
    object["parentRef"] = ref(stale);
    // The callback is given the id written in the document, here index 77 with generation 3, and
    // its answer is what gets looked up. The last table row left c a root, so finding q as the
    // parent proves that the remapped id was used.
    ASSERT_TRUE(core::ApplyEntityJson(w, c, object, [&](EntityID id) { return id == stale ? q : id; }));
    EXPECT_EQ(w.GetParent(c), q);
}

TEST(ApplyEntityJson, RefusesWithoutChangingAnything) {
    test::CapturedLog log;
    World w;
    const EntityID e = Named(w, "e");
    w.AddComponent(e, CameraComponent{});
    const EntityID dead = Named(w, "dead");
    w.DestroyEntity(dead);
    json malformed = TransformOnly();
    // The axis has two numbers where three are needed. The Transform beside it is valid, so the
    // fault lies inside one component, and the checks below make sure that nothing was applied by
    // halves.
    malformed["Door"] = {{"hingeAxis", {1, 2}}};
    struct Case {
        EntityID target;
        json object;
    } cases[] = {{dead, TransformOnly()}, {e, json::array()}, {e, {{"Name", "x"}}}, {e, malformed}};
    // The rows are a destroyed target, a value that isn't an object, an object without a
    // Transform, and the malformed door. If the third were accepted, the name would become "x" and
    // the camera would be gone.
    for (const Case& c : cases) {
        EXPECT_FALSE(core::ApplyEntityJson(w, c.target, c.object)) << c.object.dump();
        EXPECT_TRUE(w.HasComponent<CameraComponent>(e));
        EXPECT_EQ(NameOf(w, e), "e");
        EXPECT_FALSE(w.HasComponent<DoorComponent>(e));
    }
    EXPECT_TRUE(log.Contains("ApplyEntityJson: malformed entity object")) << log.Dump();
}

TEST(DuplicateEntityTree, CopiesTheHierarchyAsASibling) {
    World w;
    const EntityID holder = Named(w, "holder");
    const EntityID root = Named(w, "root");
    const EntityID a = Named(w, "a"), b = Named(w, "b"), a1 = Named(w, "a1");
    const EntityID bare = w.CreateEntity();  // no Transform: neither it nor its child is copied
    const EntityID underBare = Named(w, "under bare");
    w.SetParent(root, holder);
    w.SetParent(a, root);
    w.SetParent(b, root);
    w.SetParent(a1, a);
    w.SetParent(bare, root);
    w.SetParent(underBare, bare);
    w.AddComponent(root, ReplicatedComponent{0x40000010u});
    const uint32_t before = w.GetEntityCount();

    const EntityID copy = core::DuplicateEntityTree(w, root);
    ASSERT_TRUE(copy.IsValid());
    // Four copies are root, a, b and a1. The entity without a Transform cuts off its whole branch,
    // so the named child below it is missing too, although that child has a Transform.
    EXPECT_EQ(w.GetEntityCount(), before + 4);
    EXPECT_EQ(w.GetParent(copy), holder);
    // The copy keeps the component but not the id, so two entities never share the network id set
    // on the original.
    EXPECT_EQ(w.GetComponent<ReplicatedComponent>(copy).networkId, 0u);
    ASSERT_EQ(w.GetChildren(copy).size(), 2u);
    // Children keep their order: a was attached before b, so its copy comes first.
    const EntityID ca = w.GetChildren(copy)[0];
    EXPECT_EQ(NameOf(w, ca), "a");
    ASSERT_EQ(w.GetChildren(ca).size(), 1u);
    EXPECT_EQ(NameOf(w, w.GetChildren(ca)[0]), "a1");
    EXPECT_EQ(w.GetChildren(holder).size(), 2u);

    EXPECT_FALSE(core::DuplicateEntityTree(w, bare).IsValid());
    EXPECT_FALSE(core::DuplicateEntityTree(w, EntityID{}).IsValid());
    // The order is breadth first: b comes before a1, where a depth-first walk would give root, a,
    // a1, b. The copy made above is a sibling, so it doesn't appear.
    EXPECT_EQ(core::CollectSubtree(w, root), (std::vector<EntityID>{root, a, b, a1}));
}

TEST(Snapshots, EntitySnapshotCarriesParentRefNeverParent) {
    World w;
    const EntityID p = Named(w, "p");
    const EntityID c = Named(w, "c");
    w.SetParent(c, p);
    const json snap = core::SnapshotEntity(w, c);
    EXPECT_FALSE(snap.contains("parent"));
    EXPECT_EQ(snap["parentRef"], json({p.index, p.generation}));
    EXPECT_FALSE(core::SnapshotEntity(w, p).contains("parentRef"));
    // The reference follows the live hierarchy at the time of the call, so a destroyed parent
    // drops the key and leaves no dead id in the snapshot.
    w.DestroyEntity(p);
    EXPECT_FALSE(core::SnapshotEntity(w, c).contains("parentRef"));
    EXPECT_TRUE(core::SnapshotEntity(w, w.CreateEntity()).is_null());  // no Transform
}

TEST(Snapshots, SubtreeCopyAndPasteRecreatesTheTree) {
    World w;
    const EntityID root = Named(w, "root"), a = Named(w, "a"), a1 = Named(w, "a1");
    w.SetParent(a, root);
    w.SetParent(a1, a);
    w.AddComponent(a, ReplicatedComponent{5});
    PrefabComponent pc;
    core::CopyText(pc.path, "tree.prefab");
    w.AddComponent(root, pc);

    const json doc = core::SnapshotSubtree(w, root);
    ASSERT_EQ(doc["entities"].size(), 3u);
    EXPECT_FALSE(doc["entities"][0].contains("parent"));
    EXPECT_EQ(doc["entities"][0]["prefab"], "tree.prefab");
    // The entity in the world has network id 5, but the document stores 0, so a pasted copy
    // doesn't claim the id of its source.
    EXPECT_EQ(doc["entities"][1]["Replicated"], 0);

    const EntityID pasted = core::InstantiateEntities(w, doc);
    ASSERT_TRUE(pasted.IsValid());
    // The originals stay beside the paste: 3 + 3 = 6.
    EXPECT_EQ(w.GetEntityCount(), 6u);
    EXPECT_EQ(NameOf(w, pasted), "root");
    EXPECT_EQ(core::TextOf(w.GetComponent<PrefabComponent>(pasted).path), "tree.prefab");
    ASSERT_EQ(w.GetChildren(pasted).size(), 1u);
    // One child under the pasted root and one under that child shows the chain of three was
    // rebuilt, not flattened below the root.
    EXPECT_EQ(w.GetChildren(w.GetChildren(pasted)[0]).size(), 1u);
}

TEST(Snapshots, InstantiateEntitiesRefusesBadDocuments) {
    test::CapturedLog log;
    World w;
    for (const json& doc : {json::array(), json::object(), json({{"entities", json::array()}}),
                            json({{"entities", "x"}})})
        EXPECT_FALSE(core::InstantiateEntities(w, doc).IsValid()) << doc.dump();
    json bad = {{"entities", json::array({TransformOnly(), TransformOnly()})}};
    // The first entity is valid and only the second is broken, so the count of 0 below shows that
    // the good one doesn't stay behind either.
    bad["entities"][1]["Camera"] = 3;
    EXPECT_FALSE(core::InstantiateEntities(w, bad).IsValid());
    EXPECT_EQ(w.GetEntityCount(), 0u);
    EXPECT_TRUE(log.Contains("InstantiateEntities: malformed entity document")) << log.Dump();
}

TEST(Snapshots, UndoRedoThroughSnapshotsRestoresComponents) {
    World w;
    const EntityID e = Named(w, "e");
    const json before = core::SnapshotEntity(w, e);
    w.AddComponent(e, CameraComponent{});
    w.GetComponent<Transform>(e).position = {9, 9, 9};
    const json after = core::SnapshotEntity(w, e);
    // Undo applies the older state as a full replacement. Merging would not do: the snapshot has
    // no Camera key, and that absence is what removes the camera.
    ASSERT_TRUE(core::ApplyEntityJson(w, e, before));
    EXPECT_FALSE(w.HasComponent<CameraComponent>(e));
    EXPECT_EQ(w.GetComponent<Transform>(e).position, glm::vec3(0));
    ASSERT_TRUE(core::ApplyEntityJson(w, e, after));
    EXPECT_TRUE(w.HasComponent<CameraComponent>(e));
    EXPECT_EQ(w.GetComponent<Transform>(e).position, glm::vec3(9));
}

}  // namespace
