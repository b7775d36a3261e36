#pragma once
// The renderer's side of the GPU surface extraction: the seven compute
// pipelines, the registry of surfaces, one uniform ring per frame in flight
// for the passes' parameters and the caller's descriptor factory, and
// ExtractSurface, which records a whole extraction into a command buffer
// with a buffer barrier between passes. The renderer initialises it, calls
// BeginFrame once a frame slot's fence has signalled and shuts it down with
// itself; game and editor code create surfaces and extract them. A surface's
// buffers are single: uploading to or extracting a surface that a frame still
// in flight reads waits for that frame first (the test surface waits for the
// device). Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rhi/FluidSurfaceGpu.h"
#include "rhi/RHIDevice.h"

namespace zorv::rhi {

// Frame slots the state keeps apart: the renderer's frames in flight.
inline constexpr uint32_t kFluidFrameSlots = 2;

class FluidSurfacePipelines {
public:
    FluidSurfacePipelines() = default;
    FluidSurfacePipelines(FluidSurfacePipelines&&) noexcept = default;
    FluidSurfacePipelines& operator=(FluidSurfacePipelines&& other) noexcept;
    FluidSurfacePipelines(const FluidSurfacePipelines&) = delete;
    FluidSurfacePipelines& operator=(const FluidSurfacePipelines&) = delete;

    IRHIPipeline* GetPipeline(FluidSurfacePass pass) const;
    // All null when not ready.
    std::array<IRHIPipeline*, kFluidSurfacePassCount> GetPipelines() const;

    std::array<std::unique_ptr<IRHIShaderModule>, kFluidSurfacePassCount> modules;
    std::array<std::unique_ptr<IRHIPipeline>, kFluidSurfacePassCount> pipelines;
    bool ready = false;
};

struct FluidUniformRing {
    std::unique_ptr<IRHIBuffer> buffer;  // null when disabled
    uint32_t capacity = 0;
    uint32_t offset = 0;
    uint32_t alignment = 256;
    uint32_t failedAllocations = 0;
    uint32_t uploads = 0;
};

// A slice of a ring; empty: null buffer and zeros.
struct FluidUniformRange {
    IRHIBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The descriptor sets one pass binds: set 0 holds the pass's storage buffers
// (binding i is buffer i of the bindings), set 1 its parameter slice as a
// uniform buffer. Handles are the factory's own (0: that set is not bound).
struct FluidSurfaceDescriptorSets {
    uint64_t storage = 0;
    uint64_t params = 0;
};
using FluidSurfaceDescriptorFactory = std::function<FluidSurfaceDescriptorSets(
    IRHIPipeline* pipeline, const FluidSurfaceBindings& bindings, const FluidUniformRange& range)>;

// Records each dispatch into a command buffer, followed by a barrier over the
// buffers it bound, so the next pass (and a draw of the vertices) sees its writes.
class FluidSurfaceCommandRecorder final : public IFluidSurfaceRecorder {
public:
    using Resolver = std::function<FluidSurfaceDescriptorSets(IRHIPipeline*, const FluidSurfaceBindings&)>;
    ~FluidSurfaceCommandRecorder() override = default;
    void Begin(uint32_t nx, uint32_t ny, uint32_t nz, const FluidSurfaceDispatchList& list) override;
    void Dispatch(const FluidSurfaceDispatch& dispatch, const FluidSurfaceBindings& bindings) override;
    void End(const FluidSurfaceDispatchList& list) override;

    IRHICommandBuffer* commandBuffer = nullptr;
    Resolver resolver;
    uint32_t dispatched = 0;
    uint32_t skipped = 0;
};

// Joins a shader directory and a file name ('/' added unless the directory ends in '/' or '\').
std::string JoinFluidShaderPath(const std::string& directory, const char* name);

class FluidSurfaceRenderState {
public:
    struct SpirvBlob {
        const uint32_t* code = nullptr;
        size_t sizeBytes = 0;
    };

    FluidSurfaceRenderState() = default;
    ~FluidSurfaceRenderState() { Shutdown(); }
    FluidSurfaceRenderState(const FluidSurfaceRenderState&) = delete;
    FluidSurfaceRenderState& operator=(const FluidSurfaceRenderState&) = delete;

    // Loads the seven ".comp.spv" files of the directory and builds their pipelines over the layouts.
    bool Initialize(IRHIDevice* device, const std::string& shaderDir, std::span<const VkDescriptorSetLayout> layouts);
    // The same from blobs in pass order (the program's built-in modules).
    bool InitializeFromSpirv(IRHIDevice* device, const std::array<SpirvBlob, kFluidSurfacePassCount>& blobs,
                             std::span<const VkDescriptorSetLayout> layouts);
    // Destroys every surface and pipeline; the caller has waited for the device.
    void Shutdown();

    // One ring of `capacity` bytes per frame in flight.
    bool EnableExtraction(uint32_t capacity, FluidSurfaceDescriptorFactory factory);
    void DisableExtraction();
    bool IsExtractionEnabled() const;

    // The frame slot's last submission has finished: its ring is rewound and
    // the surfaces destroyed while it was last in use are released.
    void BeginFrame(uint32_t frameSlot);

    // The number of dispatches recorded (7), or 0.
    uint32_t ExtractSurface(uint32_t id, IRHICommandBuffer* commandBuffer, const FluidSurfaceGpuExtractParams& params);

    uint32_t CreateSurface(uint32_t nx, uint32_t ny, uint32_t nz);
    // The buffers live on until the frames in flight that may use them are done.
    bool DestroySurface(uint32_t id);
    bool HasSurface(uint32_t id) const;
    bool UploadField(uint32_t id, const float* data, uint64_t count);
    uint64_t SurfaceCount() const;
    uint32_t RecordSurface(uint32_t id, const FluidSurfaceDispatchList& list, IFluidSurfaceRecorder& recorder);
    const FluidSurfaceGpu* Registry() const { return registry.get(); }

    std::array<IRHIPipeline*, kFluidSurfacePassCount> GetPipelines() const { return pipelines.GetPipelines(); }
    bool IsInitialized() const { return initialized; }
    const std::string& ShaderDir() const { return shaderDir; }
    // The ring of the current frame slot.
    const FluidUniformRing& CurrentRing() const { return uniformRings[frameSlot]; }
    uint32_t CurrentFrameSlot() const { return frameSlot; }
    // Surfaces waiting for their frames in flight.
    uint64_t RetiredSurfaceCount() const;

private:
    bool BuildPipelines(IRHIDevice* dev, const std::array<SpirvBlob, kFluidSurfacePassCount>& blobs,
                        std::span<const VkDescriptorSetLayout> layouts);
    void ResetRings();
    FluidUniformRange Allocate(std::span<const std::byte> bytes);

    IRHIDevice* device = nullptr;
    std::string shaderDir;
    FluidSurfacePipelines pipelines;
    std::unique_ptr<FluidSurfaceGpu> registry;
    bool initialized = false;
    std::array<FluidUniformRing, kFluidFrameSlots> uniformRings;
    uint32_t frameSlot = 0;
    FluidSurfaceDescriptorFactory descriptorFactory;
    std::array<std::vector<std::unique_ptr<FluidSurfaceGpuSurface>>, kFluidFrameSlots> retired;
};

}  // namespace zorv::rhi
