/*
 * Fills the table through which the Details window handles built-in component kinds without
 * knowing their types. Row<T> supplies pointers to the shared templates for testing, adding,
 * removing and copying; the rigid body and replicated kinds put in their own functions where plain
 * component access is not enough. A templated copy passes through ClearRuntime before it reaches
 * the target, so handles and flags tied to the source stay behind. RigidBodyComponent and
 * PhysicsBodyTag are added and removed together, and the simulated body is destroyed before its
 * component goes or is overwritten.
 */
#include "editor/panels/details/ComponentTypes.h"

#include <algorithm>
#include <cmath>

#include "editor/panels/details/inspectors/AssetInspectors.h"
#include "editor/panels/details/inspectors/AudioInspector.h"
#include "editor/panels/details/inspectors/CharacterInspector.h"
#include "editor/panels/details/inspectors/LightInspectors.h"
#include "editor/panels/details/inspectors/ReflectedInspectors.h"
#include "editor/panels/details/inspectors/RenderInspectors.h"
#include "editor/panels/details/inspectors/ReplicatedInspector.h"
#include "editor/panels/details/inspectors/RigidBodyInspector.h"
#include "editor/panels/details/inspectors/ScriptInspector.h"
#include "net/ReplicationManager.h"
#include "physics/PhysicsComponents.h"
#include "physics/PhysicsSystems.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

template <typename T>
bool Has(core::World& world, EntityID entity) {
    return world.HasComponent<T>(entity);
}

// Every kind's defaults are its component's own, but for the two below.
template <typename T>
void AddDefault(core::World& world, EntityID entity) {
    world.AddComponent(entity, T{});
}

template <typename T>
void Remove(core::World& world, EntityID entity) {
    world.RemoveComponent<T>(entity);
}

// Runtime state that must not travel with a copy: it names the source's own
// loaded asset, instance or playing sound.
template <typename T>
void ClearRuntime(T&) {}
// A kind without a specialization falls to the empty template above and is copied whole. A new
// specialization must be declared before the table, whose rows instantiate Copy<T>.
template <>
void ClearRuntime(MeshAssetComponent& c) { c.resolved = false; }
template <>
void ClearRuntime(AnimBlueprintComponent& c) { c.resolved = false; }
template <>
void ClearRuntime(MaterialComponent& c) { c.applied = false; }
template <>
void ClearRuntime(VFXComponent& c) { c.instance = kNoHandle32; }
template <>
void ClearRuntime(BlueprintComponent& c) { c.instanceHandle = kNoHandle64; }
template <>
void ClearRuntime(AudioSourceComponent& c) { c.soundHandle = 0; }
template <>
void ClearRuntime(ScriptComponent& c) {
    c.instanceId = kNoHandle32;
    c.runtimeFlag = false;
}

// Overwrites the target's component or adds one. It works on a value of its own, so clearing the
// runtime fields leaves the source untouched. The source must have the component; PasteComponent
// checks that before calling.
template <typename T>
void Copy(core::World& world, EntityID from, EntityID to) {
    T value = world.GetComponent<T>(from);
    ClearRuntime(value);
    if (world.HasComponent<T>(to)) world.GetComponent<T>(to) = value;
    else world.AddComponent(to, value);
}

void AddRigidBody(core::World& world, EntityID entity) {
    const glm::vec3 scale = world.HasComponent<Transform>(entity) ? world.GetComponent<Transform>(entity).scale : glm::vec3(1.0f);
    RigidBodyComponent body;
    body.motionType = motion_type::Static;
    body.shape.type = shape_type::Box;
    // Half extents are half the scale without its sign, and at least 0.01 per axis: scale (2, -4,
    // 0) gives (1, 2, 0.01). Without a Transform the scale counts as 1, so each half is 0.5.
    body.shape.half = glm::max(glm::abs(scale) * 0.5f, glm::vec3(0.01f));
    body.layer = physics_layer::Environment;
    world.AddComponent(entity, body);
    // The tag accompanies the component; RemoveRigidBody and CopyRigidBody keep the pair together.
    world.AddComponent(entity, PhysicsBodyTag{});
}

// The order matters: the component holds the body's id, so DestroyBody runs while it is still
// there.
void RemoveRigidBody(core::World& world, EntityID entity) {
    // The body goes with the component, not at some later physics step.
    physics::physics_system::DestroyBody(world, entity);
    if (world.HasComponent<PhysicsBodyTag>(entity)) world.RemoveComponent<PhysicsBodyTag>(entity);
    world.RemoveComponent<RigidBodyComponent>(entity);
}

