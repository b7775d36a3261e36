/*
 * Owns the streaming objects between Start and Stop and forwards the engine's frame steps,
 * settings and scene changes to them. Start builds the subsystem, the upload table and, given a
 * renderer, the GPU side. Later calls check the pointers they need, so before Start and after Stop
 * they do nothing or return false. Stop takes things down in a fixed order, because the textures
 * can only be released while all three parts exist.
 */
#include "app/streaming/StreamingModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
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

StreamingModule::StreamingModule() = default;
StreamingModule::~StreamingModule() = default;

void StreamingModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<WorldStreaming>([this] { return this; });
    // The getter reads the member when it is called, so it yields null before Start and after
    // Stop.
    publisher.Publish<WorldStreamingSubsystem>([this] { return m_worldStreaming.get(); });
}

bool StreamingModule::Start(Engine& engine) {
    m_worldStreaming = std::make_unique<WorldStreamingSubsystem>();
    auto streamer = std::make_unique<rhi::TextureStreamer>();
    // The raw pointer is taken before the move hands ownership to the subsystem. It is valid only
    // as long as m_worldStreaming holds that streamer.
    m_textureStreamer = streamer.get();
    m_worldStreaming->SetTextureStreamer(std::move(streamer));
    m_streamedTextures = std::make_shared<rhi::TextureStreamUploadQueue>();
    // Without a renderer the GPU side stays null: textures can still be passed on for
    // registration, but UploadStreamedTextures returns at once.
    if (rhi::Renderer* renderer = engine.GetRenderer()) {
        m_streamedTextureGpu = std::make_unique<rhi::RendererStreamedTextures>(*renderer);
    }

    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Both command handlers capture this and the engine by reference, so they must be unregistered
    // before either is destroyed; Stop does that first.
    console.RegisterCommand(WorldStreamingSubsystem::kConsoleCommand, WorldStreamingSubsystem::kConsoleHelp,
                            [this, &engine](const std::vector<std::string>& args) {
                                return m_worldStreaming ? m_worldStreaming->RunConsoleCommand(engine.GetWorld(), args)
                                                        : std::string("r.worldstream disabled");
                            });
    console.RegisterCommand("r.texstream.test", rhi::kTextureStreamTestHelp,
                            [this, &engine](const std::vector<std::string>& args) {
                                if (args.size() > 1) return std::string("usage: r.texstream.test [file.zorvtex]");
                                return rhi::RunTextureStreamSmokeTest(
                                    m_streamedTextures, m_textureStreamer, m_streamedTextureGpu.get(),
                                    engine.GetSavedDirectory(),
                                    [this](uint32_t id, const std::string& path) {
                                        return RegisterStreamableTexture(id, path);
                                    },
                                    args.empty() ? std::string() : args.front());
                            });
    return true;
}

void StreamingModule::Stop(Engine&) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.UnregisterCommand(WorldStreamingSubsystem::kConsoleCommand);
    console.UnregisterCommand("r.texstream.test");
    // The streamed textures go back to the renderer while it still exists.
    if (m_streamedTextures && m_textureStreamer && m_streamedTextureGpu)
        rhi::ReleaseAllStreamedTextures(*m_streamedTextures, *m_textureStreamer, *m_streamedTextureGpu);
    // Reset only after the release above, which works through this object.
    m_streamedTextureGpu.reset();
    // Cells stay in the world; read jobs still running keep the table they deliver into.
    m_textureStreamer = nullptr;
    m_worldStreaming.reset();
    // This drops the module's own reference only. The table is shared, so it lives on while
    // another holder keeps its shared_ptr.
    m_streamedTextures.reset();
}

void StreamingModule::Tick(core::World& world, const glm::vec3& camera) {
    if (!m_worldStreaming) return;
    // The camera is stored only while the subsystem exists; GetCamera otherwise keeps returning
    // the last position, or the origin if there was none.
    m_camera = camera;
    m_worldStreaming->Tick(world, camera);
}

void StreamingModule::ApplySettings(core::World* world, const WorldStreamingSettings& settings) {
    // Settings applied before Start are dropped, not kept for later.
    if (m_worldStreaming) m_worldStreaming->ApplySettings(world, settings);
}

bool StreamingModule::RegisterStreamableTexture(uint32_t textureId, const std::string& path) {
    // The GPU side is not required here: a null pointer is passed on when there is no renderer.
    if (!m_streamedTextures || !m_worldStreaming || !m_textureStreamer) return false;
    return rhi::RegisterStreamedTexture(m_streamedTextures, *m_textureStreamer, m_streamedTextureGpu.get(), textureId,
                                        path);
}

void StreamingModule::UploadStreamedTextures() {
    if (!m_streamedTextures || !m_textureStreamer || !m_streamedTextureGpu) return;
    m_streamedTextureGpu->AdvanceFrame();
    (void)rhi::UploadStreamedTextures(*m_streamedTextures, *m_textureStreamer, *m_streamedTextureGpu);
}

void StreamingModule::ForgetCells() {
    if (m_worldStreaming) m_worldStreaming->Reset();
}

namespace {
const RegisteredModule<StreamingModule> kRegisteredStreamingModule("Streaming", {"Render"});
}  // namespace

void StreamingModule::SceneLoaded(Engine&, const std::string&) { ForgetCells(); }

// The flag is ignored, so tracking is reset both on entering and on leaving play.
void StreamingModule::PlayStateChanged(Engine&, bool) { ForgetCells(); }

}  // namespace zorv::app
