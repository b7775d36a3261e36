// The frame: BeginFrame waits for its slot, acquires a swap-chain image and
// opens the clearing scene pass; EndFrame records the passes after the scene,
// composes into the swap-chain image, submits and presents. Also the GPU
// timer scopes every pass records.

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/Profiler.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/private/renderer/BloomPass.h"
#include "rhi/private/renderer/TemporalAAPass.h"
#include "rhi/private/renderer/MotionVectorPass.h"
#include "rhi/private/renderer/GpuZoneStats.h"
#include "rhi/private/renderer/VrsCommands.h"
#include "rhi/private/renderer/LocalShadowPass.h"
#include "rhi/private/renderer/UpscalePass.h"
#include "rhi/private/renderer/VirtualShadowMapPass.h"
#include "rhi/private/renderer/DDGIPass.h"
#include "rhi/private/renderer/DDGICommands.h"
#include "rhi/private/renderer/RadiantCommands.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/renderer/RadiantSurfaceCache.h"
#include "rhi/private/renderer/RTGIPass.h"
#include "rhi/private/renderer/RTReflectionPass.h"
#include "rhi/private/renderer/PathTracerCommands.h"
#include "rhi/private/renderer/PathTracerPass.h"
#include "rhi/private/renderer/RayTracingScene.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/UIOverlayPass.h"
#include "rhi/private/renderer/RendererSettingsCommands.h"
#include "rhi/private/renderer/MeshUploadQueue.h"
#include "rhi/private/renderer/SkinningPass.h"
#include "rhi/private/renderer/PixelReadback.h"
#include "rhi/private/renderer/RuntimeVirtualTexture.h"
#include "rhi/private/renderer/GpuParticlePass.h"
#include "rhi/private/renderer/ReflectionProbePass.h"
#include "rhi/private/renderer/FluidPass.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"
#include "rhi/private/vulkan/vulkan_fence.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"
#include "rhi/private/vulkan/vulkan_swapchain.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

namespace {

constexpr uint64_t kFrameTimeoutNs = 2000000000ull;

}  // namespace

bool RendererCore::CreateFrameSlots() {
    for (FrameSlot& slot : frames) {
        slot.commandBuffer = device->CreateCommandBuffer();
        slot.secondCommandBuffer = device->CreateCommandBuffer();
        slot.fence = device->CreateFence(true);
        slot.sceneFence = device->CreateFence(false);
        if (!slot.commandBuffer || !slot.secondCommandBuffer || !slot.fence || !slot.sceneFence) return false;
    }
    frameIndex = 0;
    return true;
}

