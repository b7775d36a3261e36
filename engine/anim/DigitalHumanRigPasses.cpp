/*
 * Walks the entities of a World and looks up each one's text key in the registry during the pass,
 * so no instance pointer is kept between passes. The upload pass compares the rig's tick count
 * with the one stored on the mesh component, so it has to run after the tick pass to hand over the
 * points of the same frame.
 */
#include "anim/DigitalHumanRigPasses.h"

#include <string>

#include "anim/DigitalHumanRegistry.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::anim {

uint32_t TickDigitalHumans(core::World& world, float dt) {
    DigitalHumanRegistry& registry = DigitalHumanRegistry::Instance();
    uint32_t ticked = 0;
    world.Each<DigitalHumanComponent>([&](EntityID, DigitalHumanComponent& c) {
        DigitalHumanInstance* instance = registry.Find(std::string(core::TextOf(c.key)));
        if (!instance) return;
        TickDigitalHuman(*instance, dt);
        // Counts entities, not rigs: two entities with the same key add two.
        ++ticked;
    });
    return ticked;
}

uint32_t UploadDigitalHumanFacePoints(core::World& world, const DigitalHumanMeshUploader& upload) {
    if (!upload) return 0;
    const DigitalHumanRegistry& registry = DigitalHumanRegistry::Instance();
    uint32_t uploaded = 0;
    world.Each<DigitalHumanComponent, DigitalHumanMeshComponent>(
        [&](EntityID, DigitalHumanComponent& c, DigitalHumanMeshComponent& mesh) {
            const DigitalHumanInstance* instance = registry.Find(std::string(core::TextOf(c.key)));
            // The test is for a different count, not a larger one, so a rig whose count went back
            // to 0 in Reset is still uploaded to a mesh that recorded tick 5.
            if (!instance || instance->rig.tickCount == mesh.uploadedTick) return;
            const auto n = static_cast<uint32_t>(instance->positions.size());
            upload(mesh.meshSlot, instance->positions.data(), n);
            mesh.uploadedTick = instance->rig.tickCount;
            mesh.vertexCount = n;
            ++uploaded;
        });
    return uploaded;
}

}  // namespace zorv::anim
