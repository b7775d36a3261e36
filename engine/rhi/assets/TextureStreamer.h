#pragma once
// Brings single mip levels of ZTEX textures from disk into memory on the job
// system's workers and hands each result to the texture's callback. Keeps the
// registered textures, the pending requests with the resident-mip table, and
// the byte-budgeted list of what has been uploaded. The world streaming
// subsystem owns the engine's one instance, requests mips for visible meshes
// and pumps it every frame. Main thread only, but for the read jobs, which
// touch nothing of the streamer.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/JobSystem.h"
#include "rhi/assets/MipRequestQueue.h"
#include "rhi/assets/TextureResidencyLru.h"
#include "world/TextureMipStreamer.h"

namespace zorv::rhi {

// The result of one read job: the level's bytes, empty when the read failed.
struct StreamedMip {
    uint32_t textureId = 0;
    uint32_t mip = 0;
    bool ok = false;
    std::vector<uint8_t> bytes;
};
using StreamedMipResult = StreamedMip;

using StreamedMipCallback = std::function<void(StreamedMip)>;

struct TextureStreamRegistration {
    std::string path;
    StreamedMipCallback onLoaded;
    uint32_t mipCount = 0;  // levels in the file when known (0: unknown)
    // A file the engine wrote for itself (asset::EngineOwnFile covered it where
    // it was registered): its read jobs, on other threads, read it as such.
    bool engineOwn = false;
};

class TextureStreamer final : public app::ITextureMipStreamer {
public:
    // Inserts the registration or replaces the path and callback of an existing one.
    // A known mip count keeps RequestMip from asking for levels the file lacks.
    // The levels are read through the virtual file system, under its project rule.
    void Register(uint32_t textureId, std::string path, StreamedMipCallback onLoaded, uint32_t mipCount = 0);
    // Removes the registration, then cancels the pending request; true when one was cancelled.
    bool Unregister(uint32_t textureId);
    // Forwards to the request queue.
    bool Request(uint32_t textureId, uint32_t mip, float priority);
    // The per-frame request: as Request, but only for registered textures; a texture that
    // already has the level (or a finer one) resident or being read is only marked as
    // used, and a level beyond the file's last is asked for as its last.
    bool RequestMip(uint32_t textureId, uint32_t mip, float priority) override;
    // Starts up to maxCount read jobs while the job system runs; one counter per job,
    // in start order. Requests of unregistered textures are dropped and still count.
    std::vector<core::JobCounterRef> PumpFrame(uint32_t maxCount) override;
    // The upload step has taken a read's result: the level is no longer in flight.
    void MarkDelivered(uint32_t textureId, uint32_t mip);

    size_t RegisteredCount() const { return m_registrations.size(); }
    const TextureStreamRegistration* FindRegistration(uint32_t textureId) const;
    MipRequestQueue& Requests() { return m_requests; }
    const MipRequestQueue& Requests() const { return m_requests; }
    TextureResidencyLru& Residency() { return m_residency; }
    const TextureResidencyLru& Residency() const { return m_residency; }
    // Copies of the pending requests, oldest first.
    std::vector<MipRequest> GetPendingRequests() const { return m_requests.ListPending(); }
    // Empties the pending queue; what is resident or being read stays.
    void ClearPendingRequests() { m_requests.ClearPending(); }
    // The resident textures, least recently used first, and the bytes of one (0: not resident).
    std::vector<uint32_t> GetLruOrder() const { return m_residency.ListOldestFirst(); }
    uint64_t GetResidentBytes(uint32_t textureId) const;

    // The finest level of a texture whose read job has started and not been delivered.
    uint32_t InFlightMip(uint32_t textureId) const;

private:
    std::unordered_map<uint32_t, TextureStreamRegistration> m_registrations;
    MipRequestQueue m_requests;
    TextureResidencyLru m_residency;
    std::unordered_map<uint32_t, uint32_t> m_inFlight;
};

}  // namespace zorv::rhi
