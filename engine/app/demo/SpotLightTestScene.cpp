/*
 * Builds a small fixed scene for the spotlight test: the first requested Update puts a wide ground
 * and a cube at height 1 into the world, and later calls return at once.
 */
#include "app/demo/SpotLightTestScene.h"

#include "core/Log.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

void SpotLightTestScene::Update(core::World& world, bool requested) {
    // The flag is never reset, so a destroyed pair is not spawned again.
    if (!requested || m_spawned) return;
    const EntityID ground = world.CreateEntity();
    Transform groundPlace;
    groundPlace.scale = glm::vec3(20.0f, 1.0f, 20.0f);
    world.AddComponent(ground, groundPlace);
    world.AddComponent(ground, MeshComponent{1, 0, true, true});
    const EntityID caster = world.CreateEntity();
    Transform casterPlace;
    casterPlace.position = glm::vec3(0.0f, 1.0f, 0.0f);
    world.AddComponent(caster, casterPlace);
    world.AddComponent(caster, MeshComponent{0, 0, true, true});
    // Switching the light off later leaves the pair where it is.
    m_spawned = true;
    core::Log<"Rendering">(core::LogLevel::Info, "r.spotlight.test - spawned ground + cube caster");
}

}  // namespace zorv::app
