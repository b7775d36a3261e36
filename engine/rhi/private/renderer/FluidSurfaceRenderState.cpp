// The fluid surface passes' pipelines, uniform rings and recording.

#include "rhi/FluidSurfaceRenderState.h"

#include <fstream>
#include <unordered_map>

namespace zorv::rhi {

namespace {

// Loads compute shaders and runs marching-cubes extractions with them, keeping per-frame uniform
// rings and delaying the release of destroyed surfaces. Initialisation builds the pipelines and
// the surface registry; EnableExtraction then adds the rings and a descriptor factory. Each frame
// BeginFrame selects the slot, after which ExtractSurface uploads parameters, has the sets written
// and records the passes into a command buffer. The ring, the retired list and the enabled check
// all go by the current frame slot. Without initialisation the calls do nothing and return 0 or
// false.
bool ReadFile(const std::string& path, std::vector<uint32_t>& words) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size % 4 != 0) return false;
    words.assign(size_t(size) / 4, 0u);
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(words.data()), size));
}

}  // namespace

// Used with an empty right-hand side by Shutdown to release everything, and by BuildPipelines to
// install a finished set.
FluidSurfacePipelines& FluidSurfacePipelines::operator=(FluidSurfacePipelines&& other) noexcept {
    for (uint32_t i = 0; i < kFluidSurfacePassCount; ++i) {
        // The pipeline goes before the module it was built from.
        pipelines[i] = std::move(other.pipelines[i]);
        modules[i] = std::move(other.modules[i]);
    }
    ready = other.ready;
    other.ready = false;
    return *this;
}

IRHIPipeline* FluidSurfacePipelines::GetPipeline(FluidSurfacePass pass) const {
    const uint32_t p = uint32_t(pass);
    return ready && p < kFluidSurfacePassCount ? pipelines[p].get() : nullptr;
}

// Before the set is ready every entry is null, which makes BuildFluidSurfaceDispatches return an
// empty list.
std::array<IRHIPipeline*, kFluidSurfacePassCount> FluidSurfacePipelines::GetPipelines() const {
    std::array<IRHIPipeline*, kFluidSurfacePassCount> out{};
    if (!ready) return out;
    for (uint32_t i = 0; i < kFluidSurfacePassCount; ++i) out[i] = pipelines[i].get();
    return out;
}

void FluidSurfaceCommandRecorder::Begin(uint32_t, uint32_t, uint32_t, const FluidSurfaceDispatchList&) {
    // Only the dispatched count restarts; skipped keeps adding up over the recorder's lifetime.
    dispatched = 0;
}

void FluidSurfaceCommandRecorder::Dispatch(const FluidSurfaceDispatch& d, const FluidSurfaceBindings& bindings) {
    if (!commandBuffer || !d.pipeline) {
        ++skipped;
        return;
    }
    FluidSurfaceDescriptorSets sets;
    // Without a resolver the pass is still dispatched, but no sets are bound here, so the caller
    // has to have bound them.
    if (resolver) {
        sets = resolver(d.pipeline, bindings);
        // A pass without its buffers bound would read and write whatever the sets held before.
        if (!sets.storage) {
            ++skipped;
            return;
        }
    }
    commandBuffer->BindComputePipeline(d.pipeline);
    if (sets.storage) {
        // Set 0 carries the storage buffers and set 1 the parameters; the pipeline layouts must be
        // given in that order.
        commandBuffer->BindComputeDescriptorSet(d.pipeline, 0, reinterpret_cast<VkDescriptorSet>(sets.storage));
    }
    if (sets.params) {
        commandBuffer->BindComputeDescriptorSet(d.pipeline, 1, reinterpret_cast<VkDescriptorSet>(sets.params));
    }
    commandBuffer->Dispatch(d.groupsX, d.groupsY, d.groupsZ);
    // Each pass reads what the one before wrote.
    commandBuffer->ComputeBufferBarrier(bindings.buffers.data(), bindings.count);
    ++dispatched;
}

void FluidSurfaceCommandRecorder::End(const FluidSurfaceDispatchList&) {}

// Adds a slash only where one is needed: "shaders" and "shaders/" both lead to "shaders/name", and
// an empty directory gives the bare name.
std::string JoinFluidShaderPath(const std::string& directory, const char* name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == '\\') return directory + name;
    return directory + "/" + name;
}

