#pragma once
// Whether the bytes of an audio file decode with the engine's own decoder (WAV,
// FLAC, MP3), and their format. Decodes only the first 2048 samples; no state.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorv::audio {

// A sound file of its own kind is read whole into memory: none larger is read.
inline constexpr uint64_t kMaxAudioFileBytes = 256ull << 20;
// A clip decoded whole (not streamed) as float samples: none larger is made.
inline constexpr uint64_t kMaxDecodedAudioBytes = 512ull << 20;

struct AudioProbeInfo {
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    uint64_t frameCount = 0;  // 0 when the decoder cannot tell
};

// A WAV file whose header states more sample bytes than it holds is refused.
// On failure the reason (when given) says why; on success it is left alone.
bool ProbeAudioData(const void* data, size_t size, AudioProbeInfo& info, std::string* reason = nullptr);

}  // namespace zorv::audio
