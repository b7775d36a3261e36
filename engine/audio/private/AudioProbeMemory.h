#pragma once
// The decode check with miniaudio's result: the decoder's own code when it
// cannot read the bytes, MA_INVALID_DATA when nothing decodes.

#include <string>

#include "audio/AudioProbe.h"
#include "audio/private/Miniaudio.h"

namespace zorv::audio {

ma_result ProbeAudioMemory(const void* data, size_t size, AudioProbeInfo& info);

// A WAV file's data chunk against the bytes that follow it: empty when it
// fits (or the bytes are no WAV file), else the cause.
std::string CheckWaveHeader(const void* data, size_t size);

}  // namespace zorv::audio