// The copy starts without a body id, so the two entities do not refer to one body. A target that
// already has a rigid body loses its simulated body first, because the assignment overwrites the
// id that leads to it.
void CopyRigidBody(core::World& world, EntityID from, EntityID to) {
    RigidBodyComponent value = world.GetComponent<RigidBodyComponent>(from);
    value.bodyId = kNoHandle32;
    if (world.HasComponent<RigidBodyComponent>(to)) {
        physics::physics_system::DestroyBody(world, to);
        world.GetComponent<RigidBodyComponent>(to) = value;
    } else {
        world.AddComponent(to, value);
    }
    if (!world.HasComponent<PhysicsBodyTag>(to)) world.AddComponent(to, PhysicsBodyTag{});
}

void AddReplicated(core::World& world, EntityID entity) {
    world.AddComponent(entity, ReplicatedComponent{});
    // Only the newcomer takes an id: the others keep the ids their scene file and its players already know.
    (void)net::AssignSceneNetIds(world);
}

// Serves the kinds whose default add, plain removal and value copy need no further steps.
template <typename T>
constexpr ComponentTypeEntry Row(const char* name, const char* category,
                                 void (*drawInspector)(core::World&, EntityID, ui::Gui&)) {
    return {name, category, &Has<T>, &AddDefault<T>, &Remove<T>, drawInspector, &Copy<T>};
}

}  // namespace

// A row's index is also its number in the console's #<row> form and in the Details clipboard, so
// inserting a row shifts those after it. The size must match kComponentTypeCount: a surplus row
// does not compile, while a shortfall leaves entries of null pointers, and has is called without a
// null test. The replicated kind has a null copy, so PasteComponent refuses it.
constexpr std::array<ComponentTypeEntry, kComponentTypeCount> kComponentTypes = {{
    Row<MeshComponent>("Mesh", "Rendering", &DrawMeshInspector),
    Row<MaterialParamsComponent>("Material", "Rendering", &DrawMaterialParamsInspector),
    Row<MeshAssetComponent>("Mesh Asset", "Rendering", &DrawMeshAssetInspector),
    Row<VFXComponent>("VFX", "Rendering", &DrawVFXInspector),
    Row<AnimBlueprintComponent>("Anim Blueprint", "Animation", &DrawAnimBlueprintInspector),
    Row<SequenceComponent>("Sequence Actor", "Cinematics", &DrawSequenceInspector),
    Row<AIControllerComponent>("AI Controller", "AI", &DrawAIControllerInspector),
    Row<BlueprintComponent>("Blueprint", "Scripting", &DrawBlueprintInspector),
    Row<MaterialComponent>("Material", "Rendering", &DrawMaterialInspector),
    Row<CameraComponent>("Camera", "Rendering", &DrawCameraInspector),
    Row<ParticleEmitterComponent>("Particle Emitter", "Rendering", &DrawParticleEmitterInspector),
    Row<PointLightComponent>("Point Light", "Lighting", &DrawPointLightInspector),
    Row<DirectionalLightComponent>("Directional Light", "Lighting", &DrawDirectionalLightInspector),
    Row<SpotLightComponent>("Spot Light", "Lighting", &DrawSpotLightInspector),
    Row<AreaLightComponent>("Area Light", "Lighting", &DrawAreaLightInspector),
    Row<ReflectionProbeComponent>("Reflection Probe", "Lighting", &DrawReflectionProbeInspector),
    Row<AudioSourceComponent>("Audio Source", "Audio", &DrawAudioSourceInspector),
    {"Rigid Body / Collider", "Physics", &Has<RigidBodyComponent>, &AddRigidBody, &RemoveRigidBody,
     &DrawRigidBodyInspector, &CopyRigidBody},
    {"Network Replicated", "Networking", &Has<ReplicatedComponent>, &AddReplicated, &Remove<ReplicatedComponent>,
     &DrawReplicatedInspector, nullptr},
    Row<ScriptComponent>("Lua Script", "Scripting", &DrawScriptInspector),
    Row<CharacterComponent>("Character", "Gameplay", &DrawCharacterInspector),
    Row<InteractableComponent>("Interactable", "Gameplay", &DrawInteractableInspector),
    Row<DoorComponent>("Door", "Gameplay", &DrawDoorInspector),
    Row<PickupComponent>("Pickup", "Gameplay", &DrawPickupInspector),
    Row<StormVolumeComponent>("Storm Volume", "Gameplay", &DrawStormVolumeInspector),
}};

}  // namespace zorv::editor