void RendererCore::CreateTimestampPool() {
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(vk->physicalDevice, &props);
    if (props.limits.timestampPeriod <= 0.0f || !props.limits.timestampComputeAndGraphics) {
        core::Log<"Rendering">(LogLevel::Warning, "Device does not support timestamp queries");
        return;
    }
    VkQueryPoolCreateInfo info{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = kQueriesPerFrame * kFramesInFlight;
    if (vkCreateQueryPool(vk->device, &info, nullptr, &timestampPool) != VK_SUCCESS) {
        timestampPool = VK_NULL_HANDLE;
        core::Log<"Rendering">(LogLevel::Warning, "Failed to create GPU timestamp pool");
        return;
    }
    timestampPeriod = static_cast<double>(props.limits.timestampPeriod);
    gpuTimingAvailable = true;
    for (FrameSlot& slot : frames) slot.timestampsWritten = false;
    core::Log<"Rendering">(LogLevel::Info, "GPU timestamp pool created (period={}ns)", timestampPeriod);
}

uint32_t RendererCore::BeginGPUTimer(const char* name) {
    if (!gpuTimingAvailable || !recording) return kInvalidId;
    FrameSlot& slot = frames[frameIndex];
    if (slot.timerCount >= kMaxTimerScopes) return kInvalidId;
    const uint32_t i = slot.timerCount++;
    slot.timers[i] = {name, static_cast<uint8_t>(std::max(timerDepth, 0))};
    ++timerDepth;
    const uint32_t q0 = frameIndex * kQueriesPerFrame;
    vkCmdWriteTimestamp(detail::CommandBufferHandle(slot.commandBuffer.get()), VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                        timestampPool, q0 + 2 + 2 * i);
    return i;
}

void RendererCore::EndGPUTimer(uint32_t index) {
    if (index == kInvalidId || !gpuTimingAvailable || !recording) return;
    if (timerDepth > 0) --timerDepth;
    FrameSlot& slot = frames[frameIndex];
    const uint32_t q0 = frameIndex * kQueriesPerFrame;
    vkCmdWriteTimestamp(detail::CommandBufferHandle(slot.commandBuffer.get()), VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                        timestampPool, q0 + 3 + 2 * index);
}

void RendererCore::RecordTimerReadback(FrameSlot& slot, uint32_t slotIndex) {
    if (!gpuTimingAvailable || !slot.timestampsWritten) return;
    const uint32_t count = slot.timerCount * 2 + 2;
    std::vector<uint64_t> ticks(count, 0);
    const uint32_t q0 = slotIndex * kQueriesPerFrame;
    if (vkGetQueryPoolResults(vk->device, timestampPool, q0, count, count * sizeof(uint64_t), ticks.data(),
                              sizeof(uint64_t), VK_QUERY_RESULT_64_BIT) != VK_SUCCESS) {
        return;
    }
    auto ms = [this](uint64_t from, uint64_t to) {
        return to < from ? 0.0 : static_cast<double>(to - from) * timestampPeriod * 0.000001;
    };
    passResults.clear();
    auto record = [this](const std::string& name, uint32_t depth, double value) {
        passResults.push_back(AddZoneSample(timerRings[name], name, depth, value));
    };
    const double frameMs = ms(ticks[0], ticks[1]);
    record("Frame", 0, frameMs);
    headlineGpuMs = {frameMs, 0.0, 0.0, 0.0};
    for (uint32_t i = 0; i < slot.timerCount; ++i) {
        const double t = ms(ticks[2 + 2 * i], ticks[3 + 2 * i]);
        const std::string name = slot.timers[i].name ? slot.timers[i].name : "?";
        record(name, slot.timers[i].depth + 1u, t);
        if (name == "Shadows+GI") headlineGpuMs[1] = t;
        if (name == "Scene") headlineGpuMs[2] = t;
        if (name == "UI") headlineGpuMs[3] = t;
    }
    if (profileReportCountdown >= 0) {
        --profileReportCountdown;
        if (profileReportCountdown < 0) {
            // One log line a row: the logger keeps every message to one line.
            core::Log<"Rendering">(LogLevel::Info, "r.profilegpu report:");
            const std::string report = BuildGPUProfileReport();
            for (size_t start = 0; start < report.size();) {
                const size_t end = std::min(report.find('\n', start), report.size());
                if (end > start) core::Log<"Rendering">(LogLevel::Info, "{}", std::string_view(report).substr(start, end - start));
                start = end + 1;
            }
        }
    }
}

std::string RendererCore::BuildGPUProfileReport() const {
    return FormatGpuProfileReport(gpuTimingAvailable, passResults);
}

void RendererCore::RegisterConsoleCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.gpumem", "Live Vulkan device memory by allocation site: r.gpumem [top N, default 20].",
                            [](const std::vector<std::string>& args) { return vulkan::RunGpuMemCommand(args); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand("r.profilegpu", "Print per-pass GPU timings (last/avg/min/max ms over the last 60 frames).",
                            [this](const std::vector<std::string>&) { return BuildGPUProfileReport(); },
                            core::ConsoleAccess::Content);
    console.RegisterCommand(
        "r.profilegpu.auto", "Log the r.profilegpu table after N frames (default 60). For headless A/B runs.",
        [this](const std::vector<std::string>& args) {
            profileReportCountdown = ProfileAutoFrames(args);
            return "r.profilegpu.auto: reporting in " + std::to_string(profileReportCountdown) + " frames";
        }, core::ConsoleAccess::Content);
    // Spot shadow tiles are redrawn only for lights that moved or changed shape: this shows how many were.
    console.RegisterCommand("r.shadow.spotstats", "Spot shadow atlas tiles redrawn in the last frame and since start.",
                            [this](const std::vector<std::string>&) {
                                char reply[128];
                                std::snprintf(reply, sizeof(reply),
                                              "r.shadow.spotstats: %u tiles redrawn last frame, %llu in all",
                                              localShadows->spotTilesDrawn,
                                              static_cast<unsigned long long>(localShadows->spotTilesDrawnTotal));
                                return std::string(reply);
                            }, core::ConsoleAccess::Content);
    meshlets->RegisterCommands(*this);
    RegisterVrsCommands(*this);
    detail::SettingsCommandHooks hooks;
    hooks.onTaaChanged = [this] { ResetTemporalHistory(); };
    hooks.onUpscaleChanged = [this] { ResetTemporalHistory(); };
    hooks.onSunSpinChanged = [this] { sunSpinRunning = false; };
    hooks.cameraViewProj = [this] { return cameraViewProj; };
    hooks.freezeFrustum = [this](glm::mat4 m) { frozenFrustumViewProj = m; };
    // Inside a recorded frame the targets are in use: the resize waits for the next BeginFrame.
    // The commands are registered once, so the resize never replaces the handler that runs it.
    hooks.applyRenderScale = [this] {
        if (frameBegun) {
            resizePending = true;
        } else {
            Resize(displayWidth, displayHeight);
        }
    };
    // The lighting set is bound by the frame being recorded: the GI input moves before the next one.
    hooks.rebindGI = [this] {
        if (frameBegun) {
            rtgi->rebindPending = true;
        } else {
            rtgi->Rebind(*this);
        }
    };
    hooks.rebuildSwapchain = [this] {
        if (!swapchain) return;
        if (frameBegun) {
            resizePending = true;
        } else {
            Resize(displayWidth, displayHeight);
        }
    };
    hooks.swapchainRotation = [this] { return swapchain ? swapchain->GetRotation() : 0u; };
    // Before Initialize the setting alone is enough: the pipeline is made from it then.
    hooks.rebuildScenePipeline = [this] {
        if (!initialized) return true;
        if (frameBegun) {
            scenePipelineRebuildPending = true;
            return true;
        }
        return RebuildScenePipeline();
    };
    hooks.bindlessAvailable = [this] { return IsBindlessTextureAvailable(); };
    detail::RegisterSettingsCommands(settings, std::move(hooks));
    detail::RegisterPathTracerCommands(*pathTracer, [this] {
        return pathTracer->ready && vk && vk->caps.rayTracing && vk->caps.accelStruct && rayTracing->tlas != VK_NULL_HANDLE;
    });
    // r.ddgi moves the GI input like r.rt.gi.denoise: between frames, after the device is idle.
    detail::RegisterDDGICommands(settings, [this] {
        if (frameBegun) {
            rtgi->rebindPending = true;
        } else {
            rtgi->Rebind(*this);
        }
    });
    detail::RegisterRadiantCommands(settings);
    consoleCommandsRegistered = true;
}

void RendererCore::UnregisterConsoleCommands() {
    if (!consoleCommandsRegistered) return;
    // The handlers hold this renderer: they go with it.
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.UnregisterCommand("r.gpumem");
    console.UnregisterCommand("r.profilegpu");
    console.UnregisterCommand("r.profilegpu.auto");
    console.UnregisterCommand("r.shadow.spotstats");
    detail::UnregisterSettingsCommands();
    meshlets->UnregisterCommands();
    detail::UnregisterPathTracerCommands();
    UnregisterVrsCommands();
    detail::UnregisterDDGICommands();
    detail::UnregisterRadiantCommands();
    consoleCommandsRegistered = false;
}

void RendererCore::BeginFrame() {
    drawCalls = triangles = vertices = 0;
    frameBegun = false;
    ReleaseRetiredMeshes();
    if (!initialized || !swapchain) return;
    if (resizePending) {
        resizePending = false;
        Resize(displayWidth, displayHeight);
    }
    // The scene's rectangle took another size: its targets follow before anything records; a move costs nothing.
    if (const SceneViewExtent wanted = FitSceneView(sceneView, displayWidth, displayHeight);
        wanted.width != view.width || wanted.height != view.height) {
        RecreateSceneTargets();
    } else {
        view = wanted;
    }
    if (rtgi->rebindPending) rtgi->Rebind(*this);
    if (scenePipelineRebuildPending) {
        scenePipelineRebuildPending = false;
        if (!RebuildScenePipeline()) core::Log<"Rendering">(LogLevel::Error, "r.scene.lite: scene pipeline rebuild FAILED");
    }
    FrameSlot& slot = frames[frameIndex];

    // The slot's command buffer may be re-recorded only once its last submission finished.
    slot.fence->Wait(kFrameTimeoutNs);
    if (!slot.fence->IsSignaled()) {
        ++framesSkipped;
        core::Log<"Rendering">(LogLevel::Warning, "BeginFrame: frame slot {} still busy after 2 s; frame skipped",
                               frameIndex);
        return;
    }
    RecordTimerReadback(slot, frameIndex);
    rvt->OnFrameSlotReady(frameIndex);
    fluid->BeginFrame(*this);
    // The slot's GPU work is done: growth its last frame could not take happens now, before anything binds.
    sceneSetBound = false;
    if (instanceCapacityWanted[frameIndex] > 0) (void)EnsureInstanceCapacity(instanceCapacityWanted[frameIndex]);
    // Probe captures submit and wait on their own, before this frame records anything.
    probes->BeginFrame(*this);

    vkSwapchain->frameSlot = frameIndex;
    if (!swapchain->AcquireNextImage(kFrameTimeoutNs)) {
        Resize(displayWidth, displayHeight);
        vkSwapchain->frameSlot = frameIndex;
        if ((!vkSwapchain->swapchain && !vkSwapchain->hostPresent) || !swapchain->AcquireNextImage(kFrameTimeoutNs)) {
            // The fence was not reset, so the next wait on this slot returns at once.
            ++framesSkipped;
            return;
        }
    }
    slot.fence->Reset();
    slot.commandBuffer->Begin();
    frameBegun = true;
    recording = true;
    VkCommandBuffer cmd = detail::CommandBufferHandle(slot.commandBuffer.get());

    if (gpuTimingAvailable) {
        const uint32_t q0 = frameIndex * kQueriesPerFrame;
        vkCmdResetQueryPool(cmd, timestampPool, q0, kQueriesPerFrame);
        vkCmdWriteTimestamp(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, timestampPool, q0);
        slot.timestampsWritten = true;
        slot.timerCount = 0;
        timerDepth = 0;
    }

    const uint32_t imageIndex = swapchain->GetCurrentImageIndex();
    windowPixelsKept = vkSwapchain->hostPresent && swapchain->GetRotation() == 0 && uiOverlay->Ready() &&
                       hdrTarget.image && composite->pipeline && view.width > 0 && view.height > 0;
    compositeDrew = false;
    const bool held = windowPixelsKept && vkSwapchain->HoldsShownFrame(imageIndex);
    uiOverlay->BeginFrame(imageIndex, held);
    {
        RenderGraph graph;
        std::vector<vulkan::RGUse> uses;
        // An image whose pixels are kept is taken as it was shown; otherwise what it held is discarded.
        uses.push_back({graph.ImportImage("frame.swapchain", vkSwapchain->images[imageIndex], VK_IMAGE_ASPECT_COLOR_BIT,
                                          held ? VK_IMAGE_LAYOUT_GENERAL : VK_IMAGE_LAYOUT_UNDEFINED,
                                          RGAccess::SwapchainAcquired),
                        RGAccess::ColorAttachment});
        if (hdrTarget.image) {
            uses.push_back({graph.ImportImage("frame.hdr", hdrTarget.image, VK_IMAGE_ASPECT_COLOR_BIT,
                                              VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None),
                            RGAccess::ColorAttachment});
        }
        if (depthTarget.image) {
            uses.push_back({graph.ImportImage("frame.depth", depthTarget.image, VK_IMAGE_ASPECT_DEPTH_BIT,
                                              VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None),
                            RGAccess::DepthAttachment});
        }
        graph.AddPass("frame.beginTransitions", std::move(uses), nullptr);
        graph.Execute(cmd);
    }

    // Frame order: atmosphere tables, in-place mesh updates, skinning, then the scene pass.
    const uint32_t atmosphereTimer = BeginGPUTimer("AtmosphereLUTs");
    atmosphere->DispatchSkyView(*this);
    atmosphere->DispatchAerial(*this);
    EndGPUTimer(atmosphereTimer);
    // After the sky view it lights the cards with; before the gather that reads them.
    (void)surfaceCache->Record(*this);
    meshUploads->Record(*this);
    skinning->Record(*this);
    gpuParticles->RecordSimulation(*this);
    fluid->RecordExtraction(*this);
    BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_CLEAR);
}

