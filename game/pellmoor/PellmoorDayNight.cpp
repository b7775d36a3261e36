// The city's day and night and its small moving things: the sun's circle,
// street lights and headlights after dark, the lightning flash, falling rain
// and snow around the player, puddle ripples, and breath, exhaust and smoke puffs.

#include <algorithm>
#include <cmath>

#include "effects/WeatherSystem.h"
#include "game/pellmoor/DayNightRules.h"
#include "game/pellmoor/NamedCube.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {
namespace {

// Carries the sky, the lights and the small particles forward by one step. UpdateDayNight has to
// come before ApplyLightningFlash, because it writes the sun's colour and intensity afresh and the
// flash is then added on top; in the other order the flash on the sun would be lost. Rain, snow
// and ripples are pools of entities that are hidden or recycled around the followed position.
// Breath puffs are entities made on demand and listed in m_puffs, and UpdatePuffs moves, fades and
// finally destroys what is on that list.
bool Alive(const core::World& world, EntityID e) { return e.IsValid() && world.IsAlive(e); }

void SetVisible(core::World& world, EntityID e, bool visible) {
    if (world.HasComponent<MeshComponent>(e)) world.GetComponent<MeshComponent>(e).visible = visible;
}

}  // namespace

void PellmoorSlice::UpdateDayNight(float dt) {
    core::World& world = *m_context.world;
    // Without a living sun the clock stands still too, since the time is advanced only after this
    // test.
    if (!Alive(world, m_sun) || !world.HasComponent<DirectionalLightComponent>(m_sun)) return;
    m_timeOfDay = AdvanceTimeOfDay(m_timeOfDay, dt);
    const SunState sun = SunAt(m_timeOfDay);
    DirectionalLightComponent& light = world.GetComponent<DirectionalLightComponent>(m_sun);
    light.direction = sun.direction;
    light.color = sun.color;
    light.intensity = sun.intensity;

    // Lamps follow the night factor without a switch: at 0.5 the light intensity is 3.5 and the
    // glow (1.75, 1.435, 0.875), and at 0 both are dark.
    const glm::vec3 glow = 3.5f * sun.night * glm::vec3(1.0f, 0.82f, 0.5f);
    for (EntityID e : m_streetLights) {
        if (!Alive(world, e)) continue;
        if (world.HasComponent<PointLightComponent>(e))
            world.GetComponent<PointLightComponent>(e).intensity = 7.0f * sun.night;
        if (world.HasComponent<MaterialParamsComponent>(e))
            world.GetComponent<MaterialParamsComponent>(e).emissive = glow;
    }
    for (EntityID car : m_cars)
        if (Alive(world, car) && world.HasComponent<SpotLightComponent>(car))
            world.GetComponent<SpotLightComponent>(car).intensity = 6.0f * sun.night;

    const auto phase = static_cast<int32_t>(sun.phase);
    // The last phase shown is remembered, so the banner appears once per change and not on every
    // step.
    if (phase != m_dayPhaseShown) {
        m_dayPhaseShown = phase;
        ShowHudBanner(DayPhaseName(sun.phase), 2.0f);
    }
}

void PellmoorSlice::ApplyLightningFlash(float dt) {
    core::World& world = *m_context.world;
    // Falls by 3 per second, so a flash of 1 lasts a third of a second. It is squared below, which
    // makes the tail fade faster: at 0.5 only a quarter of the strength is left.
    m_lightningFlash = std::max(m_lightningFlash - 3.0f * dt, 0.0f);
    // The flicker dips below zero for part of each period; a light never goes negative.
    const float f = std::max(0.0f, (0.55f * std::sin(47.0f * static_cast<float>(m_totalTime)) + 0.45f) *
                                       m_lightningFlash * m_lightningFlash);
    // Written even when the strength is 0, because that write is what puts the light out after the
    // flash.
    if (Alive(world, m_lightning) && world.HasComponent<PointLightComponent>(m_lightning)) {
        if (world.HasComponent<Transform>(m_lightning))
            world.GetComponent<Transform>(m_lightning).position = FollowedPosition() + glm::vec3(0.0f, 60.0f, 0.0f);
        world.GetComponent<PointLightComponent>(m_lightning).intensity = 120.0f * f;
    }
    if (m_lightningFlash > 0.01f && Alive(world, m_sun) && world.HasComponent<DirectionalLightComponent>(m_sun)) {
        DirectionalLightComponent& sun = world.GetComponent<DirectionalLightComponent>(m_sun);
        sun.intensity += 4.0f * f;
        // The blend is capped at 1, as a stronger flash would push the colour past the target.
        sun.color = glm::mix(sun.color, glm::vec3(0.95f, 0.97f, 1.0f), std::min(f, 1.0f));
    }
}

