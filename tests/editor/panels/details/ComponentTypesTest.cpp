// The Details window's component kinds: their order and headings, the
// defaults each one adds, what a copy carries over and what it resets, the
// rigid body's collider fitted to the scale and its physics body replaced in
// place, and the scene network ids given to replicated entities.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/panels/details/ComponentTypes.h"
#include "net/ReplicationManager.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Names are not unique: "Material" stands in the table twice, so nth picks which match is meant,
// counted from 0.
const ComponentTypeEntry& Kind(const char* name, int nth = 0) {
    for (const ComponentTypeEntry& kind : kComponentTypes) {
        // nth is only lowered on a name match, because && stops at a mismatch. For "Material" with
        // nth 1, the row at index 1 compares 1 with 0 and lowers nth to 0; the row at index 8 then
        // matches and is returned.
        if (std::strcmp(kind.name, name) == 0 && nth-- == 0) return kind;
    }
    // Records the failure but does not end the test, so a valid row still has to be returned for
    // the reference.
    ADD_FAILURE() << "no kind " << name;
    return kComponentTypes[0];
}

TEST(ComponentTypes, TheTableListsTheKindsInSectionOrderUnderTheirCategories) {
    // The order matters as well as the content, since rows are compared by index. The first
    // "Material" holds the shading parameters (MaterialParamsComponent), the second the path of a
    // material (MaterialComponent).
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Mesh", "Rendering"},           {"Material", "Rendering"},         {"Mesh Asset", "Rendering"},
        {"VFX", "Rendering"},            {"Anim Blueprint", "Animation"},   {"Sequence Actor", "Cinematics"},
        {"AI Controller", "AI"},         {"Blueprint", "Scripting"},        {"Material", "Rendering"},
        {"Camera", "Rendering"},         {"Particle Emitter", "Rendering"}, {"Point Light", "Lighting"},
        {"Directional Light", "Lighting"}, {"Spot Light", "Lighting"},      {"Area Light", "Lighting"},
        {"Reflection Probe", "Lighting"}, {"Audio Source", "Audio"},        {"Rigid Body / Collider", "Physics"},
        {"Network Replicated", "Networking"}, {"Lua Script", "Scripting"},  {"Character", "Gameplay"},
        {"Interactable", "Gameplay"},    {"Door", "Gameplay"},              {"Pickup", "Gameplay"},
        {"Storm Volume", "Gameplay"}};
    // Has to stop the test on a mismatch: the loop below indexes both lists with the same i and
    // would otherwise run past the shorter one.
    ASSERT_EQ(kComponentTypes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ComponentTypeEntry& kind = kComponentTypes[i];
        EXPECT_EQ(kind.name, expected[i].first) << i;
        EXPECT_EQ(kind.category, expected[i].second) << i;
        // These three callbacks are called without a null check throughout the tests, so a row
        // must fill them. Only copy may be null.
        EXPECT_TRUE(kind.has && kind.addDefault && kind.remove) << i;
        // Only the network id is never pasted: a copy would give two entities one id.
        EXPECT_EQ(kind.copy == nullptr, expected[i].first == "Network Replicated") << i;
    }
}

// Every kind adds and removes its own component and nothing of the others'.
TEST(ComponentTypes, EachKindAddsAndRemovesOnlyItsOwnComponent) {
    for (size_t i = 0; i < kComponentTypes.size(); ++i) {
        core::World world;
        const EntityID e = world.CreateEntity();
        // Present before the kind is added, so the test can tell that remove takes away the kind's
        // own component and leaves the rest of the entity alone.
        world.AddComponent(e, Transform{});
        const ComponentTypeEntry& kind = kComponentTypes[i];
        EXPECT_FALSE(kind.has(world, e)) << kind.name;
        kind.addDefault(world, e);
        // Asks every row after each single add, 25 by 25 checks in all. This also keeps the two
        // "Material" rows apart: each must answer for its own component type and not for the
        // other's.
        for (size_t j = 0; j < kComponentTypes.size(); ++j) {
            EXPECT_EQ(kComponentTypes[j].has(world, e), i == j) << kind.name << " then " << kComponentTypes[j].name;
        }
        kind.remove(world, e);
        EXPECT_FALSE(kind.has(world, e)) << kind.name;
        EXPECT_TRUE(world.HasComponent<Transform>(e)) << kind.name;
        // Matters for the rigid body, whose addDefault also attaches this tag. A tag left behind
        // would still ask for a physics body after its component is gone.
        EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(e)) << kind.name;
        world.DestroyEntity(e);
        // Called with an id whose entity no longer exists, so has must answer false for it and not
        // only for living entities.
        EXPECT_FALSE(kind.has(world, e)) << "a dead entity has nothing: " << kind.name;
    }
}

