// The GPU surface registry and the render state over a recording fake
// device: group counts, the parameter block, bindings, ids, field uploads,
// the per-frame uniform rings, shader loading, deferred surface release and
// what the command buffer receives (with a buffer barrier after each pass).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "rhi/FluidSurfaceGpu.h"
#include "rhi/FluidSurfaceRenderState.h"

namespace {

using namespace zorv::rhi;
namespace fs = std::filesystem;

struct FakeBuffer : IRHIBuffer {
    explicit FakeBuffer(uint64_t size, int* alive) : bytes(size), alive(alive) { ++*alive; }
    ~FakeBuffer() override { --*alive; }
    void* Map() override { return bytes.data(); }
    void Unmap() override {}
    uint64_t GetSize() const override { return bytes.size(); }
    void UpdateData(const void* data, uint64_t size, uint64_t offset) override {
        // A fatal assertion returns from this void method, so an upload past the end is reported
        // without the copy running.
        ASSERT_LE(offset + size, bytes.size());
        std::memcpy(bytes.data() + offset, data, size);
    }
    std::vector<uint8_t> bytes;
    int* alive;
};

struct FakeModule : IRHIShaderModule {
    uint32_t GetStage() const override { return ShaderStage::Compute; }
};
struct FakePipeline : IRHIPipeline {
    explicit FakePipeline(int* alive) : alive(alive) { ++*alive; }
    ~FakePipeline() override { --*alive; }
    int* alive;
};

struct FakeDevice : IRHIDevice {
    std::unique_ptr<IRHISwapchain> CreateSwapchain(const WindowSurface&, uint32_t, uint32_t) override { return nullptr; }
    // The initial-data pointer is ignored and the bytes start at zero, so a test that reads table
    // contents back proves they were written through UpdateData or Map. The usage is logged before
    // the failure check, so a refused call takes an index too.
    std::unique_ptr<IRHIBuffer> CreateBuffer(uint32_t usage, uint64_t size, const void*) override {
        usages.push_back(usage);
        if (failBufferAt >= 0 && int(usages.size()) - 1 == failBufferAt) return nullptr;
        return std::make_unique<FakeBuffer>(size, &buffersAlive);
    }
    // Keeps the size in bytes, not words: a four-word shader is logged as 16.
    std::unique_ptr<IRHIShaderModule> CreateShaderModule(uint32_t, const uint32_t*, uint64_t size) override {
        moduleSizes.push_back(size);
        return std::make_unique<FakeModule>();
    }
    std::unique_ptr<IRHIPipeline> CreateGraphicsPipeline(const GraphicsPipelineDesc&) override { return nullptr; }
    std::unique_ptr<IRHIPipeline> CreateComputePipeline(const ComputePipelineDesc& desc) override {
        layoutCounts.push_back(desc.setLayouts.size());
        return std::make_unique<FakePipeline>(&pipelinesAlive);
    }
    std::unique_ptr<IRHICommandBuffer> CreateCommandBuffer() override { return nullptr; }
    std::unique_ptr<IRHIFence> CreateFence(bool) override { return nullptr; }
    void WaitIdle() override {}
    void Submit(IRHICommandBuffer*, IRHIFence*) override {}

