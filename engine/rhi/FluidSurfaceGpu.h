#pragma once
// Marching cubes on the GPU in seven compute passes with a block-wise prefix
// sum in the middle, so every cell's triangles land packed one after another
// in one vertex buffer, in the order of the CPU mesh (FluidSurfaceMesh.h).
// This file owns the surfaces (one per extracted field, 32-bit ids never
// reused), their ten buffers, the dispatch list and the 128-byte parameter
// block; it records nothing itself but hands each dispatch with the buffers
// it binds to a recorder (FluidSurfaceRenderState.h records into a command
// buffer). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "rhi/RHIDevice.h"

namespace zorv::rhi {

// A surface of more cells than this is refused: its two vertex buffers take
// 240 bytes per cell each (240 MiB at the bound).
inline constexpr uint64_t kMaxFluidSurfaceCells = uint64_t(1) << 20;
inline constexpr uint32_t kFluidScanBlock = 256;  // cells per block of the prefix sum

enum class FluidSurfacePass : uint8_t { Classify, Count, ScanBlock, Scan, ScanFixup, Emit, Compact };
inline constexpr uint32_t kFluidSurfacePassCount = 7;

// The compute shader files of the passes, in pass order.
inline constexpr const char* kFluidSurfaceShaderFiles[kFluidSurfacePassCount] = {
    "fluid_surface_classify.comp.spv", "fluid_surface_count.comp.spv",  "fluid_surface_scan_block.comp.spv",
    "fluid_surface_scan.comp.spv",     "fluid_surface_scan_fixup.comp.spv", "fluid_surface_emit.comp.spv",
    "fluid_surface_compact.comp.spv"};

// The ten buffers of a surface.
enum class FluidSurfaceBuffer : uint32_t {
    Field,             // float per grid point, written by UploadField
    CellCase,          // case index per cell
    CellVertexCount,   // vertices per cell
    CellVertexOffset,  // first packed vertex per cell
    BlockSum,          // total per block of 256 cells
    BlockOffset,       // running total of the blocks before
    CellVertices,      // 15 vertex slots of 16 bytes per cell
    SurfaceVertices,   // 16-byte vertices, packed; three make a triangle
    TriangleTable,     // 256 x 16 signed 32-bit edge numbers
    EdgeCorners,       // 12 x 2 signed 32-bit corner numbers
};
inline constexpr uint32_t kFluidSurfaceBufferCount = 10;

// The 16-byte vertex the emit pass writes: position in world units from grid
// point (0,0,0) and the unit normal packed as signed 8-bit x, y, z.
struct FluidSurfaceGpuVertex {
    float x, y, z;
    uint32_t packedNormal;
};
static_assert(sizeof(FluidSurfaceGpuVertex) == 16);

struct FluidSurfaceDispatch {
    FluidSurfacePass pass = FluidSurfacePass::Classify;
    IRHIPipeline* pipeline = nullptr;
    uint32_t groupsX = 0;
    uint32_t groupsY = 0;
    uint32_t groupsZ = 0;
};
using FluidSurfaceDispatchList = std::vector<FluidSurfaceDispatch>;

struct FluidSurfaceGpuSurface {
    uint32_t nx = 0, ny = 0, nz = 0;
    uint32_t cellCount = 0;
    uint32_t blockCount = 0;
    std::array<std::unique_ptr<IRHIBuffer>, kFluidSurfaceBufferCount> buffers;
};

// The buffers one dispatch binds, binding 0 first; places beyond count are null.
struct FluidSurfaceBindings {
    std::array<IRHIBuffer*, 5> buffers{};
    uint32_t count = 0;
};

struct FluidSurfaceGpuExtractParams {
    float isoLevel = 0.5f;  // points above it are inside
    float cellSize = 1.0f;  // world size of one grid step
};

// Parameters of all seven passes, each pass reading its own slice.
struct FluidSurfaceParamBlock {
    std::array<uint32_t, 32> words{};
};
static_assert(sizeof(FluidSurfaceParamBlock) == 128);

class IFluidSurfaceRecorder {
public:
    virtual ~IFluidSurfaceRecorder() = default;
    virtual void Begin(uint32_t nx, uint32_t ny, uint32_t nz, const FluidSurfaceDispatchList& list) = 0;
    virtual void Dispatch(const FluidSurfaceDispatch& dispatch, const FluidSurfaceBindings& bindings) = 0;
    virtual void End(const FluidSurfaceDispatchList& list) = 0;
};

// Cells of a grid of points, 0 when a dimension is below 2 or the count exceeds kMaxFluidSurfaceCells.
uint32_t FluidSurfaceCellCount(uint32_t nx, uint32_t ny, uint32_t nz);

// Empty when a pipeline is null, a dimension is below 2 or the grid has no (or too many) cells.
FluidSurfaceDispatchList BuildFluidSurfaceDispatches(uint32_t nx, uint32_t ny, uint32_t nz,
                                                     const std::array<IRHIPipeline*, kFluidSurfacePassCount>& pipelines);
// All zero when a dimension is below 2 or the grid has no (or too many) cells.
FluidSurfaceParamBlock BuildFluidSurfaceParamBlock(uint32_t nx, uint32_t ny, uint32_t nz,
                                                   const FluidSurfaceGpuExtractParams& params);
// The pass's slice of the block as bytes; empty for an unknown pass.
std::span<const std::byte> GetFluidSurfaceParamSlice(const FluidSurfaceParamBlock& block, FluidSurfacePass pass);
// Byte size of a surface buffer; 0 for an index from 10 on.
uint64_t FluidSurfaceBufferSize(uint32_t index, uint32_t nx, uint32_t ny, uint32_t nz, uint32_t cellCount,
                                uint32_t blockCount);

class FluidSurfaceGpu {
public:
    explicit FluidSurfaceGpu(IRHIDevice* device);

    // 0 when there is no device, a dimension is below 2, the grid is too large or a buffer failed.
    uint32_t CreateSurface(uint32_t nx, uint32_t ny, uint32_t nz);
    // Releases the buffers at once: the caller keeps them until the GPU is done
    // (FluidSurfaceRenderState defers them past the frames in flight).
    bool DestroySurface(uint32_t id);
    // Takes the surface out of the registry with its buffers, for a deferred release.
    std::unique_ptr<FluidSurfaceGpuSurface> TakeSurface(uint32_t id);
    bool HasSurface(uint32_t id) const;
    // Copies min(count, nx*ny*nz) floats into the field buffer.
    bool UploadField(uint32_t id, const float* data, uint64_t count);

    const FluidSurfaceGpuSurface* GetSurface(uint32_t id) const;
    IRHIBuffer* GetBuffer(uint32_t id, uint32_t index) const;
    uint64_t SurfaceCount() const { return surfaces.size(); }

    FluidSurfaceBindings GetBindings(uint32_t id, const FluidSurfaceDispatch& dispatch) const;
    // The number of dispatches handed to the recorder; 0 for an unknown id.
    uint32_t Record(uint32_t id, const FluidSurfaceDispatchList& list, IFluidSurfaceRecorder& recorder) const;

private:
    IRHIDevice* device = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<FluidSurfaceGpuSurface>> surfaces;
    uint32_t nextId = 1;
};

}  // namespace zorv::rhi