TEST(ComponentTypes, AddedKindsStartFromTheEditorsDefaults) {
    // One row per kind: its name, which match of that name is meant, and the checks on the added
    // component. The rigid body and the replicated kind are not listed, as their defaults depend
    // on the entity or the world and are tested further down.
    const struct {
        const char* kind;
        int nth;
        std::function<void(core::World&, EntityID)> check;
    } cases[] = {
        {"Mesh", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<MeshComponent>(e);
             EXPECT_EQ(c.meshID, 0u);
             EXPECT_TRUE(c.visible && c.useLightmap);
         }},
        {"Material", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<MaterialParamsComponent>(e);
             EXPECT_EQ(c.baseColor, glm::vec4(1.0f));
             EXPECT_FLOAT_EQ(c.roughness, 0.5f);
             EXPECT_FLOAT_EQ(c.ao, 1.0f);
             EXPECT_FLOAT_EQ(c.ior, 1.5f);
             EXPECT_EQ(c.uvScale, glm::vec2(1.0f));
         }},
        {"VFX", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<VFXComponent>(e);
             // A new component must not point at a running instance. The "no handle" constant is
             // used for this and not 0; Blueprint below does the same with the 64-bit one.
             EXPECT_EQ(c.instance, kNoHandle32);
             EXPECT_TRUE(c.active);
             EXPECT_STREQ(c.path, "");
         }},
        {"Sequence Actor", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<SequenceComponent>(e);
             EXPECT_TRUE(c.autoPlay);
             EXPECT_FALSE(c.loop);
         }},
        {"AI Controller", 0, [](core::World& w, EntityID e) { EXPECT_TRUE(w.GetComponent<AIControllerComponent>(e).active); }},
        {"Blueprint", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<BlueprintComponent>(e);
             EXPECT_EQ(c.instanceHandle, kNoHandle64);
             EXPECT_TRUE(c.enabled);
         }},
        {"Material", 1, [](core::World& w, EntityID e) { EXPECT_STREQ(w.GetComponent<MaterialComponent>(e).path, ""); }},
        {"Camera", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<CameraComponent>(e);
             EXPECT_FLOAT_EQ(c.fov, 60.0f);
             EXPECT_FLOAT_EQ(c.near, 0.1f);
             EXPECT_FLOAT_EQ(c.far, 1000.0f);
             // 16 divided by 9, the usual widescreen ratio.
             EXPECT_FLOAT_EQ(c.aspect, 1.7777778f);
             EXPECT_FALSE(c.orthographic);
             EXPECT_FLOAT_EQ(c.orthoSize, 10.0f);
             EXPECT_TRUE(c.active);
         }},
        {"Particle Emitter", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<ParticleEmitterComponent>(e);
             EXPECT_FLOAT_EQ(c.spawnRate, 10.0f);
             EXPECT_EQ(c.velocityMin, glm::vec3(-0.5f, 1.0f, -0.5f));
             EXPECT_EQ(c.colorEnd, glm::vec4(1.0f, 0.2f, 0.0f, 0.0f));
             EXPECT_EQ(c.maxParticles, 256u);
             EXPECT_TRUE(c.active);
         }},
        {"Point Light", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<PointLightComponent>(e);
             EXPECT_FLOAT_EQ(c.radius, 10.0f);
             EXPECT_FLOAT_EQ(c.linearAttenuation, 0.09f);
             EXPECT_FLOAT_EQ(c.quadraticAttenuation, 0.032f);
             // -1 marks a light that holds no renderer slot yet; the spot light starts the same
             // way.
             EXPECT_EQ(c.rendererSlot, -1);
         }},
        {"Directional Light", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<DirectionalLightComponent>(e);
             // Close to unit length as written: 0.0676 + 0.7744 + 0.16 = 1.002.
             EXPECT_EQ(c.direction, glm::vec3(0.26f, 0.88f, 0.4f));
             EXPECT_TRUE(c.castShadows);
         }},
        {"Spot Light", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<SpotLightComponent>(e);
             EXPECT_EQ(c.direction, glm::vec3(0.0f, -1.0f, 0.0f));
             EXPECT_FLOAT_EQ(c.innerConeAngle, 12.5f);
             EXPECT_FLOAT_EQ(c.outerConeAngle, 17.5f);
             EXPECT_FLOAT_EQ(c.range, 50.0f);
             EXPECT_EQ(c.rendererSlot, -1);
         }},
        {"Area Light", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<AreaLightComponent>(e);
             EXPECT_FLOAT_EQ(c.intensity, 10.0f);
             EXPECT_FLOAT_EQ(c.range, 20.0f);
             EXPECT_FLOAT_EQ(c.falloffExponent, 2.0f);
         }},
        {"Reflection Probe", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<ReflectionProbeComponent>(e);
             EXPECT_TRUE(c.enabled);
             EXPECT_FLOAT_EQ(c.influenceRadius, 50.0f);
         }},
        {"Audio Source", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<AudioSourceComponent>(e);
             EXPECT_EQ(c.bus, 1u);
             EXPECT_FLOAT_EQ(c.maxDistance, 100.0f);
             EXPECT_TRUE(c.spatialized && c.playOnAdd);
             EXPECT_FALSE(c.looping);
         }},
        {"Lua Script", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<ScriptComponent>(e);
             EXPECT_EQ(c.instanceId, kNoHandle32);
             EXPECT_TRUE(c.enabled);
             EXPECT_FALSE(c.runtimeFlag);
         }},
        {"Character", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<CharacterComponent>(e);
             // Health and maximum start equal, so a new character is at full health. The reset
             // test below relies on both being 100.
             EXPECT_FLOAT_EQ(c.health, 100.0f);
             EXPECT_FLOAT_EQ(c.maxHealth, 100.0f);
             EXPECT_FLOAT_EQ(c.moveSpeed, 5.0f);
             EXPECT_FLOAT_EQ(c.jumpHeight, 2.0f);
         }},
        {"Interactable", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<InteractableComponent>(e);
             EXPECT_FLOAT_EQ(c.radius, 2.0f);
             EXPECT_FLOAT_EQ(c.angle, 90.0f);
             EXPECT_TRUE(c.enabled);
             EXPECT_STREQ(c.prompt, "Interact");
         }},
        {"Door", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<DoorComponent>(e);
             EXPECT_FLOAT_EQ(c.openAngle, 90.0f);
             EXPECT_EQ(c.hingeAxis, glm::vec3(0.0f, 1.0f, 0.0f));
         }},
        {"Pickup", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<PickupComponent>(e);
             EXPECT_EQ(c.quantity, 1u);
             EXPECT_FLOAT_EQ(c.bobHeight, 0.2f);
             EXPECT_FLOAT_EQ(c.spinSpeed, 90.0f);
         }},
        {"Storm Volume", 0, [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<StormVolumeComponent>(e);
             EXPECT_FLOAT_EQ(c.radius, 60.0f);
             EXPECT_FLOAT_EQ(c.minRadius, 6.0f);
             EXPECT_FLOAT_EQ(c.shrinkRate, 1.6f);
             EXPECT_FLOAT_EQ(c.graceTime, 8.0f);
             EXPECT_FLOAT_EQ(c.damagePerSecond, 6.0f);
         }},
    };
    for (const auto& c : cases) {
        // The checks run inside lambdas, so a failure reports the lambda's line; the trace adds
        // which kind was being tested.
        SCOPED_TRACE(c.kind);
        core::World world;
        const EntityID e = world.CreateEntity();
        // The entity has no Transform here, so addDefault has to work on one that carries no other
        // component.
        Kind(c.kind, c.nth).addDefault(world, e);
        c.check(world, e);
    }
}

