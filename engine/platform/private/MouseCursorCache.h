#pragma once

namespace zorv::platform::detail {

// SDL frees every cursor when it quits; the window calls this before
// SDL_Quit so the cache never hands a freed cursor to a later SDL session.
void ResetMouseCursorCache();

} // namespace zorv::platform::detail
