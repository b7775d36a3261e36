// The atmosphere's look-up tables: transmittance and multiple scattering,
// computed once at start-up, and the sky-view and aerial-perspective tables
// that the frame recomputes for the current sun and camera.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "core/Log.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/CompositePass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererGpuTypes.h"
#include "rhi/private/vulkan/vulkan_check.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_render_graph.h"

namespace zorv::rhi {

using core::LogLevel;
using vulkan::RenderGraph;
using vulkan::RGAccess;

namespace {

constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkDescriptorType kStorageImage = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
constexpr VkShaderStageFlags kC = VK_SHADER_STAGE_COMPUTE_BIT;

// A depth of 1 gives a 2D image and view, anything larger a 3D one, so of the four tables only the
// 32x32x32 aerial one is a volume. Both usages are needed because compute shaders write each table
// as a storage image and later passes sample it.
bool MakeLut(vulkan::VulkanDevice* vk, GpuImage& out, uint32_t w, uint32_t h, uint32_t d) {
    detail::ImageSpec spec;
    spec.type = d > 1 ? VK_IMAGE_TYPE_3D : VK_IMAGE_TYPE_2D;
    spec.viewType = d > 1 ? VK_IMAGE_VIEW_TYPE_3D : VK_IMAGE_VIEW_TYPE_2D;
    spec.format = VK_FORMAT_R16G16B16A16_SFLOAT;
    spec.width = w;
    spec.height = h;
    spec.depth = d;
    spec.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;
    return detail::CreateGpuImage(vk, spec, out);
}

// A set that only the start-up dispatches use; freed again afterwards.
struct TemporarySet {
    VkDescriptorSet set = VK_NULL_HANDLE;
    // Kept beside the set because vkFreeDescriptorSets must be given the pool the set was
    // allocated from.
    VkDescriptorPool pool = VK_NULL_HANDLE;
};

// Failure shows as a null set, whether the layout or pool was missing or the allocation failed;
// callers test set rather than a return code.
TemporarySet AllocateTemporary(RendererCore& r, VkDescriptorSetLayout layout) {
    TemporarySet t;
    if (!layout || !r.descriptorPool) return t;
    VkDescriptorSetAllocateInfo request{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    request.descriptorPool = r.descriptorPool;
    request.descriptorSetCount = 1;
    request.pSetLayouts = &layout;
    if (ZORV_VK_CHECK(r.AllocateDescriptorSet(request, &t.set))) {
        t.pool = request.descriptorPool;
    } else {
        t.set = VK_NULL_HANDLE;
    }
    return t;
}

// Does nothing for a set that was never allocated, and clears the struct, so the clean-up can call
// it on every path.
void FreeTemporary(vulkan::VulkanDevice* vk, TemporarySet& t) {
    if (t.set) vkFreeDescriptorSets(vk->device, t.pool, 1, &t.set);
    t = {};
}

// Moves a look-up table to storage, dispatches, and leaves it ready for the readers.
void RecordLutDispatch(VkCommandBuffer cmd, const char* name, VkImage image, bool firstUse, IRHIPipeline* pipeline,
                       VkDescriptorSet set, const void* push, uint32_t pushBytes, uint32_t gx, uint32_t gy,
                       uint32_t gz, RGAccess readers, const char* toStorage, const char* toSampled) {
    {
        // On first use the image is imported as undefined, which lets the driver discard its
        // contents. Later it is imported in the sampled layout with its readers, so the new writes
        // wait for the reads before them. A wrong firstUse would name a layout the image is not
        // in.
        RenderGraph graph;
        const uint32_t r = firstUse ? graph.ImportImage(name, image, VK_IMAGE_ASPECT_COLOR_BIT,
                                                        VK_IMAGE_LAYOUT_UNDEFINED, RGAccess::None)
                                    : graph.ImportImage(name, image, VK_IMAGE_ASPECT_COLOR_BIT,
                                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, readers);
        // The pass has no callback; the graph is run only for the barrier that its declared access
        // produces.
        graph.AddPass(toStorage, {{r, RGAccess::StorageImage}}, nullptr);
        graph.Execute(cmd);
    }
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(pipeline));
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineLayoutHandle(pipeline), 0, 1, &set, 0,
                            nullptr);
    // The static tables take no constants and pass null here; the sky view and the aerial table
    // send their sun and camera data this way.
    if (push && pushBytes > 0) {
        vkCmdPushConstants(cmd, detail::PipelineLayoutHandle(pipeline), VK_SHADER_STAGE_COMPUTE_BIT, 0, pushBytes,
                           push);
    }
    vkCmdDispatch(cmd, gx, gy, gz);
    {
        // A second graph, because the dispatch has to sit between the two transitions. It makes
        // the writes visible to the readers and leaves the sampled layout that the next call with
        // firstUse false expects.
        RenderGraph graph;
        const uint32_t r = graph.ImportImage(name, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_GENERAL,
                                             RGAccess::StorageImage);
        graph.AddPass(toSampled, {{r, readers}}, nullptr);
        graph.Execute(cmd);
    }
}

}  // namespace

