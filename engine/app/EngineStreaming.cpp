// World and texture streaming in the engine: the one world streaming
// subsystem with its texture streamer, the table of streamed textures their
// read jobs deliver into, the console commands "r.worldstream" and
// "r.texstream.test", the per-frame tick and upload, and the project's
// world streaming settings.

#include "app/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "rhi/Renderer.h"
#include "rhi/RendererStreamedTextures.h"
#include "rhi/TextureStreamSmokeTest.h"
#include "rhi/TextureStreamUploadQueue.h"
#include "rhi/assets/TextureStreamer.h"
#include "world/World.h"
#include "world/WorldStreamingSubsystem.h"

namespace zorv::app {

void Engine::StartWorldStreaming() {
    m_worldStreaming = std::make_unique<WorldStreamingSubsystem>();
    auto streamer = std::make_unique<rhi::TextureStreamer>();
    m_textureStreamer = streamer.get();
    m_worldStreaming->SetTextureStreamer(std::move(streamer));
    m_streamedTextures = std::make_shared<rhi::TextureStreamUploadQueue>();
    if (m_renderer) m_streamedTextureGpu = std::make_unique<rhi::RendererStreamedTextures>(*m_renderer);

    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand(WorldStreamingSubsystem::kConsoleCommand, WorldStreamingSubsystem::kConsoleHelp,
                            [this](const std::vector<std::string>& args) {
                                return m_worldStreaming ? m_worldStreaming->RunConsoleCommand(m_world.get(), args)
                                                        : std::string("r.worldstream disabled");
                            });
    console.RegisterCommand("r.texstream.test", rhi::kTextureStreamTestHelp, [this](const std::vector<std::string>&) {
        return rhi::RunTextureStreamSmokeTest(m_streamedTextures, m_textureStreamer, m_streamedTextureGpu.get(),
                                              m_savedDirectory);
    });
}

void Engine::ShutdownWorldStreaming() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.UnregisterCommand(WorldStreamingSubsystem::kConsoleCommand);
    console.UnregisterCommand("r.texstream.test");
    // The streamed textures go back to the renderer while it still exists.
    if (m_streamedTextures && m_textureStreamer && m_streamedTextureGpu)
        rhi::ReleaseAllStreamedTextures(*m_streamedTextures, *m_textureStreamer, *m_streamedTextureGpu);
    m_streamedTextureGpu.reset();
    // Cells stay in the world; read jobs still running keep the table they deliver into.
    m_textureStreamer = nullptr;
    m_worldStreaming.reset();
    m_streamedTextures.reset();
}

void Engine::TickWorldStreaming(const glm::vec3& camera) {
    if (!m_worldStreaming || !m_world) return;
    m_streamingCamera = camera;
    m_worldStreaming->Tick(*m_world, camera);
}

void Engine::ApplyWorldStreamingSettings(const WorldStreamingSettings& settings) {
    if (m_worldStreaming) m_worldStreaming->ApplySettings(m_world.get(), settings);
}

bool Engine::RegisterStreamableTexture(uint32_t textureId, const std::string& path) {
    if (!m_streamedTextures || !m_worldStreaming || !m_textureStreamer) return false;
    return rhi::RegisterStreamedTexture(m_streamedTextures, *m_textureStreamer, m_streamedTextureGpu.get(), textureId,
                                        path);
}

void Engine::UploadStreamedTextures() {
    if (!m_renderer || !m_streamedTextures || !m_textureStreamer || !m_streamedTextureGpu) return;
    m_streamedTextureGpu->AdvanceFrame();
    (void)rhi::UploadStreamedTextures(*m_streamedTextures, *m_textureStreamer, *m_streamedTextureGpu);
}

}  // namespace zorv::app