    std::vector<uint32_t> usages;
    std::vector<uint64_t> moduleSizes;
    std::vector<size_t> layoutCounts;
    // Zero-based index, over the device's whole life, of the CreateBuffer call that returns null;
    // a negative value turns the failure off.
    int failBufferAt = -1;
    int buffersAlive = 0;
    int pipelinesAlive = 0;
};

// Turns the compute calls into one string, so a single comparison checks their order as well as
// their arguments. The graphics calls do nothing and leave no trace in it.
struct FakeCommandBuffer : IRHICommandBuffer {
    void Begin() override {}
    void End() override {}
    void BeginRendering(const ColorAttachmentDesc&, const Extent2D&) override {}
    void EndRendering() override {}
    void BindPipeline(IRHIPipeline*) override {}
    void BindVertexBuffer(uint32_t, IRHIBuffer*, uint64_t) override {}
    void Draw(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void BindIndexBuffer(IRHIBuffer*, uint64_t, bool) override {}
    void DrawIndexed(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void BindDescriptorSet(IRHIPipeline*, uint32_t, VkDescriptorSet) override {}
    void SetViewport(const Viewport&) override {}
    void SetScissor(const Rect2D&) override {}
    void PipelineBarrier(const ImageBarrierDesc&) override {}
    void BindComputePipeline(IRHIPipeline*) override { log += "P"; }
    // Writes the set index and then the handle as a number, so handle 101 bound at set 1 reads
    // S1:101.
    void BindComputeDescriptorSet(IRHIPipeline*, uint32_t set, VkDescriptorSet handle) override {
        log += "S" + std::to_string(set) + ":" + std::to_string(reinterpret_cast<uint64_t>(handle));
    }
    void Dispatch(uint32_t x, uint32_t y, uint32_t z) override {
        log += "D" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
    }
    // Only the number of buffers is logged. The trailing space closes one pass's group in the
    // string.
    void ComputeBufferBarrier(IRHIBuffer* const*, uint32_t count) override { log += "B" + std::to_string(count) + " "; }
    std::string log;
};

// The returned raw pointers stay valid only while own keeps its elements. Growth of the vector
// moves the unique_ptrs but not the pipelines they point to.
std::array<IRHIPipeline*, kFluidSurfacePassCount> Pipelines(std::vector<std::unique_ptr<FakePipeline>>& own, int* alive) {
    std::array<IRHIPipeline*, kFluidSurfacePassCount> out{};
    for (auto& p : out) {
        own.push_back(std::make_unique<FakePipeline>(alive));
        p = own.back().get();
    }
    return out;
}

// The counts follow cells, one fewer than points on each axis, rounded up. For 18 points there are
// 17 cells a side and 4913 in total: 17/8 gives 3, 4913/64 gives 77, 4913/256 gives 20 and 17/4
// gives 5.
TEST(FluidSurfaceGpu, DispatchGroupsFollowTheGridSize) {
    struct Case {
        uint32_t n;
        std::array<std::array<uint32_t, 3>, 7> groups;
    };
    const Case cases[] = {
        {2, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}},
        {9, {{{1, 1, 1}, {8, 1, 1}, {2, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 2}, {8, 1, 1}}}},
        {18, {{{3, 3, 3}, {77, 1, 1}, {20, 1, 1}, {1, 1, 1}, {20, 1, 1}, {5, 5, 5}, {77, 1, 1}}}},
    };
    int alive = 0;
    std::vector<std::unique_ptr<FakePipeline>> own;
    const auto pipelines = Pipelines(own, &alive);
    for (const Case& c : cases) {
        const FluidSurfaceDispatchList list = BuildFluidSurfaceDispatches(c.n, c.n, c.n, pipelines);
        ASSERT_EQ(list.size(), 7u) << c.n;
        for (uint32_t i = 0; i < 7; ++i) {
            EXPECT_EQ(uint32_t(list[i].pass), i);
            EXPECT_EQ(list[i].pipeline, pipelines[i]);
            EXPECT_EQ((std::array<uint32_t, 3>{list[i].groupsX, list[i].groupsY, list[i].groupsZ}), c.groups[i])
                << "grid " << c.n << " pass " << i;
        }
    }
    // One point along an axis means no cell there, so the list is empty however large the other
    // axes are.
    EXPECT_TRUE(BuildFluidSurfaceDispatches(1, 9, 9, pipelines).empty());
    // Past the cell bound (and a product that wraps in 32 bits) nothing is dispatched.
    EXPECT_TRUE(BuildFluidSurfaceDispatches(65537, 65537, 2, pipelines).empty());
    // This grid has 1024 x 1024 x 2 = 2097152 cells, which fits easily in 32 bits, so it is the
    // cell bound and not a wrapped product that empties the list.
    EXPECT_TRUE(BuildFluidSurfaceDispatches(1025, 1025, 3, pipelines).empty());
    auto missing = pipelines;
    // A single missing pipeline empties the whole list. Each pass reads what earlier ones wrote,
    // so a partial run would be of no use.
    missing[4] = nullptr;
    EXPECT_TRUE(BuildFluidSurfaceDispatches(9, 9, 9, missing).empty());
}

TEST(FluidSurfaceGpu, TheParameterBlockHoldsEachPassSlice) {
    // The 9-point grid has 8 x 8 x 8 = 512 cells, the value expected at four byte offsets, while
    // byte 48 holds 512/256 = 2. The grid size itself is in points, hence the 9s.
    const FluidSurfaceParamBlock b = BuildFluidSurfaceParamBlock(9, 9, 9, {0.25f, 0.5f});
    auto word = [&](uint32_t byte) { return b.words[byte / 4]; };
    for (uint32_t at : {16u, 32u, 64u, 112u}) EXPECT_EQ(word(at), 512u) << at;
    EXPECT_EQ(word(48), 2u);
    EXPECT_EQ(word(0), 9u);
    EXPECT_EQ(word(8), 9u);
    float iso = 0, cell = 0;
    // The floats are stored as raw bits in 32-bit words. Copying the bytes reads them back without
    // breaking the aliasing rules; word 23 is byte 92 and word 24 is byte 96.
    std::memcpy(&iso, &b.words[23], 4);
    std::memcpy(&cell, &b.words[24], 4);
    EXPECT_EQ(iso, 0.25f);
    EXPECT_EQ(cell, 0.5f);
    EXPECT_EQ(GetFluidSurfaceParamSlice(b, FluidSurfacePass::Emit).size(), 32u);
    EXPECT_EQ(GetFluidSurfaceParamSlice(b, FluidSurfacePass::Compact).data(),
              reinterpret_cast<const std::byte*>(b.words.data()) + 112);
    // Seven is one past the last pass, so it has no slice.
    EXPECT_TRUE(GetFluidSurfaceParamSlice(b, FluidSurfacePass(7)).empty());
    // A grid without cells gives an all-zero block, with the iso level and cell size left out as
    // well.
    const FluidSurfaceParamBlock zero = BuildFluidSurfaceParamBlock(1, 9, 9, {0.25f, 0.5f});
    EXPECT_EQ(zero.words, (std::array<uint32_t, 32>{}));
}

TEST(FluidSurfaceGpu, SurfacesGetIncreasingIdsSizedBuffersAndTheTables) {
    FakeDevice device;
    FluidSurfaceGpu gpu(&device);
    // Zero is the failure value and no surface ever gets it. The refused grid does not use up an
    // id, as the next surface is still number 1.
    EXPECT_EQ(gpu.CreateSurface(1, 5, 5), 0u);
    const uint32_t a = gpu.CreateSurface(9, 9, 9);
    EXPECT_EQ(a, 1u);
    // Worked sizes for 9 points a side: 729 floats are 2916 bytes, 512 cells at 4 bytes are 2048,
    // and 512 x 15 vertices x 16 bytes are 122880. The tables take 256 x 16 x 4 = 16384 and 24 x 4
    // = 96 bytes whatever the grid.
    const uint64_t sizes[10] = {2916, 2048, 2048, 2048, 8, 8, 122880, 122880, 16384, 96};
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(gpu.GetBuffer(a, i)->GetSize(), sizes[i]) << i;
    // Index 10 is one past the last buffer, and its size is 0.
    EXPECT_EQ(FluidSurfaceBufferSize(10, 9, 9, 9, 512, 2), 0u);
    for (uint32_t usage : device.usages) EXPECT_EQ(usage, BufferUsage::Storage | BufferUsage::Vertex);
    const auto* tri = reinterpret_cast<const int32_t*>(static_cast<FakeBuffer*>(gpu.GetBuffer(a, 8))->bytes.data());
    // Each case takes 16 entries, so entry 16 starts case 1: one triangle on edges 0, 8 and 3,
    // ended by -1.
    EXPECT_EQ((std::vector<int32_t>(tri + 16, tri + 20)), (std::vector<int32_t>{0, 8, 3, -1}));
    EXPECT_EQ(tri[255 * 16], -1);
    const auto* corners = reinterpret_cast<const int32_t*>(static_cast<FakeBuffer*>(gpu.GetBuffer(a, 9))->bytes.data());
    // Corners are stored two per edge, so entry 16 starts edge 8. Edges 8 to 11 join each corner 0
    // to 3 to the one numbered four higher.
    EXPECT_EQ((std::vector<int32_t>(corners + 16, corners + 24)), (std::vector<int32_t>{0, 4, 1, 5, 2, 6, 3, 7}));

    // A failed buffer leaves nothing behind and does not use an id.
    device.failBufferAt = int(device.usages.size()) + 6;
    // The seventh buffer of this surface fails. The six made before it have to be released, which
    // leaves only the ten of the first surface alive.
    EXPECT_EQ(gpu.CreateSurface(4, 4, 4), 0u);
    EXPECT_EQ(device.buffersAlive, 10);
    device.failBufferAt = -1;
    EXPECT_TRUE(gpu.DestroySurface(a));
    EXPECT_FALSE(gpu.DestroySurface(a));
    EXPECT_EQ(device.buffersAlive, 0);
    // Ids are not reused: the destroyed surface was 1 and the failed attempt took none, so this
    // one is 2. A stale id therefore cannot reach a newer surface.
    EXPECT_EQ(gpu.CreateSurface(4, 4, 4), 2u);
    EXPECT_EQ(gpu.SurfaceCount(), 1u);
    EXPECT_EQ(FluidSurfaceGpu(nullptr).CreateSurface(4, 4, 4), 0u);
}

// A 2 x 2 x 2 grid holds 8 floats, or 32 bytes. Of the 12 values offered the first 8 are stored,
// and the call still succeeds.
TEST(FluidSurfaceGpu, FieldUploadsAreClampedToTheGridAndBindingsFollowThePass) {
    FakeDevice device;
    FluidSurfaceGpu gpu(&device);
    const uint32_t id = gpu.CreateSurface(2, 2, 2);
    std::vector<float> values(12);
    for (size_t i = 0; i < values.size(); ++i) values[i] = float(i + 1);
    EXPECT_FALSE(gpu.UploadField(id, nullptr, 8));
    EXPECT_FALSE(gpu.UploadField(id, values.data(), 0));
    EXPECT_FALSE(gpu.UploadField(id + 1, values.data(), 8));
    EXPECT_TRUE(gpu.UploadField(id, values.data(), values.size()));
    const auto& field = static_cast<FakeBuffer*>(gpu.GetBuffer(id, 0))->bytes;
    ASSERT_EQ(field.size(), 32u);
    EXPECT_EQ(std::memcmp(field.data(), values.data(), 32), 0);

    // Buffer indices for each pass, in binding order. Indices 8 and 9 are the triangle and corner
    // tables, so only passes 1 and 5 read them.
    const std::vector<std::vector<uint32_t>> expected = {{0, 1}, {1, 8, 2}, {2, 3, 4}, {4, 5}, {3, 5}, {0, 1, 8, 9, 6}, {2, 3, 6, 7}};
    for (uint32_t p = 0; p < 7; ++p) {
        const FluidSurfaceBindings b = gpu.GetBindings(id, FluidSurfaceDispatch{FluidSurfacePass(p)});
        ASSERT_EQ(b.count, expected[p].size());
        for (uint32_t i = 0; i < 5; ++i) {
            // Slots past the count must be null, so a pass with two buffers leaves the other three
            // empty.
            EXPECT_EQ(b.buffers[i], i < b.count ? gpu.GetBuffer(id, expected[p][i]) : nullptr) << p << "/" << i;
        }
    }
    EXPECT_EQ(gpu.GetBindings(id + 5, FluidSurfaceDispatch{}).count, 0u);
}

// The state with fake pipelines and a factory that hands out numbered sets.
struct StateFixture : ::testing::Test {
    // The blobs point into the word vectors, which must not be resized while a blob is in use.
    // Each is four words, so its size is given as 16 bytes.
    void SetUp() override {
        for (auto& w : words) w.assign(4, 0x07230203u);
        for (uint32_t i = 0; i < 7; ++i) blobs[i] = {words[i].data(), 16};
        ASSERT_TRUE(state.InitializeFromSpirv(&device, blobs, {}));
    }
    // The capacity is the ring size in bytes. The resolver numbers its calls: call n gives storage
    // set n and uniform set n + 100, or 0 when the range has no buffer. The log thus shows which
    // call supplied a set.
    bool Enable(uint32_t capacity) {
        return state.EnableExtraction(capacity, [this](IRHIPipeline*, const FluidSurfaceBindings&, const FluidUniformRange& r) {
            ranges.push_back(r);
            ++handed;
            return FluidSurfaceDescriptorSets{handed, r.buffer ? handed + 100 : 0};
        });
    }
    // Must stay above the state: members are destroyed in reverse order, and the state's buffers
    // and pipelines count themselves out through this object.
    FakeDevice device;
    FluidSurfaceRenderState state;
    std::array<std::vector<uint32_t>, 7> words;
    std::array<FluidSurfaceRenderState::SpirvBlob, 7> blobs;
    std::vector<FluidUniformRange> ranges;
    uint64_t handed = 0;
};

TEST_F(StateFixture, ExtractionRecordsSevenPassesWithTheirSetsAndABarrierAfterEach) {
    const uint32_t id = state.CreateSurface(9, 9, 9);
    FakeCommandBuffer cb;
    EXPECT_EQ(state.ExtractSurface(id, &cb, {}), 0u) << "not enabled yet";
    EXPECT_TRUE(cb.log.empty());
    // A ring of zero bytes and a null resolver are each refused, and neither attempt leaves
    // extraction half enabled.
    EXPECT_FALSE(state.EnableExtraction(0, [](auto*, const auto&, const auto&) { return FluidSurfaceDescriptorSets{}; }));
    EXPECT_FALSE(state.EnableExtraction(4096, nullptr));
    EXPECT_FALSE(state.IsExtractionEnabled());
    ASSERT_TRUE(Enable(4096));
    EXPECT_EQ(state.ExtractSurface(id, nullptr, {}), 0u);
    EXPECT_EQ(state.ExtractSurface(id + 1, &cb, {}), 0u);
    EXPECT_EQ(state.ExtractSurface(id, &cb, {0.5f, 1.0f}), 7u);
    // Each group reads as pipeline, storage set, uniform set, dispatch, then a barrier. The
    // barrier's count equals the number of buffers bound to that pass, for example 5 for the
    // sixth.
    EXPECT_EQ(cb.log,
              "PS0:1S1:101D1,1,1B2 PS0:2S1:102D8,1,1B3 PS0:3S1:103D2,1,1B3 PS0:4S1:104D1,1,1B2 "
              "PS0:5S1:105D2,1,1B2 PS0:6S1:106D2,2,2B5 PS0:7S1:107D8,1,1B4 ");
    // Slices at 256-byte steps, the emit slice 32 bytes.
    ASSERT_EQ(ranges.size(), 7u);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(ranges[i].offset, 256 * i);
    EXPECT_EQ(ranges[5].size, 32u);
    EXPECT_EQ(state.CurrentRing().uploads, 7u);
}

TEST_F(StateFixture, AFullRingGivesEmptyRangesUntilItsFrameSlotComesRoundAgain) {
    const uint32_t id = state.CreateSurface(4, 4, 4);
    // Just enough for one extraction: seven slices at 256-byte steps put the last at 1536, and its
    // 16 bytes end at 1552.
    ASSERT_TRUE(Enable(1552));
    FakeCommandBuffer cb;
    state.BeginFrame(0);
    EXPECT_EQ(state.ExtractSurface(id, &cb, {}), 7u);
    EXPECT_EQ(state.CurrentRing().failedAllocations, 0u);
    ranges.clear();
    cb.log.clear();
    // The second extraction in the same slot finds no room. It still returns 7, but each of its
    // seven allocations fails and the resolver receives ranges without a buffer.
    EXPECT_EQ(state.ExtractSurface(id, &cb, {}), 7u);
    EXPECT_EQ(state.CurrentRing().failedAllocations, 7u);
    for (const FluidUniformRange& r : ranges) EXPECT_EQ(r.buffer, nullptr);
    // The other slot has a ring of its own: the first frame's slices stay as they are.
    state.BeginFrame(1);
    EXPECT_EQ(state.CurrentRing().failedAllocations, 0u);
    EXPECT_EQ(state.CurrentRing().offset, 0u);
    ranges.clear();
    EXPECT_EQ(state.ExtractSurface(id, &cb, {}), 7u);
    EXPECT_NE(ranges.back().buffer, nullptr);
    // Beginning the slot again rewinds its ring to the start, so the last slice lands at 6 x 256 =
    // 1536 as it did the first time.
    state.BeginFrame(0);
    EXPECT_EQ(state.CurrentRing().offset, 0u);
    ranges.clear();
    EXPECT_EQ(state.ExtractSurface(id, &cb, {}), 7u);
    EXPECT_EQ(ranges.back().offset, 1536u);
}

TEST_F(StateFixture, DestroyedSurfacesLiveUntilTheirFrameSlotHasFinished) {
    state.BeginFrame(1);
    const uint32_t id = state.CreateSurface(4, 4, 4);
    EXPECT_EQ(device.buffersAlive, 10);
    // The id stops working at once, while the ten buffers stay alive on the retired list.
    EXPECT_TRUE(state.DestroySurface(id));
    EXPECT_FALSE(state.HasSurface(id));
    EXPECT_FALSE(state.DestroySurface(id));
    EXPECT_EQ(device.buffersAlive, 10) << "a frame in flight may still read them";
    // The surface was retired under slot 1, so beginning slot 0 must not release it; only the next
    // start of slot 1 does.
    state.BeginFrame(0);
    EXPECT_EQ(device.buffersAlive, 10);
    state.BeginFrame(1);
    EXPECT_EQ(device.buffersAlive, 0);
    EXPECT_EQ(state.RetiredSurfaceCount(), 0u);
    // Shutdown releases everything; twice is harmless and ids start again from 1.
    EXPECT_EQ(state.CreateSurface(4, 4, 4), 2u);
    state.Shutdown();
    state.Shutdown();
    EXPECT_EQ(device.buffersAlive, 0);
    EXPECT_EQ(device.pipelinesAlive, 0);
    // After Shutdown there is no device to create buffers on, so creation returns 0 until the
    // state is initialized again.
    EXPECT_EQ(state.CreateSurface(4, 4, 4), 0u);
    EXPECT_EQ(state.GetPipelines()[0], nullptr);
    ASSERT_TRUE(state.InitializeFromSpirv(&device, blobs, {}));
    EXPECT_EQ(state.CreateSurface(4, 4, 4), 1u);
}

TEST(FluidSurfaceRenderState, ShadersLoadFromADirectoryAndAMissingOneFailsCleanly) {
    // A separator is added only when the directory lacks one, and a backslash counts as one too.
    // An empty directory gives the bare file name, not a path from the root.
    EXPECT_EQ(JoinFluidShaderPath("", "a.spv"), "a.spv");
    EXPECT_EQ(JoinFluidShaderPath("dir", "a.spv"), "dir/a.spv");
    EXPECT_EQ(JoinFluidShaderPath("dir/", "a.spv"), "dir/a.spv");
    EXPECT_EQ(JoinFluidShaderPath("C:\\shaders\\", "a.spv"), "C:\\shaders\\a.spv");

    // The process id keeps test processes running side by side from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("zorv_fluid_shaders_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const uint32_t spirv[4] = {0x07230203u, 0x00010000u, 0, 0};
    for (const char* name : kFluidSurfaceShaderFiles) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // Initialize reads them.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(spirv), sizeof(spirv));
    }
    FakeDevice device;
    FluidSurfaceRenderState state;
    // Made-up handles, which the fake device only counts and never dereferences.
    const VkDescriptorSetLayout layouts[2] = {reinterpret_cast<VkDescriptorSetLayout>(1),
                                              reinterpret_cast<VkDescriptorSetLayout>(2)};
    EXPECT_FALSE(state.Initialize(nullptr, dir.string(), layouts));
    EXPECT_FALSE(state.Initialize(&device, "", layouts));
    ASSERT_TRUE(state.Initialize(&device, dir.string() + "/", layouts));
    EXPECT_EQ(state.ShaderDir(), dir.string() + "/");
    // Exactly seven entries also shows that the refused call with an empty directory created no
    // module.
    EXPECT_EQ(device.moduleSizes, std::vector<uint64_t>(7, 16));
    EXPECT_EQ(device.layoutCounts, std::vector<size_t>(7, 2));
    EXPECT_EQ(device.pipelinesAlive, 7);

