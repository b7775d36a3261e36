#pragma once
// The viewport's ground grid and world axes as the frame's debug lines: a
// metre grid near the ground, ten metres from high above, reaching farther the
// higher the camera stands, every tenth line brighter.

#include <vector>

#include <glm/glm.hpp>

#include "rhi/DebugLine.h"

namespace zorv::editor {

struct EditorGridView {
    glm::vec3 camera{0.0f};
    bool showGrid = true;
    bool showAxes = true;
};

inline constexpr glm::vec4 kGridMajorColour{0.7f, 0.7f, 0.7f, 0.35f};
inline constexpr glm::vec4 kGridMinorColour{0.55f, 0.55f, 0.55f, 0.18f};

// Appends the grid (when shown) and then the three axes (when shown); a grid
// line lying on a shown axis is left to the axis.
void CollectEditorGridLines(const EditorGridView& view, std::vector<DebugLine>& out);

}  // namespace zorv::editor
