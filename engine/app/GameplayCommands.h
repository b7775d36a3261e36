#pragma once
// The save-game and sequence console commands: "save", "load", "saves",
// "savedel", "seq.test", "seq.play", "seq.pause", "seq.stop" and "seq.info". Registered with the engine's start-up
// commands; the services are looked up when a command runs.

namespace zorv::app {

class Engine;

void RegisterGameplayCommands(Engine& engine);

}  // namespace zorv::app
