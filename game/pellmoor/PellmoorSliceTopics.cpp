// The city game's topics that have not landed yet. Each keeps its place in
// the start-up and per-step order, so a topic arriving later only fills its body.

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

// Per step.
void PellmoorSlice::UpdatePolicePresence(float) {}
void PellmoorSlice::UpdatePickups(float) {}
void PellmoorSlice::UpdateWeapons(float) {}
void PellmoorSlice::UpdatePlayerHealth(float) {}

// Called by the drivers.
void PellmoorSlice::ExplodeCar(EntityID) {}
void PellmoorSlice::SpawnSmokePuff(const glm::vec3&, float, bool) {}
void PellmoorSlice::SpawnShotTracer(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&) {}
void PellmoorSlice::DamagePlayer(float) {}

}  // namespace zorv::game
