/*
 * Backs the console commands that report the async-compute plan and check GPU skinning with a test
 * cube. The self-test does all its work in one call: it registers the cube, skins it once per
 * queue with its own submissions and reads the result back from the megabuffer. Arming and
 * checking split the same test across frames: arming leaves the cube pending and its id in the
 * pass, the renderer's own frame skins it, and the check reads it back. The commands hold
 * references to the renderer and the pass, so they must be unregistered before either goes away.
 */
#include "rhi/private/renderer/AsyncSkinningCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "rhi/AsyncComputePlan.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

namespace {

using Args = std::vector<std::string>;

// Moves points by 5 along x. The expected positions in the self-test and in CheckAsyncSkinning
// rest on this value, so they change together.
const glm::mat4 kTestBone = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f));

bool HasAsyncQueue(const RendererCore& r) { return r.vk && r.vk->caps.asyncCompute; }

// A unit cube bound wholly to bone 0, moved by kTestBone; kInvalidId on failure.
uint32_t RegisterTestCube(RendererCore& r, SkinningPass& pass, glm::vec3* firstPosition) {
    MeshData cube = MeshData::CreateCube(1.0f);
    // With the full weight on one bone the skinned position is just that bone's matrix times the
    // original position, which makes the expected result easy to state.
    for (Vertex& v : cube.vertices) {
        v.boneIndices = glm::uvec4(0);
        v.boneWeights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Taken before any skinning, so the caller can add the bone's translation to it and compare.
    if (firstPosition) *firstPosition = cube.vertices.empty() ? glm::vec3(0.0f) : cube.vertices[0].position;
    const uint32_t id = pass.Register(r, cube, 1);
    if (id != kInvalidId) pass.UpdateBones(id, &kTestBone, 1);
    return id;
}

// Offset in vertices, not bytes. The result is signed so that -1 can stand for an id outside the
// slots or a mesh that does not live in the megabuffer; callers must test for it before reading.
int64_t BaseVertex(const RendererCore& r, uint32_t meshID) {
    if (meshID >= kMeshSlotCount || !r.meshes[meshID].inMegabuffer) return -1;
    return static_cast<int64_t>(r.meshes[meshID].megaVertexOffset);
}

// The first skinned position of a mesh as the megabuffer holds it; (0, 0, 0) when the read fails.
bool ReadFirstPosition(RendererCore& r, int64_t baseVertex, glm::vec3& out) {
    out = glm::vec3(0.0f);
    auto* mega = static_cast<vulkan::VulkanBuffer*>(r.megaVertexBuffer.get());
    uint8_t vertex[kVertexStride];
    // The offset is widened to 64 bits before it is multiplied by the stride, so a large vertex
    // offset does not overflow on its way to bytes.
    if (!mega || !mega->ReadbackData(vertex, kVertexStride, static_cast<uint64_t>(baseVertex) * kVertexStride)) {
        return false;
    }
    // Copies the leading bytes of the vertex, which relies on the position being the first
    // attribute in the megabuffer's layout.
    std::memcpy(&out, vertex, sizeof(out));
    return true;
}

// One skinning dispatch of one mesh on the given queue, waited for. The bones go
// in with the same command buffer so that either queue sees them.
bool SkinOnce(RendererCore& r, SkinningPass& pass, SkinnedMeshRecord& record, VkQueue queue, uint32_t family) {
    // The record must be an element of pass.meshes itself, not a copy, because it is picked out by
    // address further down.
    VkDevice device = r.vk->device;
    // A command buffer may only go to queues of the family its pool was made for, so each call
    // makes a pool for the family it was given.
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = family;
    VkCommandPool pool = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateCommandPool(device, &poolInfo, nullptr, &pool))) return false;
    VkCommandBufferAllocateInfo alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    bool ok = ZORV_VK_CHECK(vkAllocateCommandBuffers(device, &alloc, &cmd));
    if (ok) {
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &begin);
        // The matrix bytes are stored in the command buffer while recording, so no staging buffer
        // has to outlive the call.
        vkCmdUpdateBuffer(cmd, detail::BufferHandle(record.bones.get()), 0, sizeof(kTestBone), &kTestBone);
        // Without this barrier the skinning shader could read the bones before the transfer has
        // written them.
        VkMemoryBarrier upload{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
        upload.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        upload.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &upload,
                             0, nullptr, 0, nullptr);
        // Only this mesh: the others keep their flags for the next frame.
        std::vector<bool> saved;
        // RecordDispatches takes no mesh argument, so the choice is made through the dirty flags:
        // they are saved, set for this record alone, and put back after recording. This record's
        // own flag is not restored; RunAsyncSkinTest clears it once both runs are over.
        for (SkinnedMeshRecord& m : pass.meshes) {
            saved.push_back(m.dirty);
            m.dirty = &m == &record;
        }
        pass.RecordDispatches(cmd);
        for (size_t i = 0; i < pass.meshes.size(); ++i) {
            if (&pass.meshes[i] != &record) pass.meshes[i].dirty = saved[i];
        }
        // Waiting on the fence does not by itself make shader writes visible to the CPU; this
        // barrier to the host stage does. The ignored family indices mean that no ownership
        // transfer is recorded.
        VkBufferMemoryBarrier done{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
        done.srcQueueFamilyIndex = done.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        done.buffer = detail::BufferHandle(r.megaVertexBuffer.get());
        done.size = VK_WHOLE_SIZE;
        done.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
        done.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1,
                             &done, 0, nullptr);
        ok = ZORV_VK_CHECK(vkEndCommandBuffer(cmd));
    }
    // Each stage runs only if the one before it succeeded, and all paths meet at the clean-up
    // below.
    if (ok) {
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        ok = ZORV_VK_CHECK(vkCreateFence(device, &fenceInfo, nullptr, &fence));
    }
    if (ok) {
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        // Waits with no time limit, so the calling thread stalls until the GPU has finished the
        // dispatch.
        ok = ZORV_VK_CHECK(vkQueueSubmit(queue, 1, &submit, fence)) &&
             ZORV_VK_CHECK(vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX));
    }
    if (fence) vkDestroyFence(device, fence, nullptr);
    vkDestroyCommandPool(device, pool, nullptr);  // frees the command buffer with it
    return ok;
}

}  // namespace

