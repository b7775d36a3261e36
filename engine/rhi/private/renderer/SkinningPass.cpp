// GPU skinning: position and normal of each registered mesh are written into
// the mesh's range of the vertex megabuffer, which the scene then draws as is.

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/renderer/AsyncSkinningCommands.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr VkDescriptorType kUniform = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
constexpr VkShaderStageFlags kC = VK_SHADER_STAGE_COMPUTE_BIT;
// Vertices covered by one workgroup. Register divides by it, so it has to agree with the local
// size declared in the shader.
constexpr uint32_t kGroupSize = 64;
// The shader's destination offset counts 32-bit words, so the vertex stride must be a multiple of
// 4.
constexpr uint32_t kDwordsPerVertex = kVertexStride / 4;

// The shader's Layout uniform block (std140, nine u32).
struct SkinningLayout {
    uint32_t vertexCount;
    uint32_t bonesPerVertex;
    uint32_t vertexStrideBytes;
    uint32_t positionOffsetBytes;
    uint32_t normalOffsetBytes;
    uint32_t boneIndexOffsetBytes;
    uint32_t boneWeightOffsetBytes;
    uint32_t boneCount;
    uint32_t destBaseDwords;
};
// Nine scalars of 4 bytes pack without gaps in std140, giving 36. The assert catches a field added
// or widened here without the shader's block following.
static_assert(sizeof(SkinningLayout) == 36);

}  // namespace

// Stops at the first failure and leaves what was already made in the members for Destroy to
// release. The pipeline comes last, so while it is null Register, Record and RecordDispatches
// refuse to work.
bool SkinningPass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !r.device) return false;
    // The checks answer for a missing pipeline too, so they come first.
    if (!commandsRegistered) {
        RegisterAsyncSkinningCommands(r, *this);
        commandsRegistered = true;
    }
    setLayout0 = detail::CreateSetLayout(vk, {{0, kStorage, kC}, {1, kStorage, kC}, {2, kStorage, kC}});
    if (!setLayout0) {
        core::Log<"Rendering">(LogLevel::Warning, "Skinning: set0 layout failed");
        return false;
    }
    setLayout1 = detail::CreateSetLayout(vk, {{0, kUniform, kC}});
    if (!setLayout1) {
        core::Log<"Rendering">(LogLevel::Warning, "Skinning: set1 layout failed");
        return false;
    }
    // Sized for the two sets each mesh takes in Register: three storage buffers in set 0 and one
    // uniform buffer in set 1. Register's cap on the mesh count keeps allocation within these
    // numbers.
    const VkDescriptorPoolSize sizes[2] = {{kStorage, kMaxSkinnedMeshes * 3}, {kUniform, kMaxSkinnedMeshes}};
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // No flag allows freeing single sets, so they go back together when the pool is destroyed.
    poolInfo.maxSets = kMaxSkinnedMeshes * 2;
    poolInfo.poolSizeCount = 2;
    poolInfo.pPoolSizes = sizes;
    if (!ZORV_VK_CHECK(vkCreateDescriptorPool(vk->device, &poolInfo, nullptr, &descriptorPool))) {
        descriptorPool = VK_NULL_HANDLE;
        core::Log<"Rendering">(LogLevel::Warning, "Skinning: descriptor pool failed");
        return false;
    }
    if (!CreatePipeline(r)) return false;
    core::Log<"Rendering">(LogLevel::Info, "GPU skinning pipeline online");
    return true;
}

// Both set layouts must exist first. The new pipeline replaces the old one only once it is
// complete, so a failed rebuild keeps the working one.
bool SkinningPass::CreatePipeline(RendererCore& r) {
    // The module is released on every path: the pipeline keeps what it needs.
    std::unique_ptr<IRHIShaderModule> shader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::Skinning, ShaderStage::Compute);
    if (!shader) {
        core::Log<"Rendering">(LogLevel::Warning, "Skinning: shader create failed");
        return false;
    }
    std::unique_ptr<IRHIPipeline> created =
        detail::CreateComputePipeline(r.vk, shader.get(), {setLayout0, setLayout1});
    if (!created) {
        core::Log<"Rendering">(LogLevel::Warning, "Skinning: pipeline init failed");
        return false;
    }
    pipeline = std::move(created);
    return true;
}

// The commands were registered with a reference to this pass, so they go first. The records'
// buffers go with the list, and their descriptor sets go with the pool. The GPU must have finished
// with all of them.
void SkinningPass::Destroy(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (commandsRegistered) {
        UnregisterAsyncSkinningCommands();
        commandsRegistered = false;
    }
    armedMeshId = -1;
    asyncEnabled = false;
    meshes.clear();
    pipeline.reset();
    if (vk && vk->device && descriptorPool) {
        vkDestroyDescriptorPool(vk->device, descriptorPool, nullptr);
    }
    descriptorPool = VK_NULL_HANDLE;
    detail::DestroySetLayout(vk, setLayout0);
    detail::DestroySetLayout(vk, setLayout1);
}

