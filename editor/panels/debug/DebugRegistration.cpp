/*
 * Adds the debugging windows to the editor's registry, each with a placement made of a window name
 * and a menu entry. Placements refer to windows by plain text, so the compiler does not notice
 * when a name stops matching, and renaming a window means searching these lines too.
 */
#include "editor/panels/debug/DebugRegistration.h"

#include <memory>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/panels/debug/BlueprintDebuggerPanel.h"
#include "editor/panels/debug/GameplayDebuggerPanel.h"
#include "editor/panels/debug/MemoryProfilerPanel.h"
#include "editor/panels/debug/NetworkProfilerPanel.h"
#include "editor/panels/debug/OnlineSubsystemPanel.h"
#include "editor/panels/debug/PixelInspectorPanel.h"
#include "editor/panels/debug/StatsPanel.h"
#include "editor/panels/debug/TelemetryPanel.h"
#include "editor/panels/debug/TextureStreamingPanel.h"
#include "editor/panels/debug/TraceViewerPanel.h"
#include "editor/panels/debug/TypeRegistryPanel.h"
#include "editor/panels/debug/VisualLoggerPanel.h"

namespace zorv::editor {

void RegisterDebugPanels(EditorRegistry& registry) {
    // The unique_ptr passes ownership of the panel to the registry; no pointer is kept here.
    registry.RegisterPanel(std::make_unique<TypeRegistryPanel>(), {"Source Control", {WindowMenuSection::General, "Asset Inspector", "Content Browser"}});
    // "Blueprint Debugger" is registered further down, so a placement can name a window that has
    // not been added yet.
    registry.RegisterPanel(std::make_unique<MemoryProfilerPanel>(), {"Trace Viewer", {WindowMenuSection::Debug, "Blueprint Debugger", "Console"}});
    registry.RegisterPanel(std::make_unique<TraceViewerPanel>(), {"Widget Reflector", {WindowMenuSection::Debug, "Profiler", "Console"}});
    registry.RegisterPanel(std::make_unique<VisualLoggerPanel>(), {"Gameplay Debugger", {WindowMenuSection::Debug, "Gameplay Debugger", "Console"}});
    registry.RegisterPanel(std::make_unique<GameplayDebuggerPanel>(), {"Audio Debug", {WindowMenuSection::Debug, "Audio Debug", "Details"}});
    // Empty braces leave the middle name of the menu entry blank, while the section and the last
    // name are still given.
    registry.RegisterPanel(std::make_unique<StatsPanel>(), {"Content Browser", {WindowMenuSection::Debug, {}, "Details"}});
    registry.RegisterPanel(std::make_unique<NetworkProfilerPanel>(), {"Memory Profiler", {WindowMenuSection::Debug, "Memory Profiler", "Console"}});
    // This panel and the next go into the GameServices menu section, unlike the Debug entries
    // around them.
    registry.RegisterPanel(std::make_unique<TelemetryPanel>(), {"Save Inspector", {WindowMenuSection::GameServices, "Save Inspector", "Console"}});
    registry.RegisterPanel(std::make_unique<OnlineSubsystemPanel>(), {"Landscape", {WindowMenuSection::GameServices, {}, "Details"}});
    // The Name() of this window is the text used in the MemoryProfilerPanel entry above, so the
    // two must change together.
    registry.RegisterPanel(std::make_unique<BlueprintDebuggerPanel>(), {"Pixel Inspector", {WindowMenuSection::Debug, "Pixel Inspector", "Console"}});
    registry.RegisterPanel(std::make_unique<TextureStreamingPanel>(), {"Motion Matching", {WindowMenuSection::Debug, "Network Profiler", "Details"}});
    registry.RegisterPanel(std::make_unique<PixelInspectorPanel>(), {"World Cells", {WindowMenuSection::Debug, "Particle Debugger", "Details"}});
}

}  // namespace zorv::editor
