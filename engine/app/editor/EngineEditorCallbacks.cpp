// What the engine hands the editor's panels to read engine state they do
// not own; engine and editor runs only.

#include <algorithm>
#include <cstdint>

#include "app/engine/Engine.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/WorldStreaming.h"
#include "editor/world/WorldStreamingStatus.h"
#include "game/GameModuleRegistry.h"
#include "world/WorldStreamingSubsystem.h"

namespace zorv::app {

editor::WorldStreamingStatus Engine::GetWorldStreamingStatus() const {
    editor::WorldStreamingStatus status;
    const WorldStreaming* streaming = Published<WorldStreaming>();
    if (streaming) status.camera = streaming->GetCamera();
    const EditorSession* editor = FindEditorSession();
    status.playing = editor && editor->EditorIsPlaying();
    const WorldStreamingSubsystem* subsystem = Published<WorldStreamingSubsystem>();
    if (!subsystem) return status;
    status.enabled = subsystem->IsEnabled();
    status.cellFolder = subsystem->GetCellFolder();
    status.cellSize = subsystem->GetCellSize();
    status.pending = static_cast<uint32_t>(std::min<size_t>(subsystem->GetPendingOperationCount(), UINT32_MAX));
    for (const LoadedCellInfo& cell : subsystem->GetLoadedCells())
        status.loadedCells.push_back({cell.x, cell.z, static_cast<uint32_t>(std::max(cell.entityCount, 0))});
    return status;
}

bool Engine::IsGameModuleRegistered(const std::string& name) const {
    return game::GameModuleRegistry::Instance().Has(name);
}

}  // namespace zorv::app
