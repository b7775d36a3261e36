#pragma once
// Game modules by name, filled by the program entries before the engine starts.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "game/GameModule.h"

namespace zorv::game {

class GameModuleRegistry {
public:
    using Factory = std::function<std::unique_ptr<IGameModule>()>;

    static GameModuleRegistry& Instance();

    // A second registration under the same name replaces the factory.
    void Register(const std::string& name, Factory factory);
    // Empty for an unknown name (names are case-sensitive); a new module per call.
    std::unique_ptr<IGameModule> Create(const std::string& name) const;
    bool Has(const std::string& name) const { return m_factories.count(name) != 0; }

private:
    std::unordered_map<std::string, Factory> m_factories;
};

}  // namespace zorv::game
