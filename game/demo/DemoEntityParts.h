#pragma once
// The demo's own components for an entity, chosen by its name ("Player",
// "Enemy_3", "Gold_5", ...). Set-up and quick load share it, so a loaded
// entity gets exactly what a freshly built one has.

#include <cstdint>
#include <optional>
#include <string_view>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::game {

class DemoGame;

// The index of "<prefix><digits>", or nothing.
std::optional<uint32_t> DemoNameIndex(std::string_view name, std::string_view prefix);

// Adds or overwrites the parts for the entity's name; an entity without a
// demo name is left alone. Enemies get a new crowd agent at their position.
void AttachDemoParts(core::World& world, EntityID entity, DemoGame& game);

}  // namespace zorv::game
