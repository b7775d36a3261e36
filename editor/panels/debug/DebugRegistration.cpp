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
    registry.RegisterPanel(std::make_unique<TypeRegistryPanel>(), {WindowMenuSection::General, 110, "Content Browser"});
    registry.RegisterPanel(std::make_unique<MemoryProfilerPanel>(), {WindowMenuSection::Debug, 120, "Console"});
    registry.RegisterPanel(std::make_unique<TraceViewerPanel>(), {WindowMenuSection::Debug, 20, "Console"});
    registry.RegisterPanel(std::make_unique<VisualLoggerPanel>(), {WindowMenuSection::Debug, 50, "Console"});
    registry.RegisterPanel(std::make_unique<GameplayDebuggerPanel>(), {WindowMenuSection::Debug, 40, "Details"});
    registry.RegisterPanel(std::make_unique<StatsPanel>(), {WindowMenuSection::Debug, 10, "Details"});
    registry.RegisterPanel(std::make_unique<NetworkProfilerPanel>(), {WindowMenuSection::Debug, 130, "Console"});
    registry.RegisterPanel(std::make_unique<TelemetryPanel>(), {WindowMenuSection::GameServices, 30, "Console"});
    registry.RegisterPanel(std::make_unique<OnlineSubsystemPanel>(), {WindowMenuSection::GameServices, 10, "Details"});
    registry.RegisterPanel(std::make_unique<BlueprintDebuggerPanel>(), {WindowMenuSection::Debug, 110, "Console"});
    registry.RegisterPanel(std::make_unique<TextureStreamingPanel>(), {WindowMenuSection::Debug, 140, "Details"});
    registry.RegisterPanel(std::make_unique<PixelInspectorPanel>(), {WindowMenuSection::Debug, 100, "Details"});
}

}  // namespace zorv::editor
