#include "rhi/private/renderer/BloomPass.h"

#include <array>
#include <string>
#include <vector>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RGAccess;

namespace {

// An image together with the layout and access the previous sub-pass left it in. It lives for one
// Record call, and the next sub-pass's barriers start from these two values, so they must be
// updated after every use.
struct Target {
    VkImage image;
    VkImageView view;
    uint32_t width, height;
    uint32_t layout;
    RGAccess access;
};

}  // namespace

// Every failure after the first object exists goes through Destroy, which copes with a half-built
// pass, so a failed call leaves nothing behind.
bool BloomPass::CreatePipelines(RendererCore& r) {
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    fragmentShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::BloomFrag, ShaderStage::Fragment);
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom shaders missing \u2014 pyramid bloom disabled");
        Destroy(r);
        return false;
    }
    setLayout = detail::CreateSetLayout(
        r.vk, {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_SHADER_STAGE_FRAGMENT_BIT}});
    detail::SamplerSpec spec;
    spec.filter = detail::SupportedFilter(r.vk, VK_FORMAT_R16G16B16A16_SFLOAT, VK_FILTER_LINEAR);
    spec.maxLod = 1.0f;
    sampler = detail::CreateSampler(r.vk, spec);
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.colorFormats[0] = static_cast<uint32_t>(Format::R16G16B16A16_SFLOAT);
    // Set 1 holds the up-sample's tiles; the down-samples bind the stand-in there.
    desc.setLayouts = {setLayout, setLayout};
    if (setLayout && !tiles.Create(r, setLayout)) {
        Destroy(r);
        return false;
    }
    // One description serves both pipelines, so the order matters: the down pipeline is made
    // before blending is switched on and overwrites its target, while the up pipeline adds with
    // One/One. A target holding 0.5 that receives 0.25 ends at 0.75.
    desc.fragmentConstants = {kBloomDownModes};
    if (setLayout) downPipeline = r.device->CreateGraphicsPipeline(desc);
    desc.fragmentConstants = {kBloomUpModes};
    desc.blendEnable = true;
    desc.srcColorBlend = desc.dstColorBlend = BlendFactor::One;
    desc.srcAlphaBlend = desc.dstAlphaBlend = BlendFactor::One;
    if (setLayout) upPipeline = r.device->CreateGraphicsPipeline(desc);
    // A missing set layout is caught here too, because both pipelines are then still null.
    if (!downPipeline || !upPipeline || !sampler) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom pipeline creation failed");
        Destroy(r);
        return false;
    }
    return true;
}

// Builds the mips, then points the sets at them. The result of creating the tile images is ignored
// on purpose: without them the bloom still draws, only without skipping.
bool BloomPass::CreateTargets(RendererCore& r) {
    if (!downPipeline || !upPipeline || !r.hdrTarget.view) return false;
    static const char* kNames[2] = {"BloomMip0", "BloomMip1"};
    bool ok = true;
    for (uint32_t i = 0; i < 2 && ok; ++i) {
        // The divisor is 2 for mip 0 and 4 for mip 1, and the division rounds up so that an odd
        // edge keeps its texel: a width of 1921 gives 961 and 481. The lower limit of 1 keeps a
        // tiny render size from asking for an empty image.
        const uint32_t div = 2u << i;
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
        spec.width = std::max(1u, (r.renderWidth + div - 1) / div);
        spec.height = std::max(1u, (r.renderHeight + div - 1) / div);
        spec.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
        spec.debugName = kNames[i];
        spec.tag = "RHI/Bloom";
        spec.trackedBytes = uint64_t(spec.width) * spec.height * 8;
        ok = detail::CreateGpuImage(r.vk, spec, mips[i]);
    }
    // Only null entries are allocated, so a resize reuses the existing sets and merely rewrites
    // them below.
    for (VkDescriptorSet& set : sets) {
        if (ok && !set) set = r.AllocateSet(setLayout, nullptr);
        ok = ok && set;
    }
    if (!ok) {
        core::Log<"Rendering">(LogLevel::Warning, "Bloom pyramid of {}x{} not created; no bloom", r.renderWidth,
                               r.renderHeight);
        DestroyTargets(r);
        return false;
    }
    constexpr VkImageLayout kRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    // The order fixes what each set reads, and Record picks sets by these indices: 0 the HDR
    // image, 1 mip 0, 2 mip 1.
    const VkImageView views[3] = {r.hdrTarget.view, mips[0].view, mips[1].view};
    for (size_t i = 0; i < sets.size(); ++i) {
        detail::WriteImages(r.vk, sets[i], {{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, views[i], sampler, kRead}});
    }
    core::Log<"Rendering">(LogLevel::Info, "Bloom pyramid online ({}x{} \u2192 {}x{}, 2-mip)", mips[0].width,
                           mips[0].height, mips[1].width, mips[1].height);
    (void)tiles.CreateTargets(r, r.hdrTarget, mips);
    return true;
}

// The descriptor sets stay allocated, since CreateTargets rewrites them for the next mips.
void BloomPass::DestroyTargets(RendererCore& r) {
    tiles.DestroyTargets(r);
    for (GpuImage& mip : mips) detail::DestroyGpuImage(r.vk, mip);
}

void BloomPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    DestroyTargets(r);
    tiles.Destroy(r);
    for (VkDescriptorSet& set : sets) {
        // Sets go back one by one only while their pool exists. If the pool is already gone they
        // went with it, and just the handles are cleared.
        if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
        set = VK_NULL_HANDLE;
    }
    downPipeline.reset();
    upPipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    detail::DestroySampler(r.vk, sampler);
    detail::DestroySetLayout(r.vk, setLayout);
}

void BloomPass::Record(RendererCore& r) {
    if (!r.settings.bloomEnabled || !IsAvailable() || !r.hdrTarget.image) return;
    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    Target hdr{r.hdrTarget.image, r.hdrTarget.view, r.renderWidth, r.renderHeight,
               VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment};
    // Both mips start as undefined because their old contents are not needed: the first two
    // sub-passes overwrite them without loading.
    Target mip0{mips[0].image, mips[0].view, mips[0].width, mips[0].height, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None};
    Target mip1{mips[1].image, mips[1].view, mips[1].width, mips[1].height, VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None};
    // A sub-pass first makes the tiles `make` from its source (-1: none) and
    // draws with the tiles `read`, when they were made this frame.
    std::array<bool, 3> made{};
    auto subPass = [&](const char* name, Target& source, Target& destination, bool load, IRHIPipeline* pipeline,
                       VkDescriptorSet set, float intensity, int32_t mode, int make, uint32_t read) {
        // The sign test comes first, so -1 is never cast to an index.
        const bool tiled = make >= 0 && tiles.CanRecord(uint32_t(make));
        vulkan::RenderGraph graph;
        const uint32_t src = graph.ImportImage(name, source.image, VK_IMAGE_ASPECT_COLOR_BIT, source.layout, source.access);
        const uint32_t dst =
            graph.ImportImage(name, destination.image, VK_IMAGE_ASPECT_COLOR_BIT, destination.layout, destination.access);
        std::vector<vulkan::RGUse> uses{{src, RGAccess::FragmentSampled}, {dst, RGAccess::ColorAttachment}};
        if (tiled) {
            const uint32_t level = uint32_t(make);
            // A tile image not yet written has no earlier access to wait for. Later frames find it
            // as the last draw left it, sampled by the fragment stage.
            const bool fresh = tiles.layouts[level] == VK_IMAGE_LAYOUT_UNDEFINED;
            const uint32_t marks = graph.ImportImage(name, tiles.TileImage(level), VK_IMAGE_ASPECT_COLOR_BIT,
                                                     tiles.layouts[level], fresh ? RGAccess::None : RGAccess::FragmentSampled);
            graph.AddPass(name, {{src, RGAccess::ComputeAndFragmentSampled}, {marks, RGAccess::StorageImage}},
                          // The pass runs at Execute below, past this block: the level goes by value.
                          [&, level](VkCommandBuffer) { tiles.Record(r, level); });
            uses.push_back({marks, RGAccess::FragmentSampled});
            // This is set before the graph runs, but describes the state after it, when the second
            // pass has made the marks readable for the draw.
            tiles.layouts[level] = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
            made[level] = true;
        }
        // This pass has no callback: it exists for its barriers. The draw itself is recorded after
        // Execute, inside its own rendering scope.
        graph.AddPass(name, std::move(uses), nullptr);
        graph.Execute(cmd);
        // Source and destination are references, so the next sub-pass sees these values. Mip 0,
        // for example, leaves bloom.A as an attachment and bloom.B turns it into a sampled image.
        source.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        source.access = RGAccess::FragmentSampled;
        destination.layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        destination.access = RGAccess::ColorAttachment;

        const VkPipelineLayout layout =
            detail::BeginFullTargetDraw(cb, destination.view, destination.width, destination.height, load, pipeline, set);
        BloomPC pc;
        pc.invSourceSize[0] = 1.0f / float(source.width);
        pc.invSourceSize[1] = 1.0f / float(source.height);
        pc.threshold = r.settings.bloomThreshold;
        pc.intensity = intensity;
        pc.mode = mode;
        vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(pc), &pc);
        const VkDescriptorSet tileSet = tiles.DrawSet(read, made[read]);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 1, 1, &tileSet, 0, nullptr);
        vkCmdDraw(cmd, 3, 1, 0, 0);
        vkCmdEndRendering(cmd);
    };
    const float intensity = r.settings.bloomIntensity;
    // The second down-sample reads the first's bound, still in its read layout.
    constexpr int kNone = -1;
    subPass("bloom.A", hdr, mip0, false, downPipeline.get(), sets[0], intensity, 0, BloomTiles::kHdrBound,
            BloomTiles::kHdrBound);
    subPass("bloom.B", mip0, mip1, false, downPipeline.get(), sets[1], intensity, 1, kNone, BloomTiles::kHdrBound);
    // This must precede bloom.D, which reads mip 0 with mip 1 already added. Of the two up-samples
    // only the last is given the configured intensity. It also leaves the HDR image a colour
    // attachment, as it was on entry.
    subPass("bloom.C", mip1, mip0, true, upPipeline.get(), sets[2], 1.0f, 2, BloomTiles::kLevel1, BloomTiles::kLevel1);
    subPass("bloom.D", mip0, hdr, true, upPipeline.get(), sets[1], intensity, 2, BloomTiles::kLevel0,
            BloomTiles::kLevel0);
}

}  // namespace zorv::rhi
