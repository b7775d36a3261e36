#pragma once
// GPU particles: a fixed pool of 4096 particles that a compute shader ages,
// respawns and moves every frame under its emitter (shape, launch cone,
// gravity, drag, curl noise, a point attractor, colour and size over life),
// drawn as additive camera-facing quads over the lit scene. The emitter
// comes from the particle settings that the r.particles.* commands steer, or
// up to eight emitters come from a VFX system, each over its own pool range.
// The pool persists from frame to frame; the emitter records the CPU writes
// every frame have one buffer per frame in flight, so a frame never
// overwrites what an earlier frame's simulation may still read.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct VFXEmitterDef;
struct VFXSystemAsset;

inline constexpr uint32_t kGpuParticlePool = 4096;
inline constexpr uint32_t kGpuEmitterSlots = 8;

struct GpuParticle {
    glm::vec4 positionAge{0.0f};
    glm::vec4 velocityLife{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 sizeRotAlive{0.0f};  // size, rotation, alive (>= 0.5), base size
};
static_assert(sizeof(GpuParticle) == 64);

struct GPUEmitterParams {
    glm::vec3 emitterOrigin{0.0f};
    float gravity = 0.0f;
    glm::vec3 emitterSize{0.0f};
    float drag = 0.0f;
    glm::vec3 attractorPos{0.0f};
    float attractorStrength = 0.0f;
    glm::vec3 coneAxis{0.0f, 1.0f, 0.0f};
    float coneAngle = 0.0f;
    float curlStrength = 0.0f;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    uint32_t emitterShape = 0;
    uint32_t modeFlags = 0;
    uint32_t colorStart = 0;
    uint32_t colorEnd = 0;
    float sizeStart = 0.0f;
    float sizeEnd = 0.0f;
    uint32_t particleStart = 0;
    uint32_t particleCount = 0;
    float lifetime = 0.0f;
};
static_assert(sizeof(GPUEmitterParams) == 112);

// What the r.particles.* commands steer.
struct GpuParticleSettings {
    uint32_t count = 0;  // pool entries in use, 0..4096
    uint32_t frameSeed = 0;
    float curl = 0.0f;
    int32_t shape = 0;  // 0 point, 1 sphere, 2 box
    glm::vec3 size{0.5f};
    glm::vec3 attractorPos{0.0f, 2.0f, -1.0f};
    float attractorStrength = 0.0f;
    glm::vec3 coneAxis{0.0f, 1.0f, 0.0f};
    float coneAngle = 1.2f;
    float speedMin = 3.3f;
    float speedMax = 6.4f;
    float stretch = 0.0f;
    float softRange = 0.0f;  // fade over this distance in front of the scene depth; 0 = hard
    glm::vec3 origin{0.0f, 1.0f, -1.0f};
    float gravity = -6.0f;
    float drag = 0.1f;
    bool colorOverLife = false;
    glm::vec4 colorStart{1.0f};
    glm::vec4 colorEnd{1.0f};
    bool sizeOverLife = false;
    float sizeStart = 0.1f;
    float sizeEnd = 0.0f;
    float lifetime = 0.0f;  // 0: each particle draws its own, 3.6 to 4.4 s
};

class GpuParticlePass {
public:
    // False (logged as a warning) leaves the renderer without GPU particles.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    // Rebuilds the scene-depth copy at the new render extent; the device is idle.
    void Resize(RendererCore& r);
    bool IsReady() const { return ready; }

    // The emitter record of the current settings over pool entries [0, count).
    GPUEmitterParams BuildDefaultEmitter() const;
    // Seeds `count` (clamped to the pool) particles from the settings emitter and
    // uploads them; waits for the device first, as frames in flight read the pool.
    uint32_t Seed(RendererCore& r, uint32_t count);
    // The emitter record of a VFX emitter (its spawn box, launch velocities,
    // gravity, drag, colour and size over life, lifetime), spawning around origin.
    static GPUEmitterParams ConvertVFXEmitter(const VFXEmitterDef& emitter, const glm::vec3& origin);
    // The pool fed by the system's first eight emitters, each taking the next
    // entries (its maximum, as far as the pool has room), seeded and uploaded;
    // the settings emitter returns with the next Seed. Returns the entries in use.
    uint32_t ApplyVFXSystem(RendererCore& r, const VFXSystemAsset& system, const glm::vec3& origin);
    bool EmittersFromVFX() const { return emittersFromVFX; }
    uint32_t EmitterCount() const { return emittersFromVFX ? vfxEmitterCount : 1u; }
    const GPUEmitterParams& VFXEmitter(uint32_t i) const { return vfxEmitters[i]; }

    // The simulation step; records outside any rendering.
    void RecordSimulation(RendererCore& r);
    // The additive draw, inside the open scene rendering. With a soft range it
    // ends that rendering to copy the scene depth it fades against, then reopens it.
    void RecordDraw(RendererCore& r, const glm::mat4& viewProj);

    GpuParticleSettings settings;

private:
    // Fills particles[em.particleStart, + em.particleCount) from the emitter.
    static void SeedRange(const GPUEmitterParams& em, std::vector<GpuParticle>& particles);
    void Upload(RendererCore& r, const std::vector<GpuParticle>& particles);
    // The sampled copy of the scene depth, left shader-readable, written into both sets.
    bool CreateDepthCopy(RendererCore& r);
    // False when there is no depth to copy; the scene rendering is open again either way.
    bool RecordDepthCopy(RendererCore& r, VkCommandBuffer cmd);
    void RegisterCommands(RendererCore& r);
    void UnregisterCommands();

    bool ready = false;
    bool commandsRegistered = false;
    bool emittersFromVFX = false;
    uint32_t vfxEmitterCount = 0;
    std::array<GPUEmitterParams, kGpuEmitterSlots> vfxEmitters{};
    std::unique_ptr<IRHIBuffer> particleBuffer;
    std::array<std::unique_ptr<IRHIBuffer>, kFramesInFlight> emitterBuffers;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    std::array<VkDescriptorSet, kFramesInFlight> sets{};
    std::unique_ptr<IRHIPipeline> simPipeline;
    std::unique_ptr<IRHIShaderModule> vertexShader;
    std::unique_ptr<IRHIShaderModule> fragmentShader;
    std::unique_ptr<IRHIPipeline> drawPipeline;
    // The depth being tested against cannot be sampled in the same rendering.
    GpuImage depthCopy;
};

}  // namespace zorv::rhi
