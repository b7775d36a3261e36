#pragma once
// What the running engine offers the editor's windows: the renderer's queries,
// the effects manager, audio, the network session, streaming, downloadable
// content, the blueprint runtime and the project hooks. The engine hands the
// editor one set when it starts it; each window takes what it needs from the
// editor context. Every entry is asked on each use, as the services start and
// stop on their own; an empty entry (a headless or test editor) means the
// service is absent.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "rhi/GpuPassTiming.h"

namespace zorv::rhi {
class Heightmap;
class VFXManager;
struct VFXSystemAsset;
struct PixelProbe;
class TextureStreamer;
struct ModelData;
}  // namespace zorv::rhi
namespace zorv::audio {
class AudioEngine;
}
namespace zorv::net {
class NetworkManager;
}
namespace zorv::asset {
class DlcMountManager;
}

namespace zorv::editor {

struct WorldStreamingStatus;
struct PreviewModel;
class VisualScriptRuntime;

struct EditorEngineServices {
    // The renderer: its GPU pass timings, the pixel probe, the textures the UI shows.
    std::function<std::vector<rhi::GpuPassTiming>()> gpuPassTimings;
    std::function<rhi::PixelProbe*()> pixelProbe;
    std::function<uint32_t(const std::string& path, bool srgb)> loadTexture;  // 0 on failure
    std::function<uint32_t(const std::string& path)> reloadTexture;          // every texture loaded from the path
    std::function<uint64_t(uint32_t id)> textureHandle;                       // 0 for an unknown id
    // A mesh's box in its own space; false: unknown.
    std::function<bool(uint32_t meshID, glm::vec3& minimum, glm::vec3& maximum)> meshLocalBounds;
    // The index count of a mesh in the renderer's mesh table; 0 when unknown.
    std::function<uint32_t(uint32_t meshID)> meshIndexCount;
    // An RGBA8 picture made into a texture the UI draws; 0 when it fails or the size does not match.
    std::function<uint64_t(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)> createUiTexture;
    // Imports a model for an asset editor's preview; false when it does not import.
    // `read`, when given, is the model the editor already read from `path`, not read again.
    std::function<bool(const std::string& path, const rhi::ModelData* read, PreviewModel& out)> importPreviewModel;
    // The effects manager a dropped ".zorvvfx" loads into; null: none.
    std::function<rhi::VFXManager*()> vfxManager;
    // The renderer's GPU particle simulation takes over a system at a world position.
    std::function<void(const rhi::VFXSystemAsset& system, const glm::vec3& position)> applyGpuParticleSystem;
    // The landscape the program shows; null: none.
    std::function<void(const rhi::Heightmap*)> publishLandscape;
    std::function<audio::AudioEngine*()> audioEngine;
    // The network of the running session; null without one.
    std::function<net::NetworkManager*()> network;
    std::function<WorldStreamingStatus()> worldStreamingStatus;
    // The project's world streaming settings reach the running streamer.
    std::function<void()> applyWorldStreaming;
    std::function<rhi::TextureStreamer*()> textureStreamer;
    std::function<asset::DlcMountManager*()> dlcMounts;
    std::function<VisualScriptRuntime*()> visualScriptRuntime;
    // Applied project settings reach the running engine.
    std::function<void()> projectSettingsApplied;
    std::function<bool(const std::string& name)> isGameModuleRegistered;
    // Mouse look holds the pointer (hidden, kept in the window, motion as deltas); empty without a window.
    std::function<void(bool on)> captureMouse;
    // The editor checks for updates by itself unless its preferences say no.
    bool checkForUpdates = false;
};

}  // namespace zorv::editor
