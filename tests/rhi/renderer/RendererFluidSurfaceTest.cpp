// The fluid surface on a device: the renderer's start-up line, the GPU
// extraction of the test fluid against the CPU mesh of the same field, and
// the surface drawn into the frame and removed again.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/FluidSurfaceMesh.h"
#include "rhi/private/renderer/FluidPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.6f, -4.5f};
const glm::vec3 kTarget{0.0f, 1.1f, 0.0f};

// Copies the whole buffer to the CPU, sized by GetSize. If Map gives null, the result keeps that
// size but is all zeros. It does no waiting itself, so the GPU must have finished writing before
// it is called.
std::vector<uint8_t> ReadBuffer(rhi::IRHIBuffer* buffer) {
    std::vector<uint8_t> out(buffer->GetSize());
    const void* data = buffer->Map();
    if (data) std::memcpy(out.data(), data, out.size());
    buffer->Unmap();
    return out;
}

TEST_F(RendererTest, TheGpuExtractionOfTheTestFluidMatchesTheCpuMesh) {
    ASSERT_TRUE(InitRenderer());
    EXPECT_TRUE(Log().Contains("Renderer: fluid surface state initialized (NF4 GPU port available)"));
    rhi::FluidPass& fluid = *renderer->fluid;
    ASSERT_TRUE(fluid.state.IsExtractionEnabled());
    renderer->settings.taaEnabled = false;
    core::World world;
    // The grid size given here must equal the three 20s passed to MarchingCubes below, or the CPU
    // mesh is built from a field read with the wrong dimensions.
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.fluid.test 20"), "r.fluid.test = 20");
    (void)Render(world, kEye, kTarget, 2);
    ASSERT_TRUE(fluid.TestSurface().extracted);
    // The last frames may still be running on the GPU; the buffers are mapped only after they end.
    renderer->device->WaitIdle();

    const rhi::FluidTestSurface& test = fluid.TestSurface();
    const rhi::FluidSurfaceGpu& gpu = *fluid.state.Registry();
    auto buffer = [&](rhi::FluidSurfaceBuffer b) { return ReadBuffer(gpu.GetBuffer(test.id, uint32_t(b))); };
    const std::vector<uint8_t> fieldBytes = buffer(rhi::FluidSurfaceBuffer::Field);
    std::vector<float> field(fieldBytes.size() / 4);
    std::memcpy(field.data(), fieldBytes.data(), fieldBytes.size());
    // The CPU mesh is marched from the field read back from the GPU, so a mismatch points to the
    // extraction and not to how the field was filled.
    const rhi::FluidSurfaceMesh cpu = rhi::MarchingCubes(field, 20, 20, 20, test.isoLevel, test.cellSize);
    // Without a minimum size, an empty mesh would pass the loop below with nothing compared.
    ASSERT_GT(cpu.positions.size(), 300u);

    const std::vector<uint8_t> countBytes = buffer(rhi::FluidSurfaceBuffer::CellVertexCount);
    const std::vector<uint8_t> offsetBytes = buffer(rhi::FluidSurfaceBuffer::CellVertexOffset);
    const auto* counts = reinterpret_cast<const uint32_t*>(countBytes.data());
    const auto* offsets = reinterpret_cast<const uint32_t*>(offsetBytes.data());
    const uint32_t last = test.cellCount - 1;
    // Offsets are the running sum of the counts before each cell: counts 3, 0, 6 give offsets 0,
    // 3, 3, and 3 + 6 = 9 vertices. An assert, because the loop below indexes the GPU vertices by
    // the CPU mesh's size.
    ASSERT_EQ(offsets[last] + counts[last], cpu.positions.size());
    const std::vector<uint8_t> vertexBytes = buffer(rhi::FluidSurfaceBuffer::SurfaceVertices);
    const auto* vertices = reinterpret_cast<const rhi::FluidSurfaceGpuVertex*>(vertexBytes.data());
    size_t far = 0, turned = 0;
    // Vertices are compared index by index, so the GPU must also emit them in the CPU mesh's
    // order.
    for (size_t i = 0; i < cpu.positions.size(); ++i) {
        const glm::vec3 p(vertices[i].x, vertices[i].y, vertices[i].z);
        if (glm::length(p - cpu.positions[i]) > 1e-4f) ++far;
        const uint32_t packed = vertices[i].packedNormal;
        glm::vec3 n;
        // Each axis is a signed byte, x in the lowest. 0x81 is -127 and gives -1; 0x80 is -128 and
        // would give about -1.008, hence the clamp.
        for (int k = 0; k < 3; ++k) n[k] = std::max(-1.0f, float(int8_t((packed >> (8 * k)) & 0xFF)) / 127.0f);
        if (glm::length(n - cpu.normals[i]) > 0.03f) ++turned;
    }
    EXPECT_EQ(far, 0u) << "positions off the CPU mesh";
    EXPECT_EQ(turned, 0u) << "normals off the CPU mesh";
}