void RendererCore::BeginSceneRendering(VkAttachmentLoadOp load, VkImageView depthView) {
    VkCommandBuffer cmd = detail::CommandBufferHandle(frames[frameIndex].commandBuffer.get());
    const uint32_t imageIndex = swapchain->GetCurrentImageIndex();
    const VkRenderingAttachmentInfo colors[2] = {
        detail::ColorAttachment(hdrTarget.view ? hdrTarget.view : vkSwapchain->imageViews[imageIndex], load,
                                {{0.0f, 0.0f, 0.0f, 1.0f}}),
        detail::ColorAttachment(normalGBuffer.view, load),
    };
    const VkRenderingAttachmentInfo depth = detail::DepthAttachment(depthView ? depthView : depthTarget.view, load);
    BeginExtentRendering(cmd, std::span(colors, normalGBuffer.view ? 2 : 1), depthTarget.view ? &depth : nullptr);
}

void RendererCore::BeginExtentRendering(VkCommandBuffer cmd, std::span<const VkRenderingAttachmentInfo> colours,
                                        const VkRenderingAttachmentInfo* depth) const {
    VkRenderingInfo rendering{VK_STRUCTURE_TYPE_RENDERING_INFO};
    rendering.renderArea = {{0, 0}, {renderWidth, renderHeight}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = static_cast<uint32_t>(colours.size());
    rendering.pColorAttachments = colours.data();
    rendering.pDepthAttachment = depth;
    vkCmdBeginRendering(cmd, &rendering);
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(renderWidth), static_cast<float>(renderHeight), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {renderWidth, renderHeight}};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
}