TEST(ComponentTypes, ARigidBodyFitsItsBoxToTheScaleAndAsksForABody) {
    // The half extent is half the absolute scale, but at least 0.01 on each axis. So 4 gives 2, -2
    // gives 1 and 0 gives 0.01, which keeps a mirrored or flattened entity from getting a negative
    // or empty box. Without a Transform the box is one unit wide, with 0.5 on each axis.
    const struct {
        bool transform;
        glm::vec3 scale;
        glm::vec3 half;
    } cases[] = {{true, {4.0f, -2.0f, 0.0f}, {2.0f, 1.0f, 0.01f}}, {false, {}, {0.5f, 0.5f, 0.5f}}};
    for (const auto& c : cases) {
        core::World world;
        const EntityID e = world.CreateEntity();
        if (c.transform) {
            Transform t;
            t.scale = c.scale;
            world.AddComponent(e, t);
        }
        Kind("Rigid Body / Collider").addDefault(world, e);
        const RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(e);
        EXPECT_EQ(body.shape.half, c.half);
        // Adding the component does not create a body. It leaves the id empty and attaches
        // PhysicsBodyTag, and the physics step builds the body later, as the paste test below
        // shows.
        EXPECT_EQ(body.bodyId, kNoHandle32);
        EXPECT_EQ(body.motionType, motion_type::Static);
        EXPECT_EQ(body.shape.type, shape_type::Box);
        // Unlike the box, radius and half height do not follow the scale: both cases expect the
        // same 0.5 and 1.0.
        EXPECT_FLOAT_EQ(body.shape.radius, 0.5f);
        EXPECT_FLOAT_EQ(body.shape.halfHeight, 1.0f);
        EXPECT_EQ(body.layer, physics_layer::Environment);
        EXPECT_FLOAT_EQ(body.friction[0], 0.5f);
        EXPECT_FLOAT_EQ(body.friction[1], 0.5f);
        EXPECT_FLOAT_EQ(body.restitution, 0.3f);
        EXPECT_FLOAT_EQ(body.density, 1000.0f);
        EXPECT_FLOAT_EQ(body.mass, 1.0f);
        EXPECT_FALSE(body.isTrigger);
        // Stops the test if the tag is missing, because the next line reads the tag's value.
        ASSERT_TRUE(world.HasComponent<PhysicsBodyTag>(e));
        EXPECT_EQ(world.GetComponent<PhysicsBodyTag>(e).value, 0u);
    }
}

