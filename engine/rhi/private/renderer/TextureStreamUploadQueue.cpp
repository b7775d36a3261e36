/*
 * Carries finished mip reads from the streamer to GPU textures. Registration reads a file's
 * header, stores an entry for the id and gives the streamer a callback that pushes results into
 * the queue. The upload step takes those results, checks each against its entry, creates the
 * texture and updates residency, which may evict others. The mutex guards the completed list
 * alone: the textures map is read and changed without it, so callers must not touch the map from
 * several threads at once.
 */
#include "rhi/TextureStreamUploadQueue.h"

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::rhi {

using core::LogLevel;

void TextureStreamUploadQueue::PushCompleted(StreamedMip result) {
    std::lock_guard lock(m_mutex);
    m_completed.push_back(std::move(result));
}

std::vector<StreamedMip> TextureStreamUploadQueue::TakeCompleted() {
    std::vector<StreamedMip> out;
    std::lock_guard lock(m_mutex);
    // Swapping leaves the member list empty and holds the lock briefly; the uploads then run
    // without it, so a read that finishes meanwhile can still push.
    out.swap(m_completed);
    return out;
}

size_t TextureStreamUploadQueue::CompletedCount() const {
    std::lock_guard lock(m_mutex);
    return m_completed.size();
}

namespace {

// Puts an entry back to having nothing on the GPU, in the entry and in both of the streamer's
// records. The entry itself stays in the map, so the header remains known. With a null gpu only
// the bookkeeping is cleared.
void ForgetGpuTexture(StreamedTextureEntry& entry, uint32_t textureId, TextureStreamer& streamer,
                      IStreamedTextureGpu* gpu) {
    if (entry.gpuTexture != 0 && gpu) gpu->ReleaseStreamedTexture(entry.gpuTexture);
    entry.gpuTexture = 0;
    entry.residentMip = kNoResidentMip;
    streamer.Requests().ClearResidentMip(textureId);
    (void)streamer.Residency().Remove(textureId);
}

}  // namespace

bool RegisterStreamedTexture(const std::shared_ptr<TextureStreamUploadQueue>& queue, TextureStreamer& streamer,
                             IStreamedTextureGpu* gpu, uint32_t textureId, const std::string& path) {
    if (!queue) return false;
    std::optional<StreamableTexture> header = ReadStreamableTextureHeader(path);
    if (!header) {
        core::Log<"Rendering">(LogLevel::Warning, "Streamable texture register failed (bad header): {}",
                               core::LoggedName(path));
        return false;
    }
    // Registering an id again replaces the texture: what it had on the GPU is given back
    // and its levels stream anew from the (possibly rewritten) file.
    if (auto old = queue->textures.find(textureId); old != queue->textures.end())
        ForgetGpuTexture(old->second, textureId, streamer, gpu);
    (void)streamer.Requests().Cancel(textureId);
    // Taken before the header is moved into the entry below.
    const uint32_t mipCount = static_cast<uint32_t>(header->mips.size());
    StreamedTextureEntry& entry = queue->textures[textureId];
    entry = StreamedTextureEntry{};
    entry.texture = std::move(*header);
    // The callback holds the queue, so a read finishing late still has somewhere to go.
    streamer.Register(
        textureId, path, [queue](StreamedMip result) { queue->PushCompleted(std::move(result)); }, mipCount);
    return true;
}

uint32_t UploadStreamedTextures(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu) {
    uint32_t uploads = 0;
    for (StreamedMip& result : queue.TakeCompleted()) {
        // Comes before the checks, so a failed, empty or unknown result is reported as delivered
        // too.
        streamer.MarkDelivered(result.textureId, result.mip);
        if (!result.ok || result.bytes.empty()) continue;
        auto it = queue.textures.find(result.textureId);
        if (it == queue.textures.end()) continue;
        StreamedTextureEntry& entry = it->second;
        if (result.mip >= entry.texture.mips.size()) continue;
        const StreamableMip& level = entry.texture.mips[result.mip];
        // Widened to 64 bits before multiplying. A 32x32 level at 4 bytes per pixel must arrive as
        // exactly 4096 bytes; other sizes are dropped.
        const uint64_t expected = static_cast<uint64_t>(StreamableBytesPerPixel(entry.texture.format)) * level.width *
                                  level.height;
        if (expected == 0 || result.bytes.size() != expected) continue;
        // A level no finer than the one on the GPU would only replace it with less.
        if (entry.gpuTexture != 0 && entry.residentMip != kNoResidentMip && entry.residentMip <= result.mip) continue;

        const uint32_t gpuTexture = gpu.CreateStreamedTexture(level.width, level.height,
                                                              static_cast<Format>(entry.texture.format), result.bytes);
        // The new texture exists before the old one is released, so a failed creation leaves the
        // coarser level in use.
        if (gpuTexture == 0) continue;
        if (entry.gpuTexture != 0) gpu.ReleaseStreamedTexture(entry.gpuTexture);
        entry.gpuTexture = gpuTexture;
        entry.residentMip = result.mip;
        streamer.Requests().SetResidentMip(result.textureId, result.mip);
        for (uint32_t evicted : streamer.Residency().Insert(result.textureId, result.bytes.size())) {
            auto victim = queue.textures.find(evicted);
            if (victim != queue.textures.end()) {
                ForgetGpuTexture(victim->second, evicted, streamer, &gpu);
            } else {
                streamer.Requests().ClearResidentMip(evicted);
            }
        }
        ++uploads;
        core::Log<"Rendering">(LogLevel::Info, "Texture stream: id {} mip {} ({}x{}) uploaded -> GPU tex {}",
                               result.textureId, result.mip, level.width, level.height, gpuTexture);
    }
    return uploads;
}

void ReleaseStreamedTextureEntry(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu,
                                 uint32_t textureId) {
    auto it = queue.textures.find(textureId);
    if (it != queue.textures.end()) ForgetGpuTexture(it->second, textureId, streamer, &gpu);
}

// Entries are reset in place rather than erased, which keeps the loop's iterators valid.
void ReleaseAllStreamedTextures(TextureStreamUploadQueue& queue, TextureStreamer& streamer, IStreamedTextureGpu& gpu) {
    for (auto& [id, entry] : queue.textures) ForgetGpuTexture(entry, id, streamer, &gpu);
}

}  // namespace zorv::rhi
