/*
 * Fills the editor's registry with dock windows, one asset editor and that editor's console
 * command. The panels are built here at once and handed over by unique_ptr, so the registry owns
 * them and nothing here keeps a pointer. Every panel's placement gives a menu section, a number
 * and one of three window names: "Details", "Console" or "Content Browser". The last two calls are
 * made without the registry.
 */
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
    // No number repeats within its section, and the calls are not in number order: in Debug,
    // StatsPanel has 10 and TraceViewerPanel 20, yet both come after MessageLogPanel with 70. Look
    // through the whole list before choosing a number for a new panel.
    registry.RegisterPanel(std::make_unique<DetailsPanel>(), {WindowMenuSection::General, 20, "Details"});
    registry.RegisterPanel(std::make_unique<MessageLogPanel>(), {WindowMenuSection::Debug, 70, "Console"});
    registry.RegisterPanel(std::make_unique<OutputLogPanel>(), {WindowMenuSection::Debug, 80, "Console"});
    registry.RegisterPanel(std::make_unique<ConsoleLogPanel>(), {WindowMenuSection::General, 40, "Console"});
    registry.RegisterPanel(std::make_unique<ScriptConsolePanel>(), {WindowMenuSection::Scripting, 10, "Console"});
    registry.RegisterPanel(std::make_unique<PythonConsolePanel>(), {WindowMenuSection::Scripting, 20, "Console"});
    registry.RegisterPanel(std::make_unique<TypeRegistryPanel>(), {WindowMenuSection::General, 110, "Content Browser"});
    registry.RegisterPanel(std::make_unique<MemoryProfilerPanel>(), {WindowMenuSection::Debug, 120, "Console"});
    registry.RegisterPanel(std::make_unique<TraceViewerPanel>(), {WindowMenuSection::Debug, 20, "Console"});
    registry.RegisterPanel(std::make_unique<VisualLoggerPanel>(), {WindowMenuSection::Debug, 50, "Console"});
    // Section and window name are independent: Debug panels go with "Details" as well as with
    // "Console".
    registry.RegisterPanel(std::make_unique<GameplayDebuggerPanel>(), {WindowMenuSection::Debug, 40, "Details"});
    registry.RegisterPanel(std::make_unique<StatsPanel>(), {WindowMenuSection::Debug, 10, "Details"});
    registry.RegisterPanel(std::make_unique<NetworkProfilerPanel>(), {WindowMenuSection::Debug, 130, "Console"});
    registry.RegisterPanel(std::make_unique<SaveGamesPanel>(), {WindowMenuSection::GameServices, 20, "Details"});
    registry.RegisterPanel(std::make_unique<TelemetryPanel>(), {WindowMenuSection::GameServices, 30, "Console"});
    registry.RegisterPanel(std::make_unique<OnlineSubsystemPanel>(), {WindowMenuSection::GameServices, 10, "Details"});
    registry.RegisterPanel(std::make_unique<VerseEditorPanel>(), {WindowMenuSection::Scripting, 30, "Console"});
    registry.RegisterPanel(std::make_unique<LocalizationDashboard>(), {WindowMenuSection::GameServices, 40, "Console"});
    // The window name equals the panel's own Name(), as it does for DetailsPanel.
    // TypeRegistryPanel and CollectionsPanel repeat the string, so a rename has to reach them too.
    registry.RegisterPanel(std::make_unique<ContentBrowser>(), {WindowMenuSection::General, 30, "Content Browser"});
    registry.RegisterPanel(std::make_unique<CollectionsPanel>(), {WindowMenuSection::General, 90, "Content Browser"});
    registry.RegisterPanel(std::make_unique<DlcManifestPanel>(), {WindowMenuSection::GameServices, 50, "Details"});
    registry.RegisterPanel(std::make_unique<BlueprintDebuggerPanel>(), {WindowMenuSection::Debug, 110, "Console"});
    // Held in a local because it is needed twice: the command is taken from the live editor, then
    // ownership moves to the registry. The move leaves the local empty, so swapping the two calls
    // would ask a null pointer for the command.
    auto behaviorTrees = std::make_unique<BehaviorTreeEditor>();
    registry.AddConsoleCommand(behaviorTrees->ConsoleCommand());
    // Registered under its asset kind, with no window placement.
    registry.RegisterAssetEditor(static_cast<uint8_t>(AssetEditorKind::BehaviorTree), std::move(behaviorTrees));
    registry.RegisterPanel(std::make_unique<TextureStreamingPanel>(), {WindowMenuSection::Debug, 140, "Details"});
    registry.RegisterPanel(std::make_unique<PixelInspectorPanel>(), {WindowMenuSection::Debug, 100, "Details"});
    RegisterReflectedComponentTypes();
    // Created now so that the scene writer and reader carry whatever descriptors join later.
    (void)ComponentDescriptorRegistry::Instance();
}

}  // namespace zorv::editor
