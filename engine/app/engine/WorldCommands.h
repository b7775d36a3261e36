#pragma once
// The console's numbers about the engine's ECS world and its entity pokes
// (stat.entities, create_entity, destroy_entity, list_entities).

namespace zorv::app {

class Engine;
class ModuleCommands;

// The world is looked up on every call: it is created later in start-up.
void RegisterWorldCommands(Engine& engine, ModuleCommands& commands);

}  // namespace zorv::app