// What a copy resets, as a table: the source holds runtime state, the copy
// lands on a target with and without the component.
TEST(ComponentTypes, ACopyCarriesTheDataAndResetsTheRuntimeState) {
    // fillSource gives the source both authored data and runtime state, with values that differ
    // from the defaults. check then looks at the target, so a field that was neither copied nor
    // reset as expected stands out.
    const struct {
        const char* kind;
        int nth;
        std::function<void(core::World&, EntityID)> fillSource;
        std::function<void(core::World&, EntityID)> check;
    } cases[] = {
        {"Mesh Asset", 0,
         [](core::World& w, EntityID e) {
             MeshAssetComponent c;
             std::strcpy(c.path, "Models/crate.glb");
             c.resolved = true;
             // A byte next to the status flag, set to a value of its own to show that the reset
             // clears the flag alone and not the bytes behind it.
             c.pad[0] = 7;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<MeshAssetComponent>(e);
             EXPECT_STREQ(c.path, "Models/crate.glb");
             EXPECT_FALSE(c.resolved);
             EXPECT_EQ(c.pad[0], 7u) << "the bytes after the status are copied";
         }},
        {"Anim Blueprint", 0,
         [](core::World& w, EntityID e) {
             AnimBlueprintComponent c;
             std::strcpy(c.path, "Anim/walk.zorvabp");
             c.resolved = true;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             EXPECT_STREQ(w.GetComponent<AnimBlueprintComponent>(e).path, "Anim/walk.zorvabp");
             EXPECT_FALSE(w.GetComponent<AnimBlueprintComponent>(e).resolved);
         }},
        {"Material", 1,
         [](core::World& w, EntityID e) {
             MaterialComponent c;
             std::strcpy(c.path, "Materials/oak.zorvmat");
             // Marks the source's material as already applied. The target has not had it applied,
             // so the flag must come out false there while the path is kept.
             c.applied = true;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             EXPECT_STREQ(w.GetComponent<MaterialComponent>(e).path, "Materials/oak.zorvmat");
             EXPECT_FALSE(w.GetComponent<MaterialComponent>(e).applied);
         }},
        {"VFX", 0,
         [](core::World& w, EntityID e) {
             VFXComponent c;
             // Stands for an instance owned by the source. Carried over, it would leave two
             // entities pointing at one instance, while the offset and path are plain data and
             // travel along.
             c.instance = 4;
             c.offset = {1, 2, 3};
             std::strcpy(c.path, "VFX/sparks.zorvvfx");
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<VFXComponent>(e);
             EXPECT_EQ(c.instance, kNoHandle32);
             EXPECT_EQ(c.offset, glm::vec3(1, 2, 3));
             EXPECT_STREQ(c.path, "VFX/sparks.zorvvfx");
         }},
        {"Blueprint", 0,
         [](core::World& w, EntityID e) {
             BlueprintComponent c;
             // The same rule as for VFX, but this handle is 64 bits wide and its empty value is
             // kNoHandle64, not kNoHandle32.
             c.instanceHandle = 9;
             std::strcpy(c.path, "Scripts/door.zorvbp");
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             EXPECT_EQ(w.GetComponent<BlueprintComponent>(e).instanceHandle, kNoHandle64);
             EXPECT_STREQ(w.GetComponent<BlueprintComponent>(e).path, "Scripts/door.zorvbp");
         }},
        {"Audio Source", 0,
         [](core::World& w, EntityID e) {
             AudioSourceComponent c;
             // For this component 0 is the value for no sound, not one of the kNoHandle constants,
             // so the reset has to be written per kind.
             c.soundHandle = 42;
             c.volume = 0.25f;
             std::strcpy(c.clip, "Audio/hum.wav");
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<AudioSourceComponent>(e);
             EXPECT_EQ(c.soundHandle, 0u) << "the copy starts its own sound";
             EXPECT_FLOAT_EQ(c.volume, 0.25f);
             EXPECT_STREQ(c.clip, "Audio/hum.wav");
         }},
        {"Lua Script", 0,
         [](core::World& w, EntityID e) {
             ScriptComponent c;
             std::strcpy(c.path, "Scripts/spin.lua");
             std::strcpy(c.params, "speed=2; range=6");
             // Switched off on purpose, as the default is true. A copy that rebuilt the component
             // from its defaults and filled in the paths would turn the script back on and fail
             // here.
             c.enabled = false;
             c.instanceId = 3;
             c.runtimeFlag = true;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             const auto& c = w.GetComponent<ScriptComponent>(e);
             EXPECT_STREQ(c.path, "Scripts/spin.lua");
             EXPECT_STREQ(c.params, "speed=2; range=6");
             EXPECT_FALSE(c.enabled);
             EXPECT_EQ(c.instanceId, kNoHandle32);
             EXPECT_FALSE(c.runtimeFlag) << "the script loads again on the target";
         }},
        {"Point Light", 0,
         [](core::World& w, EntityID e) {
             PointLightComponent c;
             c.intensity = 7.0f;
             // Not reset, unlike the handles above: the target must show 2 and not the default -1.
             // A new field in this component is therefore expected to be copied as it stands.
             c.rendererSlot = 2;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             EXPECT_FLOAT_EQ(w.GetComponent<PointLightComponent>(e).intensity, 7.0f);
             EXPECT_EQ(w.GetComponent<PointLightComponent>(e).rendererSlot, 2) << "an exact copy";
         }},
        {"Character", 0,
         [](core::World& w, EntityID e) {
             CharacterComponent c;
             // Below the default of 100, so a copy that healed the character or started from the
             // defaults would be noticed.
             c.health = 12.0f;
             c.characterClass = 3;
             w.AddComponent(e, c);
         },
         [](core::World& w, EntityID e) {
             EXPECT_FLOAT_EQ(w.GetComponent<CharacterComponent>(e).health, 12.0f);
             EXPECT_EQ(w.GetComponent<CharacterComponent>(e).characterClass, 3u);
         }},
    };
    for (const auto& c : cases) {
        // Each row runs twice. Onto an entity without the component, copy has to add it; onto one
        // that has it, copy has to overwrite the defaults already there. Both must end in the same
        // state.
        for (const bool targetHasOne : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (targetHasOne ? " onto one" : " onto none"));
            core::World world;
            const EntityID from = world.CreateEntity(), to = world.CreateEntity();
            c.fillSource(world, from);
            const ComponentTypeEntry& kind = Kind(c.kind, c.nth);
            // Uses addDefault, so the target's own values differ from the source's and any field
            // that survives the paste is caught.
            if (targetHasOne) kind.addDefault(world, to);
            // Called without a null check, so a kind whose copy is null, such as "Network
            // Replicated", cannot be listed in this table.
            kind.copy(world, from, to);
            c.check(world, to);
            EXPECT_TRUE(kind.has(world, from)) << "the source keeps its own";
        }
    }
}

