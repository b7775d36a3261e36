#pragma once
// What world streaming asks of the texture streamer, which lives with the
// render assets above this library: the engine hands the subsystem its
// streamer through this interface at start-up.

#include <cstdint>
#include <vector>

#include "core/JobSystem.h"

namespace zorv::app {

class ITextureMipStreamer {
public:
    virtual ~ITextureMipStreamer() = default;
    // Asks for a mip of a texture; false when a mip at least that detailed is already resident.
    virtual bool RequestMip(uint32_t textureId, uint32_t mip, float priority) = 0;
    // Starts up to maxCount read jobs; one counter per job.
    virtual std::vector<core::JobCounterRef> PumpFrame(uint32_t maxCount) = 0;
};

}  // namespace zorv::app
