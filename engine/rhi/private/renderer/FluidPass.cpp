// The fluid surface state as the renderer drives it, and its test surface.

#include "rhi/private/renderer/FluidPass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "rhi/FluidGrid.h"
#include "rhi/FluidSurfaceMesh.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

static_assert(kFluidFrameSlots == kFramesInFlight, "the fluid state keeps one ring per frame in flight");

namespace {

constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr VkDescriptorType kUniform = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;

// The matrix takes 64 bytes, the origin 16 and the count 4, which fits in the 128 bytes of push
// constants every Vulkan device offers.
struct DrawPush {
    glm::mat4 viewProjection;
    glm::vec4 origin;
    uint32_t cellCount;
};

// The pool is made without the flag for freeing single sets, so its sets go back only by a reset
// or with the pool itself.
VkDescriptorPool CreatePool(VkDevice device, uint32_t sets, std::initializer_list<VkDescriptorPoolSize> sizes) {
    std::vector<VkDescriptorPoolSize> shape(sizes);
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.maxSets = sets;
    info.poolSizeCount = uint32_t(shape.size());
    info.pPoolSizes = shape.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (!ZORV_VK_CHECK(vkCreateDescriptorPool(device, &info, nullptr, &pool))) return VK_NULL_HANDLE;
    return pool;
}

// A missing pool or layout and a failed allocation all come back as a null set, so callers have
// one case to test.
VkDescriptorSet AllocateFrom(VkDevice device, VkDescriptorPool pool, VkDescriptorSetLayout layout) {
    if (!pool || !layout) return VK_NULL_HANDLE;
    VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    info.descriptorPool = pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // A full pool is an expected outcome (too many extractions in one frame): no log.
    if (vkAllocateDescriptorSets(device, &info, &set) != VK_SUCCESS) return VK_NULL_HANDLE;
    return set;
}

// The source tree's compiled shaders when a developer keeps them there, else the program's folder.
std::string PickShaderDir(const std::string& sources) {
    // With an error code, exists answers false for an unreadable path instead of throwing. Only
    // the first shader file is looked for, as a sign that the folder is in use.
    std::error_code ec;
    if (!sources.empty() && std::filesystem::exists(JoinFluidShaderPath(sources, kFluidSurfaceShaderFiles[0]), ec)) {
        return sources;
    }
    return platform::GetExecutableDirectory() + "/shaders";
}

}  // namespace

// Each stage runs only if those before it succeeded, so every failure ends in the one Destroy
// below. Layouts come first because the pipelines need them, and the descriptor pools exist before
// extraction is enabled with a callback that draws from them.
bool FluidPass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    bool ok = vk && r.device;
    if (ok) {
        // Five bindings are the most a pass can use; WriteSets fills the first bindings.count of
        // them.
        storageLayout = detail::CreateSetLayout(vk, {{0, kStorage, VK_SHADER_STAGE_COMPUTE_BIT},
                                                     {1, kStorage, VK_SHADER_STAGE_COMPUTE_BIT},
                                                     {2, kStorage, VK_SHADER_STAGE_COMPUTE_BIT},
                                                     {3, kStorage, VK_SHADER_STAGE_COMPUTE_BIT},
                                                     {4, kStorage, VK_SHADER_STAGE_COMPUTE_BIT}});
        paramsLayout = detail::CreateSetLayout(vk, {{0, kUniform, VK_SHADER_STAGE_COMPUTE_BIT}});
        ok = storageLayout && paramsLayout;
    }
    if (ok) {
        // The order fixes the set numbers: storage buffers are set 0, parameters set 1. WriteSets
        // returns its pair in the same order.
        const std::array<VkDescriptorSetLayout, 2> layouts{storageLayout, paramsLayout};
        // Shader files beside the program (or in the source tree) take precedence over the built-in modules.
        const std::string dir = PickShaderDir(r.shaderSourceFolder);
        bool loaded = std::filesystem::exists(JoinFluidShaderPath(dir, kFluidSurfaceShaderFiles[0])) &&
                      state.Initialize(r.device.get(), dir, layouts);
        // Reached both when no shader files were found and when those found could not be used.
        if (!loaded) {
            std::array<FluidSurfaceRenderState::SpirvBlob, kFluidSurfacePassCount> blobs;
            for (uint32_t i = 0; i < kFluidSurfacePassCount; ++i) {
                // Relies on the built-in fluid shaders being consecutive enumerators in pass
                // order, beginning with FluidSurfaceClassify.
                const ShaderWords words =
                    GetBuiltinShader(BuiltinShader(uint32_t(BuiltinShader::FluidSurfaceClassify) + i));
                blobs[i] = {words.words, words.sizeBytes};
            }
            loaded = state.InitializeFromSpirv(r.device.get(), blobs, layouts);
        }
        ok = loaded;
    }
    if (ok) {
        const uint32_t sets = kFluidExtractionsPerFrame * kFluidSurfacePassCount;
        for (VkDescriptorPool& pool : pools) {
            // Each dispatch takes two sets, one with five storage buffers and one with a single
            // uniform buffer. Four dispatches, for example, need 8 sets, 20 storage and 4 uniform
            // descriptors.
            pool = CreatePool(vk->device, 2 * sets, {{kStorage, 5 * sets}, {kUniform, sets}});
            ok = ok && pool;
        }
    }
    if (ok) {
        // The callback keeps this and a reference to the renderer, so both have to stay in place
        // until the state is shut down.
        ok = state.EnableExtraction(kFluidUniformRingBytes,
                                    [this, &r](IRHIPipeline* pipeline, const FluidSurfaceBindings& bindings,
                                               const FluidUniformRange& range) {
                                        return WriteSets(r, pipeline, bindings, range);
                                    });
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning,
                               "Renderer: fluid surface state not initialized (NF4 GPU port disabled - ExtractSurface "
                               "will no-op)");
        Destroy(r);
        return false;
    }
    core::Log<"Rendering">(LogLevel::Info, "Renderer: fluid surface state initialized (NF4 GPU port available)");
    // Without the draw the surface is still extracted; the test command says why nothing shows.
    (void)CreateDrawPipeline(r);
    // Comes last, so the console command exists only while there is an initialized state behind
    // it.
    RegisterCommands(r);
    return true;
}

