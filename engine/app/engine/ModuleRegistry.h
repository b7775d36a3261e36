#pragma once
// The engine modules a program carries: each module's own file registers its
// name, the modules it must follow and how it is made; `Engine` builds what is
// registered, in the order those needs give, and nothing else names the list.

#include <cstdint>
#include <memory>
#include <source_location>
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
    // The modules it starts after; the frame runs the steps in start-up order, the shutdown stops newest first.
    std::vector<std::string_view> after;
    ModuleJoin join = ModuleJoin::WithEngine;
    uint32_t typeIndex = 0;  // ModuleTypeIndex of the class, for the engine's typed lookup
    // The modules it follows already exist when it runs, so a module may take one it needs.
    std::unique_ptr<EngineModule> (*make)(Engine& engine) = nullptr;
    // The modules it starts before: only for a module that some programs alone carry, which
    // those it precedes cannot name.
    std::vector<std::string_view> before;
    // Where it is registered, so a refusal names both places.
    std::string_view file;
    uint32_t line = 0;
};

class ModuleRegistry {
public:
    static ModuleRegistry& Instance();

    // false when the name or the class is already registered, or nothing makes
    // it; the refusal is kept for start-up to report (core/RegistrationRefusals.h).
    bool Register(const ModuleRegistration& registration);
    // In start-up order: each after every module it follows, and where the needs
    // leave a choice, the name first in alphabetical order. A module that follows
    // an unknown one, or one that follows itself through others, is left out.
    const std::vector<ModuleRegistration>& Registered() const;
    // Why modules were left out of the order; empty when every one has its place.
    const std::vector<std::string>& OrderProblems() const;

private:
    void Order() const;

    std::vector<ModuleRegistration> m_unordered;
    mutable std::vector<ModuleRegistration> m_ordered;
    mutable std::vector<std::string> m_problems;
    mutable bool m_orderKnown = false;
};

// The modules a registration starts before (see ModuleRegistration::before).
struct StartsBefore {
    std::vector<std::string_view> names;
};

// One module's registration, as a static object in the module's own file.
template <class T>
class RegisteredModule {
public:
    using Make = std::unique_ptr<EngineModule> (*)(Engine& engine);
    RegisteredModule(std::string_view name, std::vector<std::string_view> after, Make make = &MakeDefault,
                     ModuleJoin join = ModuleJoin::WithEngine,
                     std::source_location where = std::source_location::current()) {
        (void)ModuleRegistry::Instance().Register(
            {name, std::move(after), join, ModuleTypeIndex<T>(), make, {}, where.file_name(), where.line()});
    }
    RegisteredModule(std::string_view name, std::vector<std::string_view> after, StartsBefore before,
                     std::source_location where = std::source_location::current()) {
        (void)ModuleRegistry::Instance().Register({name, std::move(after), ModuleJoin::WithEngine, ModuleTypeIndex<T>(),
                                                   &MakeDefault, std::move(before.names), where.file_name(), where.line()});
    }

private:
    static std::unique_ptr<EngineModule> MakeDefault(Engine&) { return std::make_unique<T>(); }
};

}  // namespace zorv::app
