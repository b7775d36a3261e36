// The city game's topics that have not landed yet. Each keeps its place in
// the start-up and per-step order, so a topic arriving later only fills its body.

#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

// Start-up.
void PellmoorSlice::CreatePedMesh() {}
void PellmoorSlice::SetupCrowd() {}
void PellmoorSlice::PlaceMissionGiver() {}
void PellmoorSlice::PlaceGunShop() {}
void PellmoorSlice::CreateTireTrackPool() {}

// Per step.
void PellmoorSlice::HandleEnterExit() {}
void PellmoorSlice::UpdateCars(float) {}
void PellmoorSlice::UpdatePlayerModel(float) {}
void PellmoorSlice::UpdatePedestrians(float) {}
void PellmoorSlice::UpdatePolicePresence(float) {}
void PellmoorSlice::UpdatePickups(float) {}
void PellmoorSlice::UpdateWeapons(float) {}
void PellmoorSlice::UpdatePlayerHealth(float) {}
void PellmoorSlice::UpdateMissionProgress(float) {}

// Shutdown.

}  // namespace zorv::game
