// The city game's cars: the shared car mesh, SpawnCar with its vehicle
// settings, headlight, light and snow parts, and the "g.carmesh" switch.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/Log.h"
#include "game/pellmoor/CarMeshGeometry.h"
#include "game/pellmoor/CarModelFit.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PropImport.h"
#include "game/pellmoor/PropTextures.h"
#include "game/pellmoor/RuntimeMeshSlots.h"
#include "rhi/Renderer.h"
#include "rhi/assets/ModelLoader.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;

// Creates the cars' meshes and spawns the cars that wear them. CreateCarMesh uploads a procedural
// mesh, tries to load a model over it, and stores the choice in m_activeCarMesh. SpawnCar reads
// that choice, so a car spawned earlier starts as a scaled cube. Each car is one entity plus five
// separate part entities, tied together by the ids in CarLightsComponent.
constexpr const char* kCarModelFiles[] = {"car.glb", "car.gltf", "car.obj", "car.fbx"};

// Where the game looks for a car model: the opened project's asset folder.
std::string CarModelFolder(std::string_view projectFolder) {
    const std::string folder = asset::NormalizePath(projectFolder);
    // With no project folder the bare asset folder name is used, without a leading slash.
    return folder.empty() ? std::string(kPellmoorAssetFolder) : folder + "/" + kPellmoorAssetFolder;
}

// One extra entity of a car; size goes straight into the part's Transform scale.
struct CarPart {
    const char* name;
    glm::vec3 size;
    glm::vec4 color;
};
// The order is fixed: SpawnCar copies parts 0 to 4 by index into the brake, reverse, left signal,
// right signal and snow fields. Moving a row here without changing that mapping would swap the
// parts' roles.
constexpr CarPart kCarParts[5] = {
    {"BrakeLight", {1.4f, 0.2f, 0.1f}, {0.25f, 0.02f, 0.02f, 1.0f}},
    {"ReverseLight", {0.8f, 0.16f, 0.1f}, {0.3f, 0.3f, 0.3f, 1.0f}},
    {"TurnSignalL", {0.22f, 0.18f, 0.1f}, {0.35f, 0.18f, 0.0f, 1.0f}},
    {"TurnSignalR", {0.22f, 0.18f, 0.1f}, {0.35f, 0.18f, 0.0f, 1.0f}},
    {"CarSnow", {1.7f, 0.06f, 3.6f}, {0.85f, 0.87f, 0.9f, 1.0f}},
};

// snprintf cuts a long text to the component's fixed buffer and keeps it terminated.
void SetName(NameComponent& name, const char* text) { std::snprintf(name.name, sizeof(name.name), "%s", text); }

}  // namespace

// The chassis mass and half extents repeat the numbers SpawnCar gives the rigid body (1400 and
// 0.9, 0.5, 2.0), so change both together.
physics::VehicleDescription PellmoorSlice::CarVehicleSettings() {
    physics::VehicleDescription v;
    v.vehicleId = -1;
    v.chassisMass = 1400.0f;
    v.chassisHalfExtents = {0.9f, 0.5f, 2.0f};
    v.maxTorque = 1500.0f;
    v.wheelCount = 4;
    // The car's front is +Z, so wheels 0 and 1 are the front pair and 2 and 3 the rear pair. The
    // loop below relies on this order to choose which wheels steer and which are driven.
    const glm::vec3 wheelAt[4] = {{-0.85f, -0.45f, 1.45f}, {0.85f, -0.45f, 1.45f}, {-0.85f, -0.45f, -1.45f},
                                  {0.85f, -0.45f, -1.45f}};
    for (uint32_t i = 0; i < 4; ++i) {
        physics::VehicleWheel& w = v.wheels[i];
        w.position = wheelAt[i];
        w.radius = 0.4f;
        w.width = 0.3f;
        w.suspensionMinLength = 0.15f;
        w.suspensionMaxLength = 0.55f;
        // Only the front pair steers, up to 0.6108652 radians, which is 35 degrees.
        w.maxSteerAngle = i < 2 ? 0.6108652f : 0.0f;
        w.maxBrakeTorque = 1800.0f;
        w.driven = i >= 2;
    }
    v.speedKmh = 0.0f;
    return v;
}

