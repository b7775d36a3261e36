#pragma once
// The engine modules a program carries: each module's own file registers its
// name, the modules it needs started before its own start and how it is made;
// `Engine` builds what is registered, in the start-up order it states
// (ModuleOrder.h), and a need that order would break stops start-up.

#include <cstdint>
#include <memory>
#include "core/SourcePlace.h"
#include <string>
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
    // The modules whose work its start uses; each must start before it. The
    // start-up order is the engine's (ModuleOrder.h); the shutdown stops newest first.
    std::vector<std::string_view> needs;
    ModuleJoin join = ModuleJoin::WithEngine;
    uint32_t typeIndex = 0;  // ModuleTypeIndex of the class, for the engine's typed lookup
    // The modules ahead of it in the order already exist when it runs, so a module may take one it needs.
    std::unique_ptr<EngineModule> (*make)(Engine& engine) = nullptr;
    // Where it is registered, so a refusal names both places.
    std::string_view file;
    uint32_t line = 0;
};

class ModuleRegistry {
public:
    static ModuleRegistry& Instance();
    // `order`: the module names in start-up order (the engine's StartUpOrder()).
    explicit ModuleRegistry(std::vector<std::string_view> order);

    // false when the name or the class is already registered, or nothing makes
    // it; the refusal is kept for start-up to report (core/RegistrationRefusals.h).
    bool Register(const ModuleRegistration& registration);
    // In start-up order. A module the order has no place for is left out, and
    // so is one that needs a module nothing registers, or one the order starts
    // later (itself too), and one that needs a module left out.
    const std::vector<ModuleRegistration>& Registered() const;
    // Why modules were left out of the order; empty when every one has its place.
    const std::vector<std::string>& OrderProblems() const;

private:
    void Order() const;

    std::vector<std::string_view> m_order;
    std::vector<ModuleRegistration> m_unordered;
    mutable std::vector<ModuleRegistration> m_ordered;
    mutable std::vector<std::string> m_problems;
    mutable bool m_orderKnown = false;
};

// One module's registration, as a static object in the module's own file.
template <class T>
class RegisteredModule {
public:
    using Make = std::unique_ptr<EngineModule> (*)(Engine& engine);
    RegisteredModule(std::string_view name, std::vector<std::string_view> needs, Make make = &MakeDefault,
                     ModuleJoin join = ModuleJoin::WithEngine,
                     core::SourcePlace where = core::SourcePlace::current()) {
        (void)ModuleRegistry::Instance().Register(
            {name, std::move(needs), join, ModuleTypeIndex<T>(), make, where.file_name(), where.line()});
    }

private:
    static std::unique_ptr<EngineModule> MakeDefault(Engine&) { return std::make_unique<T>(); }
};

}  // namespace zorv::app
