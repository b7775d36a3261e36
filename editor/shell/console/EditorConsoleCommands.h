#pragma once
// The console commands this editor registered, so that it takes away only
// its own when it stops. Main thread only.

#include <string>
#include <vector>

#include "core/ConsoleSystem.h"

namespace zorv::editor {

class EditorConsoleCommands {
public:
    // Registers `name` (replacing one of that name) and notes it as the editor's.
    void Add(const char* name, const char* help, core::ConsoleCommandHandler handler,
             core::ConsoleAccess access = core::ConsoleAccess::UserOnly, int textAfter = core::kAllWords);
    // Unregisters every command noted.
    void RemoveAll();

private:
    std::vector<std::string> m_commands;
};

}  // namespace zorv::editor
