#pragma once
// The decode check with miniaudio's result: the decoder's own code when it
// cannot read the bytes, MA_INVALID_DATA when nothing decodes.

#include "audio/AudioProbe.h"
#include "audio/private/Miniaudio.h"

namespace zorv::audio {

ma_result ProbeAudioMemory(const void* data, size_t size, AudioProbeInfo& info);

}  // namespace zorv::audio
