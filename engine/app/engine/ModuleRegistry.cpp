#include "app/engine/ModuleRegistry.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "core/RegistrationRefusals.h"

namespace zorv::app {
namespace {

std::string Where(const ModuleRegistration& registration) {
    return core::RegisteredAt(registration.file, registration.line);
}

}  // namespace

ModuleRegistry& ModuleRegistry::Instance() {
    // Made on first use: the modules register from static initialisers in any order.
    static ModuleRegistry registry;
    return registry;
}

bool ModuleRegistry::Register(const ModuleRegistration& registration) {
    for (const ModuleRegistration& known : m_unordered) {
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
    m_unordered.push_back(registration);
    m_orderKnown = false;
    return true;
}

const std::vector<ModuleRegistration>& ModuleRegistry::Registered() const {
    if (!m_orderKnown) Order();
    return m_ordered;
}

const std::vector<std::string>& ModuleRegistry::OrderProblems() const {
    if (!m_orderKnown) Order();
    return m_problems;
}

// Kahn's order over the "after" needs, the ready module first in name order.
void ModuleRegistry::Order() const {
    m_ordered.clear();
    m_problems.clear();
    m_orderKnown = true;

    std::map<std::string_view, const ModuleRegistration*> byName;
    for (const ModuleRegistration& registration : m_unordered) byName[registration.name] = &registration;

    // What each module waits for; a module naming one nobody registers is out, and so is what follows it.
    std::map<std::string_view, std::set<std::string_view>> waitsFor;
    std::set<std::string_view> out;
    for (const ModuleRegistration& registration : m_unordered) {
        std::set<std::string_view>& waits = waitsFor[registration.name];
        for (std::string_view need : registration.after) {
            if (byName.contains(need)) {
                waits.insert(need);
                continue;
            }
            m_problems.push_back(std::string("'") + std::string(registration.name) + "' follows '" + std::string(need) +
                                 "', which no module registers");
            out.insert(registration.name);
        }
    }
    for (const ModuleRegistration& registration : m_unordered) {
        for (std::string_view later : registration.before) {
            if (byName.contains(later)) waitsFor[later].insert(registration.name);
        }
    }

    std::set<std::string_view> placed;
    std::set<std::string_view> pending;
    for (const auto& [name, registration] : byName) pending.insert(name);
    // Modules refused for an unknown name take those that follow them along.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::string_view name : pending) {
            if (out.contains(name)) continue;
            for (std::string_view need : waitsFor[name]) {
                if (!out.contains(need)) continue;
                m_problems.push_back(std::string("'") + std::string(name) + "' follows '" + std::string(need) +
                                     "', which is left out");
                out.insert(name);
                grew = true;
                break;
            }
        }
    }
    for (std::string_view name : out) pending.erase(name);

    while (!pending.empty()) {
        // std::set iterates in name order: the first ready module is the alphabetical tie-break.
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](std::string_view name) {
            return std::ranges::all_of(waitsFor[name], [&](std::string_view need) { return placed.contains(need); });
        });
        if (ready == pending.end()) break;
        m_ordered.push_back(*byName[*ready]);
        placed.insert(*ready);
        pending.erase(ready);
    }
    if (!pending.empty()) {
        std::string names;
        for (std::string_view name : pending) names += (names.empty() ? "'" : ", '") + std::string(name) + "'";
        m_problems.push_back(names + " wait on each other in a loop, or on a module that does");
    }
}

}  // namespace zorv::app
