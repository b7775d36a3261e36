// Composition of the HDR target into the swap-chain image: tone mapping, grading,
// fog, aerial perspective, FXAA and the debug views in one full-screen pass.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

// Turns the frame's parameters into the bit set that PipelineFor looks variants up by and
// BuildPipeline passes to the fragment shader as a constant. The bits depend on pc alone, so equal
// parameters give the same variant.
uint32_t CompositePaths(const CompositePC& pc) {
    // The shader's int() of the selector; a value it cannot hold keeps every curve.
    const float selector = pc.tonemapMode;
    // NaN fails both comparisons and a value outside int's range fails one, so the cast below,
    // undefined for either, is not reached; the four curve bits are then set together.
    const bool representable = selector > -2147483648.0f && selector < 2147483648.0f;
    // Truncates: 2.7 becomes 2 and sets the AgX bit alone. 0, or a number with no row in the
    // table, sets no curve bit.
    const int curve = representable ? static_cast<int>(selector) : 0;
    // The same tests the shader makes of the same values, so a variant never
    // drops a path the parameters would take.
    const std::pair<bool, uint32_t> paths[] = {
        {pc.ssaoEnabled > 0.5f, kCompositePathSsao},
        {pc.contactShadowsEnabled > 0.5f, kCompositePathContactShadows},
        {pc.ssrEnabled > 0.5f, kCompositePathSsr},
        {pc.fogEnabled > 0.5f, kCompositePathFog},
        {pc.fogEnabled > 0.5f && pc.fogGodRayIntensity > 0.001f, kCompositePathGodRays},
        {pc.aerialEnabled > 0.5f, kCompositePathAerial},
        {pc.dofEnabled > 0.5f, kCompositePathDof},
        {pc.motionBlurEnabled > 0.5f, kCompositePathMotionBlur},
        {pc.chromaticAberrationEnabled > 0.5f, kCompositePathChromatic},
        {pc.lensFlareIntensity > 0.0f, kCompositePathLensFlare},
        {pc.fxaaEnabled > 0.5f, kCompositePathFxaa},
        {pc.fxaaEnabled <= 0.5f && pc.renderScale < 0.999f, kCompositePathEasu},
        {pc.vsmDebugEnabled > 0.5f, kCompositePathVsmDebug},
        {pc.radiantSDFVizMesh > 0.5f, kCompositePathSdfViews},
        {pc.rtAOVizEnabled > 0.5f, kCompositePathRtAOView},
        {pc.exposureStops != 0.0f, kCompositePathExposure},
        {pc.vignetteIntensity > 0.0f, kCompositePathVignette},
        {pc.colorSaturation != 1.0f || pc.colorContrast != 1.0f, kCompositePathGrade},
        {pc.radiantCameraPos.w > 0.5f, kCompositePathEncode},
        {pc.ditherStrength > 0.0f, kCompositePathDither},
        {!representable || curve == 1, kCompositePathTonemapReinhard},
        {!representable || curve == 2, kCompositePathTonemapAgx},
        {!representable || curve == 3, kCompositePathTonemapNeutral},
        {!representable || curve == 4, kCompositePathTonemapLinear},
    };
    // The rows are tested one by one, yet some conditions are linked: fog off clears the god rays
    // too, and a renderScale of 0.67 sets the EASU bit just while FXAA is off.
    uint32_t bits = 0;
    for (const auto& [on, bit] : paths) bits |= on ? bit : 0u;
    return bits;
}