// For this graph the sorted order is kinds 0, 1, 2, 3, 4, 6, 7, 8. Kinds 0 and 1 form a graphics
// batch, 2 to 4 an async one and 6 to 8 a second graphics one: three batches, one of them async.
// The edges are batch 0 to 1 and batch 1 to 2; the join's dependency on kind 1 goes from graphics
// to graphics and needs none.
std::string AsyncPlanReport(const RendererCore& r) {
    // The frame's shape: a first graphics pass, then one graphics and three
    // compute passes that read it, a graphics pass joining all four, and two
    // more after it. The queue follows the pass kind, not the device.
    PassGraph graph;
    auto add = [&graph](uint8_t kind, std::vector<uint32_t> dependsOn) {
        PassNode node;
        node.kind = kind;
        node.queue = IsAsyncComputeKind(kind) ? kAsyncComputeQueue : kGraphicsQueue;
        node.dependsOn = std::move(dependsOn);
        return graph.AddPass(std::move(node));
    };
    const uint32_t first = add(0, {});
    std::vector<uint32_t> middle;
    for (uint8_t kind : {1, 2, 3, 4}) middle.push_back(add(kind, {first}));
    const uint32_t join = add(6, middle);
    // The inner call runs first, so kind 7 gets its id before kind 8 names it as a dependency.
    add(8, {add(7, {join})});
    const SubmissionPlan plan = BuildSubmissionPlan(graph);
    const auto asyncBatches = std::count_if(plan.batches.begin(), plan.batches.end(),
                                            [](const SubmitBatch& b) { return b.queue == kAsyncComputeQueue; });
    return std::string("r.async: device async queue=") +
           (HasAsyncQueue(r) ? "yes" : "no (falls back to graphics)") +
           ", plan batches=" + std::to_string(plan.batches.size()) +
           ", async batches=" + std::to_string(asyncBatches) +
           ", semaphore edges=" + std::to_string(plan.edges.size());
}

