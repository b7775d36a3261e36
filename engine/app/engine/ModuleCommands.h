#pragma once
// The console commands one engine module owns. The engine asks each module for
// its commands in start-up's console step and takes them out again when the
// module stops, so a line typed later reaches no stopped service.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConsoleSystem.h"

namespace zorv::app {

class ModuleCommands {
public:
    void Register(std::string_view name, std::string_view help, core::ConsoleCommandHandler handler,
                  core::ConsoleAccess access = core::ConsoleAccess::UserOnly);
    // For a function that registers on the console itself: the names it adds
    // become the module's. A name registered before stays with its first owner.
    void Take(const std::function<void()>& registers);
    // Unregisters every command the module owns; the console then answers them as unknown.
    void Remove();

    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

}  // namespace zorv::app