void PellmoorSlice::UpdateFallingParticles(std::vector<FallingParticle>& pool, float dt, float intensity,
                                           float fullIntensity, float sway, float drift) {
    core::World& world = *m_context.world;
    const size_t active = ActiveFallingParticles(pool.size(), intensity, fullIntensity);
    const glm::vec3 p = FollowedPosition();
    const auto t = static_cast<float>(m_totalTime);
    for (size_t i = 0; i < pool.size(); ++i) {
        const FallingParticle& item = pool[i];
        if (!Alive(world, item.entity) || !world.HasComponent<Transform>(item.entity)) continue;
        // The active particles are the front of the pool, so a change in intensity shows or hides
        // items at the end of that range and leaves the others falling undisturbed.
        if (i >= active) {
            SetVisible(world, item.entity, false);
            continue;
        }
        SetVisible(world, item.entity, true);
        glm::vec3& at = world.GetComponent<Transform>(item.entity).position;
        at.y -= dt * item.fallSpeed;
        // Each item's own phase keeps neighbours from swaying in step, and the differing rates on
        // x and z keep the path from closing into a circle. The drift is a steady push along x
        // only.
        at.x += dt * (sway * std::sin(item.phase + 1.3f * t) + drift);
        at.z += dt * sway * std::cos(item.phase + 1.1f * t);
        // The limit of 26 is half the respawn width of 52, so a fresh particle starts inside the
        // box and is not recycled again at once. It reappears between 14.4 and 24 above the
        // followed point.
        if (at.y < p.y - 1.0f || std::abs(at.x - p.x) > 26.0f || std::abs(at.z - p.z) > 26.0f) {
            at.x = p.x + 52.0f * (Random01() - 0.5f);
            at.z = p.z + 52.0f * (Random01() - 0.5f);
            at.y = p.y + 24.0f * (0.6f + 0.4f * Random01());
        }
    }
}

void PellmoorSlice::UpdateRainParticles(float dt) {
    UpdateFallingParticles(m_rainPool, dt, m_rainLevel, 1.0f, 0.1f, 3.0f);
}

void PellmoorSlice::UpdateSnowParticles(float dt) {
    UpdateFallingParticles(m_snowPool, dt, roads.snowfall, 0.4f, 0.6f, 0.0f);
}

void PellmoorSlice::UpdateRipples(float dt) {
    core::World& world = *m_context.world;
    const size_t active = ActiveRipples(m_ripplePool.size(), m_rainLevel);
    const glm::vec3 p = FollowedPosition();
    for (size_t i = 0; i < m_ripplePool.size(); ++i) {
        PuddleRipple& ripple = m_ripplePool[i];
        if (!Alive(world, ripple.entity) || !world.HasComponent<Transform>(ripple.entity)) continue;
        if (i >= active) {
            SetVisible(world, ripple.entity, false);
            ripple.age = ripple.lifetime;  // respawns as soon as it is active again
            continue;
        }
        SetVisible(world, ripple.entity, true);
        Transform& t = world.GetComponent<Transform>(ripple.entity);
        ripple.age += dt;
        if (ripple.age >= ripple.lifetime) {
            const float z = p.z + 44.0f * (Random01() - 0.5f);
            const float x = p.x + 44.0f * (Random01() - 0.5f);
            // The height is fixed instead of taken from the player, so ripples stay at street
            // level when the player is higher up.
            t.position = {x, 0.11f, z};
            ripple.age = 0.0f;
            ripple.lifetime = 0.5f + 0.5f * Random01();
        }
        // A lifetime of 0 cannot reach this division: the age test above would have been met and
        // set it to at least 0.5.
        const float s = ripple.age / ripple.lifetime;
        // Widens from 0.06 to 0.7 while the glow below fades to black; halfway through, the width
        // is 0.38.
        const float width = 0.06f * (1.0f - s) + 0.7f * s;
        t.scale = {width, 0.02f, width};
        if (world.HasComponent<MaterialParamsComponent>(ripple.entity))
            world.GetComponent<MaterialParamsComponent>(ripple.entity).emissive =
                (1.0f - s) * glm::vec3(0.45f, 0.55f, 0.7f);
    }
}