    // An empty count shader: nothing built, the old state already gone.
    std::ofstream(dir / "fluid_surface_count.comp.spv", std::ios::binary | std::ios::trunc);
    EXPECT_FALSE(state.Initialize(&device, dir.string(), layouts));
    EXPECT_FALSE(state.IsInitialized());
    EXPECT_EQ(device.pipelinesAlive, 0);
    EXPECT_EQ(state.CreateSurface(4, 4, 4), 0u);
    fs::remove(dir / "fluid_surface_count.comp.spv");
    // With the file gone altogether the result is the same failure as with an empty one.
    EXPECT_FALSE(state.Initialize(&device, dir.string(), layouts));
    fs::remove_all(dir);
}

TEST(FluidSurfaceRenderState, TheRecorderSkipsDispatchesWithoutAPipelineOrABufferToBind) {
    FakeCommandBuffer cb;
    FluidSurfaceCommandRecorder recorder;
    recorder.commandBuffer = &cb;
    int alive = 0;
    FakePipeline pipeline(&alive);
    recorder.Dispatch(FluidSurfaceDispatch{FluidSurfacePass::Count, nullptr, 1, 1, 1}, {});
    EXPECT_EQ(recorder.skipped, 1u);
    // With no resolver set, the pass runs without binding any sets, and the empty bindings give a
    // barrier over 0 buffers.
    recorder.Dispatch(FluidSurfaceDispatch{FluidSurfacePass::Count, &pipeline, 3, 1, 1}, {});
    EXPECT_EQ(cb.log, "PD3,1,1B0 ");
    // A resolver that could not make the storage set: the pass is not run unbound.
    recorder.resolver = [](IRHIPipeline*, const FluidSurfaceBindings&) { return FluidSurfaceDescriptorSets{}; };
    recorder.Dispatch(FluidSurfaceDispatch{FluidSurfacePass::Count, &pipeline, 3, 1, 1}, {});
    EXPECT_EQ(recorder.skipped, 2u);
    EXPECT_EQ(recorder.dispatched, 1u);
    // Record with an empty list still begins and ends.
    FakeDevice device;
    FluidSurfaceGpu gpu(&device);
    // Counts the calls, to tell an empty dispatch list, which still gets Begin and End, from an
    // unknown surface id, which must not reach the recorder.
    struct Counting : IFluidSurfaceRecorder {
        void Begin(uint32_t, uint32_t, uint32_t, const FluidSurfaceDispatchList&) override { ++begins; }
        void Dispatch(const FluidSurfaceDispatch&, const FluidSurfaceBindings&) override { ++dispatches; }
        void End(const FluidSurfaceDispatchList&) override { ++ends; }
        int begins = 0, dispatches = 0, ends = 0;
    } counting;
    const uint32_t id = gpu.CreateSurface(3, 3, 3);
    EXPECT_EQ(gpu.Record(id, {}, counting), 0u);
    EXPECT_EQ(counting.begins + counting.ends, 2);
    EXPECT_EQ(gpu.Record(id + 1, {}, counting), 0u);
    EXPECT_EQ(counting.begins, 1);
}

}  // namespace