// Builds what the test surface needs to be drawn. On failure the parts already made stay for
// Destroy, and the missing drawPipeline makes RecordDraw do nothing.
bool FluidPass::CreateDrawPipeline(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    drawLayout = detail::CreateSetLayout(vk, {{0, kStorage, VK_SHADER_STAGE_VERTEX_BIT},
                                              {1, kStorage, VK_SHADER_STAGE_VERTEX_BIT},
                                              {2, kStorage, VK_SHADER_STAGE_VERTEX_BIT}});
    // Room for exactly one set: BuildTestSurface allocates it once and rewrites it for each new
    // surface.
    drawPool = CreatePool(vk->device, 1, {{kStorage, 3}});
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::FluidSurfaceVert, ShaderStage::Vertex);
    fragmentShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::FluidSurfaceFrag, ShaderStage::Fragment);
    if (!drawLayout || !drawPool || !vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Warning, "Fluid surface: draw shaders or layout missing");
        return false;
    }
    // No vertex bindings are described, because the vertex shader reads the extracted surface from
    // the three storage buffers.
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.cullMode = CullMode::None;
    desc.depthTest = true;
    // The surface is drawn without blending, so it writes depth and hides what lies behind it.
    desc.depthWrite = true;
    desc.depthCompare = CompareOp::Less;
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = static_cast<uint32_t>(Format::R8G8B8A8_UNORM);
    desc.depthFormat = static_cast<uint32_t>(Format::D32_SFLOAT);
    desc.setLayouts = {drawLayout};
    drawPipeline = r.device->CreateGraphicsPipeline(desc);
    if (!drawPipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "Fluid surface: draw pipeline failed");
        return false;
    }
    return true;
}

// The device must be idle. Works on a half-built pass too, since each handle is tested or reset,
// which is why Create calls it after a failure.
void FluidPass::Destroy(RendererCore& r) {
    // The command's callback refers to this pass and the renderer, so it has to go before the
    // things it would use.
    UnregisterCommands();
    // The caller waited for the device: the surfaces and rings go at once.
    state.Shutdown();
    test = FluidTestSurface{};
    drawPipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    // The set belongs to drawPool and vanishes with it; clearing the handle makes the next
    // BuildTestSurface allocate a new one.
    drawSet = VK_NULL_HANDLE;
    if (r.vk && r.vk->device) {
        for (VkDescriptorPool& pool : pools) {
            if (pool) vkDestroyDescriptorPool(r.vk->device, pool, nullptr);
            pool = VK_NULL_HANDLE;
        }
        if (drawPool) vkDestroyDescriptorPool(r.vk->device, drawPool, nullptr);
        drawPool = VK_NULL_HANDLE;
    }
    detail::DestroySetLayout(r.vk, drawLayout);
    detail::DestroySetLayout(r.vk, storageLayout);
    detail::DestroySetLayout(r.vk, paramsLayout);
}

// Call once the GPU has finished the previous frame with this index and before any extraction is
// recorded. The reset returns all of that frame's sets at once, and Vulkan forbids it while a
// pending command buffer uses one of them.
void FluidPass::BeginFrame(RendererCore& r) {
    if (!state.IsInitialized()) return;
    state.BeginFrame(r.frameIndex);
    VkDescriptorPool pool = pools[r.frameIndex];
    if (pool) vkResetDescriptorPool(r.vk->device, pool, 0);
}