bool RendererCore::RecordFrameCapture(VkCommandBuffer cmd, VkImage image) {
    const Extent2D extent = swapchain->GetImageExtent();
    const uint64_t size = static_cast<uint64_t>(extent.width) * extent.height * 4;
    if (!captureBuffer || captureBufferSize != size) {
        captureBuffer = std::make_unique<vulkan::StagingBuffer>();
        if (!vulkan::CreateStagingBuffer(*captureBuffer, vk, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) {
            core::Log<"Rendering">(LogLevel::Error, "Frame capture: no host-visible buffer of {} bytes", size);
            captureBuffer.reset();
            captureBufferSize = 0;
            return false;
        }
        captureBufferSize = size;
    }
    vulkan::RecordImageBarrier(cmd,
        {image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
         VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
         VK_ACCESS_TRANSFER_READ_BIT, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}},
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy copy{};
    copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.imageExtent = {extent.width, extent.height, 1};
    vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, captureBuffer->buffer, 1, &copy);
    // The copy reaches the host once the frame's fence (or the queue) is idle.
    VkBufferMemoryBarrier toHost{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
    toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    toHost.srcQueueFamilyIndex = toHost.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toHost.buffer = captureBuffer->buffer;
    toHost.size = VK_WHOLE_SIZE;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1, &toHost, 0,
                         nullptr);
    vulkan::RecordImageBarrier(cmd,
        {image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
         VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_ACCESS_TRANSFER_READ_BIT,
         0, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}},
        VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    captureWidth = extent.width;
    captureHeight = extent.height;
    captureRotation = swapchain->GetRotation();
    captureFormat = swapchain->GetFormat();
    captureReady = true;
    return true;
}

