/*
 * Turns a kind id into a ready entity. SpawnActor is the way in: it creates the entity, gives it a
 * Transform, lets AddKindComponents match the id and add that kind's components, and labels the
 * entity last with the name found on the way. The Transform has to come first because the trigger
 * kind rescales it in place. The table of rows is plain data for display and is tied to the
 * spawning code only by its id strings.
 */
#include "editor/shell/viewport/ActorPlacement.h"

#include <array>

#include <glm/geometric.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

// Each id must match a string tested in AddKindComponents; a row with an id unknown there would
// still spawn, but as a bare named entity. The last number indexes kCategories, so {"Camera",
// "camera", 2} falls under "Cameras".
constexpr std::array<PlaceActorRow, 15> kRows{{
    {"Empty", "empty", 0},
    {"Cube", "cube", 0},
    {"Sphere", "sphere", 0},
    {"Plane", "plane", 0},
    {"Cylinder", "cylinder", 0},
    {"Directional Light", "light_dir", 1},
    {"Point Light", "light_point", 1},
    {"Spot Light", "light_spot", 1},
    {"Camera", "camera", 2},
    {"Cine Camera", "cine_camera", 2},
    {"Trigger Volume", "trigger", 3},
    {"Reflection Probe", "reflection_probe", 3},
    {"Audio Source", "audio_source", 3},
    {"Particle System", "particles", 3},
    {"Character", "character", 4},
}};

// In the order of the rows' category numbers. The size comes from the header, so raising the count
// without adding a string here leaves a null pointer, which PlaceActorCategoryName would turn into
// a string_view.
constexpr std::array<const char*, kPlaceActorCategoryCount> kCategories{"Basic", "Lights", "Cameras", "Volumes", "Characters"};

MaterialParamsComponent PrimitiveMaterial(const glm::vec4& baseColor) {
    MaterialParamsComponent material;
    material.baseColor = baseColor;
    material.metallic = 0.0f;
    material.roughness = 0.6f;
    material.ao = 1.0f;
    return material;
}

// The mesh ids passed in do not follow the order of the table: cube 0, plane 1, sphere 2, cylinder
// 3.
void AddPrimitive(core::World& world, EntityID e, uint32_t meshID, const glm::vec4& baseColor) {
    world.AddComponent(e, MeshComponent{meshID, 0, true, true});
    world.AddComponent(e, PrimitiveMaterial(baseColor));
}

// Shared by "camera" and "cine_camera", which differ only in their name and field of view, 60
// against 35.
CameraComponent CameraWithFov(float fov) {
    CameraComponent camera;
    camera.fov = fov;
    camera.near = 0.1f;
    camera.far = 1000.0f;
    camera.aspect = 16.0f / 9.0f;
    camera.orthographic = false;
    camera.orthoSize = 10.0f;
    camera.active = true;
    return camera;
}

