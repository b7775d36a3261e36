/*
 * Keeps a list of console command names so that one module's commands can be taken off the shared
 * console together. Names enter the list one at a time, or as the difference between the console's
 * names before and after a callback, and removal empties the list again.
 */
#include "app/engine/ModuleCommands.h"

#include <algorithm>
#include <iterator>

namespace zorv::app {

void ModuleCommands::Register(std::string_view name, std::string_view help, core::ConsoleCommandHandler handler,
                              core::ConsoleAccess access) {
    core::ConsoleSystem::Instance().RegisterCommand(name, help, std::move(handler), access);
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) m_names.emplace_back(name);
}

void ModuleCommands::Take(const std::function<void()>& registers) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Copied before the callback runs: with {a} before and {a, b} after, only b is taken.
    const std::vector<std::string> before = console.GetCommandNames();
    registers();
    const std::vector<std::string> after = console.GetCommandNames();
    // Both lists come sorted.
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    for (std::string& name : added) {
        if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) m_names.push_back(std::move(name));
    }
}

void ModuleCommands::Remove() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const std::string& name : m_names) console.UnregisterCommand(name);
    m_names.clear();
}

}  // namespace zorv::app
