/*
 * Matches an entity's name against the demo's fixed names and numbered prefixes and sets the
 * components that belong to it. AttachDemoParts goes through the names in order and the first
 * match decides; DemoNameIndex tells a numbered name from one that merely starts alike. Enemies
 * also draw on shared state, the game's crowd, and on AttachEnemyBrain.
 */
#include "game/demo/DemoEntityParts.h"

#include <charconv>
#include <string_view>

#include "game/demo/DemoComponents.h"
#include "game/demo/DemoEnemies.h"
#include "game/demo/DemoGame.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

std::optional<uint32_t> DemoNameIndex(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Both tests are needed: "Enemy_3" gives 3, "Enemy_3b" stops before the end and
    // "Enemy_99999999999" does not fit 32 bits, so the last two give nothing.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

void AttachDemoParts(core::World& world, EntityID e, DemoGame& game) {
    if (!world.IsAlive(e) || !world.HasComponent<NameComponent>(e)) return;
    const std::string_view name = world.GetComponent<NameComponent>(e).name;
    if (name == "Ground") {
        world.SetComponent(e, GroundTag{});
    } else if (name == "Player") {
        world.SetComponent(e, PlayerControllerComponent{false, 8.0f, 2.0f, 10.0f, false, 0.0f, 0.0f});
        world.SetComponent(e, LifeStateComponent{true, 0.0f});
        InventoryComponent inventory;
        inventory.slotCount = 16;
        world.SetComponent(e, inventory);
    } else if (name == "Guide_NPC") {
        world.SetComponent(e, NpcTag{});
    } else if (DemoNameIndex(name, "Box_")) {
        world.SetComponent(e, PhysicsBoxTag{});
    } else if (DemoNameIndex(name, "Enemy_") && world.HasComponent<Transform>(e)) {
        world.SetComponent(e, LifeStateComponent{true, 0.0f});
        world.SetComponent(e, EnemyMarkerTag{});
        world.SetComponent(e, EnemyTag{});
        const glm::vec3 position = world.GetComponent<Transform>(e).position;
        CrowdAgentComponent agent;
        // This adds an agent on every call, so the crowd has to be emptied before the same enemies
        // are attached anew, as RebindLoadedWorld does.
        agent.agent = static_cast<int32_t>(game.Crowd().AddAgent(position, 0.5f, 3.0f));
        agent.radius = 0.5f;
        agent.maxSpeed = 3.0f;
        world.SetComponent(e, agent);
        AttachEnemyBrain(world, e);
    } else if (const std::optional<uint32_t> i = DemoNameIndex(name, "Gold_")) {
        const float k = static_cast<float>(*i);
        // The index spreads the motion: Gold_0 gets 2.0 here and 1.5 for the spin, Gold_5 gets 3.0
        // for both.
        world.SetComponent(e, BobbingComponent{0.3f, 2.0f + 0.2f * k, 1.5f});
        world.SetComponent(e, SpinComponent{1.5f + 0.3f * k});
        world.SetComponent(e, CollectibleTag{});
    }
}

}  // namespace zorv::game
