#include "editor/EditorSubsystems.h"

#include "editor/ContentTools.h"
#include "editor/PanelsTools.h"
#include "editor/ProjectTools.h"
#include "editor/ShellTools.h"
#include "editor/ToolsTools.h"

namespace zorv::editor {

void RegisterEditorSubsystems(EditorRegistry& registry) {
    RegisterShellTools(registry);
    RegisterPanelsTools(registry);
    RegisterProjectTools(registry);
    RegisterContentTools(registry);
    RegisterToolsTools(registry);
}

}  // namespace zorv::editor