bool FluidSurfaceRenderState::BuildPipelines(IRHIDevice* dev, const std::array<SpirvBlob, kFluidSurfacePassCount>& blobs,
                                             std::span<const VkDescriptorSetLayout> layouts) {
    // Everything is built in a local first, so a failure at any pass releases what was made and
    // leaves the state uninitialised, as Shutdown left it.
    FluidSurfacePipelines built;
    for (uint32_t i = 0; i < kFluidSurfacePassCount; ++i) {
        built.modules[i] = dev->CreateShaderModule(ShaderStage::Compute, blobs[i].code, blobs[i].sizeBytes);
        if (!built.modules[i]) return false;
        ComputePipelineDesc desc;
        desc.shader = built.modules[i].get();
        desc.setLayouts.assign(layouts.begin(), layouts.end());
        built.pipelines[i] = dev->CreateComputePipeline(desc);
        if (!built.pipelines[i]) return false;
    }
    built.ready = true;
    device = dev;
    pipelines = std::move(built);
    registry = std::make_unique<FluidSurfaceGpu>(dev);
    initialized = true;
    return true;
}

bool FluidSurfaceRenderState::Initialize(IRHIDevice* dev, const std::string& directory,
                                         std::span<const VkDescriptorSetLayout> layouts) {
    // The old state goes first, even when the new arguments then turn out to be unusable; a failed
    // call therefore leaves nothing of the previous setup.
    Shutdown();
    if (!dev || directory.empty()) return false;
    // The blobs point into these vectors, so they have to stay alive until BuildPipelines has
    // created the modules.
    std::array<std::vector<uint32_t>, kFluidSurfacePassCount> words;
    std::array<SpirvBlob, kFluidSurfacePassCount> blobs;
    for (uint32_t i = 0; i < kFluidSurfacePassCount; ++i) {
        if (!ReadFile(JoinFluidShaderPath(directory, kFluidSurfaceShaderFiles[i]), words[i])) return false;
        blobs[i] = SpirvBlob{words[i].data(), words[i].size() * 4};
    }
    if (!BuildPipelines(dev, blobs, layouts)) return false;
    shaderDir = directory;
    return true;
}

bool FluidSurfaceRenderState::InitializeFromSpirv(IRHIDevice* dev,
                                                  const std::array<SpirvBlob, kFluidSurfacePassCount>& blobs,
                                                  std::span<const VkDescriptorSetLayout> layouts) {
    Shutdown();
    if (!dev) return false;
    for (const SpirvBlob& b : blobs) {
        if (!b.code || b.sizeBytes == 0) return false;
    }
    return BuildPipelines(dev, blobs, layouts);
}

// Releases retired surfaces of every slot without waiting for the GPU, so the caller must make
// sure no submitted frame still uses them.
void FluidSurfaceRenderState::Shutdown() {
    DisableExtraction();
    for (auto& slot : retired) slot.clear();
    registry.reset();
    pipelines = FluidSurfacePipelines{};
    device = nullptr;
    shaderDir.clear();
    initialized = false;
    frameSlot = 0;
}

void FluidSurfaceRenderState::ResetRings() {
    for (FluidUniformRing& ring : uniformRings) ring = FluidUniformRing{};
}

// A missing factory or initialisation leaves the current rings alone. Past that check the old
// rings are gone, so a zero capacity or a failed buffer ends with extraction off. The capacity is
// in bytes and applies to each frame slot separately.
bool FluidSurfaceRenderState::EnableExtraction(uint32_t capacity, FluidSurfaceDescriptorFactory factory) {
    if (!initialized || !factory) return false;
    ResetRings();
    if (!device || capacity == 0) return false;
    for (FluidUniformRing& ring : uniformRings) {
        ring.buffer = device->CreateBuffer(BufferUsage::Uniform, capacity, nullptr);
        if (!ring.buffer) {
            ResetRings();
            return false;
        }
        ring.capacity = capacity;
    }
    descriptorFactory = std::move(factory);
    return true;
}

void FluidSurfaceRenderState::DisableExtraction() {
    ResetRings();
    descriptorFactory = nullptr;
}

// Looks at the current slot only, which suffices because EnableExtraction fills all rings or none.
bool FluidSurfaceRenderState::IsExtractionEnabled() const {
    return uniformRings[frameSlot].buffer != nullptr && bool(descriptorFactory);
}

// Call it only once the GPU has finished the slot's previous frame: rewinding lets new uploads
// overwrite that frame's parameters, and the surfaces retired in the slot are released here.
void FluidSurfaceRenderState::BeginFrame(uint32_t slot) {
    frameSlot = slot % kFluidFrameSlots;
    FluidUniformRing& ring = uniformRings[frameSlot];
    if (ring.buffer) ring.offset = 0;
    retired[frameSlot].clear();
}