void PellmoorSlice::SpawnBreathPuff(const glm::vec3& position, const glm::vec3& direction) {
    core::World& world = *m_context.world;
    Transform t;
    t.position = position;
    t.scale = glm::vec3(0.07f);
    MaterialParamsComponent look;
    look.baseColor = {0.9f, 0.92f, 0.95f, 1.0f};
    look.emissive = glm::vec3(0.18f);
    const EntityID e = MakeNamedCube(world, "Breath", t, look);

    Puff puff;
    puff.entity = e;
    puff.lifetime = puff.remaining = 0.8f + 0.3f * Random01();
    const float length = glm::length(direction);
    // Only the heading of the argument counts, its length is divided out. A direction close to
    // zero would make that division blow up, so +Z is used instead.
    const glm::vec3 n = length > 0.001f ? direction / length : glm::vec3(0.0f, 0.0f, 1.0f);
    puff.velocity.z = 0.5f * n.z + 0.2f * (Random01() - 0.5f);
    puff.velocity.x = 0.5f * n.x + 0.2f * (Random01() - 0.5f);
    // The extra lift makes the puff rise even when it is blown out level.
    puff.velocity.y = 0.5f * n.y + 0.45f;
    puff.baseScale = glm::vec3(0.07f);
    puff.color = {0.9f, 0.92f, 0.95f};
    puff.kind = static_cast<uint8_t>(PuffKind::Vapour);
    m_puffs.push_back(puff);
}

void PellmoorSlice::UpdateBreath(float dt, const glm::vec3& p) {
    if (!m_context.weather) return;
    // Runs from 0 at 8 degrees to 1 at -7 degrees; 0.5 degrees gives 0.5.
    const float cold = std::clamp((8.0f - m_context.weather->current.temperature) / 15.0f, 0.0f, 1.0f);
    // Written as a negated test so that a temperature that is not a number also ends here.
    if (!(cold > 0.05f)) return;
    m_breathTimer -= dt;
    if (m_breathTimer > 0.0f) return;
    // Breath follows the camera's heading, not the player's facing.
    const float yaw = m_followCamera.yaw;
    const float s = std::sin(yaw), c = std::cos(yaw);
    SpawnBreathPuff({p.x + 0.2f * s, p.y + 0.6f, p.z + 0.2f * c}, {0.6f * s, 0.3f, 0.6f * c});
    // Colder air shortens the pause: about 1.5 to 2.5 seconds at full cold, 2.2 to 3.7 at 0.5.
    m_breathTimer = (1.5f * Random01() + 2.2f) / (cold + 0.5f);
}

void PellmoorSlice::UpdatePuffs(float dt) {
    core::World& world = *m_context.world;
    const float d = 1.0f - 0.8f * dt;
    // One order-keeping compaction instead of an erase per finished puff.
    size_t kept = 0;
    for (size_t i = 0; i < m_puffs.size(); ++i) {
        Puff puff = m_puffs[i];
        puff.remaining -= dt;
        const bool alive = Alive(world, puff.entity);
        // A puff whose entity has already gone is dropped from the list without a second destroy.
        if (puff.remaining <= 0.0f || !alive) {
            if (alive) world.DestroyEntity(puff.entity);
            continue;
        }
        const float s = puff.lifetime > 0.0f ? 1.0f - puff.remaining / puff.lifetime : 1.0f;
        puff.velocity *= d;
        const PuffLook look = PuffAt(static_cast<PuffKind>(puff.kind), s, puff.baseScale, puff.color);
        if (world.HasComponent<Transform>(puff.entity)) {
            Transform& t = world.GetComponent<Transform>(puff.entity);
            t.position += puff.velocity * dt;
            t.scale = look.scale;
        }
        if (world.HasComponent<MaterialParamsComponent>(puff.entity)) {
            MaterialParamsComponent& material = world.GetComponent<MaterialParamsComponent>(puff.entity);
            material.baseColor = look.baseColor;
            if (look.hasEmissive) material.emissive = look.emissive;
        }
        // The write position never passes the read position, so no unread puff is overwritten, and
        // the resize below cuts off the leftovers.
        m_puffs[kept++] = puff;
    }
    m_puffs.resize(kept);
}

}  // namespace zorv::game
