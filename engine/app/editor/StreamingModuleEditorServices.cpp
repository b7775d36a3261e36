// The streaming module's side of the editor's streaming service.

#include "app/editor/StreamingModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "app/streaming/StreamingModule.h"
#include "editor/shell/services/StreamingService.h"
#include "editor/world/WorldStreamingStatus.h"
#include "project/ProjectManager.h"

namespace zorv::app {

namespace {
class StreamingEditorService final : public editor::StreamingService {
public:
    explicit StreamingEditorService(Engine& engine) : m_engine(engine) {}
    editor::WorldStreamingStatus WorldStatus() override { return m_engine.GetWorldStreamingStatus(); }
    void ApplyWorldStreaming() override {
        editor::ProjectManager& projects = editor::ProjectManager::Get();
        StreamingModule* module = m_engine.Find<StreamingModule>();
        if (module && projects.IsOpen()) module->ApplySettings(m_engine.GetWorld(), projects.GetProject().settings.worldStreaming);
    }
    // Streamed textures are shown only with a renderer to stream them to.
    rhi::TextureStreamer* TextureStreamer() override {
        StreamingModule* module = m_engine.Find<StreamingModule>();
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
