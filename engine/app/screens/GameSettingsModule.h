#pragma once
// The in-game settings model's place in the engine: after the audio engine and
// voice (it holds the audio engine and shows the voice menu), before Lua, and
// gone before voice and audio stop. The model itself lives with the screens.

#include "app/engine/EngineModule.h"

namespace zorv::app {

class GameSettingsModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
    void Stop(Engine& engine) override;
};

}  // namespace zorv::app