// Makes the procedural mesh first so there is something to fall back on, then looks for a model.
// Without a renderer it returns before the console command is registered, and both mesh ids stay
// as they were.
void PellmoorSlice::CreateCarMesh() {
    rhi::Renderer* renderer = m_context.renderer;
    if (!renderer) {
        Log<"App">(LogLevel::Warning, "No renderer in game context; cars keep the default cube mesh");
        return;
    }
    const rhi::MeshData car = BuildProceduralCar();
    // The slot is requested by name, with one callback to allocate it and one to refill it. Both
    // hold the mesh by reference, so they are valid only while this call runs.
    const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
        renderer, "PellmoorProceduralCar", [&] { return renderer->AllocateRuntimeMesh(car, false); },
        [&](uint32_t slot) { return renderer->UpdateRuntimeMesh(slot, car); });
    if (id == RuntimeMeshSlots::kNone) {
        // Mesh id 0 means no mesh of our own, which SpawnCar takes as the cube.
        m_proceduralCarMesh = 0;
        Log<"App">(LogLevel::Warning, "Procedural car AllocateRuntimeMesh failed; cars keep the cube");
    } else {
        m_proceduralCarMesh = id;
        Log<"App">(LogLevel::Info, "Procedural car mesh: runtime id {} ({} verts, {} tris)", id, car.vertices.size(),
                   car.indices.size() / 3);
    }
    std::string modelPath;
    // The first file that exists wins, so car.glb hides car.fbx. If that file then fails to load,
    // the later names are not tried.
    for (const char* file : kCarModelFiles) {
        const std::string path = PellmoorAssetPath(m_context.projectFolder, file);
        if (!path.empty() && rhi::ModelFileExists(path)) {
            modelPath = path;
            break;
        }
    }
    if (modelPath.empty())
        Log<"App">(LogLevel::Info,
                   "No car model at {}/car.{{glb,gltf,obj,fbx}}; using the procedural car "
                   "(drop one in + `g.carmesh model`)",
                   CarModelFolder(m_context.projectFolder));
    else
        LoadCarModel(*renderer, modelPath.c_str());
    // A loaded model beats the procedural mesh; if neither has an id, this is 0 and the cube
    // remains.
    m_activeCarMesh = m_modelCarMesh != 0 ? m_modelCarMesh : m_proceduralCarMesh;
    // The handler captures this, so it must not be run once the slice is gone.
    core::ConsoleSystem::Instance().RegisterCommand(
        "g.carmesh", "g.carmesh <model|proc> - swap the player cars between the loaded model and procedural mesh",
        [this](const std::vector<std::string>& args) { return CarMeshCommand(args); });
}

