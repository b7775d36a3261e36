#pragma once
// The save-game console commands ("save", "load", "saves", "savedel") and the
// sequence ones ("seq.test", "seq.play", "seq.pause", "seq.stop", "seq.scrub",
// "seq.info"). Registered with the engine's start-up commands; the services are
// looked up when a command runs.

namespace zorv::app {

class Engine;

void RegisterSaveCommands(Engine& engine);
void RegisterSequenceCommands(Engine& engine);

}  // namespace zorv::app
