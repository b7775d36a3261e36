// The city game's topics that have not landed yet. Each keeps its place in
// the start-up and per-step order, so a topic arriving later only fills its body.

#include "game/pellmoor/PellmoorSlice.h"
#include "platform/Input.h"

namespace zorv::game {

// Start-up.
void PellmoorSlice::CreatePedMesh() {}
void PellmoorSlice::SetupCrowd() {}
void PellmoorSlice::CreateTireTrackPool() {}

// Per step.
void PellmoorSlice::HandleEnterExit() {
    // Entering cars comes with driving; on foot at the shop the same action opens it.
    if (platform::Input::Instance().IsActionPressed("EnterExit") && IsPlayerAtGunShop()) OpenGunShop();
}
void PellmoorSlice::UpdateCars(float) {}
void PellmoorSlice::UpdatePlayerModel(float) {}
void PellmoorSlice::UpdatePedestrians(float) {}
void PellmoorSlice::UpdatePolicePresence(float) {}
void PellmoorSlice::UpdatePickups(float) {}
void PellmoorSlice::UpdateWeapons(float) {}
void PellmoorSlice::UpdateCarAudio(float) {}
void PellmoorSlice::UpdateCrowdAudio(float) {}
void PellmoorSlice::UpdateSirenAudio(float) {}
void PellmoorSlice::UpdateAmbienceAudio(float) {}
void PellmoorSlice::UpdateWeatherAudio(float) {}
void PellmoorSlice::UpdatePlayerHealth(float) {}

// Shutdown.
void PellmoorSlice::StopAllLoops() {}

}  // namespace zorv::game
