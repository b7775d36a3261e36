#pragma once
// "r.fracture.test" and "r.shatter.test": break a box into debris, or build and
// detonate a Voronoi-fractured box, in the running world. Each call replaces
// what the previous call of the same command left.

namespace zorv::app {

class Engine;

void RegisterFractureTestCommand(Engine& engine);
void RegisterShatterTestCommand(Engine& engine);

}  // namespace zorv::app
