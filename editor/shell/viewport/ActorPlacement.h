#pragma once
// Ready-to-use actors from a short kind id ("cube", "light_spot", "trigger"),
// shared by the Place Actors window and the viewport's drops and context menu.

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "world/EntityID.h"

namespace zorv {
struct MaterialParamsComponent;
}
namespace zorv::core {
class World;
}

namespace zorv::editor {

struct PlaceActorRow {
    const char* label;
    const char* id;
    uint32_t category;
};

// The Place Actors window's rows, in display order.
std::span<const PlaceActorRow> PlaceActorTable();
// "Basic", "Lights", "Cameras", "Volumes", "Characters"; empty past the end.
std::string_view PlaceActorCategoryName(uint32_t category);
inline constexpr uint32_t kPlaceActorCategoryCount = 5;

// A new entity of the kind at `position`; an unknown id gives a named entity with a transform only.
EntityID SpawnActor(core::World& world, std::string_view id, const glm::vec3& position);

// The white material dropped meshes get.
MaterialParamsComponent PlainMaterial();

}  // namespace zorv::editor
