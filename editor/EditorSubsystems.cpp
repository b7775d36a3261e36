#include "editor/EditorSubsystems.h"

#include "editor/content/ContentTools.h"
#include "editor/panels/PanelsTools.h"
#include "editor/project/ProjectTools.h"
#include "editor/shell/ShellTools.h"
#include "editor/world/WorldTools.h"
#include "editor/tools/ToolsTools.h"

namespace zorv::editor {

void RegisterEditorSubsystems(EditorRegistry& registry) {
    RegisterShellTools(registry);
    RegisterPanelsTools(registry);
    RegisterProjectTools(registry);
    RegisterContentTools(registry);
    RegisterWorldTools(registry);
    RegisterToolsTools(registry);
}

}  // namespace zorv::editor
