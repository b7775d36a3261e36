/*
 * Two console commands that break a box into physics pieces. One spawns loose debris entities and
 * remembers their ids, the other builds a destructible in the engine's manager and damages it at
 * once. Each run first clears away what came before, so "clear" is simply a run that ends after
 * that step. Both commands hold the engine by reference, so it must outlive them.
 */
#include "app/PhysicsTestCommands.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Engine.h"
#include "app/PhysicsModule.h"
#include "core/ConsoleSystem.h"
#include "gameplay/FractureDebris.h"
#include "gameplay/ShatterDestructibleManager.h"
#include "physics/FractureManager.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

constexpr int32_t kSeed = 1337;
const glm::vec4 kDebrisColor(0.85f, 0.5f, 0.25f, 1.0f);
const glm::vec4 kDestructibleColor(0.62f, 0.62f, 0.68f, 1.0f);

// The debris of the last fracture; its entities may already be gone with the world.
std::vector<EntityID>& DebrisList() {
    // Kept between calls, so the next run can destroy what this one spawned.
    static std::vector<EntityID> debris;
    return debris;
}

glm::vec3 PositionOr(const Args& args, const glm::vec3& fallback) {
    // It takes all three coordinates or none: "1 2" still gives the fallback. A word that is no
    // number reads as 0.
    if (args.size() < 3) return fallback;
    return {static_cast<float>(std::atof(args[0].c_str())), static_cast<float>(std::atof(args[1].c_str())),
            static_cast<float>(std::atof(args[2].c_str()))};
}

std::string FractureTest(Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    physics::FractureManager* fracture = engine.Physics().GetFractureManager();
    if (!world || !fracture) return "no world / fracture manager";
    unsigned removed = 0;
    for (EntityID e : DebrisList()) {
        // Debris may have been destroyed by something else since it was spawned; such ids are
        // skipped and not counted as removed.
        if (!world->IsAlive(e)) continue;
        world->DestroyEntity(e);
        ++removed;
    }
    DebrisList().clear();
    char reply[160];
    if (!args.empty() && args[0] == "clear") {
        std::snprintf(reply, sizeof(reply), "r.fracture.test cleared (%u removed)", removed);
        return reply;
    }
    const glm::vec3 p = PositionOr(args, {0.0f, 8.0f, 0.0f});
    physics::FractureParams params;
    // The count is the fourth word, so it can be given only after a full position. "0", "-5" and
    // "abc" all become 1, because the result is unsigned and a negative number would turn into a
    // huge one.
    params.pieceCount = args.size() >= 4 ? static_cast<uint32_t>(std::max(1, std::atoi(args[3].c_str()))) : 24u;
    params.impulseSpeed = args.size() >= 5 ? static_cast<float>(std::atof(args[4].c_str())) : 4.0f;
    // Set again before every spawn, so a seed changed in between does not carry over into the
    // test.
    fracture->seed = kSeed;
    DebrisList() = gameplay::SpawnFractureDebris(*world, *fracture, params, p, glm::vec3(1.0f), p,
                                                 glm::vec3(0.0f, 1.0f, 0.0f), 0, kDebrisColor, 0.0f);
    std::snprintf(reply, sizeof(reply), "r.fracture.test spawned %zu debris fragments at (%.1f, %.1f, %.1f)",
                  DebrisList().size(), p.x, p.y, p.z);
    return reply;
}

std::string ShatterTest(Engine& engine, const Args& args) {
    gameplay::ShatterDestructibleManager* manager = engine.Physics().GetDestructibleManager();
    if (!engine.GetWorld() || !manager) return "no world / shatter manager";
    // The call names no index, so it is not limited to the box of the last test.
    manager->Clear();
    if (!args.empty() && args[0] == "clear") return "r.shatter.test cleared";
    const glm::vec3 p = PositionOr(args, {0.0f, 6.0f, 0.0f});
    const uint32_t index = manager->CreateDestructibleBox(p, 1.5f, 24, kSeed, 0, kDestructibleColor);
    // Must be tested before the damage call, which needs a real index.
    if (index == gameplay::kNoDestructible) return "r.shatter.test: fracture produced no pieces";
    // The damage is applied at the point where the box was created, and the result is the number
    // reported as released.
    const uint32_t released = manager->ApplyDamage(index, p, 3.0f, 5.0f);
    char reply[160];
    std::snprintf(reply, sizeof(reply), "r.shatter.test detonated box at (%.1f, %.1f, %.1f): %u pieces released", p.x,
                  p.y, p.z, released);
    return reply;
}

}  // namespace

void RegisterFractureTestCommand(Engine& engine) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.fracture.test", "Fracture a box into physics debris. Usage: r.fracture.test [x y z] [count] [force] | clear",
        [&engine](const Args& args) { return FractureTest(engine, args); });
}

void RegisterShatterTestCommand(Engine& engine) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.shatter.test", "Build + detonate a Voronoi-fractured box (Shatter pipeline). Usage: r.shatter.test [x y z] | clear",
        [&engine](const Args& args) { return ShatterTest(engine, args); });
}

}  // namespace zorv::app