// Returns the mesh id the scene draws with, or kInvalidId. Matrices arrive later through
// UpdateBones, and Record then does the skinning.
uint32_t SkinningPass::Register(RendererCore& r, const MeshData& mesh, uint32_t boneCount) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!pipeline || !r.megaVertexBuffer || meshes.size() >= kMaxSkinnedMeshes || boneCount == 0 ||
        mesh.vertices.empty()) {
        return kInvalidId;
    }
    const uint32_t id = r.AllocateRuntimeMesh(mesh, true);
    if (id == kInvalidId) return kInvalidId;
    const MeshSlot& slot = r.meshes[id];
    // The shader writes into the shared vertex buffer, so a mesh stored elsewhere has no range to
    // write to.
    if (!slot.inMegabuffer) {
        core::Log<"Rendering">(LogLevel::Warning, "RegisterSkinnedMesh: mesh {} not in megabuffer", id);
        return kInvalidId;
    }

    SkinnedMeshRecord record;
    record.meshID = id;
    record.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
    // Rounds up so a partly filled last group still runs: 130 vertices give (130 + 63) / 64 = 3
    // groups, the third with 2 vertices of its own. The shader gets the vertex count as well to
    // tell where the mesh ends.
    record.groupCount = (record.vertexCount + kGroupSize - 1) / kGroupSize;
    record.boneCount = boneCount;
    // Byte offsets inside a vertex: position at 0, normal at 12, bone indices at 60, weights at
    // 76. The 16 bytes between the last two hold four indices of 4 bytes. They must follow any
    // change to the vertex layout. The last value turns the mesh's first vertex in the megabuffer
    // into a count of 32-bit words.
    const SkinningLayout block{record.vertexCount, 4, kVertexStride, 0, 12, 60, 76, boneCount,
                               static_cast<uint32_t>(slot.megaVertexOffset) * kDwordsPerVertex};
    // A separate copy of the unskinned vertices. The megabuffer range is overwritten with results,
    // so reading the source from there would deform an already deformed mesh.
    record.restVertices = r.device->CreateBuffer(BufferUsage::Storage | BufferUsage::DeviceLocal,
                                               static_cast<uint64_t>(record.vertexCount) * kVertexStride,
                                               mesh.vertices.data());
    // Written by the frame's command buffer, not the host: a frame still in flight may be reading it.
    record.bones = r.device->CreateBuffer(BufferUsage::Storage | BufferUsage::DeviceLocal,
                                        static_cast<uint64_t>(boneCount) * sizeof(glm::mat4), nullptr);
    record.layout = r.device->CreateBuffer(BufferUsage::Uniform, sizeof(block), &block);
    if (!record.restVertices || !record.bones || !record.layout) {
        core::Log<"Rendering">(LogLevel::Warning, "RegisterSkinnedMesh: buffer alloc failed");
        return kInvalidId;
    }

    VkDescriptorSetAllocateInfo request{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    request.descriptorPool = descriptorPool;
    request.descriptorSetCount = 1;
    request.pSetLayouts = &setLayout0;
    if (!ZORV_VK_CHECK(vkAllocateDescriptorSets(vk->device, &request, &record.set0))) {
        core::Log<"Rendering">(LogLevel::Warning, "RegisterSkinnedMesh: set0 alloc failed");
        return kInvalidId;
    }
    // Binding order is rest vertices, matrices, destination. The whole megabuffer is bound, so
    // destBaseDwords alone keeps the writes inside this mesh's range.
    detail::WriteBuffers(vk, record.set0,
                         {{0, kStorage, record.restVertices.get(), VK_WHOLE_SIZE},
                          {1, kStorage, record.bones.get(), VK_WHOLE_SIZE},
                          {2, kStorage, r.megaVertexBuffer.get(), VK_WHOLE_SIZE}});
    request.pSetLayouts = &setLayout1;
    if (!ZORV_VK_CHECK(vkAllocateDescriptorSets(vk->device, &request, &record.set1))) {
        core::Log<"Rendering">(LogLevel::Warning, "RegisterSkinnedMesh: set1 alloc failed");
        return kInvalidId;
    }
    detail::WriteBuffers(vk, record.set1, {{0, kUniform, record.layout.get(), VK_WHOLE_SIZE}});

    core::Log<"Rendering">(LogLevel::Info, "Skinned mesh registered: id {} ({} verts, {} bones)", id,
                           record.vertexCount, boneCount);
    // Growing the vector may move the records, so a pointer from Find must not be held across a
    // Register call.
    meshes.push_back(std::move(record));
    return id;
}

