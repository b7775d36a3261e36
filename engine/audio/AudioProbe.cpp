#include "audio/AudioProbe.h"

#include "audio/private/AudioProbeMemory.h"

namespace zorv::audio {

ma_result ProbeAudioMemory(const void* data, size_t size, AudioProbeInfo& info) {
    ma_decoder_config config = ma_decoder_config_init(ma_format_f32, 0, 0);
    ma_decoder decoder;
    const ma_result opened = ma_decoder_init_memory(data, size, &config, &decoder);
    if (opened != MA_SUCCESS) return opened == MA_INVALID_DATA ? MA_INVALID_FILE : opened;

    ma_format format = ma_format_unknown;
    ma_uint32 channels = 0;
    ma_uint32 sampleRate = 0;
    (void)ma_decoder_get_data_format(&decoder, &format, &channels, &sampleRate, nullptr, 0);
    ma_uint64 length = 0;
    if (ma_decoder_get_length_in_pcm_frames(&decoder, &length) != MA_SUCCESS) length = 0;
    float samples[2048];
    ma_uint64 framesRead = 0;
    ma_result read = MA_INVALID_DATA;
    if (channels != 0 && 2048 / channels != 0)
        read = ma_decoder_read_pcm_frames(&decoder, samples, 2048 / channels, &framesRead);
    ma_decoder_uninit(&decoder);

    const bool readOk = read == MA_SUCCESS || read == MA_AT_END;
    if (channels == 0 || sampleRate == 0 || !readOk || framesRead == 0) return MA_INVALID_DATA;
    info.channels = channels;
    info.sampleRate = sampleRate;
    info.frameCount = length;
    return MA_SUCCESS;
}

bool ProbeAudioData(const void* data, size_t size, AudioProbeInfo& info, std::string* reason) {
    const ma_result result = ProbeAudioMemory(data, size, info);
    if (result == MA_SUCCESS) return true;
    if (reason != nullptr) {
        *reason = result == MA_INVALID_DATA ? "no audio could be decoded"
                                            : "the engine's decoder cannot read it (WAV, FLAC and MP3 are supported)";
    }
    return false;
}

}  // namespace zorv::audio