FluidUniformRange FluidSurfaceRenderState::Allocate(std::span<const std::byte> bytes) {
    FluidUniformRing& ring = uniformRings[frameSlot];
    if (!ring.buffer || bytes.empty()) return {};
    // Rounds up to the alignment, which must be a power of two for the mask to work. With an
    // alignment of 256, an offset of 16 becomes (16 + 255) & ~255 = 256.
    const uint64_t aligned = (uint64_t(ring.offset) + ring.alignment - 1) & ~uint64_t(ring.alignment - 1);
    const uint64_t end = aligned + bytes.size();
    // A full ring gives an empty range and leaves the offset where it was, so a smaller request
    // may still fit.
    if (end > ring.capacity) {
        ++ring.failedAllocations;
        return {};
    }
    ring.buffer->UpdateData(bytes.data(), bytes.size(), aligned);
    ++ring.uploads;
    ring.offset = uint32_t(end);
    return FluidUniformRange{ring.buffer.get(), uint32_t(aligned), uint32_t(bytes.size())};
}

// Returns the number of passes in the list, or 0 when nothing was recorded. It needs BeginFrame to
// have chosen the slot, and the field should be uploaded before the commands execute.
uint32_t FluidSurfaceRenderState::ExtractSurface(uint32_t id, IRHICommandBuffer* commandBuffer,
                                                 const FluidSurfaceGpuExtractParams& params) {
    if (!initialized || !registry || !commandBuffer || !IsExtractionEnabled()) return 0;
    const FluidSurfaceGpuSurface* surface = registry->GetSurface(id);
    if (!surface) return 0;
    const FluidSurfaceDispatchList list =
        BuildFluidSurfaceDispatches(surface->nx, surface->ny, surface->nz, pipelines.GetPipelines());
    if (list.empty()) return 0;
    const FluidSurfaceParamBlock block = BuildFluidSurfaceParamBlock(surface->nx, surface->ny, surface->nz, params);
    std::unordered_map<IRHIPipeline*, FluidSurfaceDescriptorSets> sets;
    sets.reserve(list.size());
    for (const FluidSurfaceDispatch& d : list) {
        const FluidSurfaceBindings bindings = registry->GetBindings(id, d);
        // Each pass takes its own aligned range. With an alignment of 256, seven passes start at 0
        // to 1536 and the next extraction at 1792, so four extractions end at byte 6928.
        const FluidUniformRange range = Allocate(GetFluidSurfaceParamSlice(block, d.pass));
        // The pipeline pointer can serve as the key because BuildPipelines creates a separate
        // pipeline for each pass.
        sets[d.pipeline] = descriptorFactory(d.pipeline, bindings, range);
    }
    FluidSurfaceCommandRecorder recorder;
    recorder.commandBuffer = commandBuffer;
    // All sets are written before recording starts, so the resolver only looks them up. Holding
    // the map by reference is fine, as Record returns before the map goes away.
    recorder.resolver = [&sets](IRHIPipeline* pipeline, const FluidSurfaceBindings&) {
        auto it = sets.find(pipeline);
        return it == sets.end() ? FluidSurfaceDescriptorSets{} : it->second;
    };
    return registry->Record(id, list, recorder);
}

uint32_t FluidSurfaceRenderState::CreateSurface(uint32_t nx, uint32_t ny, uint32_t nz) {
    return registry ? registry->CreateSurface(nx, ny, nz) : 0;
}

// The id becomes invalid at once while the buffers wait. A surface destroyed during slot 1 is
// released by the next BeginFrame that selects slot 1.
bool FluidSurfaceRenderState::DestroySurface(uint32_t id) {
    if (!registry) return false;
    std::unique_ptr<FluidSurfaceGpuSurface> surface = registry->TakeSurface(id);
    if (!surface) return false;
    // Frames still executing may read its buffers: they go when this slot comes round again.
    retired[frameSlot].push_back(std::move(surface));
    return true;
}

bool FluidSurfaceRenderState::HasSurface(uint32_t id) const { return registry && registry->HasSurface(id); }

bool FluidSurfaceRenderState::UploadField(uint32_t id, const float* data, uint64_t count) {
    return registry && registry->UploadField(id, data, count);
}

uint64_t FluidSurfaceRenderState::SurfaceCount() const { return registry ? registry->SurfaceCount() : 0; }

uint32_t FluidSurfaceRenderState::RecordSurface(uint32_t id, const FluidSurfaceDispatchList& list,
                                                IFluidSurfaceRecorder& recorder) {
    return registry ? registry->Record(id, list, recorder) : 0;
}

// Counts surfaces in all slots that are out of the registry but still hold their buffers;
// SurfaceCount does not include them.
uint64_t FluidSurfaceRenderState::RetiredSurfaceCount() const {
    uint64_t n = 0;
    for (const auto& slot : retired) n += slot.size();
    return n;
}

}  // namespace zorv::rhi
