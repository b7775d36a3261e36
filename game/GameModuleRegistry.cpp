/*
 * Holds one program-wide map from module name to factory; Register fills it, and Create calls the
 * matching factory or returns null.
 */
#include "game/GameModuleRegistry.h"

#include "core/Log.h"

namespace zorv::game {

GameModuleRegistry& GameModuleRegistry::Instance() {
    // Constructed on the first call, so registration does not depend on the initialization order
    // of other static objects.
    static GameModuleRegistry registry;
    return registry;
}

void GameModuleRegistry::Register(const std::string& name, Factory factory) {
    // An empty factory would make Create call nothing.
    if (!factory) {
        core::Log<"App">(core::LogLevel::Warning, "Game module {} not registered: no factory", name);
        return;
    }
    m_factories[name] = std::move(factory);
    core::Log<"App">(core::LogLevel::Info, "Game module registered: {}", name);
}

std::unique_ptr<IGameModule> GameModuleRegistry::Create(const std::string& name) const {
    const auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second();
}

}  // namespace zorv::game
