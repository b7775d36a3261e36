// GPU frustum culling against a CPU reference: a table of boxes through the
// compute pass keeps exactly the boxes the reference keeps, a frame culled on
// the GPU shows the same image as one culled on the CPU, and the scene-draw
// switches of the console take their documented values.

#include <cstring>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/Frustum.h"

using namespace zorv;
using namespace zorv::test;

namespace {

// The frame buffers are host-visible: read straight from their mapping.
bool ReadBuffer(rhi::IRHIBuffer& buffer, void* out, uint64_t bytes, uint64_t offset) {
    const auto* mapped = static_cast<const uint8_t*>(buffer.Map());
    if (!mapped) return false;
    std::memcpy(out, mapped + offset, bytes);
    buffer.Unmap();
    return true;
}

// The reference: the eight corners under the model matrix span the world box;
// the box is dropped when its positive vertex lies behind any plane.
bool ReferenceVisible(const rhi::Frustum& frustum, const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& m) {
    glm::vec3 wmin(1e30f), wmax(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 w(m * glm::vec4(c, 1.0f));
        wmin = glm::min(wmin, w);
        wmax = glm::max(wmax, w);
    }
    for (const glm::vec4& p : frustum.planes) {
        const glm::vec3 v(p.x >= 0.0f ? wmax.x : wmin.x, p.y >= 0.0f ? wmax.y : wmin.y, p.z >= 0.0f ? wmax.z : wmin.z);
        if (glm::dot(glm::vec3(p), v) + p.w < 0.0f) return false;
    }
    return true;
}

struct BoxCase {
    const char* name;
    glm::vec3 position;
    float scale;
    float yawZDeg;  // rotation about z
    bool visible;
};

// The camera sees x in [-8, 8], y in [-4, 4] and z in [0, 64]: planes with
// exact coefficients, so that a box touching one is tested exactly.
const BoxCase kBoxes[] = {
    {"inside", {0.0f, 0.0f, 10.0f}, 1.0f, 0.0f, true},
    {"left of the view", {-10.0f, 0.0f, 10.0f}, 1.0f, 0.0f, false},
    {"across the left plane", {-8.0f, 0.0f, 10.0f}, 1.0f, 0.0f, true},
    {"touching the right plane", {8.5f, 0.0f, 10.0f}, 1.0f, 0.0f, true},
    {"just right of the view", {8.75f, 0.0f, 10.0f}, 1.0f, 0.0f, false},
    {"behind the near plane", {0.0f, 0.0f, -2.0f}, 1.0f, 0.0f, false},
    {"beyond the far plane", {0.0f, 0.0f, 70.0f}, 1.0f, 0.0f, false},
    {"unrotated, right of the view", {8.6f, 0.0f, 10.0f}, 1.0f, 0.0f, false},
    {"rotated into the view", {8.6f, 1.0f, 10.0f}, 1.0f, 45.0f, true},
    {"scaled across the far plane", {0.0f, 0.0f, 80.0f}, 40.0f, 0.0f, true},
    {"above the view", {0.0f, 5.0f, 10.0f}, 1.0f, 0.0f, false},
    {"in the top-left corner", {-8.4f, 4.4f, 10.0f}, 1.0f, 0.0f, true},
    {"below the view", {3.0f, -4.6f, 20.0f}, 1.0f, 0.0f, false},
    {"inside, far", {-2.0f, 2.0f, 60.0f}, 1.0f, 0.0f, true},
};

glm::mat4 BoxMatrix(const BoxCase& b) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), b.position);
    m = glm::rotate(m, glm::radians(b.yawZDeg), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, glm::vec3(b.scale));
}

class RendererCullTest : public RendererTest {
protected:
    // The boxes alternate between two mesh slots with the same local box.
    static constexpr uint32_t kSlots[2] = {0, 3};

    rhi::FrameView BoxView() const {
        rhi::FrameView view;
        view.camera.view = glm::mat4(1.0f);
        view.camera.projection = glm::orthoLH_ZO(-8.0f, 8.0f, -4.0f, 4.0f, 0.0f, 64.0f);
        view.camera.viewProjection = view.camera.projection;
        view.camera.position = glm::vec3(0.0f);
        for (size_t i = 0; i < std::size(kBoxes); ++i) {
            rhi::FrameInstance instance;
            instance.meshID = kSlots[i % 2];
            instance.world = BoxMatrix(kBoxes[i]);
            view.instances.push_back(instance);
        }
        return view;
    }

