#pragma once
// Where a dock window stands: the window drawn before it in the workspace
// (the order the saved layout's names and "editor.panel list" follow) and its Window-menu row.

#include <string_view>

#include "editor/shell/registry/WindowMenuPlace.h"

namespace zorv::editor {

struct DockWindowPlace {
    std::string_view drawnAfter;  // empty: it may be drawn first
    WindowMenuPlace menu;
};

}  // namespace zorv::editor
