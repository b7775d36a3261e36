#include "app/demo/PhysicsTestCommands.h"

#include <algorithm>
#include <limits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/engine/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"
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
    static std::vector<EntityID> debris;
    return debris;
}

// Far past any test scene; a count past this is a slip, not a test.
constexpr float kMaxCoordinate = 1.0e6f;
constexpr uint32_t kMaxPieces = 4096;

// "x y z" from the first three arguments, or the fallback with fewer; nothing (and `reply`) when one is not a number.
std::optional<glm::vec3> PositionOr(const std::string& name, const Args& args, const glm::vec3& fallback,
                                    std::string& reply) {
    if (args.size() < 3) return fallback;
    glm::vec3 p;
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> v =
            core::ParseArgument<float>(name + ": position", args[i], -kMaxCoordinate, kMaxCoordinate, reply);
        if (!v) return std::nullopt;
        p[i] = *v;
    }
    return p;
}

// The debris of the last fracture goes; how many pieces were still there.
unsigned RemoveDebris(core::World& world) {
    unsigned removed = 0;
    for (EntityID e : DebrisList()) {
        if (!world.IsAlive(e)) continue;
        world.DestroyEntity(e);
        ++removed;
    }
    DebrisList().clear();
    return removed;
}

// A position, a count and a force are no words of the table: a line that names none of its words fractures a box.
core::ConsoleVerbTable FractureWords(Engine& engine, physics::FractureManager* fracture) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "r.fracture.test";
    table.guard = [&engine, fracture](const Call&) {
        return engine.GetWorld() && fracture ? std::string() : std::string("no world / fracture manager");
    };
    const auto fractureBox = [&engine, fracture](const Call& call) -> std::string {
        const Args& args = call.args;
        core::World* world = engine.GetWorld();
        std::string refusal;
        const std::optional<glm::vec3> at = PositionOr("r.fracture.test", args, {0.0f, 8.0f, 0.0f}, refusal);
        if (!at) return refusal;
        physics::FractureParams params;
        if (args.size() >= 4) {
            // Fewer than one piece is raised to one; more than the bound are cut to it.
            const std::optional<long long> count = core::ParseArgument<long long>(
                "r.fracture.test: count", args[3], std::numeric_limits<long long>::lowest(),
                std::numeric_limits<long long>::max(), refusal);
            if (!count) return refusal;
            params.pieceCount = static_cast<uint32_t>(std::clamp<long long>(*count, 1, kMaxPieces));
        } else {
            params.pieceCount = 24u;
        }
        params.impulseSpeed = 4.0f;
        if (args.size() >= 5) {
            const std::optional<float> force =
                core::ParseArgument<float>("r.fracture.test: force", args[4], -kMaxCoordinate, kMaxCoordinate, refusal);
            if (!force) return refusal;
            params.impulseSpeed = *force;
        }
        (void)RemoveDebris(*world);
        const glm::vec3 p = *at;
        fracture->seed = kSeed;
        DebrisList() = gameplay::SpawnFractureDebris(*world, *fracture, params, p, glm::vec3(1.0f), p,
                                                     glm::vec3(0.0f, 1.0f, 0.0f), 0, kDebrisColor, 0.0f);
        char reply[160];
        std::snprintf(reply, sizeof(reply), "r.fracture.test spawned %zu debris fragments at (%.1f, %.1f, %.1f)",
                      DebrisList().size(), p.x, p.y, p.z);
        return reply;
    };
    table.bare = fractureBox;
    table.unknownReply = fractureBox;
    table.verbs = {
        {"[x y z]", "[count] [force]", {}},
        {"clear", "",
         [&engine](const Call&) {
             char reply[160];
             std::snprintf(reply, sizeof(reply), "r.fracture.test cleared (%u removed)", RemoveDebris(*engine.GetWorld()));
             return std::string(reply);
         }},
    };
    return table;
}

// A position is no word of the table: a line that names none of its words detonates a box.
core::ConsoleVerbTable ShatterWords(Engine& engine, gameplay::ShatterDestructibleManager* manager) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "r.shatter.test";
    table.guard = [&engine, manager](const Call&) {
        return engine.GetWorld() && manager ? std::string() : std::string("no world / shatter manager");
    };
    const auto detonate = [manager](const Call& call) -> std::string {
        std::string refusal;
        const std::optional<glm::vec3> at = PositionOr("r.shatter.test", call.args, {0.0f, 6.0f, 0.0f}, refusal);
        if (!at) return refusal;
        manager->Clear();
        const glm::vec3 p = *at;
        const uint32_t index = manager->CreateDestructibleBox(p, 1.5f, 24, kSeed, 0, kDestructibleColor);
        if (index == gameplay::kNoDestructible) return "r.shatter.test: fracture produced no pieces";
        const uint32_t released = manager->ApplyDamage(index, p, 3.0f, 5.0f);
        char reply[160];
        std::snprintf(reply, sizeof(reply), "r.shatter.test detonated box at (%.1f, %.1f, %.1f): %u pieces released", p.x,
                      p.y, p.z, released);
        return reply;
    };
    table.bare = detonate;
    table.unknownReply = detonate;
    table.verbs = {
        {"[x y z]", "", {}},
        {"clear", "",
         [manager](const Call&) {
             manager->Clear();
             return std::string("r.shatter.test cleared");
         }},
    };
    return table;
}

}  // namespace

void RegisterFractureTestCommand(Engine& engine, std::function<physics::FractureManager*()> fracture) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.fracture.test", core::VerbHelp("Fracture a box into physics debris", FractureWords(engine, nullptr)),
        [&engine, fracture = std::move(fracture)](const Args& args) {
            return core::RunConsoleVerbs(FractureWords(engine, fracture()), args);
        });
}

void RegisterShatterTestCommand(Engine& engine, std::function<gameplay::ShatterDestructibleManager*()> shatter) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.shatter.test",
        core::VerbHelp("Build + detonate a Voronoi-fractured box (Shatter pipeline)", ShatterWords(engine, nullptr)),
        [&engine, shatter = std::move(shatter)](const Args& args) {
            return core::RunConsoleVerbs(ShatterWords(engine, shatter()), args);
        });
}

}  // namespace zorv::app