// Reads streakTiles.compositeLayout and the swap chain's format, so both must exist beforehand,
// and a change of format calls for CreatePipeline again. The result is null on failure, and the
// members stay untouched.
std::unique_ptr<IRHIPipeline> CompositePass::BuildPipeline(RendererCore& r, IRHIShaderModule* vs, IRHIShaderModule* fs,
                                                           uint32_t paths) const {
    GraphicsPipelineDesc desc;
    desc.vertexShader = vs;
    desc.fragmentShader = fs;
    desc.cullMode = CullMode::None;
    desc.frontFace = FrontFace::CounterClockwise;
    desc.colorFormats[0] = static_cast<uint32_t>(r.swapchain->GetFormat());
    // Same order as the sets bound in Record: 0 for images, 1 for parameters, 2 for streak tiles.
    desc.setLayouts = {setLayout, paramsSetLayout, streakTiles.compositeLayout};
    desc.fragmentConstants = {paths};
    return r.device->CreateGraphicsPipeline(desc);
}

bool CompositePass::CreatePipeline(RendererCore& r) {
    // Built aside and swapped in only when complete, so a failed rebuild keeps the old pipeline.
    auto vs = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeVert, ShaderStage::Vertex);
    auto fs = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::CompositeFrag, ShaderStage::Fragment);
    // FillParameters and BuildPipeline read the swap chain, and streakTiles.Create has to come
    // before BuildPipeline, which takes its layout.
    if (!vs || !fs || !r.swapchain || !streakTiles.Create(r)) return false;
    // The variant for the settings of the moment, which the first frame most likely uses.
    CompositePC pc;
    FillParameters(r, pc);
    const uint32_t paths = CompositePaths(pc);
    std::unique_ptr<IRHIPipeline> created = BuildPipeline(r, vs.get(), fs.get(), paths);
    if (!created) return false;
    // Older variants carry the previous modules and format, and PipelineFor would still find them
    // by their bits, so they go together with the old pipeline.
    variants.clear();
    pipeline = std::move(created);
    pipelinePaths = paths;
    vertexShader = std::move(vs);
    fragmentShader = std::move(fs);
    core::Log<"Rendering">(LogLevel::Info, "Composite pipeline created (HDR -> LDR + FXAA)");
    return true;
}

// Returns a pointer owned by this pass, valid until CreatePipeline or DestroyPipeline; growth of
// the list moves the owners, not the pipelines.
IRHIPipeline* CompositePass::PipelineFor(RendererCore& r, uint32_t paths) {
    // Past the bound, one pipeline with every path serves any further mix of
    // settings, so toggling them cannot fill memory with variants.
    if (paths != pipelinePaths && variants.size() >= kMaxCompositeVariants) paths = kCompositeAllPaths;
    // The first pipeline sits outside the variants list, so its bits are checked here and do not
    // count towards the bound. Once the list is full, mixes built earlier also get the all-paths
    // variant, which adds at most one more entry.
    if (paths == pipelinePaths) return pipeline.get();
    for (const auto& [variantPaths, variant] : variants) {
        // A null entry records a failed build, so the search ends here instead of building again
        // in every frame.
        if (variantPaths == paths) return variant ? variant.get() : pipeline.get();
    }
    std::unique_ptr<IRHIPipeline> built = BuildPipeline(r, vertexShader.get(), fragmentShader.get(), paths);
    // A variant that cannot be built is not tried again: the first pipeline
    // draws instead, without the effects it was not built with.
    if (!built) {
        core::Log<"Rendering">(LogLevel::Error, "Composite pipeline for effect set {:#x} not created; the first one draws",
                               paths);
    }
    variants.emplace_back(paths, std::move(built));
    return variants.back().second ? variants.back().second.get() : pipeline.get();
}

// Record checks `pipeline` and so draws nothing until CreatePipeline has succeeded again.
void CompositePass::DestroyPipeline() {
    variants.clear();
    pipeline.reset();
    fragmentShader.reset();
    vertexShader.reset();
}

