#pragma once
// The save-game service in the engine: its folder under the Saved directory
// and its JSON backends (the world's scene writer and reader). Started after
// the experiments and before the DLC overlay.

#include "app/engine/EngineModule.h"

namespace zorv::app {

class SaveGamesModule final : public EngineModule {
public:
    bool Start(Engine& engine) override;
};

}  // namespace zorv::app
