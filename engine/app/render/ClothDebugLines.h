#pragma once
// Cloth and ropes are drawn as debug lines: each cloth particle to its right and
// lower neighbour, each rope particle to the next.

#include <vector>

#include "rhi/DebugLine.h"

namespace zorv::physics {
class ClothSimulator;
class RopeSimulator;
}  // namespace zorv::physics

namespace zorv::app {

// Either simulator may be null; lines are appended to `out`.
void AppendClothAndRopeLines(const physics::ClothSimulator* cloth, const physics::RopeSimulator* ropes,
                             std::vector<DebugLine>& out);

}  // namespace zorv::app
