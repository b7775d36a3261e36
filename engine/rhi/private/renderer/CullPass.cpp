// GPU frustum culling: candidates in, visible instances and indirect counts out.

#include "rhi/private/renderer/CullPass.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RGAccess;

namespace {

// Each frame runs in two steps: MapCandidates hands out the frame slot's mapped candidate buffer
// for the caller to fill, then Record uploads the draw commands and dispatches one cull per mesh
// slot that has candidates. Both index by r.frameIndex, so buffers, descriptor sets and capacities
// exist once per frame in flight. PlanCullDispatches ties the two steps together, turning per-slot
// counts into offsets that must match the order in which candidates were written. Create must
// succeed before either step does anything, and the console commands change the pass and the
// renderer settings until Destroy unregisters them.
constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr VkShaderStageFlags kC = VK_SHADER_STAGE_COMPUTE_BIT;

using Args = std::vector<std::string>;

std::string BoolReply(const char* name, bool value) { return std::string(name) + " = " + (value ? "1" : "0"); }

}  // namespace

// Each step needs the one before it: the sets are allocated from the layout, and the pipeline is
// built on it. Any failure returns before the pipeline is stored, so IsActive stays false and no
// command is registered.
bool CullPass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !r.device) return false;
    // Binding 0 holds the candidates, 1 the visible instances and 2 the indirect commands;
    // WriteSet fills them by the same numbers.
    setLayout = detail::CreateSetLayout(vk, {{0, kStorage, kC}, {1, kStorage, kC}, {2, kStorage, kC}});
    if (!setLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "Cull pipeline: vkCreateDescriptorSetLayout failed");
        return false;
    }
    for (uint32_t f = 0; f < kFramesInFlight; ++f) {
        sets[f] = r.AllocateSet(setLayout);
        if (!sets[f]) {
            core::Log<"Rendering">(LogLevel::Warning, "Cull pipeline: vkAllocateDescriptorSets failed (frame {})", f);
            return false;
        }
        // This records the capacity without allocating, so a candidate buffer already present here
        // must hold at least kInitialInstanceCapacity entries. If the buffers do not exist yet,
        // WriteSet returns early and Record writes the set later.
        candidateCapacity[f] = kInitialInstanceCapacity;
        WriteSet(r, f);
    }
    if (!CreatePipeline(r)) return false;
    enabled = true;
    core::Log<"Rendering">(LogLevel::Info, "GPU cull pipeline online");
    RegisterCommands(r);
    return true;
}

// Uses the existing setLayout, so sets allocated earlier remain compatible when the pipeline is
// built again.
bool CullPass::CreatePipeline(RendererCore& r) {
    // The module is released on every path: the pipeline keeps what it needs.
    std::unique_ptr<IRHIShaderModule> shader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::Cull, ShaderStage::Compute);
    if (!shader) {
        core::Log<"Rendering">(LogLevel::Warning, "Cull pipeline: failed to create compute shader");
        return false;
    }
    std::unique_ptr<IRHIPipeline> created = detail::CreateComputePipeline(r.vk, shader.get(), {setLayout});
    if (!created) {
        core::Log<"Rendering">(LogLevel::Warning, "Cull pipeline: VulkanComputePipeline::Initialize failed");
        return false;
    }
    pipeline = std::move(created);
    return true;
}

// The commands go first because the r.cull handler captures this pass.
void CullPass::Destroy(RendererCore& r) {
    UnregisterCommands();
    pipeline.reset();
    enabled = false;
    // The sets go back with the renderer's pool.
    sets = {};
    // Cleared handles match no live buffer, so sets allocated by a later Create are written before
    // use. With the old handles kept, Record could take a new, unwritten set for an up-to-date
    // one.
    boundCandidates = {};
    boundInstances = {};
    candidateCapacity = {};
    detail::DestroySetLayout(r.vk, setLayout);
}

// Writes all three bindings or none. The bound handles change only after a write, so an early
// return leaves the mismatch that makes Record try again. The set must not be in use by pending
// GPU work.
void CullPass::WriteSet(RendererCore& r, uint32_t frame) {
    IRHIBuffer* candidates = candidateBuffers[frame].get();
    IRHIBuffer* instances = r.instanceBuffers[frame].get();
    IRHIBuffer* indirect = r.drawIndirectBuffers[frame].get();
    if (!sets[frame] || !candidates || !instances || !indirect) return;
    detail::WriteBuffers(r.vk, sets[frame],
                         {{0, kStorage, candidates, VK_WHOLE_SIZE},
                          {1, kStorage, instances, VK_WHOLE_SIZE},
                          {2, kStorage, indirect, VK_WHOLE_SIZE}});
    boundCandidates[frame] = detail::BufferHandle(candidates);
    boundInstances[frame] = detail::BufferHandle(instances);
}

