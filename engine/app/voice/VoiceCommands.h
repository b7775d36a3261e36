#pragma once
// The "voice." console commands: drive voice chat without a menu.

namespace zorv::app {

class Engine;

void RegisterVoiceCommands(Engine& engine);

}  // namespace zorv::app
