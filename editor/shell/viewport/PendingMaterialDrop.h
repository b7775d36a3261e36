#pragma once
// A material file dropped on the viewport, waiting for the workspace frame to
// apply it: the file and the pick ray through the drop point.

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace zorv::editor {

struct PendingMaterialDrop {
    std::string path;
    glm::vec3 origin{0.0f, 0.0f, 0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length, world space
    bool hasRay = false;
};

// Moves the record out and leaves the empty state behind, so a second take
// in the same frame gives the empty state.
PendingMaterialDrop TakePendingMaterialDrop(PendingMaterialDrop& pending);

// A material or material instance file (by its extension, as written): the files the viewport takes.
bool IsDroppableMaterial(std::string_view path);

}  // namespace zorv::editor
