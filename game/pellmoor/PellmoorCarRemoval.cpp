// Taking a car out of the game with everything SpawnCar attached to it.

#include <algorithm>

#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "physics/PhysicsSystems.h"
#include "physics/PhysicsWorld.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::game {

void PellmoorSlice::RemoveCar(EntityID car) {
    core::World* world = m_context.world;
    if (!world) return;
    if (car.IsValid() && world->IsAlive(car)) {
        if (world->HasComponent<CarLightsComponent>(car)) {
            const CarLightsComponent lights = world->GetComponent<CarLightsComponent>(car);
            for (const EntityID part : {lights.brakeLight, lights.reverseLight, lights.turnSignalLeft,
                                        lights.turnSignalRight, lights.snowCover})
                if (part.IsValid() && world->IsAlive(part)) world->DestroyEntity(part);
        }
        const uint32_t body =
            world->HasComponent<RigidBodyComponent>(car) ? world->GetComponent<RigidBodyComponent>(car).bodyId : kNoHandle32;
        const bool systemBody = body != kNoHandle32 && physics::physics_system::EntityOfBody(body) == car;
        if (body != kNoHandle32 && !systemBody && m_context.physicsWorld) m_context.physicsWorld->RemoveBody(body);
        world->DestroyEntity(car);
        // The physics systems own the bodies they made: let them drop this one now, not a step later.
        if (systemBody) physics::physics_system::RemoveStaleBodies(*world);
    }
    if (const auto it = std::find(m_cars.begin(), m_cars.end(), car); it != m_cars.end()) m_cars.erase(it);
}

}  // namespace zorv::game
