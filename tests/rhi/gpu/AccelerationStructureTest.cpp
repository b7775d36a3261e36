// Acceleration structures built by the backend, once or rebuilt on a command
// buffer as frames do, read by a ray-query compute shader and checked against
// a CPU ray-triangle reference; and the refusals that keep devices without
// them working.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "GpuPipelineSupport.h"
#include "RayQueryReference.h"
#include "rhi/private/vulkan/vulkan_acceleration_structure.h"
#include "rhi/private/vulkan/vulkan_command_buffer.h"

using namespace zorv::rhi;
using namespace zorv::rhi::vulkan;
using namespace zorv::test::rayquery;

namespace {

// Custom indices of the two placements, shared by Instances() and Placed(). They differ from the
// list positions 0 and 1, so a hit that reported the position would not match.
constexpr uint32_t kCustomIndices[2] = {7, 42};

// Supplies the same two pyramids in two forms: as buffers and instances for the device, and as
// plain arrays for the CPU reference. Both forms read the same tables, so a difference in hits
// comes from building or tracing and not from the input.
class AccelerationStructureTest : public zorv::test::ShaderFixtureTest {
protected:
    // Call this before Pyramid(), which takes its pointers from the two buffers made here. The
    // usage is a parameter because builds refuse buffers not created for acceleration structure
    // input. Sizes are in bytes, at 4 per float or index.
    void MakePyramidBuffers(uint32_t usage) {
        vertices = device->CreateBuffer(usage, kPyramidVertices.size() * 4, kPyramidVertices.data());
        indices = device->CreateBuffer(usage, kPyramidIndices.size() * 4, kPyramidIndices.data());
        ASSERT_TRUE(vertices && indices);
    }
    // The geometry holds raw pointers, so the fixture's buffers must outlive every use of it. The
    // vertex count is the number of floats divided by 3. Stride and offsets keep their defaults,
    // and tests alter single fields of the returned copy.
    AccelerationStructureGeometry Pyramid() const {
        AccelerationStructureGeometry g;
        g.vertexBuffer = vertices.get();
        g.vertexCount = static_cast<uint32_t>(kPyramidVertices.size() / 3);
        g.indexBuffer = indices.get();
        g.indexCount = static_cast<uint32_t>(kPyramidIndices.size());
        return g;
    }
    // The two placements of the pyramid, as instances and as the CPU sees them.
    static std::vector<AccelerationStructureInstance> Instances() {
        // Order and values must stay in step with Placed(): entry i uses placement i and custom
        // index i in both. A change to just one of them would make correct hits look wrong.
        std::vector<AccelerationStructureInstance> instances(2);
        for (int i = 0; i < 2; ++i) {
            std::memcpy(instances[i].transform, kPlacements[i], sizeof(instances[i].transform));
            instances[i].customIndex = kCustomIndices[i];
        }
        return instances;
    }
    static std::vector<PlacedMesh> Placed() {
        std::vector<PlacedMesh> placed(2);
        for (int i = 0; i < 2; ++i) {
            // These point at the shared tables and copy nothing; only the transform and the custom
            // index belong to the entry.
            placed[i].positions = &kPyramidVertices;
            placed[i].indices = &kPyramidIndices;
            std::memcpy(placed[i].transform, kPlacements[i], sizeof(placed[i].transform));
            placed[i].customIndex = kCustomIndices[i];
        }
        return placed;
    }
    // Records one rebuild of `tlas` from `records` and runs it to completion.
    bool Rebuild(IRHIAccelerationStructure* tlas, const std::vector<VkAccelerationStructureInstanceKHR>& records,
                 IRHIBuffer* instanceBuffer) {
        // The records go to the start of the buffer, so it must have room for all of them.
        // Overwriting is possible here because the previous call waited for the device to finish
        // with the old ones.
        instanceBuffer->UpdateData(records.data(), records.size() * sizeof(records[0]), 0);
        auto cmd = device->CreateCommandBuffer();
        auto fence = device->CreateFence(false);
        cmd->Begin();
        const bool recorded =
            cmd->BuildTopLevelAccelerationStructure(tlas, instanceBuffer, static_cast<uint32_t>(records.size()));
        cmd->End();
        // The command buffer is submitted even when the build was refused, so the fence still gets
        // its signal and the wait ends. The wait also lets the command buffer and the fence be
        // destroyed on return, when the device no longer uses them.
        device->Submit(cmd.get(), fence.get());
        fence->Wait(UINT64_MAX);
        return recorded;
    }

