#pragma once
// "input.key <key> down|up" and "input.drop <x> <y> <path>": a key event or a
// file dropped from the desktop, through the window's event queue, so scripted
// runs (--exec) and tests drive a game or the editor as a user would.

namespace zorv::app {

// Both commands.
void RegisterInputKeyCommand();

}  // namespace zorv::app
