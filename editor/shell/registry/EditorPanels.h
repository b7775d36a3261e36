#pragma once
// The names of the editor's dock windows, in drawing order, and those it retired.

#include <array>
#include <string_view>

namespace zorv::editor {

inline constexpr std::array<std::string_view, 48> KnownPanelNames = {
    "Viewport", "World Outliner", "Details", "Content Browser", "Console", "Profiler", "Place Actors",
    "World Settings", "Layers", "Modes", "Foliage", "Landscape", "PCG", "Online", "Save Inspector", "Telemetry",
    "Texture Streaming", "Mobile Preview", "DLC Manifest", "Python", "Verse", "Collections", "Asset Inspector",
    "Audio Debug", "Gameplay Debugger", "Visual Logger", "Widget Reflector", "Trace Viewer", "Memory Profiler",
    "Network Profiler", "Undo History", "Message Log", "Output Log", "Particle Debugger", "World Cells",
    "Pixel Inspector", "Blueprint Debugger", "Localization Dashboard", "Editor Utility Widget", "Source Control",
    "Class Viewer", "Find in Blueprints", "Bookmarks", "Merge Actors", "Take Recorder", "Live Coding",
    "Script Console", "Motion Matching"};

// Windows older layout files can dock that the workspace no longer has; a loaded layout drops them.
inline constexpr std::array<std::string_view, 10> RetiredPanelNames = {
    "HLOD", "HLOD Outliner", "Shatter", "Localization", "LiveCapture Replay", "DigitalHuman Browser",
    "Character Customiser", "Fluid Emitter", "Plugin Browser", "WP Outliner"};

bool IsKnownPanelName(std::string_view name);

}  // namespace zorv::editor
