#pragma once
// Registers the inspectors', logs', script consoles' and profilers' dock windows (Details, Script Console,
// Python, Profiler, Network Profiler, ...).

namespace zorv::editor {

class EditorRegistry;

void RegisterPanelsTools(EditorRegistry& registry);

}  // namespace zorv::editor