// Reallocates when the slot's buffer is missing or too small. The old contents are not copied, so
// growth has to come before the frame's candidates are written.
bool CullPass::EnsureCandidateCapacity(RendererCore& r, uint32_t count) {
    const uint32_t f = r.frameIndex;
    if (count <= candidateCapacity[f] && candidateBuffers[f]) return true;
    // At least doubling keeps slowly rising counts from reallocating every frame. With a capacity
    // of 1000, a count of 1001 grows to 2000, while a count of 5000 grows to exactly 5000.
    const uint32_t grown = std::max(count, candidateCapacity[f] * 2);
    // Widened before the multiplication, so the byte size is not computed in 32 bits.
    const uint64_t bytes = uint64_t(grown) * sizeof(Candidate);
    std::unique_ptr<IRHIBuffer> buffer = r.device->CreateBuffer(BufferUsage::Storage, bytes, nullptr);
    if (!buffer) {
        core::Log<"Rendering">(LogLevel::Error,
                               "GPU cull: frame slot {} candidate buffer for {} candidates ({} bytes) could not be "
                               "created; it keeps {}",
                               f, grown, bytes, candidateCapacity[f]);
        return false;
    }
    // BeginFrame waited for this slot's fence: no submitted work reads the old buffer.
    candidateBuffers[f] = std::move(buffer);
    candidateCapacity[f] = grown;
    return true;
}

// Ask for the frame's full count in one call: a later, larger request may replace the buffer and
// leave the earlier pointer dangling.
Candidate* CullPass::MapCandidates(RendererCore& r, uint32_t count) {
    if (!IsActive() || count == 0 || !EnsureCandidateCapacity(r, count)) return nullptr;
    // Kept mapped between frames: the memory is coherent and written every frame.
    return static_cast<Candidate*>(candidateBuffers[r.frameIndex]->Map());
}

bool CullPass::Record(RendererCore& r, uint32_t candidateCount, const std::vector<DrawIndexedIndirectCommand>& commands,
                      const std::vector<uint32_t>& slotCounts) {
    const uint32_t f = r.frameIndex;
    if (!IsActive() || candidateCount == 0 || candidateCount > candidateCapacity[f] || !candidateBuffers[f] ||
        !r.instanceBuffers[f] || !r.drawIndirectBuffers[f]) {
        return false;
    }
    // Growing the candidates or recreating the instance buffer yields another handle. The set is
    // rewritten here, before it is bound, and only for the current frame slot.
    if (boundCandidates[f] != detail::BufferHandle(candidateBuffers[f].get()) ||
        boundInstances[f] != detail::BufferHandle(r.instanceBuffers[f].get())) {
        WriteSet(r, f);
    }
    // Resets the slot's counters as well: the commands arrive with instanceCount 0 and the shader
    // counts survivors into them, so skipping the upload would leave an earlier frame's counts in
    // place.
    r.drawIndirectBuffers[f]->UpdateData(commands.data(), commands.size() * sizeof(DrawIndexedIndirectCommand), 0);

    // Planned by a graph of its own: the dispatches sit between the upload and
    // the barrier that hands the results to the indirect draws. The previous
    // frame's draws of these buffers finished with its fence; the draws recorded
    // earlier in this frame read other buffers.
    const std::vector<CullDispatch> dispatches = PlanCullDispatches(commands, slotCounts);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    vulkan::RenderGraph graph;
    const uint32_t inCandidates =
        graph.ImportBuffer("cull.candidates", detail::BufferHandle(candidateBuffers[f].get()), RGAccess::None);
    const uint32_t visible =
        graph.ImportBuffer("cull.visible", detail::BufferHandle(r.instanceBuffers[f].get()), RGAccess::None);
    const uint32_t indirect =
        graph.ImportBuffer("cull.indirect", detail::BufferHandle(r.drawIndirectBuffers[f].get()), RGAccess::None);
    IRHIPipeline* cullPipeline = pipeline.get();
    const VkDescriptorSet set = sets[f];
    CullPushConstants push;
    // The planes are the same for every dispatch, so they are set once; the loop below changes
    // only the four per-slot fields.
    for (int i = 0; i < 6; ++i) push.frustumPlanes[i] = r.frustumPlanes[i];
    graph.AddPass("cull",
                  {{inCandidates, RGAccess::ComputeShaderRead},
                   {visible, RGAccess::ComputeShaderWrite},
                   {indirect, RGAccess::ComputeShaderWrite}},
                  [cullPipeline, set, push, &dispatches](VkCommandBuffer c) mutable {
                      vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(cullPipeline));
                      const VkPipelineLayout layout = detail::PipelineLayoutHandle(cullPipeline);
                      vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
                      // No barrier separates the dispatches, because each slot appends to its own
                      // instance range and counts into its own command. That relies on the
                      // firstInstance ranges not overlapping.
                      for (const CullDispatch& d : dispatches) {
                          push.meshIndex = d.slot;
                          push.candidateBase = d.candidateBase;
                          push.candidateCount = d.candidateCount;
                          push.visibleBase = d.visibleBase;
                          // The 112-byte block fits the 128 bytes of push constants that Vulkan
                          // guarantees.
                          vkCmdPushConstants(c, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
                          vkCmdDispatch(c, d.groups, 1, 1);
                      }
                  });
    // Records no commands; its declared accesses make the graph synchronise the compute writes
    // with the vertex shader's instance reads and the indirect command reads. Without it the draws
    // could read unfinished counts.
    graph.AddPass("postCullSync", {{visible, RGAccess::VertexShaderRead}, {indirect, RGAccess::IndirectArgument}},
                  [](VkCommandBuffer) {});
    graph.Execute(cmd);
    return true;
}

