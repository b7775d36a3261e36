#pragma once
// Windows older layout files can dock that the workspace no longer has; a loaded layout drops them.

#include <array>
#include <string_view>

namespace zorv::editor {

inline constexpr std::array<std::string_view, 10> RetiredPanelNames = {
    "HLOD", "HLOD Outliner", "Shatter", "Localization", "LiveCapture Replay", "DigitalHuman Browser",
    "Character Customiser", "Fluid Emitter", "Plugin Browser", "WP Outliner"};

}  // namespace zorv::editor
