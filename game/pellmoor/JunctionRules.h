#pragma once
// How traffic shares a junction, as plain geometry: the square where the
// roads cross, the path a car's centre takes from one lane into the next,
// whether two such paths cross, and which way through has the right of way.

#include <glm/glm.hpp>

namespace zorv::game {

// The junction square reaches this far from the node on either axis (half a road's width).
inline constexpr float kJunctionHalfWidth = 3.2f;
// A car's centre stands this far before a lane's end when its nose reaches the junction.
inline constexpr float kJunctionMouth = 5.2f;

// One way through a junction: in along one lane, out along the next.
struct JunctionMove {
    glm::vec3 inStart{0.0f}, inEnd{0.0f};
    glm::vec3 outStart{0.0f}, outEnd{0.0f};
};

// Turns follow a quarter circle of this radius tangent to both lane lines: a little wider than the
// cars' tightest turn.
inline constexpr float kTurnRadius = 4.5f;

// 0 straight on, 1 a turn to the kerb side, 2 a turn across the oncoming lane, 3 a turn about.
int MoveKind(const JunctionMove& move);
// The way through as one path: along the lane in, round the turn, along the lane out. Distances are
// metres from the lane in's start.
glm::vec3 MovePointAt(const JunctionMove& move, float distance);
// How far along the path the point nearest to p lies.
float MoveProgress(const JunctionMove& move, const glm::vec3& p);
// Where a car's centre is when its nose reaches the junction, and when its tail leaves it.
float MoveEntry(const JunctionMove& move);
float MoveExit(const JunctionMove& move);
// Where the car passes from the lane in to the lane out: halfway round a turn, the lane in's end straight on.
float MoveHandover(const JunctionMove& move);
// The centre's path from the nose at the junction's mouth to the tail out of it, at t in [0, 1].
glm::vec3 MovePoint(const JunctionMove& move, float t);
// Smallest distance between the two centre paths.
float MoveSeparation(const JunctionMove& a, const JunctionMove& b);
// Two cars on these ways through must not be in the junction together.
bool MovesConflict(const JunctionMove& a, const JunctionMove& b);
// Smallest horizontal distance from p to the move's centre path.
float DistanceToMove(const JunctionMove& move, const glm::vec3& p);
// Whether p lies within the junction square around the node, grown by the margin.
bool InJunction(const glm::vec3& node, const glm::vec3& p, float margin);
// Who goes first when two conflicting ways through meet: straight on before a kerb-side turn before
// a turn across the oncoming lane.
bool HasRightOfWay(const JunctionMove& mine, const JunctionMove& other);

}  // namespace zorv::game