// On a failed load m_modelCarMesh is left alone, which is how CreateCarMesh knows to use the
// procedural mesh.
void PellmoorSlice::LoadCarModel(rhi::Renderer& renderer, const char* path) {
    const rhi::ModelData model = rhi::LoadModel(path);
    if (!model.loaded || model.meshes.empty()) {
        Log<"App">(LogLevel::Warning, "Car model '{}' found but failed to load; using procedural", path);
        return;
    }
    const std::string texture = FindModelTexture(model, m_context.projectFolder);
    const bool textured = !texture.empty();
    rhi::MeshData merged = MergeModelMeshes(model, textured);
    const CarModelFit fit = FitCarModel(merged);
    Log<"App">(LogLevel::Info, "  car model fitted to ~{:.2f}w x {:.2f}h x {:.2f}l m (lenAxis={}, scale={:.3f})",
               fit.size.x, fit.size.y, fit.size.z, fit.lenAxis, fit.scale);
    // Has to happen before Acquire, whose callbacks upload merged as it stands.
    merged.MakeDoubleSided();
    const uint32_t id = RuntimeMeshSlots::Instance().Acquire(
        &renderer, "PellmoorCarModel", [&] { return renderer.AllocateRuntimeMesh(merged, false); },
        [&](uint32_t slot) { return renderer.UpdateRuntimeMesh(slot, merged); });
    if (id != RuntimeMeshSlots::kNone) {
        m_modelCarMesh = id;
        Log<"App">(LogLevel::Info, "Loaded car model '{}' -> runtime id {} ({} verts, {} meshes)", path, id,
                   merged.vertices.size(), model.meshes.size());
    }
    // The palette is kept apart from the mesh: SpawnCar applies it only when the active mesh is
    // the model.
    if (textured) {
        m_carPaletteTexture = renderer.LoadTexture(texture, true);
        Log<"App">(LogLevel::Info, "Loaded car palette texture '{}' -> id {}", texture, m_carPaletteTexture);
    }
}

// Fills a verb table for one call and lets RunConsoleVerbs pick the reply: the bare command
// reports the state, "model" or "1" asks for the model, and other words go to the procedural mesh.
std::string PellmoorSlice::CarMeshCommand(const std::vector<std::string>& args) {
    using Call = core::ConsoleVerbCall;
    // Reads the flag when called, so a reply built after ApplyCarMesh tells what is in use then,
    // not what was asked for.
    auto shown = [this] { return std::string(m_carMeshIsModel ? "model" : "procedural"); };
    const auto model = [this, shown](const Call&) -> std::string {
        // The model file is looked for only in CreateCarMesh, hence the advice to relaunch.
        if (m_modelCarMesh == 0) return "no model loaded (drop " + CarModelFolder(m_context.projectFolder) + "/car.glb and relaunch)";
        ApplyCarMesh(true);
        return "car mesh -> " + shown();
    };
    // Any other word is the procedural mesh.
    const auto procedural = [this, shown](const Call&) {
        ApplyCarMesh(false);
        return "car mesh -> " + shown();
    };
    core::ConsoleVerbTable table;
    table.command = "g.carmesh";
    table.bare = [this, shown](const Call&) {
        std::string reply = "car mesh: " + shown();
        if (m_modelCarMesh == 0) reply += " (no model; drop " + CarModelFolder(m_context.projectFolder) + "/car.glb)";
        return reply;
    };
    table.unknownReply = procedural;
    table.verbs = {{"model", "", model}, {"1", "", model, false, false}, {"proc", "", procedural}};
    return core::RunConsoleVerbs(table, args);
}