// Counts {3, 0, 70} give two dispatches: slot 0 with base 0 and 1 group, slot 2 with base 3 and 2
// groups. The candidates must have been written in the same slot order.
std::vector<CullDispatch> PlanCullDispatches(const std::vector<DrawIndexedIndirectCommand>& commands,
                                             const std::vector<uint32_t>& slotCounts) {
    std::vector<CullDispatch> out;
    uint32_t base = 0;
    // Stops at the shorter vector, so neither is read past its end.
    for (uint32_t s = 0; s < commands.size() && s < slotCounts.size(); ++s) {
        const uint32_t count = slotCounts[s];
        if (count == 0) continue;
        // The group count rounds up: 64 candidates give 127 / 64 = 1 group, 65 give 128 / 64 = 2.
        // Survivors start at firstInstance, so that range needs room for all of the slot's
        // candidates in case none is culled.
        out.push_back({s, base, count, commands[s].firstInstance, (count + kCullGroupSize - 1) / kCullGroupSize});
        base += count;
    }
    return out;
}

// The handlers keep this pass or a reference to r.settings, so both must outlive the registration.
// Without an argument a command only reports its value; for the on/off switches, any first
// argument other than exactly "0" means on.
void CullPass::RegisterCommands(RendererCore& r) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    RendererSettings& settings = r.settings;
    console.RegisterCommand("r.cull", "Toggle GPU compute frustum culling (0/1). Default 1.", [this](const Args& args) {
        if (!args.empty()) enabled = args[0] != "0";
        return BoolReply("r.cull", enabled);
    }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.mdi",
                            "Toggle the single multi-draw-indirect static batch (0/1). Default 1. 0 forces the "
                            "per-slot drawCount=1 loop that devices without multiDrawIndirect (Mali) always use.",
                            [&settings](const Args& args) {
                                if (!args.empty()) settings.mdiEnabled = args[0] != "0";
                                return BoolReply("r.mdi", settings.mdiEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.wireframe", "Toggle scene wireframe overlay (0/1).", [&settings](const Args& args) {
        if (!args.empty()) settings.wireframe = args[0] != "0";
        return BoolReply("r.wireframe", settings.wireframe);
    }, core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.scene.skipslot",
        "Skip the static-batch draw of one mesh slot (-1 = none, default). See r.cullstats for slot ids.",
        [&settings](const Args& args) {
            if (!args.empty()) {
                // Text that does not parse as a whole number returns the usage line and leaves the
                // setting unchanged. Parsed values are clamped, so -5 becomes -1, which skips no
                // slot.
                const std::optional<int> value = core::ParseWhole<int>(args[0]);
                if (!value) return std::string("usage: r.scene.skipslot <-1..568>");
                settings.sceneSkipSlot = std::clamp(*value, -1, static_cast<int>(kMeshSlotCount) - 1);
            }
            return "r.scene.skipslot = " + std::to_string(settings.sceneSkipSlot);
        }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.scene.draws",
                            "Issue the static-batch scene draws (0/1, default 1). 0 measures the pass's fixed cost.",
                            [&settings](const Args& args) {
                                if (!args.empty()) settings.sceneDrawsEnabled = args[0] != "0";
                                return BoolReply("r.scene.draws", settings.sceneDrawsEnabled);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.cullstats", "Toggle per-frame cull/draw stat logging (0/1).", [&settings](const Args& args) {
        if (!args.empty()) settings.cullStatsEnabled = args[0] != "0";
        return BoolReply("r.cullstats", settings.cullStatsEnabled);
    }, core::ConsoleAccess::Content);
    commandsRegistered = true;
}

// The flag makes this do nothing when Create failed before registration or when it is called
// twice.
void CullPass::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // This list must name every command RegisterCommands adds; one left out would keep its
    // captured pointer or reference after Destroy.
    for (const char* name : {"r.cull", "r.mdi", "r.wireframe", "r.scene.skipslot", "r.scene.draws", "r.cullstats"}) {
        console.UnregisterCommand(name);
    }
    commandsRegistered = false;
}

}  // namespace zorv::rhi