// Called for an extraction pass to make its two descriptor sets from the current frame's pool. An
// empty result means there is nothing to bind, either because the parameters are missing or
// because the pool is full.
FluidSurfaceDescriptorSets FluidPass::WriteSets(RendererCore& r, IRHIPipeline*, const FluidSurfaceBindings& bindings,
                                                       const FluidUniformRange& range) {
    // A pass whose parameters did not fit this frame's ring is not dispatched.
    if (!range.buffer || bindings.count == 0) return {};
    VkDevice device = r.vk->device;
    VkDescriptorPool pool = pools[r.frameIndex];
    const VkDescriptorSet storage = AllocateFrom(device, pool, storageLayout);
    const VkDescriptorSet params = AllocateFrom(device, pool, paramsLayout);
    // If only one of the two was allocated it is simply left; the pool's next reset takes it back.
    if (!storage || !params) return {};
    // Six entries hold five storage buffers and one uniform range. The writes point into infos, so
    // both arrays have to live until the update call.
    std::array<VkDescriptorBufferInfo, 6> infos{};
    std::array<VkWriteDescriptorSet, 6> writes{};
    for (uint32_t i = 0; i < bindings.count; ++i) {
        infos[i] = {detail::BufferHandle(bindings.buffers[i]), 0, VK_WHOLE_SIZE};
        writes[i] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        writes[i].dstSet = storage;
        writes[i].dstBinding = i;
        writes[i].descriptorCount = 1;
        writes[i].descriptorType = kStorage;
        writes[i].pBufferInfo = &infos[i];
    }
    // The uniform write goes right behind the storage writes. With three buffers it is entry 3,
    // and four writes are submitted.
    const uint32_t u = bindings.count;
    // Binds just this pass's slice of the uniform ring, whereas the storage buffers are bound
    // whole.
    infos[u] = {detail::BufferHandle(range.buffer), range.offset, range.size};
    writes[u] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[u].dstSet = params;
    writes[u].dstBinding = 0;
    writes[u].descriptorCount = 1;
    writes[u].descriptorType = kUniform;
    writes[u].pBufferInfo = &infos[u];
    vkUpdateDescriptorSets(device, u + 1, writes.data(), 0, nullptr);
    return {reinterpret_cast<uint64_t>(storage), reinterpret_cast<uint64_t>(params)};
}

// Replaces the test surface with a new one built from a small CPU simulation, or removes it for n
// of zero or less. It only prepares data: extraction and drawing follow when the frame is
// recorded. The returned text is the console's answer.
std::string FluidPass::BuildTestSurface(RendererCore& r, int n) {
    if (!state.IsInitialized()) return "r.fluid.test: fluid surface state unavailable";
    // Frames in flight may read the old surface and its field.
    r.device->WaitIdle();
    if (test.id != 0) state.DestroySurface(test.id);
    test = FluidTestSurface{};
    if (n <= 0) return "r.fluid.test: surface removed";
    // Sizes 1 to 7 become 8 and those above 64 become 64.
    const uint32_t size = uint32_t(std::clamp(n, 8, 64));
    // A ball of dye in a swirl, stepped a fixed number of times: the same command gives the same surface.
    FluidGrid grid(size, size, size, 3.0f / float(size - 1));
    // For size 11, c is 5 and the radius 3, so the ball sits around (5, 4, 5), a little below the
    // middle.
    const float c = 0.5f * float(size - 1);
    const float radius = 0.3f * float(size - 1);
    for (uint32_t z = 1; z + 1 < size; ++z) {
        for (uint32_t y = 1; y + 1 < size; ++y) {
            for (uint32_t x = 1; x + 1 < size; ++x) {
                const float dx = float(x) - c, dy = float(y) - 0.8f * c, dz = float(z) - c;
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                // Density falls linearly outwards: capped at 1.5 near the centre, 0.5 at the
                // radius and 0 from 4/3 of the radius on. The 0.5 equals the iso level set below,
                // so the surface starts out as the ball itself.
                grid.AddDensity(x, y, z, std::clamp(1.5f * (radius - d) / radius + 0.5f, 0.0f, 1.5f));
                // The horizontal part is at right angles to the offset from the axis, which makes
                // a swirl around y; the constant -0.25 moves everything down.
                grid.AddVelocity(x, y, z, -0.6f * dz / radius, -0.25f, 0.6f * dx / radius);
            }
        }
    }
    // With diffusion and viscosity at zero, the dye is only carried along; the 8 iterations still
    // matter for the projection.
    for (int step = 0; step < 6; ++step) grid.Step(1.0f / 60.0f, 0.0f, 0.0f, 8);
    test.id = state.CreateSurface(size, size, size);
    if (test.id == 0) return "r.fluid.test: surface creation failed";
    state.UploadField(test.id, grid.Density().data(), grid.Density().size());
    test.gridSize = size;
    test.cellCount = state.Registry()->GetSurface(test.id)->cellCount;
    test.cellSize = grid.CellSize();
    test.isoLevel = 0.5f;
    // The grid spans 3 units a side whatever its size, so this centres it in x and z and puts its
    // base at height 0.
    test.origin = glm::vec3(-1.5f, 0.0f, -1.5f);
    // No command buffer is at hand here, so the flag leaves the work to the next RecordExtraction.
    test.extractPending = true;
    // Allocated on first use and then kept. Rewriting it below is allowed because the wait above
    // left no pending command buffer that uses it.
    if (drawSet == VK_NULL_HANDLE && drawPool) drawSet = AllocateFrom(r.vk->device, drawPool, drawLayout);
    if (drawSet) {
        const FluidSurfaceGpu* reg = state.Registry();
        detail::WriteBuffers(r.vk, drawSet,
                             {{0, kStorage, reg->GetBuffer(test.id, uint32_t(FluidSurfaceBuffer::SurfaceVertices)), VK_WHOLE_SIZE},
                              {1, kStorage, reg->GetBuffer(test.id, uint32_t(FluidSurfaceBuffer::CellVertexCount)), VK_WHOLE_SIZE},
                              {2, kStorage, reg->GetBuffer(test.id, uint32_t(FluidSurfaceBuffer::CellVertexOffset)), VK_WHOLE_SIZE}});
    }
    // The CPU mesh of the same density: what the GPU passes must reproduce.
    const size_t cpuVertices = ExtractSurfaceMesh(grid, test.isoLevel).positions.size();
    core::Log<"Rendering">(LogLevel::Info,
                           "r.fluid.test - {}^3 grid fluid stepped 6 times (divergence {:.3f}), surface {} ({} cells, "
                           "{} vertices on the CPU)",
                           size, grid.DivergenceSum(), test.id, test.cellCount, cpuVertices);
    return "r.fluid.test = " + std::to_string(size);
}

