/*
 * Copies changed point positions from the CPU storage into per-frame vertex buffers and draws the
 * frame view's clouds as points. CreateMesh allocates the storage entry and the buffers under one
 * id. Prepare must run before Record in a frame: it syncs the buffers and fills the draw list that
 * Record then walks inside the open scene rendering. The storage's dirty ids and the stale flags
 * decide which buffers are rewritten.
 */
#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"

#include <algorithm>

#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

namespace {

struct PointCloudPushConstants {
    glm::mat4 mvp{1.0f};
    glm::vec4 color{1.0f};
};
// A 64-byte matrix and a 16-byte colour, within the 128 bytes of push constants Vulkan guarantees.
static_assert(sizeof(PointCloudPushConstants) == 80);
// Frame indices are reduced modulo kCopies to pick a buffer, so with fewer copies than frames in
// flight two frames would share one.
static_assert(DigitalHumanPointCloudPass::kCopies == kFramesInFlight);

// Vulkan wants a push to name the stages of the layout's range it overlaps, so this has to agree
// with what the two shaders declare.
constexpr uint32_t kPointCloudPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

}  // namespace

void DigitalHumanPointCloudPass::Create(RendererCore& r) {
    device = r.device.get();
    (void)CreatePipeline(r);
}

bool DigitalHumanPointCloudPass::CreatePipeline(RendererCore& r) {
    if (!r.device) return false;
    auto vertex = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::PointCloudVert, ShaderStage::Vertex);
    auto fragment =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::PointCloudFrag, ShaderStage::Fragment);
    if (!vertex || !fragment) return false;
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertex.get();
    desc.fragmentShader = fragment.get();
    desc.topology = PrimitiveTopology::PointList;
    desc.cullMode = CullMode::None;
    // The stride of 12 bytes is three packed floats, the layout of the glm::vec3 array that Sync
    // copies in unchanged.
    desc.vertexBindings = {{0, 12, false}};
    desc.vertexAttributes = {{0, 0, Fmt(Format::R32G32B32_SFLOAT), 0}};
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    desc.depthTest = true;
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::LessOrEqual;
    std::unique_ptr<IRHIPipeline> made = r.device->CreateGraphicsPipeline(desc);
    if (!made) return false;
    // The members are replaced only now that everything has succeeded, which is how a failed
    // reload leaves the former pipeline drawing.
    pipeline = std::move(made);
    vertexShader = std::move(vertex);
    fragmentShader = std::move(fragment);
    core::Log<"Rendering">(core::LogLevel::Info, "DigitalHuman point-cloud pipeline created");
    return true;
}

void DigitalHumanPointCloudPass::Destroy(RendererCore&) {
    clouds.clear();
    storage.Clear();
    drawItems.clear();
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
    device = nullptr;
}

// The id is the storage's own, so uploads under it reach this cloud. Zero means failure and is
// also the answer for an empty cloud or before Create.
uint32_t DigitalHumanPointCloudPass::CreateMesh(RendererCore&, uint32_t vertexCount) {
    if (!device || vertexCount == 0) return 0;
    const uint32_t id = storage.Allocate(vertexCount);
    Cloud cloud;
    for (uint32_t c = 0; c < kCopies; ++c) {
        cloud.copies[c] =
            device->CreateBuffer(BufferUsage::Vertex, static_cast<uint64_t>(vertexCount) * sizeof(glm::vec3), nullptr);
        if (!cloud.copies[c]) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "DigitalHuman point cloud {}: vertex buffer of {} points could not be created", id,
                                   vertexCount);
            (void)storage.Remove(id);
            return 0;
        }
        cloud.stale[c] = true;  // zero points until the first upload
    }
    clouds[id] = std::move(cloud);
    return id;
}

// A changed cloud is marked stale in both copies, but only the current slot is written. After one
// upload, frame 0 writes copy 0, frame 1 writes copy 1 and frame 2 writes nothing.
uint32_t DigitalHumanPointCloudPass::Sync(uint32_t frame) {
    (void)storage.TakeDirty(dirtyScratch);
    if (!device) return 0;
    for (const uint32_t id : dirtyScratch) {
        const auto it = clouds.find(id);
        // Ids allocated directly in the storage have no buffers here and are skipped.
        if (it != clouds.end()) it->second.stale.fill(true);
    }
    const uint32_t slot = frame % kCopies;
    uint32_t written = 0;
    for (auto& [id, cloud] : clouds) {
        if (!cloud.stale[slot]) continue;
        const glm::vec3* positions = storage.GetPositions(id);
        const uint32_t count = storage.GetVertexCount(id);
        if (!positions || count == 0) continue;
        cloud.copies[slot]->UpdateData(positions, static_cast<uint64_t>(count) * sizeof(glm::vec3), 0);
        cloud.stale[slot] = false;
        ++written;
    }
    return written;
}

// The items borrow the buffer pointers from the clouds, so the list is valid only while those
// exist. Run Sync for the same frame first, or the chosen copy may hold old points.
uint32_t DigitalHumanPointCloudPass::GatherDraws(const FrameView& view, uint32_t frame) {
    drawItems.clear();
    const uint32_t slot = frame % kCopies;
    for (const FramePointCloud& cloud : view.pointClouds) {
        const auto it = clouds.find(cloud.meshID);
        if (it == clouds.end()) continue;
        // The rig's count may exceed what the cloud's buffer holds.
        const uint32_t count = std::min(cloud.vertexCount, storage.GetVertexCount(cloud.meshID));
        drawItems.push_back({cloud.entity, cloud.world, it->second.copies[slot].get(), count, cloud.meshID});
    }
    return static_cast<uint32_t>(drawItems.size());
}

void DigitalHumanPointCloudPass::Prepare(RendererCore& r, const FrameView& view) {
    drawItems.clear();
    // Returning before Sync leaves the storage's dirty ids queued, and the emptied list makes
    // Record draw nothing.
    if (!Ready()) return;
    (void)Sync(r.frameIndex);
    (void)GatherDraws(view, r.frameIndex);
}

void DigitalHumanPointCloudPass::Record(RendererCore& r, const glm::mat4& viewProj) {
    if (drawItems.empty() || !pipeline) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindPipeline(pipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    for (const DigitalHumanDrawItem& item : drawItems) {
        // A view may carry a cloud with a count of zero; it stays in the list but costs no draw.
        if (!item.buffer || item.vertexCount == 0) continue;
        cb->BindVertexBuffer(0, item.buffer, 0);
        PointCloudPushConstants push;
        push.mvp = viewProj * item.model;
        push.color = glm::vec4(0.86f, 0.66f, 0.55f, 1.0f);
        vkCmdPushConstants(cmd, layout, kPointCloudPushStages, 0, sizeof(push), &push);
        cb->Draw(item.vertexCount, 1, 0, 0);
        r.drawCalls += 1;
    }
}

}  // namespace zorv::rhi
