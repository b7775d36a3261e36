// Spawned actor kinds: each id gives its name and ready-to-use components at
// the given point, an unknown id a named entity with a transform only, and the
// Place Actors rows keep their labels, ids and categories.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <set>
#include <string>

#include "tests/core/CapturedLog.h"
#include "editor/shell/viewport/ActorPlacement.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Spawns actors into fresh worlds through SpawnActor and compares the resulting components with
// expected values. Each table entry pairs an id with the expected entity name and a callback; the
// loop checks what the kinds have in common, that is life, name and position, and then hands the
// world and entity to the callback for the rest. The later tests cover the cut of long names, the
// log line and the rows of PlaceActorTable, which are spawned through the same function to prove
// that their ids are known.
struct KindCase {
    const char* id;
    const char* name;
    std::function<void(core::World&, EntityID)> check;
};

// Shared check for the mesh kinds: they differ only in mesh ID and colour, while material ID 0,
// roughness 0.6 and metallic 0 are the same for each. A failed ASSERT here leaves only this
// helper, so the caller's loop goes on to the next kind.
void ExpectPrimitive(core::World& w, EntityID e, uint32_t meshID, glm::vec4 colour) {
    ASSERT_TRUE(w.HasComponent<MeshComponent>(e));
    EXPECT_EQ(w.GetComponent<MeshComponent>(e).meshID, meshID);
    EXPECT_EQ(w.GetComponent<MeshComponent>(e).materialID, 0u);
    ASSERT_TRUE(w.HasComponent<MaterialParamsComponent>(e));
    const MaterialParamsComponent& m = w.GetComponent<MaterialParamsComponent>(e);
    EXPECT_EQ(m.baseColor, colour);
    EXPECT_FLOAT_EQ(m.roughness, 0.6f);
    EXPECT_FLOAT_EQ(m.metallic, 0.0f);
}

TEST(SpawnActor, EachKindComesReadyToUseAtThePoint) {
    // The callbacks hold only what is particular to a kind; post_volume and player_start have
    // empty ones, so just their name and position are checked. The id "Cube" gives the same name
    // as "cube", and only the absent mesh shows that it was not matched.
    const KindCase cases[] = {
        {"empty", "Empty", [](core::World& w, EntityID e) { EXPECT_FALSE(w.HasComponent<MeshComponent>(e)); }},
        {"cube", "Cube", [](core::World& w, EntityID e) { ExpectPrimitive(w, e, 0, {0.75f, 0.35f, 0.25f, 1.0f}); }},
        {"sphere", "Sphere", [](core::World& w, EntityID e) { ExpectPrimitive(w, e, 2, {0.3f, 0.6f, 0.9f, 1.0f}); }},
        {"plane", "Plane", [](core::World& w, EntityID e) { ExpectPrimitive(w, e, 1, {0.55f, 0.55f, 0.58f, 1.0f}); }},
        {"cylinder", "Cylinder", [](core::World& w, EntityID e) { ExpectPrimitive(w, e, 3, {0.6f, 0.5f, 0.3f, 1.0f}); }},
        {"light_dir", "DirectionalLight",
         [](core::World& w, EntityID e) {
             const auto& l = w.GetComponent<DirectionalLightComponent>(e);
             EXPECT_NEAR(glm::length(l.direction), 1.0f, 1e-5f);
             // For a unit vector, y below -0.8 means the light points within about 37 degrees of
             // straight down. The length check before it is what makes this reading valid.
             EXPECT_LT(l.direction.y, -0.8f);
             EXPECT_FLOAT_EQ(l.intensity, 3.0f);
             EXPECT_TRUE(l.castShadows);
         }},
        {"light_point", "PointLight",
         [](core::World& w, EntityID e) {
             const auto& l = w.GetComponent<PointLightComponent>(e);
             EXPECT_FLOAT_EQ(l.intensity, 5.0f);
             EXPECT_FLOAT_EQ(l.radius, 10.0f);
             EXPECT_EQ(l.rendererSlot, -1);
         }},
        {"light_spot", "SpotLight",
         [](core::World& w, EntityID e) {
             const auto& l = w.GetComponent<SpotLightComponent>(e);
             EXPECT_FLOAT_EQ(l.innerConeAngle, 20.0f);
             EXPECT_FLOAT_EQ(l.outerConeAngle, 35.0f);
             EXPECT_FLOAT_EQ(l.range, 15.0f);
             EXPECT_FLOAT_EQ(l.intensity, 8.0f);
         }},
        {"camera", "Camera", [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(w.GetComponent<CameraComponent>(e).fov, 60.0f); }},
        {"cine_camera", "CineCamera",
         [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(w.GetComponent<CameraComponent>(e).fov, 35.0f); }},
        {"trigger", "TriggerVolume",
         [](core::World& w, EntityID e) {
             // Half extents of 1 give a box 2 units across, the same figure as the scale. Changing
             // one of the two without the other breaks that match.
             EXPECT_EQ(w.GetComponent<Transform>(e).scale, glm::vec3(2.0f));
             const auto& b = w.GetComponent<RigidBodyComponent>(e);
             EXPECT_EQ(b.motionType, motion_type::Static);
             EXPECT_EQ(b.shape.type, shape_type::Box);
             EXPECT_EQ(b.shape.half, glm::vec3(1.0f));
             EXPECT_EQ(b.layer, physics_layer::Default);
             EXPECT_TRUE(b.isTrigger);
             EXPECT_TRUE(w.HasComponent<PhysicsBodyTag>(e));
         }},
        {"audio_source", "AudioSource",
         [](core::World& w, EntityID e) {
             const auto& a = w.GetComponent<AudioSourceComponent>(e);
             EXPECT_EQ(a.bus, 1);
             EXPECT_FLOAT_EQ(a.maxDistance, 100.0f);
             EXPECT_TRUE(a.spatialized);
             // No clip is chosen at spawn; the source starts with empty text there.
             EXPECT_EQ(core::TextOf(a.clip), "");
         }},
        {"particles", "ParticleSystem",
         [](core::World& w, EntityID e) { EXPECT_EQ(w.GetComponent<ParticleEmitterComponent>(e).maxParticles, 256u); }},
        {"reflection_probe", "ReflectionProbe",
         [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(w.GetComponent<ReflectionProbeComponent>(e).influenceRadius, 50.0f); }},
        {"post_volume", "PostProcessVolume", [](core::World&, EntityID) {}},
        {"player_start", "PlayerStart", [](core::World&, EntityID) {}},
        {"character", "Character", [](core::World& w, EntityID e) { EXPECT_FLOAT_EQ(w.GetComponent<CharacterComponent>(e).health, 100.0f); }},
        // Outside the table (case matters): a named entity with a transform only.
        {"statue", "statue", [](core::World& w, EntityID e) { EXPECT_FALSE(w.HasComponent<MeshComponent>(e)); }},
        {"Cube", "Cube", [](core::World& w, EntityID e) { EXPECT_FALSE(w.HasComponent<MeshComponent>(e)); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.id);
        core::World world;
        // Three different coordinates, one of them negative, so a swapped axis or a lost sign
        // would show in the position check.
        const EntityID e = SpawnActor(world, c.id, {1.0f, 2.0f, -3.0f});
        // The component reads below need a live entity, so a failure here ends the whole test
        // instead of going on to them.
        ASSERT_TRUE(world.IsAlive(e));
        EXPECT_EQ(core::TextOf(world.GetComponent<NameComponent>(e).name), c.name);
        EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(1.0f, 2.0f, -3.0f));
        c.check(world, e);
    }
}

