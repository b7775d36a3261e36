// Health, armour and cash pickups: bobbing in the street, taken on touch
// (on foot or driving), back twenty seconds later.

#include <algorithm>
#include <cmath>

#include "game/pellmoor/PellmoorSlice.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

// Steps each live pickup once per update, using its respawn timer as the whole state: above zero
// it is hidden and counting down, at zero it is shown, animated and tested for touch. Taking one
// applies its effect, hides the mesh and restarts the timer, so the same entity is reused and no
// entity is created or destroyed here.
void PellmoorSlice::UpdatePickups(float dt) {
    core::World* world = m_context.world;
    if (!world) return;
    glm::vec3 p{0.0f};
    const bool collector = ListenerPosition(p);
    const auto t = static_cast<float>(m_totalTime);
    for (const EntityID e : m_pickups) {
        if (!e.IsValid() || !world->IsAlive(e) || !world->HasComponent<PickupStateComponent>(e) ||
            !world->HasComponent<Transform>(e) || !world->HasComponent<MeshComponent>(e))
            continue;
        PickupStateComponent& pickup = world->GetComponent<PickupStateComponent>(e);
        MeshComponent& mesh = world->GetComponent<MeshComponent>(e);
        if (pickup.respawnTimer > 0.0f) {
            pickup.respawnTimer -= dt;
            if (pickup.respawnTimer > 0.0f) continue;
            pickup.respawnTimer = 0.0f;  // present again
            mesh.visible = true;
        }
        Transform& transform = world->GetComponent<Transform>(e);
        // Height comes from the fixed base and the running time, not from the last height, so the
        // bob cannot drift. It swings 0.15 either side about every 2.5 seconds.
        transform.position.y = pickup.baseHeight + 0.15f * std::sin(2.5f * t);
        transform.rotation = glm::angleAxis(2.0f * t, glm::vec3(0.0f, 1.0f, 0.0f));
        // Reach is measured on the ground plane, so the bob does not change it. Without a
        // collector the timers and animation still run.
        if (!collector || std::hypot(transform.position.x - p.x, transform.position.z - p.z) > kPickupReach) continue;

        const char* text = "";
        float pitch = 1.0f;
        switch (pickup.kind) {
            case static_cast<uint8_t>(PickupKind::Health):
                // The cap swallows the excess: 90 plus 25 gives 100. A pickup touched at full
                // health is still used up.
                health = std::min(health + pickup.amount, 100.0f);
                text = "HEALTH";
                break;
            case static_cast<uint8_t>(PickupKind::Armour):
                armour = std::min(armour + pickup.amount, 100.0f);
                text = "ARMOR";
                pitch = 0.9f;
                break;
            case static_cast<uint8_t>(PickupKind::Cash):
                // 2147483520 is the largest float below 2^31, so the clamped amount fits the cast
                // to int32_t.
                AddCash(static_cast<int32_t>(std::clamp(pickup.amount, -2147483520.0f, 2147483520.0f)));
                text = "CASH";
                pitch = 1.18f;
                break;
            default: break;
        }
        mesh.visible = false;
        pickup.respawnTimer = 20.0f;
        PlaySound(SoundFor(GameSound::PickupChime), 0.5f, pitch);
        ShowMessage(text, 1.2f);
    }
}

}  // namespace zorv::game
