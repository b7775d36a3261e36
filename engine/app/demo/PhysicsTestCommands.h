#pragma once
// "r.fracture.test" and "r.shatter.test": break a box into debris, or build and
// detonate a Voronoi-fractured box, in the running world. Each call replaces
// what the previous call of the same command left.

#include <functional>

namespace zorv::gameplay {
class ShatterDestructibleManager;
}
namespace zorv::physics {
class FractureManager;
}

namespace zorv::app {

class Engine;

// The physics module hands its managers over as it holds them then: null answers "no ... manager".
void RegisterFractureTestCommand(Engine& engine, std::function<physics::FractureManager*()> fracture);
void RegisterShatterTestCommand(Engine& engine, std::function<gameplay::ShatterDestructibleManager*()> shatter);

}  // namespace zorv::app