// Display name and components of one kind; false for an id outside the table of kinds.
bool AddKindComponents(core::World& world, EntityID e, std::string_view id, std::string_view& name) {
    // Adds no component, like an unknown id, but gives a fixed name and counts as a known kind.
    if (id == "empty") {
        name = "Empty";
    } else if (id == "cube") {
        name = "Cube";
        AddPrimitive(world, e, 0, {0.75f, 0.35f, 0.25f, 1.0f});
    } else if (id == "sphere") {
        name = "Sphere";
        AddPrimitive(world, e, 2, {0.3f, 0.6f, 0.9f, 1.0f});
    } else if (id == "plane") {
        name = "Plane";
        AddPrimitive(world, e, 1, {0.55f, 0.55f, 0.58f, 1.0f});
    } else if (id == "cylinder") {
        name = "Cylinder";
        AddPrimitive(world, e, 3, {0.6f, 0.5f, 0.3f, 1.0f});
    } else if (id == "light_dir") {
        name = "DirectionalLight";
        DirectionalLightComponent light;
        // Scaled to unit length: (-0.3, -1, -0.4) is about 1.118 long and becomes about (-0.268,
        // -0.894, -0.358).
        light.direction = glm::normalize(glm::vec3(-0.3f, -1.0f, -0.4f));
        light.color = {1.0f, 0.96f, 0.88f};
        light.intensity = 3.0f;
        light.castShadows = true;
        world.AddComponent(e, light);
    } else if (id == "light_point") {
        name = "PointLight";
        PointLightComponent light;
        light.color = {1.0f, 0.9f, 0.7f};
        light.intensity = 5.0f;
        light.radius = 10.0f;
        light.constantAttenuation = 1.0f;
        light.linearAttenuation = 0.09f;
        light.quadraticAttenuation = 0.032f;
        light.runtimeFlag = false;
        light.rendererSlot = -1;
        world.AddComponent(e, light);
    } else if (id == "light_spot") {
        name = "SpotLight";
        SpotLightComponent light;
        // Already of unit length, so it needs no normalizing, unlike the directional light's.
        light.direction = {0.0f, -1.0f, 0.0f};
        light.color = {1.0f, 0.9f, 0.7f};
        light.intensity = 8.0f;
        light.innerConeAngle = 20.0f;
        light.outerConeAngle = 35.0f;
        light.range = 15.0f;
        light.castShadows = false;
        light.rendererSlot = -1;
        light.rendererMatrix = glm::mat4(1.0f);
        world.AddComponent(e, light);
    } else if (id == "camera") {
        name = "Camera";
        world.AddComponent(e, CameraWithFov(60.0f));
    } else if (id == "cine_camera") {
        name = "CineCamera";
        world.AddComponent(e, CameraWithFov(35.0f));
    } else if (id == "trigger") {
        name = "TriggerVolume";
        // Changes the Transform that SpawnActor added before calling here; without that order
        // there would be no component to fetch.
        world.GetComponent<Transform>(e).scale = {2.0f, 2.0f, 2.0f};
        RigidBodyComponent body;
        body.motionType = motion_type::Static;
        body.shape.type = shape_type::Box;
        body.shape.half = {1.0f, 1.0f, 1.0f};
        body.shape.radius = 0.5f;
        body.shape.capsuleRadius = 0.5f;
        body.shape.halfHeight = 1.0f;
        body.shape.offset = {0.0f, 0.0f, 0.0f};
        body.layer = physics_layer::Default;
        body.friction[0] = body.friction[1] = 0.5f;
        body.restitution = 0.3f;
        body.density = 1000.0f;
        body.mass = 1.0f;
        body.linearDamping = 0.05f;
        body.angularDamping = 0.05f;
        body.gravityFactor = 1.0f;
        body.isTrigger = true;
        world.AddComponent(e, body);
        world.AddComponent(e, PhysicsBodyTag{});
    } else if (id == "audio_source") {
        name = "AudioSource";
        AudioSourceComponent audio;
        audio.bus = 1;
        audio.attenuation = 1;
        world.AddComponent(e, audio);
    } else if (id == "particles") {
        name = "ParticleSystem";
        world.AddComponent(e, ParticleEmitterComponent{});
    } else if (id == "reflection_probe") {
        name = "ReflectionProbe";
        ReflectionProbeComponent probe;
        probe.enabled = true;
        probe.influenceRadius = 50.0f;
        probe.probeState = 0;
        world.AddComponent(e, probe);
    } else if (id == "post_volume") {
        name = "PostProcessVolume";
    } else if (id == "player_start") {
        name = "PlayerStart";
    } else if (id == "character") {
        name = "Character";
        world.AddComponent(e, CharacterComponent{});
    } else {
        // Nothing was added and `name` is untouched, so the caller's own default stands.
        return false;
    }
    return true;
}

}  // namespace

std::span<const PlaceActorRow> PlaceActorTable() { return kRows; }

std::string_view PlaceActorCategoryName(uint32_t category) {
    // Category 1 gives "Lights"; 5 gives an empty view instead of a read past the array.
    return category < kCategories.size() ? std::string_view(kCategories[category]) : std::string_view();
}

// Differs from PrimitiveMaterial in its white colour and a roughness of 0.5 instead of 0.6; the
// two are set separately.
MaterialParamsComponent PlainMaterial() {
    MaterialParamsComponent material;
    material.baseColor = {1.0f, 1.0f, 1.0f, 1.0f};
    material.metallic = 0.0f;
    material.roughness = 0.5f;
    material.ao = 1.0f;
    return material;
}

EntityID SpawnActor(core::World& world, std::string_view id, const glm::vec3& position) {
    const EntityID e = world.CreateEntity();
    Transform transform;
    transform.position = position;
    world.AddComponent(e, transform);
    // Starts as the id so that an unknown kind is labelled with it: "barrel" gives an entity named
    // "barrel", while "light_dir" is replaced by "DirectionalLight".
    std::string_view name = id;
    (void)AddKindComponents(world, e, id, name);
    NameComponent label;
    core::CopyText(label.name, name);
    world.AddComponent(e, label);
    core::Log<"Editor">(LogLevel::Info, "Place Actors: spawned '{}' at ({:.1f}, {:.1f}, {:.1f})", id, position.x, position.y,
                        position.z);
    return e;
}

}  // namespace zorv::editor
