// GPU surfaces of the marching-cubes passes: sizes, dispatches, parameters and bindings.

#include "rhi/FluidSurfaceGpu.h"

#include <cstring>

#include "rhi/private/renderer/MarchingCubesTables.h"

namespace zorv::rhi {

namespace {

// Sizes, creates and binds the GPU buffers of marching-cubes surfaces, and works out the
// dispatches and parameters their compute passes run with. The free functions are plain arithmetic
// on the point counts, while the registry owns each surface under an id. A surface gets its
// buffers and lookup tables on creation, then its field through an upload; a dispatch list built
// from the same dimensions goes to Record, which looks up the bindings of each entry and hands
// both to the recorder. The tables indexed by pass number must stay in step. Bad input yields 0,
// null or an empty result.
uint32_t CeilDiv(uint32_t a, uint32_t b) { return (a == 0 || b == 0) ? 0 : (a + b - 1) / b; }

constexpr uint32_t kBufferUsage = BufferUsage::Storage | BufferUsage::Vertex;

// Which surface buffers each pass binds, binding 0 first.
struct PassBindings {
    // Only the first count entries are meaningful; the rest of the array is zero, which is also a
    // valid buffer index.
    uint32_t count;
    uint32_t buffers[5];
};
// The entry {3, {1, 8, 2}} puts surface buffer 1 at binding 0, the triangle table (8) at binding 1
// and buffer 2 at binding 2. A reordering here has to be matched by the bindings the pass's shader
// declares.
constexpr PassBindings kPassBindings[kFluidSurfacePassCount] = {
    {2, {0, 1}}, {3, {1, 8, 2}}, {3, {2, 3, 4}}, {2, {4, 5}}, {2, {3, 5}}, {5, {0, 1, 8, 9, 6}}, {4, {2, 3, 6, 7}}};

// Byte offset and size of each pass's slice of the parameter block.
constexpr uint32_t kSliceOffset[kFluidSurfacePassCount] = {0, 16, 32, 48, 64, 80, 112};
// Offset and size are in bytes, while the block is filled by word: offset 80 is word 20, and the
// 32 bytes there cover words 20 to 27.
constexpr uint32_t kSliceSize[kFluidSurfacePassCount] = {16, 16, 16, 16, 16, 32, 16};

// Copies the bit pattern, so a float can travel in a block of integer words: 0.5f becomes
// 0x3F000000, not 0.
uint32_t FloatBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

}  // namespace

// Cells lie between points, so each axis has one fewer: 10 points per axis give 9 * 9 * 9 = 729
// cells. A grid too thin for a cell and one above the limit both return 0, which callers treat as
// a refusal.
uint32_t FluidSurfaceCellCount(uint32_t nx, uint32_t ny, uint32_t nz) {
    if (nx < 2 || ny < 2 || nz < 2) return 0;
    const uint64_t cells = uint64_t(nx - 1) * (ny - 1) * (nz - 1);
    return cells > kMaxFluidSurfaceCells ? 0 : uint32_t(cells);
}

FluidSurfaceDispatchList BuildFluidSurfaceDispatches(uint32_t nx, uint32_t ny, uint32_t nz,
                                                     const std::array<IRHIPipeline*, kFluidSurfacePassCount>& pipelines) {
    // One missing pipeline empties the whole list, since a partial chain would leave later passes
    // reading buffers that nothing filled.
    for (IRHIPipeline* p : pipelines) {
        if (!p) return {};
    }
    const uint32_t cells = FluidSurfaceCellCount(nx, ny, nz);
    if (cells == 0) return {};
    const uint32_t blocks = CeilDiv(cells, kFluidScanBlock);
    auto at = [&](FluidSurfacePass pass, uint32_t gx, uint32_t gy, uint32_t gz) {
        return FluidSurfaceDispatch{pass, pipelines[uint32_t(pass)], gx, gy, gz};
    };
    // The order is the execution order. Group counts round up so that the last partial group still
    // runs: with 10 points per axis (729 cells), Classify gets 2 groups per axis, Count and
    // Compact get 12, and Emit gets 3 per axis.
    return {at(FluidSurfacePass::Classify, CeilDiv(nx - 1, 8), CeilDiv(ny - 1, 8), CeilDiv(nz - 1, 8)),
            at(FluidSurfacePass::Count, CeilDiv(cells, 64), 1, 1),
            at(FluidSurfacePass::ScanBlock, blocks, 1, 1),
            at(FluidSurfacePass::Scan, 1, 1, 1),
            at(FluidSurfacePass::ScanFixup, blocks, 1, 1),
            at(FluidSurfacePass::Emit, CeilDiv(nx - 1, 4), CeilDiv(ny - 1, 4), CeilDiv(nz - 1, 4)),
            at(FluidSurfacePass::Compact, CeilDiv(cells, 64), 1, 1)};
}

FluidSurfaceParamBlock BuildFluidSurfaceParamBlock(uint32_t nx, uint32_t ny, uint32_t nz,
                                                   const FluidSurfaceGpuExtractParams& params) {
    FluidSurfaceParamBlock block;
    const uint32_t cells = FluidSurfaceCellCount(nx, ny, nz);
    if (cells == 0) return block;
    const uint32_t blocks = CeilDiv(cells, kFluidScanBlock);
    uint32_t* w = block.words.data();
    // Each group of writes starts at its pass's slice offset divided by 4: words 0, 4, 8, 12, 16,
    // 20 and 28. Moving a value means changing kSliceOffset as well.
    w[0] = nx;
    w[1] = ny;
    w[2] = nz;
    w[3] = FloatBits(params.isoLevel);
    w[4] = cells;
    w[8] = cells;
    w[12] = blocks;
    w[16] = cells;
    w[20] = nx;
    w[21] = ny;
    w[22] = nz;
    w[23] = FloatBits(params.isoLevel);
    w[24] = FloatBits(params.cellSize);
    w[28] = cells;
    return block;
}

// The span points into the caller's block, so the block must outlive it.
std::span<const std::byte> GetFluidSurfaceParamSlice(const FluidSurfaceParamBlock& block, FluidSurfacePass pass) {
    const uint32_t p = uint32_t(pass);
    if (p >= kFluidSurfacePassCount) return {};
    return std::as_bytes(std::span<const uint32_t>(block.words)).subspan(kSliceOffset[p], kSliceSize[p]);
}

uint64_t FluidSurfaceBufferSize(uint32_t index, uint32_t nx, uint32_t ny, uint32_t nz, uint32_t cellCount,
                                uint32_t blockCount) {
    switch (index) {
        // One float per grid point; the products are widened to 64 bits before multiplying.
        case 0: return uint64_t(nx) * ny * nz * 4;
        case 1:
        case 2:
        case 3: return uint64_t(cellCount) * 4;
        case 4:
        case 5: return uint64_t(blockCount) * 4;
        case 6:
        case 7: return uint64_t(cellCount) * 240;
        // Holds the triangle table as CreateSurface uploads it: 256 rows * 16 entries * 4 bytes =
        // 16384.
        case 8: return 16384;
        case 9: return 96;
        default: return 0;
    }
}

FluidSurfaceGpu::FluidSurfaceGpu(IRHIDevice* device_) : device(device_) {}

// Returns 0 on any failure. The surface enters the registry only after all its buffers exist and
// the tables are uploaded, so a lookup never finds a half-made one.
uint32_t FluidSurfaceGpu::CreateSurface(uint32_t nx, uint32_t ny, uint32_t nz) {
    if (!device || nx < 2 || ny < 2 || nz < 2) return 0;
    auto surface = std::make_unique<FluidSurfaceGpuSurface>();
    surface->nx = nx;
    surface->ny = ny;
    surface->nz = nz;
    surface->cellCount = FluidSurfaceCellCount(nx, ny, nz);
    if (surface->cellCount == 0) return 0;
    surface->blockCount = CeilDiv(surface->cellCount, kFluidScanBlock);
    for (uint32_t i = 0; i < kFluidSurfaceBufferCount; ++i) {
        const uint64_t size = FluidSurfaceBufferSize(i, nx, ny, nz, surface->cellCount, surface->blockCount);
        if (size == 0) return 0;
        surface->buffers[i] = device->CreateBuffer(kBufferUsage, size, nullptr);
        if (!surface->buffers[i]) return 0;  // the made ones go with the surface
    }
    // The CPU table holds 8-bit entries; they are widened to 32-bit integers with the sign kept,
    // so the negative end marks survive.
    std::vector<int32_t> triangles(256 * 16);
    for (uint32_t r = 0; r < 256; ++r) {
        for (uint32_t c = 0; c < 16; ++c) triangles[r * 16 + c] = kMarchingCubesTriangles[r][c];
    }
    surface->buffers[8]->UpdateData(triangles.data(), triangles.size() * sizeof(int32_t), 0);
    surface->buffers[9]->UpdateData(kMarchingCubesEdgeCorners, sizeof(kMarchingCubesEdgeCorners), 0);
    // The counter moves on only for a finished surface, and destroying one does not give its id
    // back for reuse.
    const uint32_t id = nextId++;
    surfaces.emplace(id, std::move(surface));
    return id;
}

// Drops the surface at once. When submitted work may still use its buffers, TakeSurface lets the
// caller keep them alive instead.
bool FluidSurfaceGpu::DestroySurface(uint32_t id) { return surfaces.erase(id) > 0; }

// Passes ownership to the caller; the id stops resolving immediately, even though the buffers live
// on.
std::unique_ptr<FluidSurfaceGpuSurface> FluidSurfaceGpu::TakeSurface(uint32_t id) {
    auto it = surfaces.find(id);
    if (it == surfaces.end()) return nullptr;
    std::unique_ptr<FluidSurfaceGpuSurface> out = std::move(it->second);
    surfaces.erase(it);
    return out;
}

bool FluidSurfaceGpu::HasSurface(uint32_t id) const { return surfaces.count(id) > 0; }

// The count is in floats, not bytes. Values beyond the grid's point count are ignored, and a
// shorter upload replaces only the leading points, leaving the rest as they were.
bool FluidSurfaceGpu::UploadField(uint32_t id, const float* data, uint64_t count) {
    if (!device || !data || count == 0) return false;
    auto it = surfaces.find(id);
    if (it == surfaces.end()) return false;
    FluidSurfaceGpuSurface& s = *it->second;
    const uint64_t points = uint64_t(s.nx) * s.ny * s.nz;
    if (count > points) count = points;
    if (count == 0 || !s.buffers[0]) return false;
    s.buffers[0]->UpdateData(data, count * sizeof(float), 0);
    return true;
}

const FluidSurfaceGpuSurface* FluidSurfaceGpu::GetSurface(uint32_t id) const {
    auto it = surfaces.find(id);
    return it == surfaces.end() ? nullptr : it->second.get();
}

IRHIBuffer* FluidSurfaceGpu::GetBuffer(uint32_t id, uint32_t index) const {
    const FluidSurfaceGpuSurface* s = GetSurface(id);
    if (!s || index >= kFluidSurfaceBufferCount) return nullptr;
    return s->buffers[index].get();
}

// An unknown id or pass gives a binding list with count 0. The buffer pointers are borrowed from
// the surface and last only as long as it does.
FluidSurfaceBindings FluidSurfaceGpu::GetBindings(uint32_t id, const FluidSurfaceDispatch& dispatch) const {
    FluidSurfaceBindings out;
    const FluidSurfaceGpuSurface* s = GetSurface(id);
    const uint32_t pass = uint32_t(dispatch.pass);
    if (!s || pass >= kFluidSurfacePassCount) return out;
    const PassBindings& b = kPassBindings[pass];
    for (uint32_t i = 0; i < b.count; ++i) out.buffers[i] = s->buffers[b.buffers[i]].get();
    out.count = b.count;
    return out;
}

// Begin and End enclose the dispatches, which keep the list's order. The result counts the entries
// handed over, including those the recorder chose to skip; 0 means no device, no such surface or
// an empty list.
uint32_t FluidSurfaceGpu::Record(uint32_t id, const FluidSurfaceDispatchList& list,
                                 IFluidSurfaceRecorder& recorder) const {
    const FluidSurfaceGpuSurface* s = device ? GetSurface(id) : nullptr;
    if (!s) return 0;
    recorder.Begin(s->nx, s->ny, s->nz, list);
    for (const FluidSurfaceDispatch& d : list) recorder.Dispatch(d, GetBindings(id, d));
    recorder.End(list);
    return uint32_t(list.size());
}

}  // namespace zorv::rhi