// Records the compute passes once for each built surface. It has to run before RecordDraw and
// outside an open rendering, where Vulkan allows no dispatch.
void FluidPass::RecordExtraction(RendererCore& r) {
    if (!test.extractPending || test.id == 0) return;
    const uint32_t scope = r.BeginGPUTimer("FluidSurface");
    const uint32_t recorded = state.ExtractSurface(test.id, r.frames[r.frameIndex].commandBuffer.get(),
                                                   FluidSurfaceGpuExtractParams{test.isoLevel, test.cellSize});
    r.EndGPUTimer(scope);
    // Cleared whatever the outcome, so a failed extraction is not tried again each frame. Only a
    // complete run of passes marks the surface as drawable; a partial one would leave some of its
    // buffers unwritten.
    test.extractPending = false;
    test.extracted = recorded == kFluidSurfacePassCount;
}

// Draws nothing until an extraction was recorded in full. The vertex count is fixed by the cell
// count and not read back from the GPU: 100 cells always issue 1500 vertices.
void FluidPass::RecordDraw(RendererCore& r, const glm::mat4& viewProj) {
    if (!test.extracted || !drawPipeline || !drawSet) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    cb->BindPipeline(drawPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(drawPipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &drawSet, 0, nullptr);
    DrawPush push{viewProj, glm::vec4(test.origin, 0.0f), test.cellCount};
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push), &push);
    // Every cell's worst case; the vertex shader drops what lies past the surface's total.
    cb->Draw(test.cellCount * 15, 1, 0, 0);
    r.drawCalls += 1;
}

void FluidPass::RegisterCommands(RendererCore& r) {
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.fluid.test", "Simulate an <n>^3 grid fluid (8..64) and draw its GPU-extracted surface (0 = remove).",
        [this, &r](const std::vector<std::string>& args) -> std::string {
            // Without an argument the command reports the current size, which is 0 when there is
            // no surface.
            if (args.empty()) return "r.fluid.test = " + std::to_string(test.gridSize);
            const std::optional<long> n = core::ParseWhole<long>(args[0]);
            if (!n) return "usage: r.fluid.test <n>";
            // Clamped as a long before the cast, so a huge number can't wrap into a different int:
            // 5000000000 becomes 1024 and then 64 in BuildTestSurface. The lower bound of -1 still
            // counts as a removal.
            return BuildTestSurface(r, int(std::clamp<long>(*n, -1, 1024)));
        });
    commandsRegistered = true;
}

// The flag makes this harmless when Create failed before it registered anything, and on a second
// Destroy.
void FluidPass::UnregisterCommands() {
    if (!commandsRegistered) return;
    core::ConsoleSystem::Instance().UnregisterCommand("r.fluid.test");
    commandsRegistered = false;
}

}  // namespace zorv::rhi