TEST(ComponentTypes, AResetCharacterHasItsFullHealthBack) {
    core::World world;
    const EntityID e = world.CreateEntity();
    // A reset is remove followed by addDefault, with nothing carried between the two.
    const ComponentTypeEntry& kind = Kind("Character");
    kind.addDefault(world, e);
    world.GetComponent<CharacterComponent>(e).health = 3.0f;
    // The maximum is changed as well. A reset that refilled health up to the old maximum would
    // give 40, so 100 in both fields shows that the whole component is new.
    world.GetComponent<CharacterComponent>(e).maxHealth = 40.0f;
    kind.remove(world, e);
    kind.addDefault(world, e);
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(e).health, 100.0f);
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(e).maxHealth, 100.0f);
}

// An added replicated kind takes the next scene id; the ids already held stay.
TEST(ComponentTypes, AddingAReplicatedKindGivesOnlyTheNewcomerASceneId) {
    core::World world;
    std::vector<EntityID> entities;
    for (int i = 0; i < 3; ++i) {
        entities.push_back(world.CreateEntity());
        world.AddComponent(entities.back(), Transform{});
    }
    // An id set by hand, far below the range that addDefault hands out. It must neither change nor
    // influence the next id.
    world.AddComponent(entities[1], ReplicatedComponent{77});
    const ComponentTypeEntry& kind = Kind("Network Replicated");
    kind.addDefault(world, entities[0]);
    kind.addDefault(world, entities[2]);
    std::vector<uint32_t> ids;
    for (const EntityID e : entities) ids.push_back(world.GetComponent<ReplicatedComponent>(e).networkId);
    // Scene ids start at 1 << 30, which is 1073741824. Entity 0 is added first and takes that
    // number, entity 1 keeps its 77, and entity 2 takes 1073741825.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1u << 30, 77u, (1u << 30) + 1}));
}