// Writes the tables to bindings 2 and 3 of the pass's own set and then has the upscaler refresh
// its mirrors, in that order so the mirrors can take over the new views. A table without a view
// leaves its binding as it was; Record refuses to draw in that case.
void CompositePass::PublishAtmosphere(RendererCore& r) {
    constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    if (!r.hdrSampler) return;
    if (r.atmosphere->skyViewLut.view) {
        detail::WriteImages(r.vk, set, {{2, kSampler, r.atmosphere->skyViewLut.view, r.hdrSampler,
                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    if (r.atmosphere->aerialLut.view) {
        detail::WriteImages(r.vk, set, {{3, kSampler, r.atmosphere->aerialLut.view, r.hdrSampler,
                                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    r.upscale->RefreshCompositeSets(r);
}

// On failure neither the set nor the upscaler's mirrors change.
bool CompositePass::PublishDebugInputs(RendererCore& r) {
    if (!debugInputs.Write(r, set)) return false;
    r.upscale->RefreshCompositeSets(r);
    return true;
}

bool CompositePass::PublishVisibility(RendererCore& r) {
    if (!debugInputs.WriteVisibility(r, set)) return false;
    r.upscale->RefreshCompositeSets(r);
    return true;
}

// Derives the shader parameters from the renderer's state without changing it. CreatePipeline
// calls it to pick the first variant and Record to fill the frame's buffer, so it needs the swap
// chain and a camera matrix that can be inverted. Switches become 1 or 0, which CompositePaths
// tests against 0.5.
void CompositePass::FillParameters(const RendererCore& r, CompositePC& pc) const {
    pc.ssaoEnabled = r.settings.ssaoEnabled ? 1.0f : 0.0f;
    pc.ssrEnabled = r.settings.ssrEnabled ? 1.0f : 0.0f;
    pc.ssrMaxDistance = r.settings.ssrDistance;
    pc.fogEnabled = r.settings.fogEnabled ? 1.0f : 0.0f;
    pc.fogDensity = r.settings.fogDensity;
    pc.fogHeightFalloff = r.settings.fogHeightFalloff;
    pc.fogGodRayIntensity = r.settings.fogGodRays;
    pc.dofEnabled = r.settings.dofEnabled ? 1.0f : 0.0f;
    pc.dofFocusDistance = r.settings.dofFocus;
    pc.dofFocusRange = r.settings.dofRange;
    pc.motionBlurEnabled = r.settings.motionBlurEnabled ? 1.0f : 0.0f;
    pc.chromaticAberrationEnabled = r.settings.chromaticAberrationEnabled ? 1.0f : 0.0f;
    pc.contactShadowsEnabled = r.settings.contactShadowsEnabled ? 1.0f : 0.0f;
    pc.colorSaturation = r.settings.gradeSaturation;
    pc.colorContrast = r.settings.gradeContrast;
    pc.bloomEnabled = 0.0f;
    pc.bloomIntensity = r.settings.bloomIntensity;
    pc.bloomThreshold = r.settings.bloomThreshold;
    pc.bloomRadius = r.settings.bloomRadius;
    pc.tonemapMode = r.settings.tonemapMode;
    pc.vignetteIntensity = r.settings.vignette;
    pc.ditherStrength = r.settings.dither;
    pc.exposureStops = r.settings.exposure;
    pc.fxaaEnabled = r.settings.fxaaEnabled ? 1.0f : 0.0f;
    pc.lensFlareIntensity = r.settings.lensFlare;
    // Sun position on screen for the god rays.
    const glm::vec3 sun = glm::normalize(r.settings.sunDirection);
    // A far point along the sun's direction, measured from the camera so that moving the camera
    // does not shift the sun on screen.
    const glm::vec4 clip = r.cameraViewProj * glm::vec4(r.cameraPosition + sun * 100000.0f, 1.0f);
    // Behind the camera w is not positive, and dividing by it would mirror the sun onto the
    // screen.
    if (clip.w > 0.0001f) {
        // From -1..1 to 0..1: clip (2, -1) with w 4 gives (0.5, -0.25) and then uv (0.75, 0.375).
        const glm::vec2 uv = glm::vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f;
        pc.sunScreenPos = uv;
        // A sun at or below the horizon counts as off screen even when the camera looks straight
        // at it.
        pc.sunOnScreen = (sun.y > 0.0f && uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) ? 1.0f : 0.0f;
    } else {
        pc.sunScreenPos = glm::vec2(0.5f);
        pc.sunOnScreen = 0.0f;
    }
    pc.radiantSDFVizMesh = static_cast<float>(r.settings.radiantSDFVizMesh);
    pc.aerialEnabled = r.settings.aerialEnabled ? 1.0f : 0.0f;
    pc.aerialMaxDistance = r.settings.aerialMaxDistance;
    pc.vsmDebugEnabled = r.settings.vsmDebugEnabled ? 1.0f : 0.0f;
    const bool upscaled = r.upscale && r.upscale->CompositeInputSet();
    // The upscaler's output already has display size, so the scale is reported as 1, which keeps
    // CompositePaths from choosing the EASU path.
    pc.renderScale = r.settings.compositeEasu && !upscaled ? r.settings.renderScale : 1.0f;
    pc.rtAOVizEnabled = r.settings.rtaoEnabled && r.settings.rtaoViz ? 1.0f : 0.0f;
    pc.preRotation = static_cast<float>(r.swapchain->GetRotation());
    const Format format = r.swapchain->GetFormat();
    const bool srgb = format == Format::R8G8B8A8_SRGB || format == Format::B8G8R8A8_SRGB;
    // An sRGB swap chain encodes on write, so w is 0; for other formats 1 sets the encode bit and
    // leaves it to the shader. Encoding in both places would wash out the image.
    pc.radiantCameraPos = glm::vec4(r.cameraPosition, srgb ? 0.0f : 1.0f);
    pc.radiantInvViewProj = glm::inverse(r.cameraViewProj);
}

// Records the composite into the current frame's command buffer: barriers and optional streak
// tiles, the full-screen draw, then the HDR target's way back. The HDR target and the swap-chain
// image must both be in the colour attachment layout on entry, and no rendering scope may be open,
// as compute work and barriers come first. No transition of the swap-chain image is recorded here.
void CompositePass::Record(RendererCore& r) {
    // The composite shader reads the atmosphere tables; without them its set is incomplete.
    if (!pipeline || !r.hdrTarget.image || !set || !r.atmosphere->skyViewLut.view || !r.atmosphere->aerialLut.view) return;
    FrameSlot& slot = r.frames[r.frameIndex];
    IRHICommandBuffer* cb = slot.commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    CompositePC pc;
    FillParameters(r, pc);
    const uint32_t paths = CompositePaths(pc);
    // After the upscaler the input is its display-size output, in a mirror of this set.
    const VkDescriptorSet upscaled = r.upscale->CompositeInputSet();

    // The streak's tiles are made from the image the composite reads.
    const GpuImage& upscaledImage = r.upscale->targets[r.upscale->index];
    // Has to name the same image as upscaledImage or the HDR target, or the streak would be made
    // from a picture the composite does not show.
    const LensStreakTiles::Source source = !upscaled                ? LensStreakTiles::kHdr
                                           : r.upscale->index == 0 ? LensStreakTiles::kUpscaled0
                                                                    : LensStreakTiles::kUpscaled1;
    const uint32_t sourceWidth = upscaled ? upscaledImage.width : r.renderWidth;
    const uint32_t sourceHeight = upscaled ? upscaledImage.height : r.renderHeight;
    const bool tiled =
        (paths & kCompositePathLensFlare) != 0 && streakTiles.CanRecord(source, sourceWidth, sourceHeight);
    {
        RenderGraph graph;
        const uint32_t color = graph.ImportImage("composite.color", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                                 VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
        std::vector<vulkan::RGUse> uses{{color, RGAccess::FragmentSampled}};
        if (tiled) {
            // The upscaler left its output readable by draws only: its writes reach the compute stage too.
            const uint32_t read =
                upscaled ? graph.ImportImage("composite.upscaled", upscaledImage.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, RGAccess::ColorAttachment)
                         : color;
            // On first use there is no earlier access to wait for; later the previous frame's
            // fragment reads must end before compute overwrites the tiles.
            const bool fresh = streakTiles.layout == VK_IMAGE_LAYOUT_UNDEFINED;
            const uint32_t tiles =
                graph.ImportImage("composite.streakTiles", streakTiles.TileImage(), VK_IMAGE_ASPECT_COLOR_BIT,
                                  streakTiles.layout, fresh ? RGAccess::None : RGAccess::FragmentSampled);
            // Reading the input for both stages at once lets the draw that follows sample it too.
            // The callback captures locals by reference, so Execute has to run within this block.
            graph.AddPass("composite.streakTiles",
                          {{read, RGAccess::ComputeAndFragmentSampled}, {tiles, RGAccess::StorageImage}},
                          [&](VkCommandBuffer) { streakTiles.Record(r, source, sourceHeight); });
            uses.push_back({tiles, RGAccess::FragmentSampled});
            // The state the tiles will be in once the pass below has run, remembered as the next
            // frame's starting point.
            streakTiles.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        }
        if (r.depthTarget.image) {
            const uint32_t depth =
                graph.ImportImage("composite.depth", r.depthTarget.image, VK_IMAGE_ASPECT_DEPTH_BIT,
                                  VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, RGAccess::DepthSampled);
            uses.push_back({depth, RGAccess::DepthSampled});
        }
        // No commands of its own: the pass exists for its barriers, whose layout transitions have
        // to come before rendering begins.
        graph.AddPass("composite.toSampled", std::move(uses), nullptr);
        graph.Execute(cmd);
    }

    const uint32_t imageIndex = r.swapchain->GetCurrentImageIndex();
    const Extent2D extent = r.swapchain->GetImageExtent();
    VkRenderingAttachmentInfo target{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    target.imageView = r.vkSwapchain->imageViews[imageIndex];
    target.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // In Vulkan the clear covers the render area alone, so the narrower area chosen below keeps
    // the window's pixels outside the scene.
    target.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    target.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    target.clearValue.color = kWindowBackground;
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    // Where the window's pixels are kept, the UI clears what it redraws around the scene.
    rendering.renderArea = r.windowPixelsKept ? VkRect2D{{r.view.x, r.view.y}, {r.view.width, r.view.height}}
                                              : VkRect2D{{0, 0}, {extent.width, extent.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachments = &target;
    vkCmdBeginRendering(cmd, &rendering);

    // The scene lands in its rectangle of the window; the rest stays the clear colour under the UI.
    const VkViewport viewport = r.TransformViewport({static_cast<float>(r.view.x), static_cast<float>(r.view.y),
                                                     static_cast<float>(r.view.width), static_cast<float>(r.view.height), 0.0f, 1.0f});
    const VkRect2D scissor = r.TransformScissor({{r.view.x, r.view.y}, {r.view.width, r.view.height}});
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    IRHIPipeline* variant = PipelineFor(r, paths);
    cb->BindPipeline(variant);
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(variant);
    const VkDescriptorSet sets[3] = {upscaled ? upscaled : set, paramsSets[r.frameIndex],
                                     streakTiles.CompositeSet(tiled)};
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 3, sets, 0, nullptr);

    // The buffer belongs to this frame index, so the values other frame slots read stay as they
    // are.
    paramsBuffers[r.frameIndex]->UpdateData(&pc, sizeof(pc), 0);
    cb->Draw(3, 1, 0, 0);
    vkCmdEndRendering(cmd);
    r.compositeDrew = true;

    {
        RenderGraph graph;
        // Undoes the transition made before the draw, so that the import at the top of this method
        // finds the HDR target as a colour attachment again.
        const uint32_t color = graph.ImportImage("composite.color", r.hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                                 VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, RGAccess::FragmentSampled);
        graph.AddPass("composite.toAttachment", {{color, RGAccess::ColorAttachment}}, nullptr);
        graph.Execute(cmd);
    }
}

}  // namespace zorv::rhi
