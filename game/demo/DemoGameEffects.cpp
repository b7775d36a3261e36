// The demo's effects on the engine's managers: a torch and a campfire feeding
// particle pools of their own, and marks laid on the ground as decals.

#include <cstdio>

#include "core/Log.h"
#include "effects/DecalManager.h"
#include "effects/ParticleManager.h"
#include "game/demo/DemoGame.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

namespace {

// Builds a bare entity with transform, emitter and name, leaving rotation and scale at their
// defaults. The id is returned so the caller can attach more: the campfire adds a light, the torch
// ignores it. A name longer than the component's buffer is cut to fit and stays terminated.
EntityID CreateEmitter(core::World& world, const glm::vec3& position, const char* name,
                       const ParticleEmitterComponent& emitter) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    world.AddComponent(e, t);
    world.AddComponent(e, emitter);
    NameComponent n;
    std::snprintf(n.name, sizeof(n.name), "%s", name);
    world.AddComponent(e, n);
    return e;
}

}  // namespace

// Each emitter stores the index of a pool created just for it, so the two effects never compete
// for particles. The rate times the lifetime gives the steady load: 40 * 1.2 = 48 for the torch
// and 60 * 1.8 = 108 for the campfire, both below their maxParticles of 256.
void DemoGame::CreateParticleEmitters(core::World& world, rhi::ParticleManager& particles) {
    ParticleEmitterComponent torch;
    torch.poolIndex = particles.CreatePool(256);
    torch.spawnRate = 40.0f;
    torch.lifetime = 1.2f;
    torch.velocityMin = {-0.3f, 1.5f, -0.3f};
    torch.velocityMax = {0.3f, 3.0f, 0.3f};
    torch.sizeStart = 0.25f;
    torch.sizeEnd = 0.0f;
    torch.colorStart = {1.0f, 0.7f, 0.1f, 1.0f};
    // Alpha falls to 0 while the size shrinks to 0, so a particle fades out instead of popping at
    // the end of its life.
    torch.colorEnd = {1.0f, 0.1f, 0.0f, 0.0f};
    torch.gravity = -0.5f;
    torch.drag = 0.3f;
    torch.maxParticles = 256;
    torch.active = true;
    (void)CreateEmitter(world, {3.0f, 2.5f, 6.0f}, "FireTorch", torch);

    ParticleEmitterComponent fire;
    fire.poolIndex = particles.CreatePool(512);
    fire.spawnRate = 60.0f;
    fire.lifetime = 1.8f;
    fire.velocityMin = {-0.5f, 2.0f, -0.5f};
    fire.velocityMax = {0.5f, 4.0f, 0.5f};
    fire.sizeStart = 0.35f;
    fire.sizeEnd = 0.05f;
    fire.colorStart = {1.0f, 0.8f, 0.2f, 1.0f};
    fire.colorEnd = {0.8f, 0.2f, 0.0f, 0.0f};
    fire.gravity = -0.3f;
    fire.drag = 0.2f;
    fire.maxParticles = 256;
    fire.active = true;
    const EntityID campfire = CreateEmitter(world, {0.0f, 0.5f, 0.0f}, "Campfire", fire);
    // The light goes on the campfire entity itself, so it shares the emitter's transform and needs
    // no position of its own.
    PointLightComponent light;
    light.color = {1.0f, 0.6f, 0.2f};
    light.intensity = 3.0f;
    light.radius = 8.0f;
    world.AddComponent(campfire, light);
    Log<"App">(LogLevel::Info, "Demo particle emitters created (torch, campfire)");
}

// The ground's top face lies at y = 0, so a height of 0.01 keeps the marks just above it. The up
// and east vectors are unit length and perpendicular, which orients each decal flat on the floor.
void DemoGame::CreateDecals(rhi::DecalManager& decals) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 east(1.0f, 0.0f, 0.0f);
    decals.AddDecal({1.0f, 0.01f, 1.0f}, up, east, {1.5f, 1.5f}, 0, {0.1f, 0.1f, 0.1f, 0.8f}, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        // The patches run along a straight diagonal: i = 0 lands at x = -5, z = -3 and i = 3 at x
        // = 5.5, z = 1.5.
        decals.AddDecal({3.5f * f - 5.0f, 0.01f, 1.5f * f - 3.0f}, up, east, {0.8f, 0.8f}, 0,
                        {0.35f, 0.25f, 0.15f, 0.6f}, 0.0f);
    }
    Log<"App">(LogLevel::Info, "Demo decals spawned (1 scorch + 4 dirt patches)");
}

}  // namespace zorv::game
