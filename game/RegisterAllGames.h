#pragma once
// The game modules built into the programs, registered by name before the
// engine starts so a project's "gameModule" can name them.

namespace zorv::game {

void RegisterAllGames();

}  // namespace zorv::game
