#pragma once
// The rules of the city's street life that need no game state: how a car
// throws a body, how often far pedestrians think and animate, and the next
// path waypoint.

#include <glm/glm.hpp>

#include "ai/NavGrid.h"

namespace zorv::game {

// Away from the car, bent along its travel direction u; unit and horizontal for a horizontal u.
glm::vec3 KnockDirection(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body);
// Steps between two decisions (1, 3 or 6) and between two animation updates (1, 2, 4 or 8) at a distance.
int PedThinkInterval(float distance);
int PedAnimInterval(float distance);
// The first path point more than 3 m from `from` (the last one otherwise) at walking height inside
// the city; the goal itself when the grid gives no path. `offset` maps world to grid positions.
glm::vec3 NextWaypoint(const ai::NavGrid& grid, const glm::vec3& offset, const glm::vec3& from, const glm::vec3& goal);

}  // namespace zorv::game
