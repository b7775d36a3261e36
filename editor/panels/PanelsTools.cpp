#include "editor/panels/PanelsTools.h"

#include <memory>

#include "editor/shell/AssetEditorKind.h"
#include "editor/shell/EditorRegistry.h"
#include "editor/panels/CollectionsPanel.h"
#include "editor/panels/BehaviorTreeEditor.h"
#include "editor/panels/BlueprintDebuggerPanel.h"
#include "editor/panels/ComponentDescriptorRegistry.h"
#include "editor/panels/ContentBrowser.h"
#include "editor/panels/ConsoleLogPanel.h"
#include "editor/panels/DetailsPanel.h"
#include "editor/panels/DlcManifestPanel.h"
#include "editor/panels/GameplayDebuggerPanel.h"
#include "editor/panels/LocalizationDashboard.h"
#include "editor/panels/PythonConsolePanel.h"
#include "editor/panels/MemoryProfilerPanel.h"
#include "editor/panels/MessageLogPanel.h"
#include "editor/panels/NetworkProfilerPanel.h"
#include "editor/panels/OnlineSubsystemPanel.h"
#include "editor/panels/OutputLogPanel.h"
#include "editor/panels/SaveGamesPanel.h"
#include "editor/panels/ScriptConsolePanel.h"
#include "editor/panels/TypeRegistryPanel.h"
#include "editor/panels/TraceViewerPanel.h"
#include "editor/panels/VisualLoggerPanel.h"
#include "editor/panels/VerseEditorPanel.h"
#include "editor/panels/StatsPanel.h"
#include "editor/panels/TelemetryPanel.h"
#include "editor/panels/TextureStreamingPanel.h"
#include "editor/panels/PixelInspectorPanel.h"
#include "editor/panels/inspectors/ReflectedInspectors.h"

namespace zorv::editor {

void RegisterPanelsTools(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<DetailsPanel>());
    registry.RegisterPanel(std::make_unique<MessageLogPanel>());
    registry.RegisterPanel(std::make_unique<OutputLogPanel>());
    registry.RegisterPanel(std::make_unique<ConsoleLogPanel>());
    registry.RegisterPanel(std::make_unique<ScriptConsolePanel>());
    registry.RegisterPanel(std::make_unique<PythonConsolePanel>());
    registry.RegisterPanel(std::make_unique<TypeRegistryPanel>());
    registry.RegisterPanel(std::make_unique<MemoryProfilerPanel>());
    registry.RegisterPanel(std::make_unique<TraceViewerPanel>());
    registry.RegisterPanel(std::make_unique<VisualLoggerPanel>());
    registry.RegisterPanel(std::make_unique<GameplayDebuggerPanel>());
    registry.RegisterPanel(std::make_unique<StatsPanel>());
    registry.RegisterPanel(std::make_unique<NetworkProfilerPanel>());
    registry.RegisterPanel(std::make_unique<SaveGamesPanel>());
    registry.RegisterPanel(std::make_unique<TelemetryPanel>());
    registry.RegisterPanel(std::make_unique<OnlineSubsystemPanel>());
    registry.RegisterPanel(std::make_unique<VerseEditorPanel>());
    registry.RegisterPanel(std::make_unique<LocalizationDashboard>());
    registry.RegisterPanel(std::make_unique<ContentBrowser>());
    registry.RegisterPanel(std::make_unique<CollectionsPanel>());
    registry.RegisterPanel(std::make_unique<DlcManifestPanel>());
    registry.RegisterPanel(std::make_unique<BlueprintDebuggerPanel>());
    auto behaviorTrees = std::make_unique<BehaviorTreeEditor>();
    registry.AddConsoleCommand(behaviorTrees->ConsoleCommand());
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::BehaviorTree), std::move(behaviorTrees));
    registry.RegisterPanel(std::make_unique<TextureStreamingPanel>());
    registry.RegisterPanel(std::make_unique<PixelInspectorPanel>());
    RegisterReflectedComponentTypes();
    // Created now so that the scene writer and reader carry whatever descriptors join later.
    (void)ComponentDescriptorRegistry::Instance();
}

}  // namespace zorv::editor