// Skins a newly registered cube first on the graphics queue and then on the async one, and
// compares the two positions with each other and with the expected one.
std::string RunAsyncSkinTest(RendererCore& r, SkinningPass& pass) {
    if (!r.vk || !r.device) return "r.async.skintest: no device";
    if (!pass.pipeline) return "r.async.skintest: skinning pipeline unavailable";
    if (!r.megaVertexBuffer) return "r.async.skintest: no megabuffer";
    glm::vec3 first(0.0f);
    const uint32_t id = RegisterTestCube(r, pass, &first);
    if (id == kInvalidId) return "r.async.skintest: RegisterSkinnedMesh failed";
    SkinnedMeshRecord* record = pass.Find(id);
    if (!record || id >= kMeshSlotCount) return "r.async.skintest: entry lost";
    const int64_t base = BaseVertex(r, id);
    if (base < 0) return "r.async.skintest: mesh not in megabuffer";
    // The frames in flight may draw from the megabuffer: they finish first.
    r.device->WaitIdle();
    const bool async = HasAsyncQueue(r);
    // A run that fails leaves its position at zero. If both fail the two are equal, but the test
    // against the expected position still turns the reply into FAIL.
    glm::vec3 gfx(0.0f), onAsync(0.0f);
    if (SkinOnce(r, pass, *record, r.vk->graphicsQueue, r.vk->graphicsQueueFamily)) ReadFirstPosition(r, base, gfx);
    // Without a dedicated queue the second run repeats the graphics one; the reply says so, as the
    // comparison then tells nothing about async compute.
    const VkQueue queue = async ? r.vk->computeQueue : r.vk->graphicsQueue;
    const uint32_t family = async ? r.vk->computeQueueFamily : r.vk->graphicsQueueFamily;
    if (SkinOnce(r, pass, *record, queue, family)) ReadFirstPosition(r, base, onAsync);
    // The bones are in place: the next frame has nothing left to skin for this mesh.
    record->pendingBones.clear();
    record->dirty = false;
    const bool equal = glm::distance(gfx, onAsync) < 1e-4f;
    const bool correct = glm::distance(onAsync, first + glm::vec3(5.0f, 0.0f, 0.0f)) < 0.001f;
    char reply[320];
    std::snprintf(reply, sizeof(reply),
                  "r.async.skintest: dedicated queue=%s | gfx=(%.2f,%.2f,%.2f) async=(%.2f,%.2f,%.2f) | "
                  "async==gfx:%s skinned-correctly:%s -> %s",
                  async ? "yes" : "no(fallback to graphics)", gfx.x, gfx.y, gfx.z, onAsync.x, onAsync.y, onAsync.z,
                  equal ? "yes" : "NO", correct ? "yes" : "NO", equal && correct ? "PASS" : "FAIL");
    return reply;
}

// Unlike the self-test this submits nothing. The cube stays pending so that the next rendered
// frame skins it along the path being verified, and async skinning stays enabled afterwards.
std::string ArmAsyncSkinning(RendererCore& r, SkinningPass& pass) {
    if (!pass.pipeline) return "arm: skinning pipeline unavailable";
    const uint32_t id = RegisterTestCube(r, pass, nullptr);
    if (id == kInvalidId) return "arm: RegisterSkinnedMesh failed";
    // Stored signed because CheckAsyncSkinning reads a negative id as not armed.
    pass.armedMeshId = static_cast<int32_t>(id);
    pass.asyncEnabled = true;
    return "r.async.skinning.arm: mesh " + std::to_string(id) +
           " pending, async on — render a frame then r.async.skinning.check";
}

