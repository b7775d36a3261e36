#include "rhi/assets/TextureStreamer.h"

#include <algorithm>
#include <optional>

#include "asset/EngineOwnFile.h"
#include "asset/VirtualFileSystem.h"
#include "rhi/assets/StreamableTexture.h"

namespace zorv::rhi {

void TextureStreamer::Register(uint32_t textureId, std::string path, StreamedMipCallback onLoaded, uint32_t mipCount) {
    TextureStreamRegistration& r = m_registrations[textureId];
    r.path = std::move(path);
    r.onLoaded = std::move(onLoaded);
    r.mipCount = mipCount;
    r.engineOwn = asset::EngineOwnFile::Covers(asset::NormalizePath(r.path));
}

bool TextureStreamer::Unregister(uint32_t textureId) {
    m_registrations.erase(textureId);
    return m_requests.Cancel(textureId);
}

const TextureStreamRegistration* TextureStreamer::FindRegistration(uint32_t textureId) const {
    auto it = m_registrations.find(textureId);
    return it == m_registrations.end() ? nullptr : &it->second;
}

bool TextureStreamer::Request(uint32_t textureId, uint32_t mip, float priority) {
    return m_requests.Request(textureId, mip, priority);
}

uint64_t TextureStreamer::GetResidentBytes(uint32_t textureId) const {
    const std::optional<ResidencyEntry> entry = m_residency.Find(textureId);
    return entry ? entry->bytes : 0;
}

uint32_t TextureStreamer::InFlightMip(uint32_t textureId) const {
    auto it = m_inFlight.find(textureId);
    return it == m_inFlight.end() ? kNoResidentMip : it->second;
}

bool TextureStreamer::RequestMip(uint32_t textureId, uint32_t mip, float priority) {
    // Asked every frame for every visible mesh, by mesh id: an id no texture was registered
    // under is not queued (it would only take a read's place in the pump), a level the file
    // lacks would fail every frame, and one already resident or being read would be read
    // and uploaded again.
    const TextureStreamRegistration* r = FindRegistration(textureId);
    if (!r) return false;
    if (r->mipCount != 0) mip = std::min(mip, r->mipCount - 1);
    const uint32_t resident = m_requests.ResidentMip(textureId);
    if (resident != kNoResidentMip && resident <= mip) {
        m_residency.MarkUsed(textureId);
        (void)m_requests.Cancel(textureId);
        return false;
    }
    const uint32_t inFlight = InFlightMip(textureId);
    if (inFlight != kNoResidentMip && inFlight <= mip) return false;
    return m_requests.Request(textureId, mip, priority);
}

std::vector<core::JobCounterRef> TextureStreamer::PumpFrame(uint32_t maxCount) {
    std::vector<core::JobCounterRef> counters;
    core::JobSystem& jobs = core::JobSystem::Instance();
    if (!jobs.IsStarted() || maxCount == 0) return counters;
    for (uint32_t i = 0; i < maxCount; ++i) {
        std::optional<MipRequest> next = m_requests.PopNext();
        if (!next) break;
        auto reg = m_registrations.find(next->textureId);
        if (reg == m_registrations.end()) continue;  // dropped; still one of the n
        const uint32_t id = next->textureId;
        const uint32_t mip = next->mip;
        if (reg->second.onLoaded) {
            // Only a read whose result comes back is tracked; the upload step clears it.
            const uint32_t inFlight = InFlightMip(id);
            m_inFlight[id] = inFlight == kNoResidentMip ? mip : std::min(inFlight, mip);
        }
        counters.push_back(jobs.Submit([id, mip, path = reg->second.path, own = reg->second.engineOwn,
                                        callback = reg->second.onLoaded]() {
            std::optional<asset::EngineOwnFile> ownFile;
            if (own) ownFile.emplace(asset::NormalizePath(path));
            StreamedMip result;
            result.textureId = id;
            result.mip = mip;
            result.ok = ReadStreamableMip(path, mip, result.bytes);
            if (!result.ok) result.bytes.clear();
            if (callback) callback(std::move(result));
        }));
    }
    return counters;
}

void TextureStreamer::MarkDelivered(uint32_t textureId, uint32_t mip) {
    auto it = m_inFlight.find(textureId);
    if (it != m_inFlight.end() && it->second >= mip) m_inFlight.erase(it);
}

}  // namespace zorv::rhi
