#pragma once
// The GPU skinning pass: a compute pass that blends each registered mesh's
// bind-pose vertices with its bone matrices into the mesh's range of the
// vertex megabuffer, ahead of the scene pass. It owns its pipeline, set
// layouts, descriptor pool and the per-mesh buffers.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <vulkan/vulkan.h>

#include "rhi/RHIDevice.h"
#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

struct MeshData;

inline constexpr uint32_t kMaxSkinnedMeshes = 576;

// One mesh the skinning pass deforms each frame new bone matrices arrive.
struct SkinnedMeshRecord {
    uint32_t meshID = kInvalidId;
    uint32_t vertexCount = 0;
    uint32_t groupCount = 0;
    uint32_t boneCount = 0;
    std::unique_ptr<IRHIBuffer> restVertices;  // bind pose, storage, device-local
    std::unique_ptr<IRHIBuffer> bones;         // boneCount mat4, storage, written inside the frame
    std::unique_ptr<IRHIBuffer> layout;        // the shader's Layout block, uniform, host-visible
    VkDescriptorSet set0 = VK_NULL_HANDLE;
    VkDescriptorSet set1 = VK_NULL_HANDLE;
    std::vector<glm::mat4> pendingBones;  // copied into `bones` by the frame that skins next
    bool dirty = false;
};

class SkinningPass {
public:
    // False (logged as a warning) leaves the renderer without GPU skinning.
    bool Create(RendererCore& r);
    void Destroy(RendererCore& r);
    bool IsAvailable() const { return pipeline != nullptr; }
    // The compute pipeline from the current shader code; a failure keeps the one there was.
    bool CreatePipeline(RendererCore& r);

    // A dynamic runtime slot of the renderer skinned from the bind pose; kInvalidId on failure.
    uint32_t Register(RendererCore& r, const MeshData& mesh, uint32_t boneCount);
    // Copies min(count, boneCount) matrices and marks the mesh for the next frame.
    void UpdateBones(uint32_t meshID, const glm::mat4* matrices, uint32_t count);
    // Skins every mesh with new bones into the megabuffer; records into the open frame.
    void Record(RendererCore& r);
    // Binds the pipeline and dispatches every mesh whose flag is set, in
    // registration order, clearing the flag; barriers are the caller's.
    void RecordDispatches(VkCommandBuffer cmd);
    SkinnedMeshRecord* Find(uint32_t meshID);

    VkDescriptorSetLayout setLayout0 = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout1 = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    std::unique_ptr<IRHIPipeline> pipeline;
    std::vector<SkinnedMeshRecord> meshes;
    // r.async.skinning: dispatches wanted on the async-compute queue.
    bool asyncEnabled = false;
    // The cube r.async.skinning.arm registered last; -1 before any.
    int32_t armedMeshId = -1;
    bool commandsRegistered = false;
};

}  // namespace zorv::rhi