    // Empty until MakePyramidBuffers() runs. They are members so that they stay alive for the
    // whole test, while geometries point at them.
    std::unique_ptr<IRHIBuffer> vertices;
    std::unique_ptr<IRHIBuffer> indices;
};

}  // namespace

// The frame path: a top level made once, empty, and rebuilt in full on a
// command buffer from instance records; the second build replaces the first.
TEST_F(AccelerationStructureTest, RayQueriesMatchACpuReference) {
    if (!device->caps.rayQuery) GTEST_SKIP() << "the device has no ray queries";
    MakePyramidBuffers(BufferUsage::AccelerationStructureInput);
    auto blas = device->CreateBottomLevelAccelerationStructure({Pyramid()});
    ASSERT_NE(blas, nullptr);
    EXPECT_FALSE(blas->IsTopLevel());
    EXPECT_NE(blas->GetDeviceAddress(), 0u);
    EXPECT_GT(blas->GetSize(), 0u);
    EXPECT_EQ(blas->GetScratchSize(), 0u) << "a bottom level keeps no scratch";
    // The limit of 4 is above the 1 and 2 instances built later, so a rebuild may use fewer than
    // the structure was sized for.
    auto tlas = device->CreateEmptyTopLevelAccelerationStructure(4);
    ASSERT_NE(tlas, nullptr);
    EXPECT_TRUE(tlas->IsTopLevel());
    EXPECT_EQ(tlas->GetMaxInstances(), 4u);
    EXPECT_GT(tlas->GetSize(), 0u);
    EXPECT_GT(tlas->GetScratchSize(), 0u);
    const uint64_t address = tlas->GetDeviceAddress();
    EXPECT_NE(address, 0u);
    // The build reads the records through the buffer's device address, so the input use alone is
    // not enough. The buffer has room for the full limit of 4 records.
    auto instanceBuffer = device->CreateBuffer(BufferUsage::AccelerationStructureInput | BufferUsage::DeviceAddress,
                                               4 * sizeof(VkAccelerationStructureInstanceKHR), nullptr);
    ASSERT_NE(instanceBuffer, nullptr);
    // The handle is taken before the first build and traced after the second. That works because a
    // rebuild fills the same structure and does not make a new one.
    const VkAccelerationStructureKHR handle = static_cast<VulkanAccelerationStructure*>(tlas.get())->handle;

    // First only the second placement, far off to the side; then both.
    const std::vector<AccelerationStructureInstance> instances = Instances();
    // Changes a copy, so the instance list keeps the real placement for the second build. Row 0,
    // column 3 is the x translation. If the second build left this one in place, the rays would
    // meet a single pyramid at x = 40 and the comparison with the CPU would fail.
    AccelerationStructureInstance aside = instances[1];
    aside.transform[0][3] = 40.0f;
    ASSERT_TRUE(Rebuild(tlas.get(), {ToVkInstance(aside, blas->GetDeviceAddress())}, instanceBuffer.get()));
    std::vector<VkAccelerationStructureInstanceKHR> records;
    for (const AccelerationStructureInstance& instance : instances) {
        records.push_back(ToVkInstance(instance, blas->GetDeviceAddress()));
    }
    ASSERT_TRUE(Rebuild(tlas.get(), records, instanceBuffer.get()));
    EXPECT_EQ(tlas->GetDeviceAddress(), address) << "a rebuild keeps the structure in place";

    const std::vector<GpuRay> rays = ReferenceRays();
    std::vector<GpuHit> hits;
    ASSERT_TRUE(TraceOnGpu(device, handle, rays, hits));
    ExpectHitsMatchCpu(rays, hits, Placed());
}

