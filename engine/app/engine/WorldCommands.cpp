/*
 * Adds four console commands that count, create or destroy entities in the engine's ECS world and
 * reply with text. Each handler asks the engine for the world when it runs and says so if there is
 * none. The two that change the world are registered without the Content access that the two
 * counting ones pass.
 */
#include "app/engine/WorldCommands.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/ModuleCommands.h"
#include "core/NumberParse.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

std::string StatEntities(const Engine& engine) {
    const core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    char buffer[96];
    // Two ten-digit counts need 44 characters plus the terminator, which fits the buffer.
    std::snprintf(buffer, sizeof(buffer), "Entities: %u  Archetypes: %u", world->GetEntityCount(),
                  world->GetArchetypeCount());
    return buffer;
}

std::string CreateEntity(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    const EntityID e = world->CreateEntity();
    world->AddComponent(e, Transform{});
    if (!args.empty()) {
        // The name component is added only when an argument is given; arguments after the first
        // are ignored.
        NameComponent name;
        core::CopyText(name.name, args[0]);
        world->AddComponent(e, name);
    }
    // The number in the reply is the index that destroy_entity takes.
    return "Created entity " + std::to_string(e.index);
}

std::string DestroyEntity(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    if (args.empty()) return "Usage: destroy_entity <index>";
    std::string refusal;
    const std::optional<uint32_t> index = core::ParseArgument<uint32_t>(
        "destroy_entity: index", args[0], 0, std::numeric_limits<uint32_t>::max(), refusal);
    // Without an index, the parser's own refusal text becomes the reply.
    if (!index) return refusal;
    const EntityID e = world->GetEntity(*index);
    // A number that parses may still belong to no living entity, so this comes before the destroy.
    if (!e.IsValid() || !world->IsAlive(e)) return "Entity not found";
    world->DestroyEntity(e);
    return "Entity destroyed";
}

std::string ListEntities(const Engine& engine) {
    const core::World* world = engine.GetWorld();
    if (!world) return "No ECS world";
    return "Entities: " + std::to_string(world->GetEntityCount()) + "\n";
}

}  // namespace

void RegisterWorldCommands(Engine& engine, ModuleCommands& commands) {
    // The handlers keep this address, so the engine has to outlive the registered commands.
    Engine* e = &engine;
    commands.Register("stat.entities", "Show ECS entity/archetype count",
                      [e](const Args&) { return StatEntities(*e); }, core::ConsoleAccess::Content);
    commands.Register("create_entity", "Create a blank entity with Transform",
                      [e](const Args& args) { return CreateEntity(*e, args); });
    commands.Register("destroy_entity", "Destroy entity by index",
                      [e](const Args& args) { return DestroyEntity(*e, args); });
    commands.Register("list_entities", "List all entities", [e](const Args&) { return ListEntities(*e); },
                      core::ConsoleAccess::Content);
}

}  // namespace zorv::app
