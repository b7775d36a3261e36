#pragma once
// "input.mouse", "input.key <key> down|up", "input.text <text>" and "input.drop
// <x> <y> <path>": the mouse, a key, typed text or a file dropped from the
// desktop, through the window's event queue, so scripted runs (--exec) and tests
// drive a game or the editor as a user would.

namespace zorv::app {

// All four commands.
void RegisterInputKeyCommand();

}  // namespace zorv::app
