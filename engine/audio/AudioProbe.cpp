/*
 * Tests audio bytes in two stages: a walk over the WAV chunks compares the stated sample size with
 * the bytes present, then a decoder opens the data and reads one small block. The format is filled
 * in only when both succeed. ProbeAudioData turns a failure into a sentence, and relies on the two
 * error codes to tell unreadable data from a file that opened but gave no audio.
 */
#include "audio/AudioProbe.h"

#include "audio/private/AudioProbeMemory.h"

#include <cstring>
#include <string>

namespace zorv::audio {
namespace {

// Assembles the little-endian value byte by byte, so p needs no alignment.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// The decoders trust the header's sizes and size their buffers by them: a
// short file that claims gigabytes of samples is refused here, before them.
std::string CheckWaveHeader(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An empty result means no objection, not a valid file: other formats pass through to the
    // decoder.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return {};
    uint64_t offset = 12;
    // A few dozen chunks at most come before the samples.
    for (int chunks = 0; chunks < 64 && offset + 8 <= size; ++chunks) {
        // Held in 64 bits so that adding a size near 4 GiB to the offset cannot wrap.
        const uint64_t chunkSize = ReadU32(bytes + offset + 4);
        // The loop condition keeps offset + 8 within size, so this cannot go below 0.
        const uint64_t held = size - offset - 8;
        if (std::memcmp(bytes + offset, "data", 4) == 0) {
            if (chunkSize <= held) return {};
            return "its header states " + std::to_string(chunkSize) + " bytes of samples, the file holds " +
                   std::to_string(held);
        }
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        offset += 8 + chunkSize + (chunkSize & 1);
    }
    return {};
}

ma_result ProbeAudioMemory(const void* data, size_t size, AudioProbeInfo& info) {
    if (!CheckWaveHeader(data, size).empty()) return MA_INVALID_FILE;
    // Zero channels and rate keep the file's own, which are reported below.
    ma_decoder_config config = ma_decoder_config_init(ma_format_f32, 0, 0);
    ma_decoder decoder;
    const ma_result opened = ma_decoder_init_memory(data, size, &config, &decoder);
    // Invalid data at opening is renamed, so MA_INVALID_DATA from this function means the decoder
    // opened but no usable audio came out.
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
    // The buffer counts samples, not frames: stereo reads up to 1024 frames, and above 2048
    // channels not even one fits.
    if (channels != 0 && 2048 / channels != 0)
        read = ma_decoder_read_pcm_frames(&decoder, samples, 2048 / channels, &framesRead);
    ma_decoder_uninit(&decoder);

    // A clip shorter than the block may report its end; it passes as long as some frames arrived.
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
        const std::string header = CheckWaveHeader(data, size);
        *reason = !header.empty()             ? header
                  : result == MA_INVALID_DATA ? "no audio could be decoded"
                                            : "the engine's decoder cannot read it (WAV, FLAC and MP3 are supported)";
    }
    return false;
}

}  // namespace zorv::audio