TEST_F(RendererTest, TheTestFluidIsDrawnAndRemoved) {
    ASSERT_TRUE(InitRenderer());
    // With no history blended in, the last frame can be compared byte for byte with the first.
    renderer->settings.taaEnabled = false;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    core::World world;
    const Image empty = Render(world, kEye, kTarget, 2);
    EXPECT_EQ(console.Execute("r.fluid.test 24"), "r.fluid.test = 24");
    const Image with = Render(world, kEye, kTarget, 3);
    ASSERT_EQ(with.rgba.size(), empty.rgba.size());
    // A blue blob in the middle of the view.
    const uint32_t w = with.width, h = with.height;
    // Blue minus red over the middle fifth each way, at 320x180 the pixels 128 to 192 by 72 to
    // 108, so a merely brighter grey does not count as blue.
    const double blueBefore = empty.Mean(w * 2 / 5, h * 2 / 5, w * 3 / 5, h * 3 / 5, 2) - empty.Mean(w * 2 / 5, h * 2 / 5, w * 3 / 5, h * 3 / 5, 0);
    const double blueAfter = with.Mean(w * 2 / 5, h * 2 / 5, w * 3 / 5, h * 3 / 5, 2) - with.Mean(w * 2 / 5, h * 2 / 5, w * 3 / 5, h * 3 / 5, 0);
    EXPECT_GT(blueAfter, blueBefore + 30.0);
    size_t changed = 0;
    for (size_t i = 0; i < empty.rgba.size(); i += 4) changed += std::abs(int(with.rgba[i + 2]) - int(empty.rgba[i + 2])) > 20;
    // More than one percent of the pixels: size / 4 is the pixel count, so 57600 pixels need over
    // 576 changed.
    EXPECT_GT(changed, empty.rgba.size() / 4 / 100);
    // Rebuilding replaces the surface; the old one goes once its frames are done.
    EXPECT_EQ(console.Execute("r.fluid.test 16"), "r.fluid.test = 16");
    // Read before another frame is drawn: the replaced surface must leave this count at once, even
    // while it waits among the retired ones.
    EXPECT_EQ(renderer->fluid->state.SurfaceCount(), 1u);
    (void)Render(world, kEye, kTarget, 3);
    EXPECT_EQ(renderer->fluid->state.RetiredSurfaceCount(), 0u);
    EXPECT_EQ(console.Execute("r.fluid.test 0"), "r.fluid.test: surface removed");
    // A bad argument only prints the usage; the checks below also show that it brings no surface
    // back.
    EXPECT_EQ(console.Execute("r.fluid.test x"), "usage: r.fluid.test <n>");
    const Image cleared = Render(world, kEye, kTarget, 3);
    EXPECT_TRUE(cleared.rgba == empty.rgba);
    EXPECT_EQ(renderer->fluid->state.SurfaceCount(), 0u);
}

}  // namespace
