#pragma once
// The rules of the city's street life that need no game state: how a car
// throws a body and whom it reaches, how often far pedestrians think and
// animate, and the pavements people walk.

#include <glm/glm.hpp>


namespace zorv::game {

// Away from the car, bent along its travel direction u; unit and horizontal for a horizontal u.
glm::vec3 KnockDirection(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body);
// Steps between two decisions (1, 3 or 6) and between two animation updates (1, 2, 4 or 8) at a distance.
int PedThinkInterval(float distance);
int PedAnimInterval(float distance);
// A moving car reaches a body within 3.3 m of its centre that is also no farther than 1.6 m
// across its travel direction: a pavement beside the lane is out of its reach.
bool CarReaches(const glm::vec3& carPosition, const glm::vec3& travel, const glm::vec3& body);

// The pavements are strips beside every road, their middle lines 4.1 m either side of the road
// centre lines, crossing the roads at the junction mouths; they span the city square.
inline constexpr float kPavementLines[6] = {-22.1f, -13.9f, -4.1f, 4.1f, 13.9f, 22.1f};
inline constexpr float kPavementHalfWidth = 0.9f;
// On a road slab or a junction of the city's 3 x 3 road grid, with half a metre to spare.
bool OnRoadNetwork(const glm::vec3& p);
// The nearest point on a pavement's middle line, at walking height.
glm::vec3 NearestPavementPoint(const glm::vec3& p);
// Horizontal distance from p to the nearest pavement's middle line.
float PavementDistance(const glm::vec3& p);
// Where a walker of the radius centred at p stands on a pavement: p itself when the whole body is
// on one, else against the kerb of the nearest pavement (y kept), where a walker pushed toward the
// road stops.
glm::vec3 KeepOnPavement(const glm::vec3& p, float radius);
// The next point to walk to from `from` toward `goal` along the pavements: back onto the
// pavement first, then corner by corner, then the goal's pavement point.
glm::vec3 NextPavementWaypoint(const glm::vec3& from, const glm::vec3& goal);

}  // namespace zorv::game
