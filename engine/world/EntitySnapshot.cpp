#include "world/EntitySnapshot.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/EntityDocument.h"
#include "world/EntityJson.h"
#include "world/World.h"
#include "world/private/EntityBatch.h"

namespace zorv::core {

using nlohmann::json;

json SnapshotEntity(World& world, EntityID e) {
    if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) return nullptr;
    json j = EntityToJson(world, e, true);
    j.erase("parent");
    const EntityID p = world.GetParent(e);
    if (p.IsValid() && world.IsAlive(p)) j["parentRef"] = json::array({p.index, p.generation});
    return j;
}

json SnapshotSubtree(World& world, EntityID root) {
    if (!world.IsAlive(root) || !world.HasComponent<Transform>(root)) return nullptr;
    json doc = {{"entities", json::array()}};
    json& entities = doc["entities"];
    for (EntityID e : CollectSubtree(world, root)) {
        json j = EntityToJson(world, e);
        if (e == root) j.erase("parent");
        if (j.contains("Replicated")) j["Replicated"] = 0;
        entities.push_back(std::move(j));
    }
    return doc;
}

EntityID InstantiateEntities(World& world, const json& document) {
    if (!document.is_object()) return EntityID{};
    auto it = document.find("entities");
    if (it == document.end() || !it->is_array()) return EntityID{};
    EntityBatchPlan plan;
    std::string why;
    if (!ValidateEntityBatch(*it, true, plan, why)) {
        Log<"Core">(LogLevel::Error, "InstantiateEntities: malformed entity document: {}", why);
        return EntityID{};
    }
    const EntityBatchResult result = CreateEntityBatch(world, *it, plan);
    return result.created.empty() ? EntityID{} : result.created.front();
}

namespace {

template <typename T>
void RemoveIfAbsent(World& w, EntityID e, const json& object, const char* key) {
    if (!object.contains(key) && w.HasComponent<T>(e)) w.RemoveComponent<T>(e);
}

}  // namespace

void RemoveComponentsAbsentFrom(World& w, EntityID e, const json& o) {
    RemoveIfAbsent<NameComponent>(w, e, o, "Name");
    RemoveIfAbsent<MaterialParamsComponent>(w, e, o, "MaterialParams");
    RemoveIfAbsent<MeshComponent>(w, e, o, "MeshComponent");
    RemoveIfAbsent<MeshAssetComponent>(w, e, o, "MeshAsset");
    RemoveIfAbsent<MaterialComponent>(w, e, o, "Material");
    RemoveIfAbsent<BlueprintComponent>(w, e, o, "Blueprint");
    RemoveIfAbsent<AIControllerComponent>(w, e, o, "AIController");
    RemoveIfAbsent<SequenceComponent>(w, e, o, "Sequence");
    RemoveIfAbsent<AnimBlueprintComponent>(w, e, o, "AnimBlueprint");
    RemoveIfAbsent<VFXComponent>(w, e, o, "VFX");
    RemoveIfAbsent<DirectionalLightComponent>(w, e, o, "DirectionalLight");
    RemoveIfAbsent<PointLightComponent>(w, e, o, "PointLight");
    RemoveIfAbsent<SpotLightComponent>(w, e, o, "SpotLight");
    RemoveIfAbsent<CameraComponent>(w, e, o, "Camera");
    RemoveIfAbsent<AudioSourceComponent>(w, e, o, "AudioSource");
    RemoveIfAbsent<RigidBodyComponent>(w, e, o, "RigidBody");
    RemoveIfAbsent<PhysicsBodyTag>(w, e, o, "RigidBody");
    RemoveIfAbsent<ScriptComponent>(w, e, o, "Script");
    RemoveIfAbsent<CharacterComponent>(w, e, o, "Character");
    RemoveIfAbsent<DoorComponent>(w, e, o, "Door");
    RemoveIfAbsent<InteractableComponent>(w, e, o, "Interactable");
    RemoveIfAbsent<PickupComponent>(w, e, o, "Pickup");
    RemoveIfAbsent<StormVolumeComponent>(w, e, o, "StormVolume");
    RemoveIfAbsent<ReplicatedComponent>(w, e, o, "Replicated");
    RemoveIfAbsent<ParticleEmitterComponent>(w, e, o, "ParticleEmitter");
    RemoveIfAbsent<DecalComponent>(w, e, o, "Decal");
    RemoveIfAbsent<AreaLightComponent>(w, e, o, "AreaLight");
    RemoveIfAbsent<ReflectionProbeComponent>(w, e, o, "ReflectionProbe");
    RemoveIfAbsent<PrefabComponent>(w, e, o, "prefab");
    RemoveIfAbsent<LayerComponent>(w, e, o, "layer");
}

}  // namespace zorv::core
