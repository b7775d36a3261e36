#pragma once
// The desktop host's touch source: SDL finger events become native touch
// samples in window pixels, queued like a mobile host's.

union SDL_Event;

namespace zorv::platform {

// Ignores events that are not finger events or whose window is gone.
void QueueSdlFingerEvent(const SDL_Event& event);

}  // namespace zorv::platform
