// Pruning an entity to its object's keys, and the archetype-ordered visits
// behind prefab updates, scene saves and actor-file saves.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/EntityDocument.h"
#include "world/EntityJson.h"
#include "world/FixedText.h"
#include "world/SceneFile.h"
#include "world/ScenePasses.h"
#include "world/World.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::World;

namespace {

// One row per pruned component: its scene key and how to add and test it.
struct PrunedKind {
    // Keys need not be unique: two kinds may hang on one key, and then its absence removes both
    // components.
    const char* key;
    std::function<void(World&, EntityID)> add;
    std::function<bool(World&, EntityID)> has;
};

// Turns a component type into a table row. The type is fixed inside the two lambdas, so the tests
// can loop over unrelated components without naming them.
template <typename T>
PrunedKind Kind(const char* key) {
    return {key, [](World& w, EntityID e) { w.AddComponent(e, T{}); },
            [](World& w, EntityID e) { return w.HasComponent<T>(e); }};
}

// The table has 30 rows but 29 different keys, because RigidBodyComponent and PhysicsBodyTag share
// "RigidBody". Keys are matched with their case, and "prefab" and "layer" are lower case. A new
// pruned component needs a row here, or these tests will not cover it.
const std::vector<PrunedKind>& PrunedKinds() {
    static const std::vector<PrunedKind> kinds = {
        Kind<NameComponent>("Name"),
        Kind<MaterialParamsComponent>("MaterialParams"),
        Kind<MeshComponent>("MeshComponent"),
        Kind<MeshAssetComponent>("MeshAsset"),
        Kind<MaterialComponent>("Material"),
        Kind<BlueprintComponent>("Blueprint"),
        Kind<AIControllerComponent>("AIController"),
        Kind<SequenceComponent>("Sequence"),
        Kind<AnimBlueprintComponent>("AnimBlueprint"),
        Kind<VFXComponent>("VFX"),
        Kind<DirectionalLightComponent>("DirectionalLight"),
        Kind<PointLightComponent>("PointLight"),
        Kind<SpotLightComponent>("SpotLight"),
        Kind<CameraComponent>("Camera"),
        Kind<AudioSourceComponent>("AudioSource"),
        Kind<RigidBodyComponent>("RigidBody"),
        Kind<PhysicsBodyTag>("RigidBody"),
        Kind<ScriptComponent>("Script"),
        Kind<CharacterComponent>("Character"),
        Kind<DoorComponent>("Door"),
        Kind<InteractableComponent>("Interactable"),
        Kind<PickupComponent>("Pickup"),
        Kind<StormVolumeComponent>("StormVolume"),
        Kind<ReplicatedComponent>("Replicated"),
        Kind<ParticleEmitterComponent>("ParticleEmitter"),
        Kind<DecalComponent>("Decal"),
        Kind<AreaLightComponent>("AreaLight"),
        Kind<ReflectionProbeComponent>("ReflectionProbe"),
        Kind<PrefabComponent>("prefab"),
        Kind<LayerComponent>("layer"),
    };
    return kinds;
}

// An entity with a Transform, a parent, a keyless component and every pruned kind.
EntityID FullEntity(World& w, EntityID parent) {
    const EntityID e = w.CreateEntity();
    w.AddComponent(e, Transform{});
    // This component has no row in the table, so pruning must leave it alone; the value 7 lets a
    // test see that its data survived as well.
    w.AddComponent(e, LockedComponent{7});
    for (const PrunedKind& kind : PrunedKinds()) kind.add(w, e);
    w.SetParent(e, parent);
    return e;
}

// Every pruned key present (null values: only presence counts) except those in `drop`.
json ObjectWithout(const std::vector<std::string>& drop) {
    // Transform is added by hand because it is not a pruned kind and so does not come from the
    // table.
    json object = {{"Transform", nullptr}};
    for (const PrunedKind& kind : PrunedKinds()) object[kind.key] = nullptr;
    // Erasing a key that is not there does nothing, so `drop` may name any key.
    for (const std::string& key : drop) object.erase(key);
    return object;
}

// Makes an entity that has a Transform and nothing else. The different x values let tests tell
// such entities apart.
EntityID Placed(World& w, float x) {
    const EntityID e = w.CreateEntity();
    Transform t;
    t.position = glm::vec3(x, 0, 0);
    w.AddComponent(e, t);
    return e;
}

TEST(RemoveComponentsAbsentFrom, EachMissingKeyRemovesItsComponentsAndNothingElse) {
    struct Case {
        const char* name;
        json object;
        std::vector<std::string> removed;  // keys whose components must go
    };
    // The right key is missing and a capitalised one stands in its place. If keys were compared
    // without case, the component would wrongly be kept.
    json wrongCase = ObjectWithout({"prefab"});
    wrongCase["Prefab"] = nullptr;
    json layerUpper = ObjectWithout({"layer"});
    layerUpper["Layer"] = nullptr;
    // "RigidBody" lands in this list twice, which does no harm as the list is only searched.
    std::vector<std::string> allKeys;
    for (const PrunedKind& kind : PrunedKinds()) allKeys.push_back(kind.key);
    std::vector<Case> cases = {
        {"all keys present, with null values", ObjectWithout({}), {}},
        {"capital Prefab does not protect prefab", wrongCase, {"prefab"}},
        {"capital Layer does not protect layer", layerUpper, {"layer"}},
        {"RigidBody governs the body and its tag", ObjectWithout({"RigidBody"}), {"RigidBody"}},
        {"only Transform", json{{"Transform", nullptr}}, allKeys},
        {"not an object prunes everything", json::array({"Name", "Camera"}), allKeys},
    };
    // Adds one case per row to the six above, 36 in all, each leaving out a single key. A
    // component tied to the wrong key fails in its own case, named after that key.
    for (const PrunedKind& kind : PrunedKinds())
        cases.push_back({kind.key, ObjectWithout({kind.key}), {kind.key}});

    for (const Case& c : cases) {
        World w;
        const EntityID parent = Placed(w, 0);
        const EntityID e = FullEntity(w, parent);
        core::RemoveComponentsAbsentFrom(w, e, c.object);
        for (const PrunedKind& kind : PrunedKinds()) {
            // What should be gone is decided by key, not by component, so dropping "RigidBody"
            // expects both the body and its tag to be removed.
            const bool gone = std::find(c.removed.begin(), c.removed.end(), kind.key) != c.removed.end();
            EXPECT_EQ(kind.has(w, e), !gone) << c.name << ": " << kind.key;
        }
        // Transform must stay even for the array case, where there is no Transform key at all. The
        // parent link and the keyless component are held to the same rule.
        EXPECT_TRUE(w.HasComponent<Transform>(e)) << c.name;
        EXPECT_EQ(w.GetComponent<LockedComponent>(e).value, 7u) << c.name;
        EXPECT_EQ(w.GetParent(e), parent) << c.name;
    }
}

TEST(RemoveComponentsAbsentFrom, AnEntityWithoutTableComponentsIsLeftAlone) {
    World w;
    const EntityID parent = Placed(w, 0);
    const EntityID e = Placed(w, 4);
    w.AddComponent(e, LockedComponent{3});
    w.SetParent(e, parent);
    // The count is taken after the entity is set up, so a difference later can come from the
    // pruning call alone.
    const uint32_t archetypes = w.GetArchetypeCount();
    // An empty object lacks all the keys, but this entity has none of the components they stand
    // for. Nothing may be removed, and no new archetype may appear.
    core::RemoveComponentsAbsentFrom(w, e, json::object());
    EXPECT_EQ(w.GetComponent<Transform>(e).position.x, 4.0f);
    EXPECT_EQ(w.GetComponent<LockedComponent>(e).value, 3u);
    EXPECT_EQ(w.GetParent(e), parent);
    EXPECT_EQ(w.GetArchetypeCount(), archetypes);
}

// A scene applied again after one of its entities lost a component in the file.
TEST(ApplyEntityJson, ReapplyingASavedEntityThatLostAComponentRemovesItLive) {
    test::ScratchDir dir;
    World w;
    const EntityID lamp = Placed(w, 2);
    w.AddComponent(lamp, PointLightComponent{});
    w.AddComponent(lamp, RigidBodyComponent{});
    // The tag is added next to the body because both depend on the one "RigidBody" key that is
    // erased further down.
    w.AddComponent(lamp, PhysicsBodyTag{});
    NameComponent name;
    core::CopyText(name.name, "Lamp");
    w.AddComponent(lamp, name);
    const std::string path = (dir.Path() / "level.json").string();
    ASSERT_TRUE(core::SaveScene(w, path));
    json scene = json::parse(test::ReadAll(path));
    ASSERT_EQ(scene["entities"].size(), 1u);
    json object = scene["entities"][0];
    // Makes sure the save wrote the key; otherwise erasing it would do nothing and the test would
    // prove nothing.
    ASSERT_TRUE(object.contains("PointLight"));
    object.erase("PointLight");
    object.erase("RigidBody");
    object["Transform"]["position"] = {5, 6, 7};

    // The object is applied to the live entity it was saved from. Components whose keys were
    // erased must go, the Name must stay because its key is still there, and the Transform must
    // take the edited position.
    ASSERT_TRUE(core::ApplyEntityJson(w, lamp, object));
    EXPECT_FALSE(w.HasComponent<PointLightComponent>(lamp));
    EXPECT_FALSE(w.HasComponent<RigidBodyComponent>(lamp));
    EXPECT_FALSE(w.HasComponent<PhysicsBodyTag>(lamp));
    EXPECT_EQ(std::string(core::TextOf(w.GetComponent<NameComponent>(lamp).name)), "Lamp");
    EXPECT_EQ(w.GetComponent<Transform>(lamp).position, glm::vec3(5, 6, 7));
}

TEST(ApplyEntityJson, HostileObjectsAreRefusedWithAMessageAndTheWorldStaysWhole) {
    json deep = json::array();
    // Each turn wraps the value in one more array, giving about 4000 levels. Handling such a value
    // must end in a refusal and not exhaust the stack.
    for (int i = 0; i < 4000; ++i) deep = json::array({deep});
    json wideArray = json::array();
    for (int i = 0; i < 100000; ++i) wideArray.push_back(i);
    // A valid Transform for the rows whose error lies in another component, so that those rows are
    // not refused for the Transform itself.
    const json transform = {{"position", {1, 2, 3}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}};
    struct Case {
        const char* name;
        json object;
    } cases[] = {
        {"Transform of the wrong type", {{"Transform", "north"}}},
        {"position too short", {{"Transform", {{"position", {1}}}}}},
        {"light of the wrong type", {{"Transform", transform}, {"PointLight", json::array({1, 2})}}},
        {"deep nesting in a component", {{"Transform", transform}, {"PointLight", {{"color", deep}}}}},
        {"huge array in place of a vector", {{"Transform", {{"position", wideArray}}}}},
        {"door axis of strings", {{"Transform", transform}, {"Door", {{"hingeAxis", {"a", "b", "c"}}}}}},
    };
    for (const Case& c : cases) {
        test::CapturedLog log;
        World w;
        const EntityID parent = Placed(w, 0);
        const EntityID e = FullEntity(w, parent);
        // A position that occurs in none of the objects. Rows with a valid Transform carry 1, 2,
        // 3, so a partly applied object would show up here.
        w.GetComponent<Transform>(e).position = glm::vec3(9, 8, 7);
        EXPECT_FALSE(core::ApplyEntityJson(w, e, c.object)) << c.name;
        EXPECT_TRUE(log.Contains("ApplyEntityJson: malformed entity object")) << c.name << "\n" << log.Dump();
        // The objects lack most of the table's keys, so pruning before the whole object was found
        // valid would remove components. After a refusal all of them must still be there.
        for (const PrunedKind& kind : PrunedKinds()) EXPECT_TRUE(kind.has(w, e)) << c.name << ": " << kind.key;
        EXPECT_EQ(w.GetComponent<Transform>(e).position, glm::vec3(9, 8, 7)) << c.name;
        EXPECT_EQ(w.GetParent(e), parent) << c.name;
    }
}

TEST(CollectPrefabInstances, ComparesWholeTextsExactlyAndLeavesOutTheGivenEntity) {
    World w;
    auto instance = [&](const std::string& path) {
        const EntityID e = Placed(w, 0);
        PrefabComponent prefab;
        core::CopyText(prefab.path, path);
        w.AddComponent(e, prefab);
        return e;
    };
    const std::string path = "Assets/Prefabs/Crate.prefab";
    const EntityID a = instance(path);
    // This entity has the same path as the matches but is passed as the query's entity, so it must
    // be missing from the result.
    const EntityID source = instance(path);
    // Three near misses: one differs only in case, one is a character longer and one a character
    // shorter. A prefix match or a comparison without case would let one of them in.
    instance("assets/prefabs/crate.prefab");
    instance("Assets/Prefabs/Crate.prefab2");
    instance("Assets/Prefabs/Crate.prefa");
    const EntityID b = instance(path);
    // Stale bytes after the text's end do not count.
    const EntityID c = instance(path);
    PrefabComponent& stored = w.GetComponent<PrefabComponent>(c);
    // The text's terminator is at path.size(), so this byte lies just behind it. Comparing the
    // whole field instead of the text would miss this entity.
    stored.path[path.size() + 1] = 'x';

    core::PrefabInstanceQuery query{source, path, {}};
    core::CollectPrefabInstances(w, query);
    // The result is compared as a list, so the order counts too: matches come in the order they
    // were created.
    EXPECT_EQ(query.instances, (std::vector<EntityID>{a, b, c}));

    // A path longer than the stored field can never match.
    core::PrefabInstanceQuery tooLong{EntityID{}, std::string(300, 'p'), {}};
    // The stored copy is cut to the size of the field, so this entity holds just the beginning of
    // the 300 characters. It must not be taken for a match of the full path.
    instance(tooLong.path);
    core::CollectPrefabInstances(w, tooLong);
    EXPECT_TRUE(tooLong.instances.empty());
}

// A saved scene keeps its entities in the order they stand in the world (the order the outliner shows and a
// scene opened made them), whatever archetypes they moved to; the actor files still follow the archetypes.
TEST(SceneVisits, ASavedSceneKeepsTheWorldsOrderWhileActorFilesFollowTheArchetypes) {
    World w;
    const EntityID first = Placed(w, 1);
    const EntityID second = Placed(w, 2);
    const EntityID third = Placed(w, 3);
    const EntityID hidden = Placed(w, 4);
    // A transient entity is left out of both visits although it has a Transform; `bare` below is
    // left out because it has none.
    w.AddComponent(hidden, TransientComponent{});
    const EntityID bare = w.CreateEntity();
    w.AddComponent(bare, LockedComponent{});
    // `first` moves to an archetype made after the plain-Transform one.
    w.AddComponent(first, CameraComponent{});

    json document = {{"version", 2}};
    std::vector<EntityID> written;
    // The optional third argument receives the written entities in the order of the JSON array, so
    // written[0] belongs to entities[0].
    ASSERT_TRUE(core::AppendSceneEntitiesJson(w, document, &written));
    EXPECT_EQ(written, (std::vector<EntityID>{first, second, third}));
    ASSERT_TRUE(document["entities"].is_array());
    ASSERT_EQ(document["entities"].size(), 3u);
    EXPECT_EQ(document["entities"][0], core::EntityToJson(w, first));
    EXPECT_EQ(document["version"], 2);

    std::vector<EntityID> handed;
    core::WriteActorFiles(w, [&](EntityID e, const Transform& t) {
        EXPECT_EQ(t.position, w.GetComponent<Transform>(e).position);
        handed.push_back(e);
    });
    // The plain archetype holds first, second, third once `hidden` has left it. When `first`
    // leaves, the last row fills the gap, giving third, second. The camera archetype was made
    // later, so `first` comes last.
    EXPECT_EQ(handed, (std::vector<EntityID>{third, second, first})) << "row order after the swap-remove of `first`";
}

TEST(SceneVisits, WorldsWithoutTransformsAndBadDocuments) {
    test::CapturedLog log;
    World w;
    w.AddComponent(w.CreateEntity(), LockedComponent{});
    json document = {{"version", 2}};
    ASSERT_TRUE(core::AppendSceneEntitiesJson(w, document));
    // Having nothing to write is a success, but it leaves the document without an "entities" key,
    // so readers must not expect an empty array.
    EXPECT_FALSE(document.contains("entities"));
    int calls = 0;
    core::WriteActorFiles(w, [&](EntityID, const Transform&) { ++calls; });
    EXPECT_EQ(calls, 0);

    Placed(w, 1);
    // A null value is treated like a missing key and becomes an array with the one placed entity.
    json nulled = {{"entities", nullptr}};
    ASSERT_TRUE(core::AppendSceneEntitiesJson(w, nulled));
    EXPECT_EQ(nulled["entities"].size(), 1u);
    // Entries already in the array are kept in front and new ones go behind them, so the total
    // here is 2.
    json appended = {{"entities", json::array({"kept"})}};
    ASSERT_TRUE(core::AppendSceneEntitiesJson(w, appended));
    EXPECT_EQ(appended["entities"].size(), 2u);
    EXPECT_EQ(appended["entities"][0], "kept");

    // Two documents hold something other than an array or null under "entities", and the third is
    // not an object at all. The loop copies each one because the call takes the document for
    // writing.
    for (json bad : {json{{"entities", "text"}}, json{{"entities", json::object()}}, json::array()}) {
        const json before = bad;
        EXPECT_FALSE(core::AppendSceneEntitiesJson(w, bad)) << before.dump();
        // A refused document must come back unchanged, which rules out replacing the wrong value
        // before the error is noticed.
        EXPECT_EQ(bad, before);
    }
    EXPECT_TRUE(log.Contains("AppendSceneEntitiesJson:")) << log.Dump();
}

}  // namespace