TEST_F(AccelerationStructureTest, ARebuildIsRefusedWithOneLine) {
    // Without the feature no structure can exist to rebuild, so this branch checks that creation
    // is refused, also with one line, and ends the test.
    if (!device->caps.accelStruct) {
        Log().Clear();
        EXPECT_EQ(device->CreateEmptyTopLevelAccelerationStructure(4), nullptr);
        EXPECT_EQ(Log().Count("CreateEmptyTopLevelAccelerationStructure: the device has no acceleration structures"),
                  1u);
        return;
    }
    MakePyramidBuffers(BufferUsage::AccelerationStructureInput);
    auto blas = device->CreateBottomLevelAccelerationStructure({Pyramid()});
    // The limit is 2 and the records buffer also holds 2. A count of 3 breaks both rules, and the
    // expected text shows that the limit is checked first.
    auto tlas = device->CreateEmptyTopLevelAccelerationStructure(2);
    auto records = device->CreateBuffer(BufferUsage::AccelerationStructureInput | BufferUsage::DeviceAddress,
                                        2 * sizeof(VkAccelerationStructureInstanceKHR), nullptr);
    // Has the same size as the records buffer, so its usage is what gets it refused, not its
    // range.
    auto plain = device->CreateBuffer(BufferUsage::Storage, 2 * sizeof(VkAccelerationStructureInstanceKHR), nullptr);
    ASSERT_TRUE(blas && tlas && records && plain);
    Log().Clear();
    EXPECT_EQ(device->CreateEmptyTopLevelAccelerationStructure(0), nullptr);
    EXPECT_EQ(Log().Count("CreateEmptyTopLevelAccelerationStructure: an instance limit of 0"), 1u);

    // The pointers do not own anything; the structures and buffers above must live until the loop
    // ends.
    struct Case {
        const char* label;
        IRHIAccelerationStructure* target;
        IRHIBuffer* instances;
        uint32_t count;
        const char* cause;
    };
    const Case cases[] = {
        {"no structure", nullptr, records.get(), 1, "it needs a top level"},
        {"a bottom level", blas.get(), records.get(), 1, "it needs a top level"},
        {"no instances", tlas.get(), records.get(), 0, "the instance count is 0 or above the top level's limit"},
        {"above the limit", tlas.get(), records.get(), 3, "the instance count is 0 or above the top level's limit"},
        {"no buffer", tlas.get(), nullptr, 1, "the instance records lie outside a buffer with a device address"},
        {"a buffer without an address", tlas.get(), plain.get(), 1,
         "the instance records lie outside a buffer with a device address"},
    };
    // The refusal happens while recording: the call returns false and the command buffer is ended
    // but not submitted. The log is cleared for each case, so a count of 1 means one line for that
    // call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto cmd = device->CreateCommandBuffer();
        cmd->Begin();
        Log().Clear();
        EXPECT_FALSE(cmd->BuildTopLevelAccelerationStructure(c.target, c.instances, c.count));
        EXPECT_EQ(Log().Count(std::string("BuildTopLevelAccelerationStructure: ") + c.cause + "; build skipped"), 1u);
        cmd->End();
    }
}

// A caller that reports the failure itself gets the reason and the log stays quiet.
TEST_F(AccelerationStructureTest, AFailureGivenToTheCallerIsNotLogged) {
    // Passing a failure object moves the report from the log to the caller, with the step that
    // failed and, for bad input, the full cause text.
    AccelerationStructureFailure failure;
    Log().Clear();
    if (!device->caps.accelStruct) {
        // The empty list does not matter here, because the missing feature is reported before the
        // input is looked at.
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({}, &failure), nullptr);
        EXPECT_EQ(failure.step, AccelerationStructureFailure::Step::Unsupported);
    } else {
        // Naming the type gives a list of one default geometry with no buffers. Bare braces, as in
        // the branch above, would give an empty list and no geometry 0 to refuse.
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({AccelerationStructureGeometry{}}, &failure), nullptr);
        EXPECT_EQ(failure.step, AccelerationStructureFailure::Step::Input);
        EXPECT_EQ(failure.cause, "geometry 0 refused: a vertex or index buffer is missing");
    }
    EXPECT_FALSE(Log().Contains("CreateBottomLevelAccelerationStructure"));
}

