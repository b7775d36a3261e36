#pragma once
// The engine modules a program carries: each module's own file registers its
// name, its rank in the start-up order and how it is made; `Engine` builds
// what is registered, in rank order, and nothing else names the list.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/engine/EngineModule.h"

namespace zorv::app {

class Engine;

// When a module joins the engine's list.
enum class ModuleJoin : uint8_t {
    WithEngine,  // made with the engine object
    AtStartUp,   // made at start-up unless the run is a dedicated server (the engine program's interpreter)
};

struct ModuleRegistration {
    std::string_view name;
    int rank = 0;  // ascending start-up order; the frame runs the steps in it, the shutdown stops newest first
    ModuleJoin join = ModuleJoin::WithEngine;
    uint32_t typeIndex = 0;  // ModuleTypeIndex of the class, for the engine's typed lookup
    // Earlier-ranked modules already exist when it runs, so a module may take one it needs.
    std::unique_ptr<EngineModule> (*make)(Engine& engine) = nullptr;
};

class ModuleRegistry {
public:
    static ModuleRegistry& Instance();

    // false (logged) when the name, the rank or the class is already registered.
    bool Register(const ModuleRegistration& registration);
    // In rank order.
    const std::vector<ModuleRegistration>& Registered() const { return m_registered; }

private:
    std::vector<ModuleRegistration> m_registered;
};

// One module's registration, as a static object in the module's own file.
template <class T>
class RegisteredModule {
public:
    using Make = std::unique_ptr<EngineModule> (*)(Engine& engine);
    RegisteredModule(std::string_view name, int rank, Make make = &MakeDefault,
                     ModuleJoin join = ModuleJoin::WithEngine) {
        (void)ModuleRegistry::Instance().Register({name, rank, join, ModuleTypeIndex<T>(), make});
    }

private:
    static std::unique_ptr<EngineModule> MakeDefault(Engine&) { return std::make_unique<T>(); }
};

}  // namespace zorv::app
