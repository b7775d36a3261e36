#pragma once
// Engine services a test stands in for: each answers with the function the
// test gives it, so a test says only what its window asks of the engine.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/world/WorldStreamingStatus.h"

namespace zorv::test {

class FakeEffects final : public editor::EffectsService {
public:
    explicit FakeEffects(std::function<rhi::VFXManager*()> source) : m_source(std::move(source)) {}
    rhi::VFXManager* VfxManager() override { return m_source ? m_source() : nullptr; }

private:
    std::function<rhi::VFXManager*()> m_source;
};

class FakeAudio final : public editor::AudioService {
public:
    explicit FakeAudio(std::function<audio::AudioEngine*()> source) : m_source(std::move(source)) {}
    audio::AudioEngine* AudioEngine() override { return m_source(); }

private:
    std::function<audio::AudioEngine*()> m_source;
};

class FakeNetwork final : public editor::NetworkService {
public:
    explicit FakeNetwork(std::function<net::NetworkManager*()> source) : m_source(std::move(source)) {}
    net::NetworkManager* Network() override { return m_source(); }

private:
    std::function<net::NetworkManager*()> m_source;
};

class FakeContent final : public editor::ContentService {
public:
    explicit FakeContent(std::function<asset::DlcMountManager*()> source) : m_source(std::move(source)) {}
    asset::DlcMountManager* DlcMounts() override { return m_source(); }

private:
    std::function<asset::DlcMountManager*()> m_source;
};

class FakeScripts final : public editor::ScriptRuntimeService {
public:
    explicit FakeScripts(std::function<editor::VisualScriptRuntime*()> source) : m_source(std::move(source)) {}
    editor::VisualScriptRuntime* Runtime() override { return m_source(); }

private:
    std::function<editor::VisualScriptRuntime*()> m_source;
};

// Applying settings calls the test's function; the program carries no game module.
class FakeProject final : public editor::ProjectService {
public:
    explicit FakeProject(std::function<void()> applied) : m_applied(std::move(applied)) {}
    void SettingsApplied() override { m_applied(); }
    bool IsGameModuleRegistered(const std::string&) override { return false; }

private:
    std::function<void()> m_applied;
};

// Each part empty: nothing of that kind runs.
struct FakeStreaming final : public editor::StreamingService {
    std::function<editor::WorldStreamingStatus()> status;
    std::function<void()> apply;
    std::function<rhi::TextureStreamer*()> textures;
    editor::WorldStreamingStatus WorldStatus() override { return status ? status() : editor::WorldStreamingStatus{}; }
    void ApplyWorldStreaming() override {
        if (apply) apply();
    }
    rhi::TextureStreamer* TextureStreamer() override { return textures ? textures() : nullptr; }
};

// A renderer that knows no texture or mesh and imports nothing; only its pass timings are the test's.
class FakeRenderer final : public editor::RenderService {
public:
    explicit FakeRenderer(std::function<std::vector<rhi::GpuPassTiming>()> timings) : m_timings(std::move(timings)) {}
    std::vector<rhi::GpuPassTiming> GpuPassTimings() override { return m_timings(); }
    rhi::PixelProbe* PixelProbe() override { return nullptr; }
    uint32_t LoadTexture(const std::string&, bool) override { return 0; }
    uint32_t ReloadTexture(const std::string&) override { return 0; }
    uint64_t TextureHandle(uint32_t) override { return 0; }
    uint64_t CreateUiTexture(const std::vector<uint8_t>&, uint32_t, uint32_t) override { return 0; }
    bool MeshLocalBounds(uint32_t, glm::vec3&, glm::vec3&) override { return false; }
    uint32_t MeshIndexCount(uint32_t) override { return 0; }
    std::optional<editor::PreviewImport> ImportPreviewModel(const std::string&, const rhi::ModelData*) override {
        return std::nullopt;
    }
    void ApplyGpuParticleSystem(const rhi::VFXSystemAsset&, const glm::vec3&) override {}

private:
    std::function<std::vector<rhi::GpuPassTiming>()> m_timings;
};

}  // namespace zorv::test
