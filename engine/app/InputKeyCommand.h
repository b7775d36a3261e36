#pragma once
// "input.key <key> down|up": a key event through the window's event queue, so
// scripted runs (--exec) and tests drive a game with the keys a player would press.

namespace zorv::app {

void RegisterInputKeyCommand();

}  // namespace zorv::app
