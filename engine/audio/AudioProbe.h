#pragma once
// Whether the bytes of an audio file decode with the engine's own decoder (WAV,
// FLAC, MP3), and their format. Decodes only the first 2048 samples; no state.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorv::audio {

struct AudioProbeInfo {
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    uint64_t frameCount = 0;  // 0 when the decoder cannot tell
};

// On failure the reason (when given) says why; on success it is left alone.
bool ProbeAudioData(const void* data, size_t size, AudioProbeInfo& info, std::string* reason = nullptr);

}  // namespace zorv::audio
