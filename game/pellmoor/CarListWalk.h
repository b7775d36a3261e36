#pragma once
// Walking the car list while the walk itself may remove cars: the walk goes
// over a copy and skips a car that died before its turn, so a removal (of the
// visited car or any other) never shifts, skips or repeats the rest.

#include <vector>

#include "world/EntityID.h"
#include "world/World.h"

namespace zorv::game {

template <class Visit>
void ForEachLiveCar(const core::World& world, const std::vector<EntityID>& cars, Visit&& visit) {
    const std::vector<EntityID> snapshot = cars;
    for (const EntityID car : snapshot)
        if (car.IsValid() && world.IsAlive(car)) visit(car);
}

}  // namespace zorv::game
