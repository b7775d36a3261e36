/*
 * Cuts sample runs of any length into whole frames, keeping the remainder in partial until later
 * pushes complete it.
 */
#include "audio/VoiceFrameQueue.h"

#include <algorithm>
#include <cstring>

namespace zorv::audio {

void VoiceFrameQueue::PushSamples(const float* samples, uint32_t count) {
    uint32_t consumed = 0;
    while (consumed < count) {
        // With 300 samples held and 100 arriving, 20 complete a frame and the next pass keeps the
        // other 80.
        const uint32_t take = std::min(kVoiceFrameSamples - partialCount, count - consumed);
        std::memcpy(partial.data() + partialCount, samples + consumed, take * sizeof(float));
        partialCount += take;
        consumed += take;
        if (partialCount == kVoiceFrameSamples) {
            frames.push_back(partial);
            partialCount = 0;
        }
    }
}

bool VoiceFrameQueue::PopFrame(VoiceFrame& out) {
    if (frames.empty()) return false;
    out = frames.front();
    frames.pop_front();
    return true;
}

}  // namespace zorv::audio
