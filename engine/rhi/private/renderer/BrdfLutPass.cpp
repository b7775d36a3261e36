/*
 * Provides the BRDF lookup table, either copied from a cache file or computed once by a compute
 * shader. Create drives it all: it makes the image and sampler, tries the cached file, falls back
 * to Compute, publishes the table in the lighting set and finally stores a newly computed table
 * for the next start. Both ways of filling the image leave it in the shader-read layout, which the
 * lighting set names and ReadBack starts from. The cache is only a shortcut, and failing to read
 * or write it does not make Create fail.
 */
#include "rhi/private/renderer/BrdfLutPass.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/Log.h"
#include "core/Sha256.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "rhi/ShaderLibrary.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/RendererShaders.h"
#include "rhi/private/vulkan/vulkan_buffer.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {
constexpr VkImageSubresourceRange kColor{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr uint32_t kGroup = 8;
// Texels of a row one invocation integrates (the shader's kRun).
constexpr uint32_t kRun = 8;
// Four bytes per texel: two channels of 16-bit floats. This is also the exact size a cache file
// must have.
constexpr uint64_t kBrdfLutBytes = uint64_t(kBrdfLutSize) * kBrdfLutSize * 4;

// The folder tables are kept in: ZORV_RENDER_CACHE_DIR, else the user's cache
// folder's, so a user's second start copies what the first computed. Empty
// without either.
std::string BrdfLutCacheFolder() {
    const std::optional<std::string> named = platform::GetEnvironmentVariable("ZORV_RENDER_CACHE_DIR");
    // A variable that is set but empty counts as not set.
    if (named && !named->empty()) return *named;
    const std::string cache = platform::GetUserCacheDirectory();
    return cache.empty() ? std::string() : cache + "/ZorvEngine/RenderCache";
}

// The file a table is kept in, named after everything its texels depend on:
// the device, its driver build, the shader's code and the table's size. Empty
// without a folder or with a shader that hot reload replaced.
std::string BrdfLutCachePath(const RendererCore& r) {
    const std::string folder = BrdfLutCacheFolder();
    if (folder.empty()) return {};
    const ShaderWords words = GetBuiltinShader(BuiltinShader::BrdfLut);
    if (!words.words) return {};
    const ShaderLibrary& library = ShaderLibrary::Instance();
    const std::vector<uint8_t>* reloaded = library.GetBytecode(library.GetHandle(words.name));
    // The name is built from the built-in code, so a table made by a reloaded shader would be
    // stored under the wrong key. With no path, the cache is neither read nor written.
    if (reloaded && !reloaded->empty()) return {};
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(r.vk->physicalDevice, &props);
    // The spaces keep neighbouring numbers apart: without them, 1 followed by 23 and 12 followed
    // by 3 would give the same key.
    std::string key = "brdf-lut rg16f " + std::to_string(kBrdfLutSize) + " " + std::to_string(props.vendorID) + " " +
                      std::to_string(props.deviceID) + " " + std::to_string(props.driverVersion) + " ";
    // The UUID and the shader code are binary and may contain zero bytes, so both are appended
    // with an explicit length.
    key.append(reinterpret_cast<const char*>(props.pipelineCacheUUID), VK_UUID_SIZE);
    key.append(reinterpret_cast<const char*>(words.words), words.sizeBytes);
    // Hashing turns the long binary key into a short file name of hex digits. A new driver or
    // shader gives another name, so an outdated table is simply not found.
    return folder + "/brdf-lut-" + core::Sha256::ToHex(core::Sha256::Hash(key)) + ".bin";
}
}  // namespace

// The table a previous start computed on this device, copied into the image; false
// (logged when a file was there but did not fit) when it has to be computed.
bool BrdfLutPass::UploadCached(RendererCore& r, const std::string& path) {
    std::string refusal;
    const std::optional<std::string> data = platform::ReadRegularFile(path, kBrdfLutBytes, &refusal);
    if (!data || data->size() != kBrdfLutBytes) {
        // A file that is merely absent, with no data and no refusal, stays silent, since that is
        // normal on a first start.
        if (data || !refusal.empty()) {
            core::Log<"Rendering">(LogLevel::Warning, "BRDF table: '{}' not read: {}; computing it", path,
                                   data ? "not " + std::to_string(kBrdfLutBytes) + " bytes" : refusal);
        }
        return false;
    }
    vulkan::StagingBuffer staging;
    if (!vulkan::CreateStagingBuffer(staging, r.vk, kBrdfLutBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT)) return false;
    std::memcpy(staging.mapped, data->data(), kBrdfLutBytes);
    return detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        // Starting from undefined discards whatever the image held, which is fine because the copy
        // covers all of it.
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                                    VK_ACCESS_TRANSFER_WRITE_BIT, kColor},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        // Row length and image height stay zero, which tells Vulkan that the rows are tightly
        // packed. The file is therefore plain texel rows without padding, just as ReadBack
        // produces them.
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {kBrdfLutSize, kBrdfLutSize, 1};
        vkCmdCopyBufferToImage(cmd, staging.buffer, lut.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &copy);
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                                    VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
}

