#pragma once
// The window flags of the editor's menu, tool and status bars: no title bar,
// no border and no top padding.

namespace zorv::editor {

inline constexpr int kBareWindow = 1 | 2 | 8;

}  // namespace zorv::editor