// Meaningful only after ArmAsyncSkinning and at least one rendered frame. The armed id is kept, so
// the check can be repeated.
std::string CheckAsyncSkinning(RendererCore& r, SkinningPass& pass) {
    if (pass.armedMeshId < 0 || pass.armedMeshId >= static_cast<int32_t>(kMeshSlotCount)) {
        return "r.async.skinning.check: not armed";
    }
    const int64_t base = BaseVertex(r, static_cast<uint32_t>(pass.armedMeshId));
    if (base < 0 || !r.megaVertexBuffer) return "r.async.skinning.check: mesh not in megabuffer";
    glm::vec3 pos(0.0f);
    if (!ReadFirstPosition(r, base, pos)) return "r.async.skinning.check: readback failed";
    // The cube's first corner (0.5, -0.5, -0.5) moved by kTestBone: 0.5 + 5 = 5.5 in x, with y and
    // z unchanged.
    const bool pass_ = glm::distance(pos, glm::vec3(5.5f, -0.5f, -0.5f)) < 0.001f;
    char reply[208];
    std::snprintf(reply, sizeof(reply), "r.async.skinning.check: pos=(%.2f,%.2f,%.2f) expected=(5.50,-0.50,-0.50) -> %s",
                  pos.x, pos.y, pos.z, pass_ ? "PASS (async-overlap skinning correct)" : "FAIL");
    return reply;
}

// The handlers capture the renderer and the pass by reference, so both must outlive the
// registration.
void RegisterAsyncSkinningCommands(RendererCore& r, SkinningPass& pass) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.async", "Report the async-compute submission plan + device queue availability.",
                            [&r](const Args&) { return AsyncPlanReport(r); });
    console.RegisterCommand("r.async.skintest",
                            "Self-test: run GPU skinning on the async-compute queue + compare to graphics.",
                            [&r, &pass](const Args&) { return RunAsyncSkinTest(r, pass); });
    console.RegisterCommand("r.async.skinning",
                            "Run GPU skinning on the async-compute queue, overlapped. 1 = on, 0 = off.",
                            [&r, &pass](const Args& args) {
                                // Only the exact text "0" switches it off and any other argument
                                // switches it on. With no argument the command just reports the
                                // current state.
                                if (!args.empty()) pass.asyncEnabled = args[0] != "0";
                                std::string reply = std::string("r.async.skinning = ") + (pass.asyncEnabled ? "1" : "0");
                                // The note on the missing queue appears for a plain query or when
                                // async is on; switching it off gives the bare value.
                                if (!HasAsyncQueue(r)) {
                                    if (args.empty()) {
                                        reply += " (no dedicated async queue — will fall back to sync)";
                                    } else if (pass.asyncEnabled) {
                                        reply += " (no dedicated async queue — running sync)";
                                    }
                                }
                                return reply;
                            });
    console.RegisterCommand("r.async.skinning.arm",
                            "Arm async-skinning frame-overlap verification (register a pending skinned cube).",
                            [&r, &pass](const Args&) { return ArmAsyncSkinning(r, pass); });
    console.RegisterCommand("r.async.skinning.check",
                            "Verify the armed cube was skinned correctly by the async-overlap path.",
                            [&r, &pass](const Args&) { return CheckAsyncSkinning(r, pass); });
}

// The names must match those in RegisterAsyncSkinningCommands; a command added there needs an
// entry here too, or its handler would keep its captured references.
void UnregisterAsyncSkinningCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const char* name :
         {"r.async", "r.async.skintest", "r.async.skinning", "r.async.skinning.arm", "r.async.skinning.check"}) {
        console.UnregisterCommand(name);
    }
}

}  // namespace zorv::rhi
