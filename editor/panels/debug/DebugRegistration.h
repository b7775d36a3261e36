#pragma once
// Registers the profilers, viewers and debuggers: Class Viewer, Memory Profiler, Trace Viewer, Visual Logger, Gameplay Debugger, Profiler, Network Profiler, Telemetry, Online, Blueprint Debugger, Texture Streaming and Pixel Inspector.

namespace zorv::editor {

class EditorRegistry;

void RegisterDebugPanels(EditorRegistry& registry);

}  // namespace zorv::editor