// Transmittance, then multiple scattering from it, with pipelines made for this
// one submission. Nothing is dispatched unless both pipelines were made.
bool AtmospherePass::ComputeStaticTables(RendererCore& r, bool firstUse) {
    vulkan::VulkanDevice* vk = r.vk;
    // 2. Transmittance pipeline and its temporary set.
    auto transmittanceShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereTransmittance, ShaderStage::Compute);
    if (!transmittanceShader) return false;
    VkDescriptorSetLayout tLayout = detail::CreateSetLayout(vk, {{0, kStorageImage, kC}});
    auto tPipeline = tLayout ? detail::CreateComputePipeline(vk, transmittanceShader.get(), {tLayout}) : nullptr;
    if (!tPipeline) {
        detail::DestroySetLayout(vk, tLayout);
        return false;
    }
    TemporarySet tSet = AllocateTemporary(r, tLayout);
    detail::WriteImages(vk, tSet.set, {{0, kStorageImage, transmittanceLut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});

    // 5. Multiple-scattering image, pipeline and set.
    VkDescriptorSetLayout msLayout = VK_NULL_HANDLE;
    std::unique_ptr<IRHIShaderModule> msShader;
    std::unique_ptr<IRHIPipeline> msPipeline;
    TemporarySet msSet;
    // From here on failures are carried in ok instead of returning, so that the shared clean-up at
    // the end runs whatever was created.
    bool ok = tSet.set != VK_NULL_HANDLE;
    if (ok) {
        msShader =
            detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereMultiScatter, ShaderStage::Compute);
        // Each step depends on the one before it, so a failed shader leaves layout, pipeline and
        // set null and one test of the set covers them all.
        msLayout = msShader ? detail::CreateSetLayout(vk, {{0, kStorageImage, kC}, {1, kSampler, kC}}) : VK_NULL_HANDLE;
        msPipeline = msLayout ? detail::CreateComputePipeline(vk, msShader.get(), {msLayout}) : nullptr;
        msSet = msPipeline ? AllocateTemporary(r, msLayout) : TemporarySet{};
        // Binding 1 reads the transmittance table in the sampled layout, which is how its own
        // dispatch leaves it earlier in the same command buffer.
        detail::WriteImages(vk, msSet.set,
                            {{0, kStorageImage, multiScatterLut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                             {1, kSampler, transmittanceLut.view, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
        ok = msSet.set != VK_NULL_HANDLE;
    }

    // 3-6. One submission computes both static tables; the readers are compute shaders.
    if (ok) {
        VkImage tImage = transmittanceLut.image, msImage = multiScatterLut.image;
        IRHIPipeline* tp = tPipeline.get();
        IRHIPipeline* mp = msPipeline.get();
        VkDescriptorSet ts = tSet.set, ms = msSet.set;
        // The order matters: multiple scattering samples the transmittance table, and the closing
        // barrier of the first dispatch makes that table readable for the second. The group counts
        // cover the images with 8x8 texels per group: 256/8 by 64/8 is 32 by 8, and 32/8 is 4 each
        // way.
        ok = detail::SubmitOneTime(vk, [&](VkCommandBuffer cmd) {
            RecordLutDispatch(cmd, "atmoLUT", tImage, firstUse, tp, ts, nullptr, 0, 32, 8, 1,
                              RGAccess::ComputeSampled, "atmoLUT.toStorage", "atmoLUT.toSampled");
            RecordLutDispatch(cmd, "atmoMSLUT", msImage, firstUse, mp, ms, nullptr, 0, 4, 4, 1,
                              RGAccess::ComputeSampled, "atmoMSLUT.toStorage", "atmoMSLUT.toSampled");
        });
    }
    // 9. The temporary pipelines, sets and layouts are not needed again.
    FreeTemporary(vk, tSet);
    FreeTemporary(vk, msSet);
    tPipeline.reset();
    msPipeline.reset();
    detail::DestroySetLayout(vk, tLayout);
    detail::DestroySetLayout(vk, msLayout);
    return ok;
}

// Needs the layouts and tables of an earlier successful Create. The images, views and descriptor
// sets stay the same, so whatever samples the tables needs no update; only the pipelines and the
// contents of the static tables change.
bool AtmospherePass::RebuildPipelines(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !skyViewSetLayout || !aerialSetLayout || !transmittanceLut.image || !multiScatterLut.image) return false;
    // Both frame pipelines are made before anything is replaced.
    auto newSkyViewShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereSkyView, ShaderStage::Compute);
    auto newAerialShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereAerial, ShaderStage::Compute);
    if (!newSkyViewShader || !newAerialShader) return false;
    auto newSkyView = detail::CreateComputePipeline(vk, newSkyViewShader.get(), {skyViewSetLayout});
    auto newAerial = detail::CreateComputePipeline(vk, newAerialShader.get(), {aerialSetLayout});
    if (!newSkyView || !newAerial) return false;
    // firstUse is false because Create left both tables in the sampled layout. This is the last
    // step that can fail, and on failure the frame pipelines in use are still the old ones.
    if (!ComputeStaticTables(r, false)) return false;
    // Assigning releases the previous pipelines and shaders, which is why it waits until nothing
    // can fail any more.
    skyViewPipeline = std::move(newSkyView);
    skyViewShader = std::move(newSkyViewShader);
    aerialPipeline = std::move(newAerial);
    aerialShader = std::move(newAerialShader);
    ResetHistory();
    return true;
}