void RendererCore::RecordPassesAfterScene() {
    FrameSlot& slot = frames[frameIndex];
    VkCommandBuffer cmd = detail::CommandBufferHandle(slot.commandBuffer.get());
    vkCmdEndRendering(cmd);
    if (pixelProbe.request.active) {
        pixelReadback->Request(pixelProbe.request.u, pixelProbe.request.v);
        pixelProbe.request.active = 0;
    }
    pixelReadback->Record(*this);
    pixelReadback->Publish(pixelProbe.result);

    if (settings.bloomEnabled && bloom->IsAvailable()) {
        const uint32_t t = BeginGPUTimer("Bloom");
        bloom->Record(*this);
        EndGPUTimer(t);
    }

    if (depthTarget.image) {
        vulkan::RecordImageBarrier(cmd,
            {depthTarget.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
             VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
             VK_ACCESS_SHADER_READ_BIT, {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}},
            VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    }
    // The virtual shadow map pages this frame's pixels need, for a later frame's residency.
    vsm->RecordRequests(*this);
    // Traced from this frame's depth and normals; the next frame's shading reads the masks.
    rtVisibility->Record(*this);
    rtReflections->Record(*this);
    // The GI slot: the probe volume when it is on, else the per-pixel trace.
    if (ddgi->Active(*this)) {
        (void)ddgi->Record(*this);
    } else {
        rtgi->Record(*this);
    }
    // From this frame's depth and normals; the next frame's lighting reads the upsample.
    (void)radiant->Record(*this);

    // The upscaler is the motion vectors' only reader (TAA reprojects from
    // depth), so without it the pass would be drawn for nothing.
    const bool upscaling = upscale->IsActive(*this) && motion->IsAvailable();
    if (upscaling) {
        const uint32_t t = BeginGPUTimer("MotionVectors");
        motion->Record(*this);
        EndGPUTimer(t);
    } else {
        motion->recordedThisFrame = false;
    }
    if (taa->IsActive(*this)) {
        const uint32_t t = BeginGPUTimer("TAA");
        taa->Record(*this);
        EndGPUTimer(t);
    }
    // The traced mean replaces the scene colour; below a render scale of 1 the
    // upscaler then brings it to the display size (composition reads its output).
    if (pathTracer->WillTrace(*this)) {
        const uint32_t t = BeginGPUTimer("PathTrace");
        pathTracer->Record(*this);
        EndGPUTimer(t);
    }
    if (upscaling) {
        const uint32_t t = BeginGPUTimer("Upscale");
        upscale->Record(*this);
        EndGPUTimer(t);
    }

    if (composite->pipeline && hdrTarget.image) {
        const uint32_t t = BeginGPUTimer("Composite");
        composite->Record(*this);
        EndGPUTimer(t);
    }
    previousViewProj = cameraViewProj;
    taa->EndFrame();
    upscale->EndFrame();
    motion->EndFrame(unjitteredViewProj);
}

bool RendererCore::SubmitSceneAhead() {
    if (!frameBegun || sceneWentAhead || !vkSwapchain || !vkSwapchain->hostPresent) return false;
    FrameSlot& slot = frames[frameIndex];
    {
        core::ScopedZone zone("Composite");
        RecordPassesAfterScene();
    }
    slot.commandBuffer->End();
    VkCommandBuffer cmd = detail::CommandBufferHandle(slot.commandBuffer.get());
    VkSemaphore wait = vk->imageAvailableSemaphores[frameIndex < vulkan::kSyncSlotCount ? frameIndex : 0];
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &wait;
    submit.pWaitDstStageMask = &waitStage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cmd;
    slot.sceneFence->Reset();
    ZORV_VK_CHECK(vkQueueSubmit(vk->graphicsQueue, 1, &submit,
                                static_cast<vulkan::VulkanFence*>(slot.sceneFence.get())->fence));
    // The rest of the frame (the UI over the composed image, the hand-over to
    // presentation) goes into the slot's other command buffer.
    std::swap(slot.commandBuffer, slot.secondCommandBuffer);
    slot.commandBuffer->Begin();
    // The UI blends over the composition written by the part submitted before it.
    VkMemoryBarrier composed{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    composed.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    composed.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    vkCmdPipelineBarrier(detail::CommandBufferHandle(slot.commandBuffer.get()), VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 1, &composed, 0, nullptr, 0, nullptr);
    sceneWentAhead = true;
    core::ScopedZone zone("Scene drawn");
    slot.sceneFence->Wait(kFrameTimeoutNs);
    if (!slot.sceneFence->IsSignaled()) {
        core::Log<"Rendering">(LogLevel::Warning, "The frame's scene was not drawn within 2 s; its UI follows it");
    }
    return true;
}

void RendererCore::EndFrame() {
    if (!frameBegun) return;
    frameBegun = false;
    const bool wentAhead = sceneWentAhead;
    sceneWentAhead = false;
    if (!wentAhead) {
        core::ScopedZone zone("Composite");
        RecordPassesAfterScene();
    }
    {
        core::ScopedZone uiDraw("UI draw");
        FrameSlot& slot = frames[frameIndex];
        VkCommandBuffer cmd = detail::CommandBufferHandle(slot.commandBuffer.get());
        // The UI goes over the composed image, before a capture copies it.
        uiOverlay->Record(*this);

        const uint32_t imageIndex = swapchain->GetCurrentImageIndex();
        VkImage image = vkSwapchain->images[imageIndex];
        // A capture copies the image before it is handed to presentation.
        bool captured = false;
        if (captureRequested) {
            captureRequested = false;
            captureReady = false;
            captured = RecordFrameCapture(cmd, image);
        }
        if (!captured) {
            RenderGraph graph;
            const uint32_t r = graph.ImportImage("frame.swapchain", image, VK_IMAGE_ASPECT_COLOR_BIT,
                                                 VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, RGAccess::ColorAttachment);
            graph.AddPass("frame.toPresent", {{r, RGAccess::Present}}, nullptr);
            graph.Execute(cmd);
        }
        if (gpuTimingAvailable) {
            vkCmdWriteTimestamp(cmd, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, timestampPool,
                                frameIndex * kQueriesPerFrame + 1);
        }
        slot.commandBuffer->End();
        recording = false;

        // The scene's part, when it went ahead, already waited for the image.
        VkSemaphore wait = vk->imageAvailableSemaphores[frameIndex < vulkan::kSyncSlotCount ? frameIndex : 0];
        VkSemaphore signal = vk->renderFinishedSemaphores[imageIndex < vulkan::kSyncSlotCount ? imageIndex : 0];
        const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submit.waitSemaphoreCount = wentAhead ? 0 : 1;
        submit.pWaitSemaphores = &wait;
        submit.pWaitDstStageMask = &waitStage;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &signal;
        ZORV_VK_CHECK(
            vkQueueSubmit(vk->graphicsQueue, 1, &submit, static_cast<vulkan::VulkanFence*>(slot.fence.get())->fence));
        ++framesSubmitted;
    }
    {
        core::ScopedZone present("Present");
        if (!swapchain->Present()) Resize(displayWidth, displayHeight);
    }
    frameIndex = (frameIndex + 1) % kFramesInFlight;
}

}  // namespace zorv::rhi
