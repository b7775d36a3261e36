// The city game's topics that have not landed yet. Each keeps its place in
// the start-up and per-step order, so a topic arriving later only fills its body.

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

// Start-up.
void PellmoorSlice::PlaceMissionGiver() {}
void PellmoorSlice::PlaceGunShop() {}

// Per step.
void PellmoorSlice::UpdateMissionProgress(float) {}

// Shutdown.

}  // namespace zorv::game
