#pragma once
// The ECS system that runs the visual-script runtime once per fixed step:
// "VisualScriptUpdate", phase 1, priority 80. The runtime must outlive it.

#include "world/SystemDescriptor.h"

namespace zorv::editor {
class VisualScriptRuntime;
}

namespace zorv::editor::visual_script_system {

core::SystemDescriptor MakeSystem(VisualScriptRuntime& runtime);

}  // namespace zorv::editor::visual_script_system
