// Component catalogue defaults and the entity object writer and reader.

#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/core/CapturedLog.h"
#include "world/ComponentRegistry.h"
#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/FixedText.h"
#include "world/JsonValues.h"
#include "world/SceneFile.h"
#include "world/World.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::World;

namespace {

// Component values are set in one World, written as an entity object, and read into a second
// World, so anything found there can only have come through the JSON. Other tests hand the reader
// literal objects to pin down its defaults, number conversions, clamping and failure messages. The
// writer leaves out empty components and fields at their defaults, so the tests also hold both
// sides to the same defaults. Worlds are local to a test, but the component registry is shared by
// the whole process, and the test that adds entries has to take them out again.
EntityID WithTransform(World& w) {
    const EntityID e = w.CreateEntity();
    w.AddComponent<Transform>(e, {});
    return e;
}

// For objects that are expected to be valid. A failure is recorded with the reader's own message,
// and the calling test carries on.
void Read(World& w, EntityID e, const json& object) {
    std::string why;
    EXPECT_TRUE(core::ComponentsFromJson(w, e, object, &why)) << why;
}

// The starting values of the runtime handles differ by component: all bits set for bodies,
// scripts, blueprints and effects, 0 for a sound, -1 for a renderer slot. Code that compares a
// handle with its starting value must use the right one, so these are pinned here.
TEST(Catalogue, DefaultsThatCarryMeaning) {
    EXPECT_EQ(RigidBodyComponent{}.bodyId, 0xFFFFFFFFu);
    EXPECT_EQ(RigidBodyComponent{}.layer, physics_layer::Environment);
    EXPECT_EQ(RigidBodyComponent{}.shape.convexShapeId, 0xFFFFFFFFu);
    EXPECT_EQ(ScriptComponent{}.instanceId, 0xFFFFFFFFu);
    EXPECT_EQ(BlueprintComponent{}.instanceHandle, ~0ull);
    EXPECT_EQ(VFXComponent{}.system, 0xFFFFFFFFu);
    EXPECT_EQ(VFXComponent{}.instance, 0xFFFFFFFFu);
    EXPECT_EQ(AudioSourceComponent{}.soundHandle, 0u);
    EXPECT_EQ(AudioSourceComponent{}.bus, audio_bus::SFX);
    EXPECT_EQ(PointLightComponent{}.rendererSlot, -1);
    EXPECT_EQ(SpotLightComponent{}.rendererMatrix, glm::mat4(1.0f));
    EXPECT_STREQ(InteractableComponent{}.prompt, "Interact");
    EXPECT_EQ(MaterialParamsComponent{}.detailTiling, 8.0f);
    EXPECT_EQ(DirectionalLightComponent{}.direction, glm::vec3(0.26f, 0.88f, 0.4f));
    EXPECT_EQ(ParticleEmitterComponent{}.colorEnd, glm::vec4(1.0f, 0.2f, 0.0f, 0.0f));
    // The glm::quat constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(Transform{}.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(CameraComponent{}.aspect, 16.0f / 9.0f);
}

TEST(Catalogue, TextFieldsAreCutToCapacityMinusOne) {
    World w;
    const EntityID e = WithTransform(w);
    // Each text is longer than its field can hold: 64 characters for the name, 300 for the path
    // and 40 for the prompt. They come back as 63, 255 and 31, since one byte of each array is
    // kept for the terminator.
    const std::string s64(64, 'n'), s300(300, 's'), s40(40, 'p');
    Read(w, e,
         {{"Transform", {{"position", {0, 0, 0}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}},
          {"Name", s64},
          {"Script", {{"path", s300}}},
          {"Interactable", {{"prompt", s40}}}});
    EXPECT_EQ(core::TextOf(w.GetComponent<NameComponent>(e).name), std::string(63, 'n'));
    EXPECT_EQ(core::TextOf(w.GetComponent<ScriptComponent>(e).path), std::string(255, 's'));
    EXPECT_EQ(core::TextOf(w.GetComponent<InteractableComponent>(e).prompt), std::string(31, 'p'));
    // TextOf alone would not show this: the last byte of the 256-byte array must hold the
    // terminator, or code that reads the path as a C string would run past its end.
    EXPECT_EQ(w.GetComponent<ScriptComponent>(e).path[255], '\0');
}

// All three keys are given because the reader refuses a Transform that lacks rotation or scale.
json BareTransform() {
    return {{"position", {1, 2, 3}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}};
}

TEST(EntityObject, TransformOnlyEntityWritesTwoKeysAndReadsBack) {
    World w;
    const EntityID e = w.CreateEntity();
    Transform t;
    t.position = {1, 2, 3};
    // Four halves make a unit quaternion, 4 * 0.25 = 1, and 0.5 is exact in binary, so the
    // comparisons below can use plain equality.
    t.rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    w.AddComponent<Transform>(e, t);
    const json j = core::EntityToJson(w, e);
    // The two keys are the id and the Transform. No other component is present, and none may leave
    // an empty entry behind.
    EXPECT_EQ(j.size(), 2u);
    EXPECT_EQ(j["id"], e.index);
    EXPECT_EQ(j["Transform"]["rotation"], json({0.5, 0.5, 0.5, 0.5}));

    World other;
    const EntityID copy = core::CreateEntityFromJson(other, j);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(other.GetComponent<Transform>(copy).position, t.position);
    EXPECT_EQ(other.GetComponent<Transform>(copy).rotation, t.rotation);
}

TEST(EntityObject, QuaternionIsScalarFirstInDocuments) {
    World w;
    const EntityID e = WithTransform(w);
    // The four equal values of the test above would hide a swapped order. Here the 1 stands
    // second, so it must arrive in x with w at 0; a reader that took x first would put it in y.
    Read(w, e, {{"Transform", {{"position", {0, 0, 0}}, {"rotation", {0.0, 1.0, 0.0, 0.0}}, {"scale", {1, 1, 1}}}}});
    const glm::quat q = w.GetComponent<Transform>(e).rotation;
    EXPECT_EQ(q.w, 0.0f);
    EXPECT_EQ(q.x, 1.0f);
    const glm::quat id = core::QuatFromJson(json{1, 0, 0, 0});
    EXPECT_EQ(id, glm::quat(1, 0, 0, 0));
}

TEST(EntityObject, WrittenKeysAreSortedAndFloatsRoundTrip) {
    World w;
    const EntityID p = WithTransform(w);
    const EntityID e = WithTransform(w);
    CameraComponent camera;
    // 0.3f isn't the double 0.3; widened, it would print with a long tail of digits. The document
    // must hold the short text and still give back the same float.
    camera.near = 0.3f;
    w.AddComponent<CameraComponent>(e, camera);
    AIControllerComponent ai;
    core::CopyText(ai.behaviorTree, "ai/tree.json");
    w.AddComponent<AIControllerComponent>(e, ai);
    w.AddComponent<LayerComponent>(e, {3});
    PrefabComponent pc;
    core::CopyText(pc.path, "p.prefab");
    w.AddComponent<PrefabComponent>(e, pc);
    w.SetParent(e, p);
    const std::string text = core::DumpDocument(core::EntityToJson(w, e));
    const size_t ai_ = text.find("\"AIController\""), cam = text.find("\"Camera\""), tr = text.find("\"Transform\""),
                 id = text.find("\"id\""), layer = text.find("\"layer\""), parent = text.find("\"parent\""),
                 prefab = text.find("\"prefab\"");
    // The keys are in byte order, so capitals come before small letters: "Transform" stands before
    // "id", although t follows i in the alphabet.
    EXPECT_LT(ai_, cam);
    EXPECT_LT(cam, tr);
    EXPECT_LT(tr, id);
    EXPECT_LT(id, layer);
    EXPECT_LT(layer, parent);
    EXPECT_LT(parent, prefab);
    // The camera's near plane, as the shortest text of the float; its fields at their defaults are left out.
    EXPECT_NE(text.find("\"near\": 0.3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"fov\""), std::string::npos) << text;

    World other;
    const EntityID copy = core::CreateEntityFromJson(other, json::parse(text));
    EXPECT_EQ(other.GetComponent<CameraComponent>(copy).near, 0.3f);
    // The field of view was left out of the text, so this value comes from the reader's default,
    // which has to equal the component's own.
    EXPECT_EQ(other.GetComponent<CameraComponent>(copy).fov, CameraComponent{}.fov);
}

TEST(EntityObject, OptionalComponentsAreLeftOutWhenEmpty) {
    World w;
    const EntityID dead = WithTransform(w);
    const EntityID e = WithTransform(w);
    w.SetParent(e, dead);
    // The parent is destroyed after e was attached to it, so the writer must not name it.
    w.DestroyEntity(dead);
    w.AddComponent<LayerComponent>(e, {0});
    w.AddComponent<NameComponent>(e, {});
    MaterialComponent fromModel;
    core::CopyText(fromModel.path, "m.mat");
    // The path is filled in, so it is the flag and not an empty text that keeps this material out
    // of the document.
    fromModel.fromModel = true;
    w.AddComponent<MaterialComponent>(e, fromModel);
    MeshAssetComponent mesh;
    core::CopyText(mesh.path, "m.glb");
    w.AddComponent<MeshAssetComponent>(e, mesh);
    w.AddComponent<VFXComponent>(e, {});
    const json j = core::EntityToJson(w, e);
    for (const char* absent : {"parent", "layer", "Name", "Material", "VFX"}) EXPECT_FALSE(j.contains(absent)) << absent;
    // One component with content is still written, so the absent keys above are not the result of
    // an empty object.
    EXPECT_EQ(j["MeshAsset"], "m.glb");
}

TEST(EntityObject, RigidBodyShapesAndNumberConversions) {
    struct Case {
        const char* name;
        json rigidBody;
        uint8_t type;
        uint8_t motion;
        uint8_t layer;
        float radius;
        glm::vec3 half;
    } cases[] = {
        {"empty object is a static sphere", json::object(), shape_type::Sphere, 0, 5, 0.5f, glm::vec3(0.5f)},
        {"empty shape is a box", {{"shape", json::object()}}, shape_type::Box, 0, 5, 0.5f, glm::vec3(0.5f)},
        {"unknown type is a box", {{"shape", {{"type", 7}, {"half", {1, 2, 3}}}}}, shape_type::Box, 0, 5, 0.5f,
         glm::vec3(1, 2, 3)},
        {"truncated and wrapped numbers", {{"motionType", 2.9}, {"layer", 300}}, 0, 2, 44, 0.5f, glm::vec3(0.5f)},
        {"booleans count as numbers", {{"motionType", true}, {"shape", {{"type", 0}, {"radius", 2}}}}, 0, 1, 5, 2.0f,
         glm::vec3(0.5f)},
    };
    for (const Case& c : cases) {
        World w;
        const EntityID e = WithTransform(w);
        // The table separates a missing shape from an empty one: without the key the body keeps
        // its default sphere, while a shape object without a type, or with the unknown type 7, is
        // read as a box. Type 7 still keeps its half extents. Numbers are cut to a whole number
        // and then to a byte: 2.9 gives 2, and 300 gives 300 - 256 = 44. A boolean true gives 1.
        Read(w, e, {{"Transform", BareTransform()}, {"RigidBody", c.rigidBody}});
        const auto& rb = w.GetComponent<RigidBodyComponent>(e);
        EXPECT_EQ(rb.shape.type, c.type) << c.name;
        EXPECT_EQ(rb.motionType, c.motion) << c.name;
        EXPECT_EQ(rb.layer, c.layer) << c.name;
        EXPECT_EQ(rb.shape.radius, c.radius) << c.name;
        EXPECT_EQ(rb.shape.half, c.half) << c.name;
        // None of the rows mentions friction, restitution or mass, so these must hold their
        // defaults whatever else was read.
        EXPECT_EQ(rb.friction[0], 0.5f) << c.name;
        EXPECT_EQ(rb.restitution, 0.3f) << c.name;
        EXPECT_EQ(rb.mass, 1.0f) << c.name;
        EXPECT_EQ(rb.bodyId, 0xFFFFFFFFu) << c.name;
        EXPECT_TRUE(w.HasComponent<PhysicsBodyTag>(e)) << c.name;
    }
}

TEST(EntityObject, RuntimeStateIsNeitherWrittenNorRead) {
    World w;
    const EntityID e = WithTransform(w);
    SpotLightComponent spot;
    // The slot and the matrix get values unlike their defaults, so the checks on the copy can tell
    // a reset from a value that slipped through the document.
    spot.rendererSlot = 7;
    spot.rendererMatrix = glm::mat4(2.0f);
    w.AddComponent<SpotLightComponent>(e, spot);
    RigidBodyComponent rb;
    rb.bodyId = 12;
    // A hull refers to its shape by a runtime id. The document stores only the type and a
    // fromModel mark in its place, and after reading the id is back at its unset value.
    rb.shape.type = shape_type::ConvexHull;
    rb.shape.convexShapeId = 4;
    // The component holds two friction values but the document has one number. The writer takes
    // the second, 0.9, and the reader puts it in both places, so the 0.1 is lost on purpose of the
    // format.
    rb.friction[0] = 0.1f;
    rb.friction[1] = 0.9f;
    w.AddComponent<RigidBodyComponent>(e, rb);
    const json j = core::EntityToJson(w, e);
    EXPECT_EQ(j["RigidBody"]["shape"], json({{"type", 3}, {"fromModel", true}}));
    EXPECT_FLOAT_EQ(j["RigidBody"]["friction"].get<float>(), 0.9f);

    World other;
    const EntityID copy = core::CreateEntityFromJson(other, j);
    EXPECT_EQ(other.GetComponent<SpotLightComponent>(copy).rendererSlot, -1);
    EXPECT_EQ(other.GetComponent<SpotLightComponent>(copy).rendererMatrix, glm::mat4(1.0f));
    const auto& read = other.GetComponent<RigidBodyComponent>(copy);
    EXPECT_EQ(read.bodyId, 0xFFFFFFFFu);
    EXPECT_EQ(read.shape.type, shape_type::ConvexHull);
    EXPECT_EQ(read.shape.convexShapeId, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(read.friction[0], 0.9f);
    EXPECT_FLOAT_EQ(read.friction[1], 0.9f);
}

// Every catalogue component written and read back keeps its stored fields.
TEST(EntityObject, EveryComponentRoundTrips) {
    World w;
    const EntityID e = WithTransform(w);
    NameComponent name;
    // The two bytes at the end are one character in UTF-8, so the name also checks that text
    // beyond ASCII survives the dump and the parse.
    core::CopyText(name.name, "Crate \xC3\xA9");
    w.AddComponent(e, name);
    // Values are moved off their defaults because a field at its default would come back right
    // even if its key were ignored. A new component or stored field needs such a value here to be
    // covered.
    MaterialParamsComponent mp;
    mp.baseColor = {0.1f, 0.2f, 0.3f, 0.4f};
    mp.dispersion = 0.7f;
    mp.emissive = {1, 2, 3};
    w.AddComponent(e, mp);
    // The values are matched to the fields by position, so a change in the order of the fields
    // changes what this line sets.
    w.AddComponent(e, MeshComponent{7, 9, false, false});
    DirectionalLightComponent dl;
    dl.castShadows = false;
    w.AddComponent(e, dl);
    PointLightComponent pl;
    pl.radius = 3;
    w.AddComponent(e, pl);
    SpotLightComponent sl;
    sl.outerConeAngle = 33;
    sl.castShadows = true;
    w.AddComponent(e, sl);
    AreaLightComponent al;
    al.shape = 2;
    al.twoSided = true;
    w.AddComponent(e, al);
    ReflectionProbeComponent rp;
    rp.enabled = false;
    w.AddComponent(e, rp);
    CameraComponent cam;
    cam.orthographic = true;
    w.AddComponent(e, cam);
    StormVolumeComponent storm;
    storm.graceTime = 1.5f;
    w.AddComponent(e, storm);
    RigidBodyComponent rb;
    // The radius, half height and offset below belong to this shape type, so it has to be set for
    // them to be meaningful in the document.
    rb.shape.type = shape_type::Capsule;
    rb.shape.capsuleRadius = 0.25f;
    rb.shape.halfHeight = 2;
    rb.shape.offset = {0, 1, 0};
    core::CopyText(rb.physicalMaterial, "ice.zorvphysm");
    rb.isTrigger = true;
    w.AddComponent(e, rb);
    ScriptComponent sc;
    core::CopyText(sc.path, "door.lua");
    core::CopyText(sc.params, "speed=2");
    w.AddComponent(e, sc);
    PickupComponent pk;
    pk.quantity = 5;
    w.AddComponent(e, pk);
    DoorComponent door;
    door.hingeAxis = {1, 0, 0};
    door.isLocked = true;
    w.AddComponent(e, door);
    InteractableComponent ia;
    core::CopyText(ia.prompt, "Open");
    ia.keyItemID = 77;
    w.AddComponent(e, ia);
    CharacterComponent ch;
    ch.characterClass = 3;
    w.AddComponent(e, ch);
    MeshAssetComponent ma;
    core::CopyText(ma.path, "crate.glb");
    w.AddComponent(e, ma);
    MaterialComponent mat;
    core::CopyText(mat.path, "crate.mat");
    // The path is set and fromModel stays at its default, which lets this material be written.
    w.AddComponent(e, mat);
    AnimBlueprintComponent ab;
    core::CopyText(ab.path, "crate.anim");
    w.AddComponent(e, ab);
    BlueprintComponent bp;
    core::CopyText(bp.path, "crate.bp");
    w.AddComponent(e, bp);
    SequenceComponent seq;
    core::CopyText(seq.path, "intro.seq");
    seq.loop = true;
    w.AddComponent(e, seq);
    AIControllerComponent ai;
    core::CopyText(ai.blackboard, "bb.json");
    ai.active = false;
    w.AddComponent(e, ai);
    VFXComponent vfx;
    core::CopyText(vfx.path, "sparks.vfx");
    vfx.offset = {0, 2, 0};
    w.AddComponent(e, vfx);
    AudioSourceComponent au;
    core::CopyText(au.clip, "hum.wav");
    au.bus = audio_bus::Music;
    au.looping = true;
    w.AddComponent(e, au);
    ParticleEmitterComponent pe;
    pe.maxParticles = 12;
    pe.colorStart = {0, 0, 1, 1};
    w.AddComponent(e, pe);
    w.AddComponent(e, ReplicatedComponent{0x40000005u});
    PrefabComponent pf;
    core::CopyText(pf.path, "crate.prefab");
    w.AddComponent(e, pf);
    // Layer 0 would be left out of the document, so another number is needed to test the key.
    w.AddComponent(e, LayerComponent{4});

    const json written = core::EntityToJson(w, e);
    World other;
    // Going through text, and not handing over the JSON value directly, brings the number
    // formatting and the parser into the round trip.
    const EntityID copy = core::CreateEntityFromJson(other, json::parse(core::DumpDocument(written)));
    ASSERT_TRUE(copy.IsValid());
    // The text includes the id, which is the entity's index. It matches only because each entity
    // is the first one in its own world; an extra entity created earlier in either would break the
    // comparison.
    EXPECT_EQ(core::EntityToJson(other, copy).dump(), json(written).dump());
    // Equal documents would not reveal a field that the writer leaves out, since it would be
    // missing from both. These checks look at the components themselves.
    EXPECT_STREQ(other.GetComponent<NameComponent>(copy).name, "Crate \xC3\xA9");
    EXPECT_EQ(other.GetComponent<RigidBodyComponent>(copy).shape.offset, glm::vec3(0, 1, 0));
    EXPECT_EQ(other.GetComponent<MaterialParamsComponent>(copy).dispersion, 0.7f);
    EXPECT_EQ(other.GetComponent<AudioSourceComponent>(copy).bus, audio_bus::Music);
}

// Components at their defaults are written with the keys the reader requires and nothing the reader
// takes as the default when absent; read back, they write the same object (the reader's defaults are
// the writer's), and a field moved off its default is written again.
TEST(EntityObject, FieldsAtTheirDefaultsAreNotAdded) {
    World w;
    const EntityID e = WithTransform(w);
    w.AddComponent(e, MaterialParamsComponent{});
    w.AddComponent(e, MeshComponent{});
    w.AddComponent(e, DirectionalLightComponent{});
    w.AddComponent(e, PointLightComponent{});
    w.AddComponent(e, SpotLightComponent{});
    w.AddComponent(e, AreaLightComponent{});
    w.AddComponent(e, ReflectionProbeComponent{});
    w.AddComponent(e, CameraComponent{});
    w.AddComponent(e, StormVolumeComponent{});
    w.AddComponent(e, RigidBodyComponent{});
    w.AddComponent(e, ScriptComponent{});
    w.AddComponent(e, PickupComponent{});
    w.AddComponent(e, DoorComponent{});
    w.AddComponent(e, InteractableComponent{});
    w.AddComponent(e, CharacterComponent{});
    w.AddComponent(e, AudioSourceComponent{});
    w.AddComponent(e, ParticleEmitterComponent{});
    w.AddComponent(e, DecalComponent{});
    struct Case {
        const char* component;
        // The full key list is compared, so an extra key fails as much as a missing one. The names
        // must be listed in sorted order, which is how the JSON object is walked.
        std::vector<std::string> keys;
    };
    // An empty list means that the component is still written, as an empty object. Its presence is
    // information, so the key must not vanish when all of its fields are at their defaults.
    const std::vector<Case> cases = {
        {"MaterialParams", {"ao", "baseColor", "emissive", "metallic", "roughness"}},
        {"MeshComponent", {"materialID", "meshID", "visible"}},
        {"DirectionalLight", {"color", "direction", "intensity"}},
        {"PointLight", {"color", "intensity", "position", "radius"}},
        {"SpotLight", {"color", "direction", "innerConeAngle", "intensity", "outerConeAngle", "position", "range"}},
        {"AreaLight", {}},
        {"ReflectionProbe", {}},
        {"Camera", {}},
        {"StormVolume", {}},
        {"RigidBody", {"friction", "isTrigger", "layer", "mass", "motionType", "restitution", "shape"}},
        {"Script", {"path"}},
        {"Pickup", {}},
        {"Door", {}},
        {"Interactable", {"prompt"}},
        {"Character", {}},
        {"AudioSource", {"clip"}},
        {"ParticleEmitter", {}},
        {"Decal", {}},
    };
    const json written = core::EntityToJson(w, e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // This has to stop the test on a missing key: the document is const, and indexing a const
        // JSON object with an absent key is not allowed.
        ASSERT_TRUE(written.contains(c.component));
        std::vector<std::string> keys;
        for (auto it = written[c.component].begin(); it != written[c.component].end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
    }
    World other;
    const EntityID copy = core::CreateEntityFromJson(other, json::parse(core::DumpDocument(written)));
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(core::EntityToJson(other, copy), written);

    w.GetComponent<MaterialParamsComponent>(e).ior = 1.33f;
    w.GetComponent<CameraComponent>(e).fov = 75.0f;
    w.GetComponent<MeshComponent>(e).useLightmap = false;
    const json moved = core::EntityToJson(w, e);
    // The writer stores the float widened to a double, which isn't the same number as the literal
    // 1.33, so the expected value is widened in the same way.
    EXPECT_EQ(moved["MaterialParams"]["ior"], json(static_cast<double>(1.33f)));
    // The whole object is compared, so moving one field must not bring the camera's other defaults
    // into the document.
    EXPECT_EQ(moved["Camera"], json({{"fov", 75.0}}));
    EXPECT_EQ(moved["MeshComponent"]["useLightmap"], false);
}

// Malformed values: either skipped silently (string/object-only keys) or a
// failure with the JSON library's message; never a crash.
TEST(EntityObject, EmitterCapacityAboveTheCeilingIsClamped) {
    test::CapturedLog log;
    World w;
    const EntityID e = WithTransform(w);
    const json transform = {{"position", {0, 0, 0}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}};
    // The number fits in 32 unsigned bits but not in a signed int, hence the suffix. Exceeding the
    // ceiling isn't a failure: the read still succeeds, the value becomes 65536 and one message is
    // logged.
    Read(w, e, {{"Transform", transform}, {"ParticleEmitter", {{"maxParticles", 4000000000u}}}});
    EXPECT_EQ(w.GetComponent<ParticleEmitterComponent>(e).maxParticles, kMaxEmitterParticles);
    EXPECT_EQ(log.Count("ParticleEmitter maxParticles 4000000000 is above the ceiling 65536; clamped"), 1u);
    // The ceiling itself is allowed. It is kept as it is, and the count of messages stays at 1.
    Read(w, e, {{"Transform", transform}, {"ParticleEmitter", {{"maxParticles", 65536}}}});
    EXPECT_EQ(w.GetComponent<ParticleEmitterComponent>(e).maxParticles, 65536u);
    EXPECT_EQ(log.Count("above the ceiling"), 1u);
}

TEST(EntityObject, MalformedValuesFailCleanly) {
    struct Case {
        const char* name;
        json object;
        bool ok;
        // Part of the expected message. An empty text is found in any string, so the rows that
        // succeed pass the same check as those that fail.
        const char* error;
    } cases[] = {
        {"name as number is skipped", {{"Name", 5}}, true, ""},
        {"mesh asset as object is skipped", {{"MeshAsset", json::object()}}, true, ""},
        {"vfx as string is skipped", {{"VFX", "x"}}, true, ""},
        {"camera as string", {{"Camera", "x"}}, false, "cannot use value() with string"},
        {"point light as array", {{"PointLight", json::array()}}, false, "cannot use operator[] with a string argument with array"},
        {"vector as object", {{"Door", {{"hingeAxis", {{"x", 1}, {"y", 2}, {"z", 3}}}}}}, false,
         "cannot use operator[] with a numeric argument with object"},
        {"short vector", {{"Door", {{"hingeAxis", {1, 2}}}}}, false, "out of range"},
        {"short colour", {{"ParticleEmitter", {{"colorStart", {1, 2, 3}}}}}, false, "out of range"},
        {"boolean as number", {{"Camera", {{"active", 1}}}}, false, "type must be boolean, but is number"},
        {"number as string", {{"Camera", {{"fov", "wide"}}}}, false, "type must be number, but is string"},
        {"text as number", {{"Script", {{"path", 3}}}}, false, "type must be string, but is number"},
        {"missing required key", {{"MeshComponent", {{"meshID", 1}}}}, false, "materialID"},
        {"null element in vector", {{"Door", {{"hingeAxis", {1, nullptr, 3}}}}}, false, "type must be number, but is null"},
        {"huge numbers do not overflow", {{"Pickup", {{"itemID", 1e300}, {"bobSpeed", -1e300}}}}, true, ""},
    };
    for (const Case& c : cases) {
        World w;
        const EntityID e = WithTransform(w);
        json object = c.object;
        // Every row gets a valid Transform, so a refusal can only be due to the component under
        // test.
        object["Transform"] = BareTransform();
        std::string why;
        EXPECT_EQ(core::ComponentsFromJson(w, e, object, &why), c.ok) << c.name;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.name << ": " << why;
        // A failed read leaves the entity in place for its owner to deal with, whereas
        // CreateEntityFromJson removes the one it made itself.
        EXPECT_TRUE(w.IsAlive(e)) << c.name;
    }
    // The entity value itself, and a transform with a short array.
    World w;
    const EntityID e = WithTransform(w);
    std::string why;
    EXPECT_FALSE(core::ComponentsFromJson(w, e, json::array(), &why));
    EXPECT_NE(why.find("cannot use operator[] with a string argument with array"), std::string::npos) << why;
    EXPECT_FALSE(core::ComponentsFromJson(
        w, e, {{"Transform", {{"position", {1}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}}}, &why));
    // Rotation and scale are missing here. Unlike most component fields, the parts of a Transform
    // have no default in the reader.
    EXPECT_FALSE(core::ComponentsFromJson(w, e, {{"Transform", {{"position", {1, 2, 3}}}}}, &why));
}

TEST(EntityObject, CreateEntityFromJsonNeedsAnObjectWithTransformAndLeavesNothingBehind) {
    World w;
    std::string why;
    EXPECT_FALSE(core::CreateEntityFromJson(w, json::array(), &why).IsValid());
    EXPECT_FALSE(core::CreateEntityFromJson(w, {{"Name", "x"}}, &why).IsValid());
    // The first two values can be refused before an entity exists. This one has a valid Transform
    // and fails at the camera, so a count of 0 below means that no half-built entity remains.
    EXPECT_FALSE(core::CreateEntityFromJson(w, {{"Transform", BareTransform()}, {"Camera", 1}}, &why).IsValid());
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(w.GetEntityCount(), 0u);
}

TEST(EntityObject, RegistryEntriesTravelAndAreDroppedWhenUnmentioned) {
    struct Extra {
        int value = 0;
    };
    auto& registry = core::ComponentRegistry::Instance();
    core::ComponentRegistry::Entry entry;
    // The entry's name is used to remove it again and is not the document key; the callbacks
    // choose that themselves, here "Extra".
    entry.name = "TestExtra";
    entry.category = "Gameplay";
    entry.has = [](World& w, EntityID e) { return w.HasComponent<Extra>(e); };
    entry.remove = [](World& w, EntityID e) { w.RemoveComponent<Extra>(e); };
    entry.toJson = [](World& w, EntityID e, json& j) { j["Extra"] = w.GetComponent<Extra>(e).value; };
    entry.fromJson = [](World& w, EntityID e, const json& j) {
        // The callback also runs for objects that don't mention the component, so a missing key
        // must be accepted without an error.
        if (j.contains("Extra")) w.SetComponent(e, Extra{j["Extra"].get<int>()});
    };
    // The registry is shared by the process, so from here until its removal the entry takes part
    // in every entity written or read.
    registry.Add(entry);

    World w;
    const EntityID e = WithTransform(w);
    w.AddComponent<Extra>(e, {42});
    const json j = core::EntityToJson(w, e);
    EXPECT_EQ(j["Extra"], 42);
    World other;
    const EntityID copy = core::CreateEntityFromJson(other, j);
    EXPECT_EQ(other.GetComponent<Extra>(copy).value, 42);
    // The object lacks the key, so the registered component has to be removed just like a built-in
    // one.
    Read(other, copy, {{"Transform", BareTransform()}});
    EXPECT_FALSE(other.HasComponent<Extra>(copy));

    // A throwing entry is a failure of the read, not of the program.
    registry.RemoveByName("TestExtra");
    entry.name = "TestThrowing";
    // at() throws when the key is missing. The exception comes from a callback, and the reader
    // must turn it into a false result.
    entry.fromJson = [](World&, EntityID, const json& j) { (void)j.at("Missing"); };
    registry.Add(entry);
    std::string why;
    EXPECT_FALSE(core::ComponentsFromJson(other, copy, {{"Transform", BareTransform()}}, &why));
    registry.RemoveByName("TestThrowing");
    // A leftover entry, above all the throwing one, would make reads in later tests fail, so the
    // registry must end up empty.
    EXPECT_TRUE(registry.Entries().empty());
}

TEST(EntityObject, InvalidUtf8TextIsReplacedWhenDumped) {
    World w;
    const EntityID e = WithTransform(w);
    NameComponent n;
    // 62 letters and two bytes make 64, and the field keeps 63, so only the first byte of the
    // character is left at the end.
    core::CopyText(n.name, std::string(62, 'a') + "\xC3\xA9");  // the cut splits the two-byte character
    w.AddComponent(e, n);
    const std::string text = core::DumpDocument(core::EntityToJson(w, e));
    const json back = json::parse(text);
    // By default the JSON library throws when it dumps invalid UTF-8. The document writer must put
    // the replacement character U+FFFD in place of the stray byte, whose three bytes are expected
    // here after the 62 letters.
    EXPECT_EQ(back["Name"].get<std::string>(), std::string(62, 'a') + "\xEF\xBF\xBD");
}

}  // namespace