// Needs a valid world, which is used unchecked. The car is built as a cube first and switched to
// the active mesh at the end, then added to m_cars.
EntityID PellmoorSlice::SpawnCar(const glm::vec3& position, const glm::quat& rotation, const glm::vec4& paint) {
    core::World& world = *m_context.world;
    const EntityID car = world.CreateEntity();
    Transform t;
    t.position = position;
    t.rotation = rotation;
    // Twice the body's half extents (0.9, 0.5, 2.0), so the cube fills the collision box.
    t.scale = {1.8f, 1.0f, 4.0f};
    world.AddComponent(car, t);

    RigidBodyComponent body;
    body.motionType = motion_type::Dynamic;
    body.shape.type = shape_type::Box;
    body.shape.half = {0.9f, 0.5f, 2.0f};
    body.mass = 1400.0f;
    body.layer = 0;
    body.friction[0] = body.friction[1] = 0.5f;
    body.restitution = 0.3f;
    body.isTrigger = false;
    world.AddComponent(car, body);
    world.AddComponent(car, PhysicsBodyTag{});
    world.AddComponent(car, CarComponent{CarVehicleSettings()});

    MeshComponent mesh;
    mesh.meshID = 0;
    mesh.materialID = 0;
    mesh.visible = true;
    mesh.useLightmap = true;
    world.AddComponent(car, mesh);
    MaterialParamsComponent look;
    look.baseColor = paint;
    look.metallic = 0.15f;
    look.roughness = 0.6f;
    look.ao = 1.0f;
    look.ior = 1.5f;
    world.AddComponent(car, look);

    SpotLightComponent headlight;
    headlight.position = {0.0f, 0.25f, 0.0f};
    // A unit vector along the car's forward +Z, tipped down by about 18 degrees.
    headlight.direction = {0.0f, -0.3047757f, 0.9524242f};
    headlight.color = {1.0f, 0.96f, 0.85f};
    // The headlight starts dark; its colour, cone and range are already set, so only the intensity
    // has to be raised.
    headlight.intensity = 0.0f;
    headlight.innerConeAngle = 15.0f;
    headlight.outerConeAngle = 27.0f;
    headlight.range = 45.0f;
    headlight.castShadows = false;
    world.AddComponent(car, headlight);

    // Parts are entities of their own and are not destroyed along with the car, which is why
    // RemoveCar walks the ids stored in CarLightsComponent.
    EntityID parts[5];
    for (int i = 0; i < 5; ++i) {
        parts[i] = world.CreateEntity();
        Transform pt;
        // Each part begins at the car's centre; no offset to the bumper or roof is applied here.
        pt.position = position;
        pt.rotation = rotation;
        pt.scale = kCarParts[i].size;
        world.AddComponent(parts[i], pt);
        world.AddComponent(parts[i], MeshComponent{});
        MaterialParamsComponent partLook;
        partLook.baseColor = kCarParts[i].color;
        partLook.metallic = 0.0f;
        partLook.roughness = 0.5f;
        world.AddComponent(parts[i], partLook);
        NameComponent name;
        SetName(name, kCarParts[i].name);
        world.AddComponent(parts[i], name);
    }
    CarLightsComponent lights;
    lights.brakeLight = parts[0];
    lights.reverseLight = parts[1];
    lights.turnSignalLeft = parts[2];
    lights.turnSignalRight = parts[3];
    lights.snowCover = parts[4];
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Heading 0 faces +Z and a quarter turn faces +X. Starting from the spawn heading avoids a
    // false turn for a car that does not face +Z.
    lights.lastYaw = std::atan2(forward.x, forward.z);
    world.AddComponent(car, lights);

    CarDamageComponent damage;
    // The paint is stored here as well as in the material, so the original colour survives changes
    // to baseColor.
    damage.paintColor = paint;
    world.AddComponent(car, damage);
    NameComponent name;
    // The number is the count before this car is added, so the first is Car_0. It can come round
    // again after a removal, so treat the name as a label, not a key.
    std::snprintf(name.name, sizeof(name.name), "Car_%zu", m_cars.size());
    world.AddComponent(car, name);

    if (m_activeCarMesh != 0) {
        world.GetComponent<MeshComponent>(car).meshID = m_activeCarMesh;
        // The car meshes carry their own size, so the cube's stretch is taken off; the collision
        // box has its own extents and does not change.
        world.GetComponent<Transform>(car).scale = glm::vec3(1.0f);
        // Both tests matter: the palette belongs to the model's texture coordinates and must not
        // land on the procedural mesh. The paint still tints the texture through baseColor.
        if (m_activeCarMesh == m_modelCarMesh && m_carPaletteTexture != 0) {
            MaterialParamsComponent& m = world.GetComponent<MaterialParamsComponent>(car);
            m.baseColorTexture = m_carPaletteTexture;
            m.baseColor = paint;
            m.metallic = 0.0f;
            m.roughness = 0.8f;
        }
    }
    m_cars.push_back(car);
    return car;
}

}  // namespace zorv::game
