#pragma once
// The component kinds the Details window knows by itself: per kind its title,
// its category and the operations on the world's component of that type
// (test, add with the editor's defaults, remove, inspect, copy to another
// entity). Table order is the order of the sections and of the add menu.

#include <array>
#include <cstddef>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct ComponentTypeEntry {
    const char* name;
    const char* category;
    bool (*has)(core::World&, EntityID);
    void (*addDefault)(core::World&, EntityID);
    void (*remove)(core::World&, EntityID);
    void (*drawInspector)(core::World&, EntityID, ui::Gui&);  // null: the section has no body
    void (*copy)(core::World&, EntityID from, EntityID to);   // null: the kind is not pasted
};

inline constexpr std::size_t kComponentTypeCount = 25;

extern const std::array<ComponentTypeEntry, kComponentTypeCount> kComponentTypes;

}  // namespace zorv::editor
