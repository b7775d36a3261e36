/*
 * Collects module registrations and works out which modules can start, and in what order.
 * Registering only refuses a clash or a missing factory and marks the order as out of date. The
 * next read of either the ordered list or the problems runs one computation that fills both, so
 * registrations may arrive in any sequence and a late one is picked up by the next read.
 */
#include "app/engine/ModuleRegistry.h"

#include <map>
#include <set>

#include <fmt/format.h>

#include "app/engine/ModuleOrder.h"
#include "core/RegistrationRefusals.h"

namespace zorv::app {
namespace {

std::string Where(const ModuleRegistration& registration) {
    return core::RegisteredAt(registration.file, registration.line);
}

}  // namespace

ModuleRegistry& ModuleRegistry::Instance() {
    // Made on first use: the modules register from static initialisers in any order.
    static ModuleRegistry registry(StartUpOrder());
    return registry;
}

ModuleRegistry::ModuleRegistry(std::vector<std::string_view> order) : m_order(std::move(order)) {}

bool ModuleRegistry::Register(const ModuleRegistration& registration) {
    for (const ModuleRegistration& known : m_unordered) {
        // A clash on either the name or the class is enough to refuse; when both match, the
        // message says "name".
        if (known.name != registration.name && known.typeIndex != registration.typeIndex) continue;
        core::RefuseRegistration(fmt::format("Module registration '{}' ({}) refused: '{}' ({}) holds its {}",
                                             registration.name, Where(registration), known.name, Where(known),
                                             known.name == registration.name ? "name" : "class"));
        return false;
    }
    if (!registration.make) {
        core::RefuseRegistration(
            fmt::format("Module registration '{}' ({}) refused: no factory", registration.name, Where(registration)));
        return false;
    }
    // The copy still holds views for the name, the needs and the file, so the text behind them
    // must outlive the registry, as a string literal does.
    m_unordered.push_back(registration);
    m_orderKnown = false;
    return true;
}

// The reference is to the cached list itself. A registration followed by another read refills that
// list, so references to its elements must not be kept across one.
const std::vector<ModuleRegistration>& ModuleRegistry::Registered() const {
    if (!m_orderKnown) Order();
    return m_ordered;
}

const std::vector<std::string>& ModuleRegistry::OrderProblems() const {
    if (!m_orderKnown) Order();
    return m_problems;
}

// The stated order, less the modules that cannot start in it.
void ModuleRegistry::Order() const {
    m_ordered.clear();
    m_problems.clear();
    m_orderKnown = true;

    // Points into m_unordered, which does not change during this computation.
    std::map<std::string_view, const ModuleRegistration*> byName;
    for (const ModuleRegistration& registration : m_unordered) byName[registration.name] = &registration;
    std::map<std::string_view, size_t> place;
    for (size_t i = 0; i < m_order.size(); ++i) place.emplace(m_order[i], i);
    const auto quoted = [](std::string_view name) { return "'" + std::string(name) + "'"; };

    std::set<std::string_view> out;
    for (const ModuleRegistration& registration : m_unordered) {
        if (!place.contains(registration.name)) {
            m_problems.push_back(quoted(registration.name) + " has no place in the start-up order");
            out.insert(registration.name);
        }
    }
    for (const ModuleRegistration& registration : m_unordered) {
        if (out.contains(registration.name)) continue;
        for (std::string_view need : registration.needs) {
            // A need the order has no place for is left out itself: the last pass names it.
            const std::string why = !byName.contains(need) ? ", which no module registers"
                                    : place.contains(need) && place.at(need) >= place.at(registration.name)
                                        ? ", which the start-up order starts after it"
                                        : "";
            if (why.empty()) continue;
            m_problems.push_back(quoted(registration.name) + " needs " + quoted(need) + why);
            out.insert(registration.name);
            // One reason is enough, so a module is reported for its first failing need only.
            break;
        }
    }
    // A module that needs one left out cannot start either; its needs come earlier, so one pass in order finds all.
    for (std::string_view name : m_order) {
        const auto registered = byName.find(name);
        if (registered == byName.end() || out.contains(name)) continue;
        for (std::string_view need : registered->second->needs) {
            if (!out.contains(need)) continue;
            m_problems.push_back(quoted(name) + " needs " + quoted(need) + ", which is left out");
            out.insert(name);
            break;
        }
        if (!out.contains(name)) m_ordered.push_back(*registered->second);
    }
}

}  // namespace zorv::app
