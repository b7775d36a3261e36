#pragma once
// World and texture streaming in the engine: the one world streaming
// subsystem with its texture streamer, the table of streamed textures their
// read jobs deliver into, and the console commands "r.worldstream" and
// "r.texstream.test".

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "app/engine/EngineModule.h"
#include "app/interfaces/WorldStreaming.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Renderer;
class RendererStreamedTextures;
class TextureStreamUploadQueue;
class TextureStreamer;
}  // namespace zorv::rhi

namespace zorv::app {

class WorldStreamingSubsystem;
struct WorldStreamingSettings;

class StreamingModule final : public EngineModule, public WorldStreaming {
public:
    StreamingModule();
    ~StreamingModule() override;

    // Creates the world streaming subsystem (disabled) with the texture streamer and
    // the streamed-texture table, and registers "r.worldstream" and "r.texstream.test".
    bool Start(Engine& engine) override;
    // Cells streamed in went with the old world; editing streams none.
    void SceneLoaded(Engine& engine, const std::string& path) override;
    void PlayStateChanged(Engine& engine, bool playing) override;
    void Stop(Engine& engine) override;

    // Its frame steps and settings, and the world streaming subsystem.
    void Publish(ModulePublisher& publisher) override;
    void Tick(core::World& world, const glm::vec3& camera) override;
    void UploadStreamedTextures() override;
    void ApplySettings(core::World* world, const WorldStreamingSettings& settings) override;
    // False without streaming or for a bad header.
    bool RegisterStreamableTexture(uint32_t textureId, const std::string& path);
    // The cells it tracked went with the old scene.
    void ForgetCells();

    WorldStreamingSubsystem* GetWorldStreaming() const { return m_worldStreaming.get(); }
    rhi::TextureStreamer* GetTextureStreamer() const { return m_textureStreamer; }
    rhi::TextureStreamUploadQueue* GetStreamedTextures() const { return m_streamedTextures.get(); }
    const glm::vec3& GetCamera() const override { return m_camera; }

private:
    std::unique_ptr<WorldStreamingSubsystem> m_worldStreaming;
    rhi::TextureStreamer* m_textureStreamer = nullptr;  // owned by m_worldStreaming
    std::shared_ptr<rhi::TextureStreamUploadQueue> m_streamedTextures;
    std::unique_ptr<rhi::RendererStreamedTextures> m_streamedTextureGpu;
    glm::vec3 m_camera{0.0f};
};

}  // namespace zorv::app