// Returns at the first failure and leaves what was already made in the members, where Destroy
// finds it. The order follows the data: the static tables and the sampler must exist before the
// sets that refer to them are written.
bool AtmospherePass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk) return false;
    // 1. Transmittance image and the one sampler of all four tables.
    if (!MakeLut(vk, transmittanceLut, 256, 64, 1)) return false;
    // A sampler that already exists is kept.
    if (!sampler) {
        detail::SamplerSpec s;
        s.filter = detail::SupportedFilter(vk, VK_FORMAT_R16G16B16A16_SFLOAT, VK_FILTER_LINEAR);
        s.addressW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
        sampler = detail::CreateSampler(vk, s);
        if (!sampler) return false;
    }

    // 2-6, 9. The two static tables.
    if (!MakeLut(vk, multiScatterLut, 32, 32, 1)) return false;
    // firstUse is true because both images are new and still in the undefined layout.
    if (!ComputeStaticTables(r, true)) return false;

    // 7. Sky view.
    if (!MakeLut(vk, skyViewLut, 192, 108, 1)) return false;
    skyViewShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereSkyView, ShaderStage::Compute);
    if (!skyViewShader) return false;
    skyViewSetLayout = detail::CreateSetLayout(vk, {{0, kStorageImage, kC}, {1, kSampler, kC}, {2, kSampler, kC}});
    if (!skyViewSetLayout) return false;
    skyViewPipeline = detail::CreateComputePipeline(vk, skyViewShader.get(), {skyViewSetLayout});
    if (!skyViewPipeline) return false;
    // Unlike the temporary sets, this one lives as long as the pass, as every sky-view dispatch
    // binds it.
    skyViewSet = r.AllocateSet(skyViewSetLayout);
    if (!skyViewSet) return false;
    // The layouts written here must match those the images have at dispatch time: general for the
    // table being written, sampled for the two static ones that ComputeStaticTables has left that
    // way.
    detail::WriteImages(vk, skyViewSet,
                        {{0, kStorageImage, skyViewLut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                         {1, kSampler, transmittanceLut.view, sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
                         {2, kSampler, multiScatterLut.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});

    // 8. Aerial perspective.
    if (!MakeLut(vk, aerialLut, 32, 32, 32)) return false;
    aerialShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::AtmosphereAerial, ShaderStage::Compute);
    if (!aerialShader) return false;
    aerialSetLayout = detail::CreateSetLayout(vk, {{0, kStorageImage, kC}, {1, kSampler, kC}});
    if (!aerialSetLayout) return false;
    // The aerial shader gets the transmittance table but not the multiple-scattering one, so this
    // set has one sampler fewer than the sky view's.
    aerialPipeline = detail::CreateComputePipeline(vk, aerialShader.get(), {aerialSetLayout});
    if (!aerialPipeline) return false;
    aerialSet = r.AllocateSet(aerialSetLayout);
    if (!aerialSet) return false;
    detail::WriteImages(vk, aerialSet,
                        {{0, kStorageImage, aerialLut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL},
                         {1, kSampler, transmittanceLut.view, sampler,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});

    // 10. The sky's own one-binding set.
    skySampleSetLayout = detail::CreateSetLayout(vk, {{0, kSampler, VK_SHADER_STAGE_FRAGMENT_BIT}});
    // A failed layout also gives a null set, so the one check below covers both.
    skySampleSet = skySampleSetLayout ? r.AllocateSet(skySampleSetLayout) : VK_NULL_HANDLE;
    if (!skySampleSet) return false;
    detail::WriteImages(vk, skySampleSet,
                        {{0, kSampler, skyViewLut.view, sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});

    // 11. The lighting set: the sky-view table wherever a later feature has not written yet.
    r.lightingSet = r.AllocateSet(r.lightingSetLayout);
    if (!r.lightingSet) return false;
    const detail::ImageWrite sky{0, kSampler, skyViewLut.view, sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    // Copies the sky-view write and changes only its binding number, so all eight entries share
    // one view, sampler and layout.
    auto at = [&](uint32_t binding) {
        detail::ImageWrite w = sky;
        w.binding = binding;
        return w;
    };
    // Bindings 1 and 2 (probes, BRDF table) are written by their features; until
    // then they hold the sky view too, so no descriptor of the set is invalid.
    detail::WriteImages(vk, r.lightingSet, {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)});

    // 12. Publish to the composite sets.
    r.composite->PublishAtmosphere(r);
    // The two frame tables have never been dispatched, so their images are still undefined. The
    // flags make the first dispatch import them that way, and for the sky view they also bypass
    // the test for an unchanged sun.
    skyViewNeedsInit = true;
    aerialNeedsInit = true;
    core::Log<"Rendering">(LogLevel::Info,
                           "Atmosphere LUTs ready (T 256x64 + MS 32x32 + sky-view 192x108 + aerial 32x32x32 R16G16B16A16)");
    return true;
}

// Copes with a partly finished Create. With the pipelines gone, both dispatch methods return
// early, so a call after this records nothing.
void AtmospherePass::Destroy(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !vk->device) return;
    skyViewPipeline.reset();
    aerialPipeline.reset();
    skyViewShader.reset();
    aerialShader.reset();
    detail::DestroySetLayout(vk, skyViewSetLayout);
    detail::DestroySetLayout(vk, aerialSetLayout);
    detail::DestroySetLayout(vk, skySampleSetLayout);
    detail::DestroySampler(vk, sampler);
    detail::DestroyGpuImage(vk, transmittanceLut);
    detail::DestroyGpuImage(vk, multiScatterLut);
    detail::DestroyGpuImage(vk, skyViewLut);
    detail::DestroyGpuImage(vk, aerialLut);
    // The sets are only forgotten here, not freed one by one.
    skyViewSet = aerialSet = skySampleSet = VK_NULL_HANDLE;
    skyViewNeedsInit = true;
    aerialNeedsInit = true;
}

// Records the sky-view table into the current frame's command buffer, but only when the sun has
// changed enough since the table was last computed.
void AtmospherePass::DispatchSkyView(RendererCore& r) {
    if (!skyViewPipeline || !skyViewLut.image) return;
    // The sun direction must not be zero, since normalising divides by its length.
    const glm::vec3 n = glm::normalize(r.settings.sunDirection);
    const float s = r.settings.sunIntensity * 6.0f;
    // A dot product of 0.99999 is an angle of about 0.26 degrees. The strength may drift by 1% of
    // its last value, with that value taken as at least 1: from 60 the margin is 0.6, from 0.5 it
    // is 0.01 and not 0.005.
    if (!skyViewNeedsInit && glm::dot(n, skyViewLastSunDir) >= 0.99999f &&
        std::fabs(s - skyViewLastSunStrength) <= 0.01f * std::max(std::fabs(skyViewLastSunStrength), 1.0f)) {
        return;
    }
    // Stored only when the table is recomputed, so a slowly moving sun is measured against the
    // table's own sun and its small steps add up until they cross the threshold.
    skyViewLastSunDir = n;
    skyViewLastSunStrength = s;
    SkyViewPushData push;
    push.sunDirIntensity = glm::vec4(n, s);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // 192/8 gives 24 groups; 108/8 is 13.5, rounded up to 14 so that the last rows are covered.
    RecordLutDispatch(cmd, "skyView.toStorage", skyViewLut.image, skyViewNeedsInit, skyViewPipeline.get(), skyViewSet,
                      &push, sizeof(push), 24, 14, 1, RGAccess::FragmentSampled, "skyView.toStorage",
                      "skyView.toSampled");
    // The image is now in the sampled layout, so later calls must import it from there.
    skyViewNeedsInit = false;
}

// Has no early exit for unchanged input as the sky view has: the table depends on the camera too,
// so each call recomputes it.
void AtmospherePass::DispatchAerial(RendererCore& r) {
    if (!aerialPipeline || !aerialLut.image) return;
    AerialPushData push;
    // The unjittered camera: haze does not follow the sub-pixel jitter.
    push.invViewProj = glm::inverse(r.unjitteredViewProj);
    push.cameraWorldPos = glm::vec4(r.cameraPosition, 1.0f);
    // Uses the same factor of 6 as DispatchSkyView; the two must stay equal for haze and sky to
    // see the same sun strength.
    push.sunDirIntensity = glm::vec4(glm::normalize(r.settings.sunDirection), r.settings.sunIntensity * 6.0f);
    push.params = glm::vec4(r.settings.aerialMaxDistance, r.settings.aerialDensity, 0.0f, 0.0f);
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[r.frameIndex].commandBuffer.get());
    // For the 32x32x32 table, 4 by 4 groups of 8x8 texels cover one slice, and the 32 groups in z
    // take one slice each.
    RecordLutDispatch(cmd, "aerial.toStorage", aerialLut.image, aerialNeedsInit, aerialPipeline.get(), aerialSet,
                      &push, sizeof(push), 4, 4, 32, RGAccess::FragmentSampled, "aerial.toStorage", "aerial.toSampled");
    aerialNeedsInit = false;
}

}  // namespace zorv::rhi