// Skins the meshes marked dirty and clears the mark, so each update is dispatched once and other
// meshes keep their last result in the megabuffer. It records no barriers: the caller must make
// the matrices visible before it and the vertices visible after it. None are needed between the
// dispatches, as each mesh writes its own range.
void SkinningPass::RecordDispatches(VkCommandBuffer cmd) {
    if (!pipeline) return;
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline.get()));
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    for (SkinnedMeshRecord& m : meshes) {
        if (!m.dirty) continue;
        const VkDescriptorSet sets[2] = {m.set0, m.set1};
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 2, sets, 0, nullptr);
        vkCmdDispatch(cmd, m.groupCount, 1, 1);
        m.dirty = false;
    }
}

// Linear search, null for an id that was not registered. The list is bounded by kMaxSkinnedMeshes.
SkinnedMeshRecord* SkinningPass::Find(uint32_t meshID) {
    auto it = std::find_if(meshes.begin(), meshes.end(),
                           [meshID](const SkinnedMeshRecord& m) { return m.meshID == meshID; });
    return it == meshes.end() ? nullptr : &*it;
}

// Keeps a CPU copy that Record uploads later. For a mesh of 50 bones, 80 matrices are cut to 50,
// while 30 replace the first 30 and leave the rest of the GPU buffer as it was. A second call
// before Record replaces the pending matrices instead of merging with them.
void SkinningPass::UpdateBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count) {
    SkinnedMeshRecord* record = Find(meshID);
    if (!record) return;
    const uint32_t n = matrices ? std::min(count, record->boneCount) : 0u;
    if (n > 0) record->pendingBones.assign(matrices, matrices + n);
    // Set even when no matrices came, so a null pointer or a count of 0 runs the mesh again with
    // the matrices already in its buffer.
    record->dirty = true;
}

// Order matters: wait for earlier users, upload matrices, make them visible to compute, dispatch,
// then make the vertices visible to drawing. It must run outside an open rendering, where neither
// buffer updates nor dispatches are allowed, and before the draws that read the skinned vertices.
void SkinningPass::Record(RendererCore& r) {
    if (!pipeline || !r.megaVertexBuffer || !r.recording) return;
    bool any = false;
    for (const SkinnedMeshRecord& m : meshes) any = any || m.dirty;
    if (!any) return;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    const VkBuffer mega = detail::BufferHandle(r.megaVertexBuffer.get());

    // Earlier frames still reading the bones or drawing from the megabuffer, and
    // uploads, finish before this frame writes either.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Vertex input appears among the source stages but has no access bit here: waiting for earlier
    // reads to finish needs execution order alone, while writes also have to be made available.
    before.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_HOST_WRITE_BIT;
    before.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd,
                         VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                             VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_HOST_BIT,
                         VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &before, 0,
                         nullptr, 0, nullptr);
    bool copied = false;
    for (SkinnedMeshRecord& m : meshes) {
        // A dirty mesh without pending matrices needs no upload but is still dispatched below.
        if (!m.dirty || m.pendingBones.empty()) continue;
        // vkCmdUpdateBuffer takes at most 65536 bytes per call.
        const uint64_t bytes = m.pendingBones.size() * sizeof(glm::mat4);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(m.pendingBones.data());
        // A matrix takes 64 bytes, so one call carries up to 1024 of them. 1500 bones are 96000
        // bytes and go as 65536 and then 30464.
        for (uint64_t offset = 0; offset < bytes; offset += 65536) {
            const uint64_t chunk = std::min<uint64_t>(65536, bytes - offset);
            vkCmdUpdateBuffer(cmd, detail::BufferHandle(m.bones.get()), offset, chunk, data + offset);
        }
        // Safe to drop at once, as vkCmdUpdateBuffer copies the data into the command buffer while
        // recording.
        m.pendingBones.clear();
        copied = true;
    }
    // The barrier above ends at the start of the copies, so the matrices written since need their
    // own before the shader reads them.
    if (copied) {
        VkMemoryBarrier upload{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        upload.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        upload.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &upload, 0,
                             nullptr, 0, nullptr);
    }

    // Without a separate compute submission in the frame the dispatches run here
    // on the graphics queue, r.async.skinning or not.
    const uint32_t timer = r.BeginGPUTimer("Skinning");
    RecordDispatches(cmd);
    r.EndGPUTimer(timer);

    VkBufferMemoryBarrier after{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
    after.srcQueueFamilyIndex = after.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    after.buffer = mega;
    // One barrier over the whole buffer serves every mesh dispatched above, wherever its range
    // lies.
    after.offset = 0;
    after.size = VK_WHOLE_SIZE;
    after.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    // Vertex fetch is what the scene's draws use; transfer read also covers copies out of the
    // megabuffer later in the frame.
    after.dstAccessMask = VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                         VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 1, &after,
                         0, nullptr);
}

}  // namespace zorv::rhi
