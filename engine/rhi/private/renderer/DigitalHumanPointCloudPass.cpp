#include "rhi/private/renderer/DigitalHumanPointCloudPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "world/DigitalHumanComponents.h"
#include "world/World.h"

namespace zorv::rhi {

namespace {

struct PointCloudPushConstants {
    glm::mat4 mvp{1.0f};
    glm::vec4 color{1.0f};
};
static_assert(sizeof(PointCloudPushConstants) == 80);
static_assert(DigitalHumanPointCloudPass::kCopies == kFramesInFlight);

constexpr uint32_t kPointCloudPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;

}  // namespace

std::vector<glm::vec3> BuildDigitalHumanDemoFace() {
    std::vector<glm::vec3> points(kDigitalHumanDemoPoints);
    for (uint32_t i = 0; i < kDigitalHumanDemoPoints; ++i) {
        const float y = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(kDigitalHumanDemoPoints) * 2.0f;
        const float radius = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float theta = static_cast<float>(i) * 2.399963f;
        points[i] = glm::vec3(std::cos(theta) * radius * 0.12f, y * 0.15f, std::sin(theta) * radius * 0.12f);
    }
    return points;
}

void DigitalHumanPointCloudPass::Create(RendererCore& r) {
    device = r.device.get();
    if (commandsRegistered) return;
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.mh.demo", "Spawn a synthetic DigitalHuman face point cloud. 1 = spawn, 0 = stop spawning.",
        [this](const std::vector<std::string>& args) {
            if (!args.empty()) demoRequested = args[0] != "0";
            return std::string("r.mh.demo = ") + (demoRequested ? "1" : "0");
        });
    commandsRegistered = true;
}

void DigitalHumanPointCloudPass::Destroy(RendererCore&) {
    clouds.clear();
    storage.Clear();
    drawItems.clear();
    device = nullptr;
    if (commandsRegistered) {
        core::ConsoleSystem::Instance().UnregisterCommand("r.mh.demo");
        commandsRegistered = false;
    }
}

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

void DigitalHumanPointCloudPass::SpawnDemo(RendererCore& r, core::World& world) {
    const std::vector<glm::vec3> points = BuildDigitalHumanDemoFace();
    const uint32_t id = CreateMesh(r, kDigitalHumanDemoPoints);
    storage.MakeUploader()(id, points.data(), kDigitalHumanDemoPoints);
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = glm::vec3(0.0f, 1.0f, 0.0f);
    world.AddComponent(e, t);
    world.AddComponent(e, DigitalHumanComponent{});
    world.AddComponent(e, DigitalHumanMeshComponent{id, kDigitalHumanDemoPoints, 0});
    demoSpawned = true;
    core::Log<"Rendering">(core::LogLevel::Info, "r.mh.demo \u2014 spawned synthetic face ({} verts)",
                           kDigitalHumanDemoPoints);
}

uint32_t DigitalHumanPointCloudPass::Sync(uint32_t frame) {
    (void)storage.TakeDirty(dirtyScratch);
    if (!device) return 0;
    for (const uint32_t id : dirtyScratch) {
        const auto it = clouds.find(id);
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

uint32_t DigitalHumanPointCloudPass::GatherDraws(core::World& world, uint32_t frame) {
    drawItems.clear();
    const uint32_t slot = frame % kCopies;
    world.Each<Transform, DigitalHumanComponent, DigitalHumanMeshComponent>(
        [&](EntityID e, Transform& t, DigitalHumanComponent&, DigitalHumanMeshComponent& mesh) {
            const auto it = clouds.find(mesh.meshSlot);
            if (it == clouds.end()) return;
            // The component counts the rig's points, which may exceed what the cloud's buffer holds.
            const uint32_t count = std::min(mesh.vertexCount, storage.GetVertexCount(mesh.meshSlot));
            drawItems.push_back({e, t.ToMatrix(), it->second.copies[slot].get(), count, mesh.meshSlot});
        });
    return static_cast<uint32_t>(drawItems.size());
}

void DigitalHumanPointCloudPass::Prepare(RendererCore& r, core::World& world) {
    drawItems.clear();
    if (!r.pointCloudPipeline || !device) return;
    if (demoRequested && !demoSpawned) SpawnDemo(r, world);
    if (upload) (void)upload(world, storage.MakeUploader());
    (void)Sync(r.frameIndex);
    (void)GatherDraws(world, r.frameIndex);
}

void DigitalHumanPointCloudPass::Record(RendererCore& r, const glm::mat4& viewProj) {
    if (drawItems.empty() || !r.pointCloudPipeline) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindPipeline(r.pointCloudPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(r.pointCloudPipeline.get());
    for (const DigitalHumanDrawItem& item : drawItems) {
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
