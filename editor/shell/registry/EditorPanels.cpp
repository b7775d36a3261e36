/*
 * Exact, case-sensitive search of KnownPanelNames, one by one; RetiredPanelNames is not consulted.
 */
#include "editor/shell/registry/EditorPanels.h"

#include <algorithm>

namespace zorv::editor {

bool IsKnownPanelName(std::string_view name) {
    return std::find(KnownPanelNames.begin(), KnownPanelNames.end(), name) != KnownPanelNames.end();
}

}  // namespace zorv::editor
