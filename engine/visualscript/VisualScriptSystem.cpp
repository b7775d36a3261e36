/*
 * Wraps a runtime in a system descriptor whose update narrows the step to float and calls Tick,
 * holding the runtime only by reference.
 */
#include "visualscript/VisualScriptSystem.h"

#include "visualscript/VisualScriptRuntime.h"

namespace zorv::editor::visual_script_system {

core::SystemDescriptor MakeSystem(VisualScriptRuntime& runtime) {
    core::SystemDescriptor system;
    system.name = "VisualScriptUpdate";
    system.phase = 1;
    system.priority = 80;
    system.update = [&runtime](core::World& world, double step) { runtime.Tick(world, static_cast<float>(step)); };
    return system;
}

}  // namespace zorv::editor::visual_script_system