// The world keeps one physics system state per process: one physics world for the whole run.
physics::PhysicsWorld& ProcessPhysics() {
    // Built on the first call and kept until the process ends, so bodies left by one test are
    // still there for the next. Tests therefore compare body counts with a starting count.
    static physics::PhysicsWorld world;
    // Initialize runs once; later calls return the same world. If it fails, the test is marked as
    // failed and the next call tries again.
    if (!world.IsInitialized()) {
        EXPECT_TRUE(world.Initialize(physics::PhysicsWorldSettings{}));
    }
    return world;
}

// A paste onto an entity whose body exists replaces that body: the old one is
// gone at once, the created tag with it, and the next step builds one new body.
TEST(ComponentTypes, PastingARigidBodyOverAnExistingBodyReplacesIt) {
    physics::PhysicsWorld& physicsWorld = ProcessPhysics();
    core::World world;
    namespace ps = physics::physics_system;
    // Connects this world's systems with the shared physics world. It has to come before
    // RunSystems, or no step would turn the tag into a body.
    ps::Register(world, physicsWorld);
    const uint32_t bodiesBefore = physicsWorld.GetBodyCount();
    const EntityID source = world.CreateEntity(), target = world.CreateEntity();
    world.AddComponent(source, Transform{});
    Transform far;
    far.position = {10.0f, 0.0f, 0.0f};
    world.AddComponent(target, far);
    const ComponentTypeEntry& kind = Kind("Rigid Body / Collider");
    kind.addDefault(world, target);
    // The first step acts on the tag that addDefault attached: it creates the body and adds
    // PhysicsBodyCreatedTag.
    world.RunSystems(1.0 / 60.0);
    // Both conditions end the test when they fail, because replacing a body means nothing unless
    // the target really has one.
    ASSERT_TRUE(world.HasComponent<physics::PhysicsBodyCreatedTag>(target));
    ASSERT_EQ(physicsWorld.GetBodyCount(), bodiesBefore + 1);

    RigidBodyComponent wanted;
    wanted.shape.type = shape_type::Sphere;
    wanted.shape.radius = 2.0f;
    // An id that does not belong to the target. The paste must drop it, and must remove the
    // target's own old body instead of looking for this one.
    wanted.bodyId = 12345;
    wanted.mass = 8.0f;
    // Added directly and not through addDefault, so the source gets no PhysicsBodyTag and the next
    // step builds no body for it. That is why the count below rises by one and not by two.
    world.AddComponent(source, wanted);
    kind.copy(world, source, target);
    // Checked before any further step: copy itself removes the old body. Once the id in the
    // component is overwritten, the component no longer leads to that body.
    EXPECT_EQ(physicsWorld.GetBodyCount(), bodiesBefore) << "the old body does not outlive the paste";
    EXPECT_FALSE(world.HasComponent<physics::PhysicsBodyCreatedTag>(target));
    EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(target));
    const RigidBodyComponent& pasted = world.GetComponent<RigidBodyComponent>(target);
    // Empty until the next step, although the source held 12345. The shape and mass below did come
    // from the source.
    EXPECT_EQ(pasted.bodyId, kNoHandle32);
    EXPECT_EQ(pasted.shape.type, shape_type::Sphere);
    EXPECT_FLOAT_EQ(pasted.mass, 8.0f);

    world.RunSystems(1.0 / 60.0);
    // One more than at the start, not two: the new body has taken the place of the old one.
    EXPECT_EQ(physicsWorld.GetBodyCount(), bodiesBefore + 1);
    // Checks the link in both directions: the step has written the new body's id into the
    // component, and that id leads back to the target.
    EXPECT_EQ(ps::EntityOfBody(world.GetComponent<RigidBodyComponent>(target).bodyId), target);

    // Removing the kind takes the body and both tags away with the component.
    kind.remove(world, target);
    // Again no step in between, so remove destroys the body itself. It also returns the shared
    // physics world to the count this test began with.
    EXPECT_EQ(physicsWorld.GetBodyCount(), bodiesBefore);
    EXPECT_FALSE(world.HasComponent<PhysicsBodyTag>(target));
    EXPECT_FALSE(world.HasComponent<physics::PhysicsBodyCreatedTag>(target));
    EXPECT_FALSE(world.HasComponent<RigidBodyComponent>(target));
}

}  // namespace
}  // namespace zorv::editor