    // One frame of the view; afterwards the indices of the boxes the frame drew.
    std::set<size_t> DrawnBoxes(const rhi::FrameView& view) {
        const uint32_t frame = renderer->frameIndex;
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
        renderer->device->WaitIdle();
        std::vector<rhi::DrawIndexedIndirectCommand> commands(rhi::kMeshSlotCount);
        EXPECT_TRUE(ReadBuffer(*renderer->drawIndirectBuffers[frame],
            commands.data(), commands.size() * sizeof(rhi::DrawIndexedIndirectCommand), 0));
        std::set<size_t> drawn;
        for (uint32_t slot : kSlots) {
            const rhi::DrawIndexedIndirectCommand& c = commands[slot];
            std::vector<rhi::InstanceData> instances(c.instanceCount);
            if (c.instanceCount == 0) continue;
            EXPECT_TRUE(ReadBuffer(*renderer->instanceBuffers[frame],
                instances.data(), instances.size() * sizeof(rhi::InstanceData),
                uint64_t(c.firstInstance) * sizeof(rhi::InstanceData)));
            for (const rhi::InstanceData& inst : instances) {
                bool found = false;
                for (size_t i = 0; i < std::size(kBoxes); ++i) {
                    if (kSlots[i % 2] == slot && inst.model == BoxMatrix(kBoxes[i])) {
                        EXPECT_TRUE(drawn.insert(i).second) << kBoxes[i].name << " drawn twice";
                        found = true;
                        // The vertex stage tiles the texture with what the instance carries.
                        const MaterialParamsComponent* m = view.MaterialOf(view.instances[i]);
                        const glm::vec4 uv = m ? glm::vec4(m->uvScale, m->uvOffset) : glm::vec4(1, 1, 0, 0);
                        EXPECT_EQ(inst.uvTransform, uv) << kBoxes[i].name;
                        EXPECT_EQ(inst.emissive.w, m ? m->uvRotation : 0.0f) << kBoxes[i].name;
                    }
                }
                EXPECT_TRUE(found) << "slot " << slot << " drew an instance that is none of the boxes";
            }
        }
        return drawn;
    }
};

TEST_F(RendererCullTest, GpuCullingKeepsExactlyTheBoxesTheCpuReferenceKeeps) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->cull->IsActive()) << "the cull pipeline did not come up";
    EXPECT_TRUE(Log().Contains("GPU cull pipeline online"));
    glm::vec3 lo, hi;
    renderer->MeshLocalBounds(0, lo, hi);
    const rhi::FrameView view = BoxView();
    const rhi::Frustum frustum = rhi::Frustum::FromMatrix(view.camera.viewProjection);
    std::set<size_t> expected;
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        glm::vec3 slo, shi;
        renderer->MeshLocalBounds(kSlots[i % 2], slo, shi);
        ASSERT_EQ(slo, lo);
        ASSERT_EQ(shi, hi);
        const bool reference = ReferenceVisible(frustum, lo, hi, BoxMatrix(kBoxes[i]));
        EXPECT_EQ(reference, kBoxes[i].visible) << "reference disagrees with the table: " << kBoxes[i].name;
        if (reference) expected.insert(i);
    }

    const std::set<size_t> gpu = DrawnBoxes(view);
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        EXPECT_EQ(gpu.count(i), expected.count(i)) << "GPU: " << kBoxes[i].name;
    }
    // The CPU path keeps the same boxes.
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.cull 0"), "r.cull = 0");
    EXPECT_FALSE(renderer->cull->IsActive());
    const std::set<size_t> cpu = DrawnBoxes(view);
    EXPECT_EQ(cpu, expected);
}

// Each drawn instance keeps its own material's tiling, offset and turn through either cull.
TEST_F(RendererCullTest, EveryDrawnInstanceCarriesItsMaterialsUvTransformOnBothCullPaths) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->cull->IsActive());
    rhi::FrameView view = BoxView();
    for (size_t i = 0; i < view.instances.size(); ++i) {
        MaterialParamsComponent m;
        m.uvScale = glm::vec2(float(i + 2), 4.0f);
        m.uvOffset = glm::vec2(0.25f, float(i) * 0.5f);
        m.uvRotation = i % 3 == 0 ? 0.0f : 0.1f * float(i);
        m.emissive = glm::vec3(0.5f);
        view.materials.push_back(m);
        view.instances[i].materialIndex = uint32_t(i);
    }
    const std::set<size_t> gpu = DrawnBoxes(view);
    EXPECT_FALSE(gpu.empty());
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.cull 0"), "r.cull = 0");
    EXPECT_EQ(DrawnBoxes(view), gpu);
}

