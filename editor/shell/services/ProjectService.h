#pragma once
// What the running engine does for the project windows: applies the project's
// settings once they changed and says which game modules the program carries.

#include <string>

namespace zorv::editor {

class ProjectService {
public:
    virtual ~ProjectService() = default;
    // Applied project settings reach the running engine.
    virtual void SettingsApplied() = 0;
    virtual bool IsGameModuleRegistered(const std::string& name) = 0;
};

}  // namespace zorv::editor
