/*
 * Pushes a world's gravity, ambient and fog overrides to physics and the renderer, and undoes
 * gravity and fog when their flags go off. The two applied flags carry state between calls, so one
 * instance has to see the calls before, during and after an override.
 */
#include "app/render/WorldSettingsOverrides.h"

#include <algorithm>

#include "physics/PhysicsWorld.h"
#include "rhi/Renderer.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::app {

namespace {
// The renderer's own ambient scale: a world intensity of 1 is the default look.
constexpr float kAmbientScale = 0.15f;
}  // namespace

void WorldSettingsOverrides::Apply(core::World* world, physics::PhysicsWorld* physicsWorld,
                                   rhi::Renderer* renderer, const glm::vec3& projectGravity) {
    if (!world || !world->HasResource<WorldSettings>()) return;
    const WorldSettings& s = world->GetOrAddResource<WorldSettings>();

    if (physicsWorld && physicsWorld->IsInitialized()) {
        if (s.overrideGravity) {
            // Written only on a difference, so a value edited while the override runs still gets
            // through.
            if (physicsWorld->GetSettings().gravity != s.gravity) physicsWorld->SetGravity(s.gravity);
            m_gravityApplied = true;
        } else if (m_gravityApplied) {
            physicsWorld->SetGravity(projectGravity);
            m_gravityApplied = false;
        }
    }

    if (!renderer) return;
    // Intensity 2 gives 0.3, and -1 gives 0.
    if (s.overrideAmbient) renderer->SetAmbient(s.ambientColor, std::max(s.ambientIntensity, 0.0f) * kAmbientScale);
    if (s.overrideFog) {
        // Saved on the first overriding call only: with density 0.02 before and 0.5 in the
        // override, a second save would keep 0.5 and lose 0.02.
        if (!m_fogApplied) {
            m_savedFogEnabled = renderer->settings.fogEnabled;
            m_savedFogDensity = renderer->settings.fogDensity;
            m_savedFogHeight = renderer->settings.fogHeightFalloff;
            m_fogApplied = true;
        }
        renderer->SetFog(s.fogEnabled, std::max(s.fogDensity, 0.0f), std::max(s.fogHeightFalloff, 0.0f));
    } else if (m_fogApplied) {
        renderer->SetFog(m_savedFogEnabled, m_savedFogDensity, m_savedFogHeight);
        m_fogApplied = false;
    }
}

}  // namespace zorv::app