TEST_F(AccelerationStructureTest, BadInputIsRefusedWithOneLine) {
    if (!device->caps.accelStruct) {
        // Devices without them refuse every build, by name.
        Log().Clear();
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({}), nullptr);
        EXPECT_EQ(Log().Count("CreateBottomLevelAccelerationStructure: the device has no acceleration structures"), 1u);
        return;
    }
    MakePyramidBuffers(BufferUsage::AccelerationStructureInput);
    // Holds the same vertices in the same size as the good buffer. Only the usage differs, so the
    // case that swaps it in tests nothing else.
    auto plainVertices = device->CreateBuffer(BufferUsage::Vertex, kPyramidVertices.size() * 4, kPyramidVertices.data());
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas cannot capture; the buffer made for the second
        // case is passed in as an argument instead.
        void (*change)(AccelerationStructureGeometry&, IRHIBuffer* plain);
        const char* cause;
    };
    // Each case spoils one field of a valid geometry: 17 indices do not divide by 3, a stride of
    // 10 does not divide by 4, and an index offset of 8 bytes with an unchanged count pushes the
    // last two indices past the end.
    const Case cases[] = {
        {"no index buffer", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexBuffer = nullptr; },
         "a vertex or index buffer is missing"},
        {"a buffer without the input use", [](AccelerationStructureGeometry& g, IRHIBuffer* p) { g.vertexBuffer = p; },
         "its buffers were not created for acceleration-structure input"},
        {"a partial triangle", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexCount = 17; },
         "it needs vertices and a whole number of triangles"},
        {"an odd stride", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.vertexStride = 10; },
         "its stride or offsets are not multiples of 4 bytes"},
        {"vertices past the end", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.vertexCount = 6; },
         "its vertices or indices lie outside their buffers"},
        {"indices past the end", [](AccelerationStructureGeometry& g, IRHIBuffer*) { g.indexOffset = 8; },
         "its vertices or indices lie outside their buffers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts from a fresh geometry, so changes do not add up and the cause found
        // belongs to this case.
        AccelerationStructureGeometry g = Pyramid();
        c.change(g, plainVertices.get());
        Log().Clear();
        EXPECT_EQ(device->CreateBottomLevelAccelerationStructure({g}), nullptr);
        EXPECT_EQ(Log().Count(std::string("CreateBottomLevelAccelerationStructure: geometry 0 refused: ") + c.cause), 1u);
    }

    // The unchanged geometry must still build, without a warning, after all the refusals. This
    // also shows that the cases above failed because of their one change.
    Log().Clear();
    auto blas = device->CreateBottomLevelAccelerationStructure({Pyramid()});
    ASSERT_NE(blas, nullptr);
    EXPECT_TRUE(Log().Messages("Rendering", zorv::core::LogLevel::Warning).empty());
}

// Needs no device, as ToVkInstance only fills a struct. Of 0x1234567 the low 24 bits remain,
// 0x234567. The untouched matrix[2][2] shows that the default transform has 1 on its diagonal.
TEST(AccelerationStructureInstanceRecord, CarriesTheTransformIndexAndMask) {
    AccelerationStructureInstance instance;
    instance.transform[0][3] = 2.5f;
    instance.transform[1][1] = 3.0f;
    instance.customIndex = 0x1234567;  // only 24 bits fit
    instance.mask = 0x0F;
    VkAccelerationStructureInstanceKHR record = ToVkInstance(instance, 0xABCD00);
    EXPECT_FLOAT_EQ(record.transform.matrix[0][3], 2.5f);
    EXPECT_FLOAT_EQ(record.transform.matrix[1][1], 3.0f);
    EXPECT_FLOAT_EQ(record.transform.matrix[2][2], 1.0f);
    EXPECT_EQ(record.instanceCustomIndex, 0x234567u);
    EXPECT_EQ(record.mask, 0x0Fu);
    EXPECT_EQ(record.accelerationStructureReference, 0xABCD00u);
}
