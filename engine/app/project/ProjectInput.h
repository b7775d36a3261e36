#pragma once
// The "Project" input context: the open project's input rows (or the default
// rows when it has none and no game module runs) as actions and axes.

#include <memory>
#include <vector>

#include "project/ProjectInputBinding.h"

namespace zorv::platform {
class Input;
class InputMappingContext;
}  // namespace zorv::platform

namespace zorv::app {

// The context built from the rows; rows whose source does not parse are
// skipped with a warning. Null when there are no rows at all.
std::shared_ptr<platform::InputMappingContext> BuildProjectInputContext(
    const std::vector<editor::ProjectInputBinding>& rows);

// Removes the held context from the input system, then builds and registers
// the new one (held again) and logs its summary line.
void ApplyProjectInput(platform::Input& input, std::shared_ptr<platform::InputMappingContext>& held,
                       const std::vector<editor::ProjectInputBinding>& rows, bool gameModuleRunning);

}  // namespace zorv::app