// Each object is created only if it is missing, so a call after a failure carries on with what
// already exists. The image must have been created before, as its view is written into the set.
bool BrdfLutPass::Compute(RendererCore& r) {
    if (!shader) shader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::BrdfLut, ShaderStage::Compute);
    if (!shader) return false;
    if (!setLayout) {
        setLayout = detail::CreateSetLayout(
            r.vk, {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_SHADER_STAGE_COMPUTE_BIT}});
    }
    if (setLayout && !pipeline) pipeline = detail::CreateComputePipeline(r.vk, shader.get(), {setLayout});
    if (!pipeline) return false;
    if (!set) set = r.AllocateSet(setLayout, nullptr);
    if (!set) return false;
    // Storage images are written in the general layout, so the set names that one and the first
    // barrier below moves the image into it.
    detail::WriteImages(r.vk, set,
                        {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, lut.view, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL}});
    const VkPipeline handle = detail::PipelineHandle(pipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(pipeline.get());
    return detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0,
                                    VK_ACCESS_SHADER_WRITE_BIT, kColor},
                                   VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, handle);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
        // A group covers 64 texels across (8 invocations of 8 texels each) and 8 down, so a
        // 256x256 table would take 4 by 32 groups. The divisions round down: a table size that is
        // not a multiple of 64 would leave its right edge unwritten.
        vkCmdDispatch(cmd, kBrdfLutSize / (kGroup * kRun), kBrdfLutSize / kGroup, 1);
        // Makes the shader's writes visible to fragment shaders, the stage that samples the table.
        // Other stages are not covered by this barrier.
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                    VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
}

// Returns at once when the table is ready, so repeated calls cost nothing. After a failed call the
// image and sampler are kept and used again by the next one.
bool BrdfLutPass::Create(RendererCore& r) {
    if (ready) return true;
    if (!r.vk || !r.device) return false;
    if (!lut.image) {
        detail::ImageSpec spec;
        spec.format = VK_FORMAT_R16G16_SFLOAT;
        spec.width = spec.height = kBrdfLutSize;
        // Read back through a copy for the next start (and the tests), filled by one from what a start kept.
        spec.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                     VK_IMAGE_USAGE_TRANSFER_DST_BIT;
        spec.debugName = "BRDFLUT";
        if (!detail::CreateGpuImage(r.vk, spec, lut)) return false;
    }
    if (!sampler) {
        detail::SamplerSpec s;  // linear, nearest mip, clamp to edge, LOD 0..0
        sampler = detail::CreateSampler(r.vk, s);
    }
    if (!sampler) return false;
    // The table depends on nothing that changes between starts: a start on the
    // same device and driver takes it from the file the first one wrote.
    const std::string cachePath = BrdfLutCachePath(r);
    // An empty path skips the file altogether and leads straight to computing.
    const bool cached = !cachePath.empty() && UploadCached(r, cachePath);
    // A table that was never written must not be published as if it were.
    if (!cached && !Compute(r)) return false;
    // Without a lighting set only this write is skipped, and creation still succeeds.
    if (r.lightingSet) {
        detail::WriteImages(r.vk, r.lightingSet,
                            {{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, lut.view, sampler,
                              VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}});
    }
    // This has to come before the cache is written, because ReadBack refuses to run until the
    // table is ready.
    ready = true;
    core::Log<"Rendering">(LogLevel::Info, "BRDF integration LUT ready ({}x{} RG16F)", kBrdfLutSize, kBrdfLutSize);
    // Only a table computed in this call is stored; one that came from the file is already there.
    // From here on a failure is just logged, as the table is already in use.
    if (!cachePath.empty() && !cached) {
        std::vector<uint16_t> texels;
        // The path always contains a slash, since BrdfLutCachePath puts one between folder and
        // file name. The steps in the condition run in order, so nothing is written unless the
        // read-back and the folder both succeeded.
        const size_t slash = cachePath.rfind('/');
        if (!ReadBack(r, texels) || !platform::CreateDirectories(cachePath.substr(0, slash)) ||
            !platform::WriteFileAtomic(cachePath, std::string_view(reinterpret_cast<const char*>(texels.data()),
                                                                   texels.size() * sizeof(uint16_t)))) {
            core::Log<"Rendering">(LogLevel::Warning, "BRDF table: '{}' not written; the next start computes it again",
                                   cachePath);
        }
    }
    return true;
}

// Copies the table to host memory as 16-bit halves, red then green for each texel. On failure the
// caller's vector is left untouched.
bool BrdfLutPass::ReadBack(RendererCore& r, std::vector<uint16_t>& rg) const {
    if (!ready || !r.vk) return false;
    const uint64_t bytes = kBrdfLutBytes;
    vulkan::StagingBuffer staging;
    if (!vulkan::CreateStagingBuffer(staging, r.vk, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT)) return false;
    const bool ok = detail::SubmitOneTime(r.vk, [&](VkCommandBuffer cmd) {
        // The ready flag guarantees the layout named here as the old one. The second barrier
        // restores it, so the table can be sampled again afterwards and the lighting set stays
        // valid.
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
                                    VK_ACCESS_TRANSFER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {kBrdfLutSize, kBrdfLutSize, 1};
        vkCmdCopyImageToBuffer(cmd, lut.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staging.buffer, 1, &copy);
        vulkan::RecordImageBarrier(cmd,
                                   {lut.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT,
                                    VK_ACCESS_SHADER_READ_BIT, kColor},
                                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!ok) return false;
    // Two bytes per value: a 256x256 table would be 262144 bytes and thus 131072 values. The
    // mapped memory is read only once the submit has reported success.
    rg.resize(bytes / 2);
    std::memcpy(rg.data(), staging.mapped, bytes);
    return true;
}

// The GPU must have finished with these objects before this is called, as nothing here waits for
// it. Clearing the ready flag lets a later Create build everything again.
void BrdfLutPass::Destroy(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return;
    if (set && r.descriptorPool) vkFreeDescriptorSets(r.vk->device, r.descriptorPool, 1, &set);
    set = VK_NULL_HANDLE;
    pipeline.reset();
    shader.reset();
    detail::DestroySetLayout(r.vk, setLayout);
    detail::DestroySampler(r.vk, sampler);
    detail::DestroyGpuImage(r.vk, lut);
    ready = false;
}

}  // namespace zorv::rhi
