/*
 * Connects registered instances to World entities through a key stored in a component, not through
 * a pointer. Spawning loads, registers and only then creates the entity; attaching a mesh needs
 * that entity and its registered instance, and leaves the first point upload to the upload pass.
 * The demo face goes another way: its points are generated here and uploaded directly, with no
 * instance behind them.
 */
#include "anim/DigitalHumanWorld.h"

#include <algorithm>
#include <cmath>

#include "anim/DigitalHumanComponents.h"
#include "anim/DigitalHumanRegistry.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::anim {

bool SpawnDigitalHumanEntity(core::World& world, const std::string& descriptorPath, EntityID& entity, std::string& key,
                             std::string& error, const std::string& root) {
    DigitalHumanInstance instance;
    const bool loaded = root.empty() ? LoadProjectDigitalHumanInstance(descriptorPath, instance, error)
                                     : LoadDigitalHumanInstance(descriptorPath, instance, error, root);
    if (!loaded) return false;
    DigitalHumanRegistry& registry = DigitalHumanRegistry::Instance();
    const std::string registered = registry.Register(std::move(instance));
    // The length can be checked only after registering, because the registry may add a suffix to
    // make the name unique. The test uses >= since the component holds one byte less than
    // kDigitalHumanKeyBytes.
    if (registered.size() >= kDigitalHumanKeyBytes) {
        (void)registry.Remove(registered);
        error = "DigitalHuman key '" + registered + "' is longer than the " +
                std::to_string(kDigitalHumanKeyBytes - 1) + " bytes an entity can hold";
        return false;
    }
    // The outputs are written only from here on, so a failed load or a refused key leaves the
    // caller's key and entity unchanged and creates nothing in the World.
    key = registered;
    entity = world.CreateEntity();
    Transform t;
    t.position = glm::vec3(0.0f);
    t.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.scale = glm::vec3(1.0f);
    world.AddComponent(entity, t);
    DigitalHumanComponent c;
    core::CopyText(c.key, key);
    world.AddComponent(entity, c);
    return true;
}

bool AttachDigitalHumanMesh(core::World& world, EntityID entity, uint32_t meshSlot) {
    // Liveness is tested first, so the component lookup is made only for an entity that still
    // exists.
    if (!world.IsAlive(entity) || !world.HasComponent<DigitalHumanComponent>(entity)) return false;
    const DigitalHumanInstance* instance =
        DigitalHumanRegistry::Instance().Find(std::string(core::TextOf(world.GetComponent<DigitalHumanComponent>(entity).key)));
    if (!instance) return false;
    DigitalHumanMeshComponent mesh;
    mesh.meshSlot = meshSlot;
    mesh.vertexCount = static_cast<uint32_t>(instance->faceRig.vertices.size());
    // Tick 0 means nothing uploaded yet: a rig that has already ticked differs from it and is sent
    // on the next upload pass, while one still at 0 waits for its first tick.
    mesh.uploadedTick = 0;
    // One component of a type per entity: a second attach moves the face to the new mesh.
    world.SetComponent(entity, mesh);
    return true;
}

std::vector<glm::vec3> BuildDigitalHumanDemoFace() {
    std::vector<glm::vec3> points(kDigitalHumanDemoPoints);
    for (uint32_t i = 0; i < kDigitalHumanDemoPoints; ++i) {
        // The half step centres the points in 2000 equal bands of height, so none lies on a pole:
        // y runs from 0.9995 at i = 0 to -0.9995 at i = 1999.
        const float y = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(kDigitalHumanDemoPoints) * 2.0f;
        // Radius of the unit sphere's cross-section at that height; the max keeps rounding from
        // giving sqrt a negative argument.
        const float radius = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float theta = static_cast<float>(i) * 2.399963f;
        points[i] = glm::vec3(std::cos(theta) * radius * 0.12f, y * 0.15f, std::sin(theta) * radius * 0.12f);
    }
    return points;
}

EntityID SpawnDigitalHumanDemoFace(core::World& world, uint32_t meshSlot, const DigitalHumanMeshUploader& upload) {
    const std::vector<glm::vec3> points = BuildDigitalHumanDemoFace();
    if (upload) upload(meshSlot, points.data(), kDigitalHumanDemoPoints);
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = glm::vec3(0.0f, 1.0f, 0.0f);
    world.AddComponent(e, t);
    world.AddComponent(e, DigitalHumanComponent{});
    world.AddComponent(e, DigitalHumanMeshComponent{meshSlot, kDigitalHumanDemoPoints, 0});
    return e;
}

}  // namespace zorv::anim