TEST(SpawnActor, AnOverlongIdIsCutToTheNameAndTheSpawnIsLogged) {
    test::CapturedLog capture;
    core::World world;
    const std::string id(100, 'x');
    const EntityID e = SpawnActor(world, id, {0.0f, 0.0f, 5.0f});
    // Only the name is shortened: 100 letters become 63, while the log line below still carries
    // the full id and prints the point with one decimal.
    EXPECT_EQ(core::TextOf(world.GetComponent<NameComponent>(e).name), std::string(63, 'x'));
    EXPECT_TRUE(capture.Contains("Place Actors: spawned '" + id + "' at (0.0, 0.0, 5.0)"));
}

TEST(PlaceActorTable, RowsHaveDistinctIdsAndKnownCategoriesThatSpawnThemselves) {
    std::set<std::string> ids;
    for (const PlaceActorRow& row : PlaceActorTable()) {
        // insert reports false in second when the id is already in the set, so a repeated id fails
        // at its own row.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_FALSE(PlaceActorCategoryName(row.category).empty()) << row.label;
        core::World world;
        const EntityID e = SpawnActor(world, row.id, {});
        // An unknown id becomes the entity's name unchanged, as "statue" does above. A name that
        // differs from the id, such as "Cube" for "cube", therefore proves that SpawnActor knows
        // the row. A new kind whose name equals its id would fail here.
        EXPECT_NE(core::TextOf(world.GetComponent<NameComponent>(e).name), row.id) << "a known kind has its own name: " << row.id;
    }
    // The kinds test above covers 17 known ids, so some kinds can be spawned by id without having
    // a row here. Adding or removing a row means changing this number.
    EXPECT_EQ(ids.size(), 15u);
    EXPECT_TRUE(PlaceActorCategoryName(kPlaceActorCategoryCount).empty());
}

}  // namespace
}  // namespace zorv::editor
