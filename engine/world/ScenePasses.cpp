/*
 * Walks a world or a single entity on behalf of the scene format. One pass strips an entity down
 * to the components its JSON object names, another finds the instances of a prefab, and two feed
 * saving. The single-file save goes by slot number to keep its document order steady, while the
 * per-actor save goes archetype by archetype, as each entity gets its own file. The passes keep no
 * state between calls and give results through the caller's query, document, list or callback.
 */
#include "world/ScenePasses.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/Components.h"
#include "world/EntityJson.h"

namespace zorv::core {

using nlohmann::json;

bool JsonHoldsKey(const json& value, std::string_view key) {
    // Only the presence of the key counts, so a key holding null is still held.
    return value.is_object() && value.find(std::string(key)) != value.end();
}

// Removes but never adds or updates: an entity with a name and a decal, given an object with just
// "Transform" and "Name", loses the decal and keeps its name as it was. A component type with no
// line here outlives the loss of its key.
void RemoveComponentsAbsentFrom(World& w, EntityID e, const json& o) {
    PruneComponentIfKeyAbsent<NameComponent>(w, e, o, "Name");
    PruneComponentIfKeyAbsent<MaterialParamsComponent>(w, e, o, "MaterialParams");
    PruneComponentIfKeyAbsent<MeshComponent>(w, e, o, "MeshComponent");
    PruneComponentIfKeyAbsent<MeshAssetComponent>(w, e, o, "MeshAsset");
    PruneComponentIfKeyAbsent<MaterialComponent>(w, e, o, "Material");
    PruneComponentIfKeyAbsent<BlueprintComponent>(w, e, o, "Blueprint");
    PruneComponentIfKeyAbsent<AIControllerComponent>(w, e, o, "AIController");
    PruneComponentIfKeyAbsent<SequenceComponent>(w, e, o, "Sequence");
    PruneComponentIfKeyAbsent<AnimBlueprintComponent>(w, e, o, "AnimBlueprint");
    PruneComponentIfKeyAbsent<VFXComponent>(w, e, o, "VFX");
    PruneComponentIfKeyAbsent<DirectionalLightComponent>(w, e, o, "DirectionalLight");
    PruneComponentIfKeyAbsent<PointLightComponent>(w, e, o, "PointLight");
    PruneComponentIfKeyAbsent<SpotLightComponent>(w, e, o, "SpotLight");
    PruneComponentIfKeyAbsent<CameraComponent>(w, e, o, "Camera");
    PruneComponentIfKeyAbsent<AudioSourceComponent>(w, e, o, "AudioSource");
    PruneComponentIfKeyAbsent<RigidBodyComponent>(w, e, o, "RigidBody");
    PruneComponentIfKeyAbsent<PhysicsBodyTag>(w, e, o, "RigidBody");
    PruneComponentIfKeyAbsent<ScriptComponent>(w, e, o, "Script");
    PruneComponentIfKeyAbsent<CharacterComponent>(w, e, o, "Character");
    PruneComponentIfKeyAbsent<DoorComponent>(w, e, o, "Door");
    PruneComponentIfKeyAbsent<InteractableComponent>(w, e, o, "Interactable");
    PruneComponentIfKeyAbsent<PickupComponent>(w, e, o, "Pickup");
    PruneComponentIfKeyAbsent<StormVolumeComponent>(w, e, o, "StormVolume");
    PruneComponentIfKeyAbsent<ReplicatedComponent>(w, e, o, "Replicated");
    PruneComponentIfKeyAbsent<ParticleEmitterComponent>(w, e, o, "ParticleEmitter");
    // Decals travel in entity objects too; an undo that drops the key must drop the decal.
    PruneComponentIfKeyAbsent<DecalComponent>(w, e, o, "Decal");
    PruneComponentIfKeyAbsent<AreaLightComponent>(w, e, o, "AreaLight");
    PruneComponentIfKeyAbsent<ReflectionProbeComponent>(w, e, o, "ReflectionProbe");
    // This key and "layer" are lower case, unlike the ones above. The comparison is exact, so
    // "Prefab" would not match and the component would be removed.
    PruneComponentIfKeyAbsent<PrefabComponent>(w, e, o, "prefab");
    PruneComponentIfKeyAbsent<LayerComponent>(w, e, o, "layer");
}

void CollectPrefabInstances(World& world, PrefabInstanceQuery& query) {
    world.Each<PrefabComponent>([&](EntityID e, PrefabComponent& prefab) {
        if (e == query.except) return;
        // Bounded by the buffer size, so a path that fills the buffer without a zero byte is not
        // read past its end.
        const size_t length = strnlen(prefab.path, sizeof prefab.path);
        // Lengths are compared first, which keeps memcmp within both texts and stops "a/b" from
        // matching "a/bc".
        if (length == query.path.size() && std::memcmp(prefab.path, query.path.data(), length) == 0)
            query.instances.push_back(e);
    });
}

bool AppendSceneEntitiesJson(World& world, json& document, std::vector<EntityID>* written) {
    // Null is accepted because nlohmann turns it into an object on the first keyed write.
    if (!document.is_object() && !document.is_null()) {
        Log<"Core">(LogLevel::Error, "AppendSceneEntitiesJson: the scene document is not an object");
        return false;
    }
    if (auto it = document.find("entities"); document.is_object() && it != document.end() && !it->is_array() &&
                                              !it->is_null()) {
        Log<"Core">(LogLevel::Error, "AppendSceneEntitiesJson: the document's \"entities\" is not an array");
        return false;
    }
    // Transient entities (editor helpers, play-session spawns) never reach a scene file. The entities
    // go in the order they stand in the world, which is the order a scene opened made them: a file saved
    // again changes only where its entities did.
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (!e.IsValid() || !world.HasComponent<Transform>(e) || world.HasComponent<TransientComponent>(e)) continue;
        // The key appears with the first append, so a world with nothing to save leaves a missing
        // "entities" missing. SaveScene therefore puts in an empty array beforehand.
        document["entities"].push_back(EntityToJson(world, e));
        if (written) written->push_back(e);
    }
    return true;
}

void WriteActorFiles(World& world, const ActorFileWriter& writer) {
    // Calling an empty std::function throws, so without a writer the pass does nothing.
    if (!writer) return;
    world.Each<Transform>([&](EntityID e, Transform& transform) { writer(e, transform); }, Exclude<TransientComponent>{});
}

}  // namespace zorv::core
