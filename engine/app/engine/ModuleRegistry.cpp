#include "app/engine/ModuleRegistry.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::app {

ModuleRegistry& ModuleRegistry::Instance() {
    // Made on first use: the modules register from static initialisers in any order.
    static ModuleRegistry registry;
    return registry;
}

bool ModuleRegistry::Register(const ModuleRegistration& registration) {
    for (const ModuleRegistration& known : m_registered) {
        if (known.name != registration.name && known.rank != registration.rank &&
            known.typeIndex != registration.typeIndex)
            continue;
        core::Log<"App">(core::LogLevel::Error, "Module registration '{}' (rank {}) refused: '{}' holds its name, rank or class",
                         registration.name, registration.rank, known.name);
        return false;
    }
    if (!registration.make) {
        core::Log<"App">(core::LogLevel::Error, "Module registration '{}' refused: no factory", registration.name);
        return false;
    }
    const auto at = std::upper_bound(m_registered.begin(), m_registered.end(), registration.rank,
                                     [](int rank, const ModuleRegistration& known) { return rank < known.rank; });
    m_registered.insert(at, registration);
    return true;
}

}  // namespace zorv::app