// More candidates than the frame buffers first hold: both grow, and every box is still culled once.
TEST_F(RendererCullTest, CandidateBufferGrowsWithTheScene) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->cull->IsActive());
    rhi::FrameView view = BoxView();
    view.instances.clear();
    const uint32_t count = rhi::kInitialInstanceCapacity + 1000;
    for (uint32_t i = 0; i < count; ++i) {
        rhi::FrameInstance instance;
        instance.meshID = 0;
        // Every other one lies left of the view.
        const float x = (i % 2 == 0) ? -7.0f + 14.0f * float(i) / float(count) : -20.0f;
        instance.world = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 5.0f + float(i % 50)));
        view.instances.push_back(instance);
    }
    // Growth a frame cannot take once its scene set is bound comes with the slot's next frame.
    for (int frame = 0; frame < 4; ++frame) {
        const uint32_t slot = renderer->frameIndex;
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
        renderer->device->WaitIdle();
        rhi::DrawIndexedIndirectCommand c;
        ASSERT_TRUE(ReadBuffer(*renderer->drawIndirectBuffers[slot], &c, sizeof(c), 0));
        if (frame < 2) continue;
        EXPECT_EQ(c.instanceCount, count / 2) << "frame " << frame;
        EXPECT_EQ(renderer->lastFrameInstanceCount, count);
    }
}

// The same scene culled on the GPU and on the CPU gives the same picture.
TEST_F(RendererCullTest, GpuCulledFrameEqualsCpuCulledFrame) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->cull->IsActive());
    core::World world;
    for (int i = 0; i < 40; ++i) {
        // A row running from in front of the camera far out to both sides.
        AddShape(world, (i % 3 == 0) ? 0 : (i % 3 == 1) ? 2 : 3, {float(i - 20) * 1.5f, 0.5f, float(i % 5)},
                 {0.2f + 0.02f * i, 0.6f, 0.9f - 0.02f * i, 1.0f});
    }
    const glm::vec3 eye{0.0f, 3.0f, -8.0f}, target{0.0f, 0.5f, 0.0f};
    // Both captures start from the same temporal history, as deterministic captures do.
    renderer->ResetTemporalHistory();
    const Image gpu = Render(world, eye, target, 3);
    EXPECT_EQ(core::ConsoleSystem::Instance().Execute("r.cull 0"), "r.cull = 0");
    renderer->ResetTemporalHistory();
    const Image cpu = Render(world, eye, target, 3);
    ASSERT_EQ(gpu.rgba.size(), cpu.rgba.size());
    ASSERT_FALSE(gpu.rgba.empty());
    size_t differing = 0;
    for (size_t i = 0; i < gpu.rgba.size(); ++i) differing += gpu.rgba[i] != cpu.rgba[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(gpu.DistinctColours(), 50u);
}

TEST_F(RendererCullTest, SceneDrawSwitchesTakeTheirDocumentedValues) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.cull off", "r.cull = 1"},  // only "0" switches off
        {"r.cull 0", "r.cull = 0"},
        {"r.cull", "r.cull = 0"},
        {"r.scene.skipslot 600", "r.scene.skipslot = 568"},
        {"r.scene.skipslot -5", "r.scene.skipslot = -1"},
        {"r.scene.skipslot 7", "r.scene.skipslot = 7"},
        {"r.scene.skipslot x", "usage: r.scene.skipslot <-1..568>"},
        {"r.scene.skipslot 99999999999", "usage: r.scene.skipslot <-1..568>"},
        {"r.scene.skipslot", "r.scene.skipslot = 7"},
        {"r.mdi 0", "r.mdi = 0"},
        {"r.mdi yes", "r.mdi = 1"},
        {"r.scene.draws 0", "r.scene.draws = 0"},
        {"r.scene.draws 1", "r.scene.draws = 1"},
        {"r.cullstats false", "r.cullstats = 1"},
        {"r.cullstats 0", "r.cullstats = 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(console.Execute(c.line), c.reply) << c.line;
    EXPECT_EQ(renderer->settings.sceneSkipSlot, 7);
    console.Execute("r.scene.skipslot -1");
    // The commands go with the renderer.
    renderer->Shutdown();
    EXPECT_FALSE(console.HasCommand("r.cull"));
}

}  // namespace

namespace {

// Teardown releases the pass and its commands, a second teardown finds nothing,
// and a new start brings the GPU path back.
TEST_F(RendererCullTest, TeardownTwiceThenStartAgainCullsOnTheGpuAgain) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    EXPECT_TRUE(console.HasCommand("r.rvt.stats"));
    renderer->Shutdown();
    renderer->Shutdown();
    EXPECT_EQ(renderer->cull->pipeline, nullptr);
    EXPECT_EQ(renderer->cull->setLayout, VK_NULL_HANDLE);
    EXPECT_FALSE(console.HasCommand("r.cull"));
    EXPECT_FALSE(console.HasCommand("r.rvt.stats"));
    EXPECT_FALSE(renderer->rvt->cache.IsEnabled());
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->cull->IsActive());
    const rhi::FrameView view = BoxView();
    const std::set<size_t> drawn = DrawnBoxes(view);
    size_t expected = 0;
    for (const BoxCase& b : kBoxes) expected += b.visible ? 1 : 0;
    EXPECT_EQ(drawn.size(), expected);
}

}  // namespace
