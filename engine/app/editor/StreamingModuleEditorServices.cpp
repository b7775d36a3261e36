// The streaming module's side of the editor's streaming service.

#include "app/editor/StreamingModuleEditorServices.h"

#include <algorithm>
#include <cstdint>

#include "app/engine/Engine.h"
#include "app/interfaces/EditorSession.h"
#include "app/interfaces/WorldStreaming.h"
#include "app/streaming/StreamingModule.h"
#include "editor/shell/services/StreamingService.h"
#include "editor/world/WorldStreamingStatus.h"
#include "project/ProjectManager.h"
#include "world/WorldStreamingSubsystem.h"

namespace zorv::app {

// Fills the status in two stages. The camera and play flag come from sources of their own and are
// set first, so they are right even when the early return for a missing subsystem leaves the rest
// at the struct's defaults.
editor::WorldStreamingStatus EngineWorldStreamingStatus(const Engine& engine) {
    editor::WorldStreamingStatus status;
    const WorldStreaming* streaming = engine.Published<WorldStreaming>();
    if (streaming) status.camera = streaming->GetCamera();
    const EditorSession* editor = engine.FindEditorSession();
    // Without an editor session this is false, so such a run reports itself as not playing.
    status.playing = editor && editor->EditorIsPlaying();
    const WorldStreamingSubsystem* subsystem = engine.Published<WorldStreamingSubsystem>();
    if (!subsystem) return status;
    status.enabled = subsystem->IsEnabled();
    status.cellFolder = subsystem->GetCellFolder();
    status.cellSize = subsystem->GetCellSize();
    // The count is capped before it is narrowed: a plain cast of 4294967296 would show 0 pending
    // operations.
    status.pending = static_cast<uint32_t>(std::min<size_t>(subsystem->GetPendingOperationCount(), UINT32_MAX));
    // Negative entity counts are raised to 0 first, since casting -1 to unsigned would report
    // 4294967295 entities in the cell.
    for (const LoadedCellInfo& cell : subsystem->GetLoadedCells())
        status.loadedCells.push_back({cell.x, cell.z, static_cast<uint32_t>(std::max(cell.entityCount, 0))});
    return status;
}

namespace {
class StreamingEditorService final : public editor::StreamingService {
public:
    explicit StreamingEditorService(Engine& engine) : m_engine(engine) {}
    editor::WorldStreamingStatus WorldStatus() override { return EngineWorldStreamingStatus(m_engine); }
    void ApplyWorldStreaming() override {
        editor::ProjectManager& projects = editor::ProjectManager::Get();
        StreamingModule* module = m_engine.Find<StreamingModule>();
        // The settings belong to the open project, so both it and the module are needed; otherwise
        // the call changes nothing. The module is checked first and the project is read only once
        // it is known to be open.
        if (module && projects.IsOpen()) module->ApplySettings(m_engine.GetWorld(), projects.GetProject().settings.worldStreaming);
    }
    // Streamed textures are shown only with a renderer to stream them to.
    rhi::TextureStreamer* TextureStreamer() override {
        StreamingModule* module = m_engine.Find<StreamingModule>();
        // Null has two causes, no module or no renderer, and callers cannot tell them apart.
        return module && m_engine.GetRenderer() ? module->GetTextureStreamer() : nullptr;
    }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::StreamingService> MakeStreamingEditorService(Engine& engine) {
    return std::make_shared<StreamingEditorService>(engine);
}

}  // namespace zorv::app
