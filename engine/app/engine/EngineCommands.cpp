// The first console commands: the engine asks every module for each block in
// turn, so the console gets them in the blocks' order whatever the modules'.

#include "app/engine/CommandBlock.h"
#include "app/engine/Engine.h"
#include "app/engine/EngineModule.h"
#include "app/engine/WorldCommands.h"

namespace zorv::app {

void Engine::RegisterEngineCommands() {
    for (uint8_t index = 0; index < static_cast<uint8_t>(CommandBlock::Count); ++index) {
        const CommandBlock block = static_cast<CommandBlock>(index);
        // The world is the engine's own, not a module's.
        if (block == CommandBlock::World) RegisterWorldCommands(*this, m_worldCommands);
        for (const auto& module : m_modules) module->RegisterCommands(*this, block, module->Commands());
    }
}

}  // namespace zorv::app
