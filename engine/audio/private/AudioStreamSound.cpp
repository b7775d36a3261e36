/*
 * Presents a ring of samples to miniaudio as a custom data source and plays it as a sound. Write
 * fills the ring, and miniaudio empties it by calling StreamRead through g_streamTable; the two
 * sides meet only in the ring's acquire and commit calls. Create sets a flag after each step that
 * succeeds, and the destructor takes down just the flagged parts.
 */
#include "audio/private/AudioStreamSound.h"

#include <algorithm>
#include <cstring>

namespace zorv::audio {
namespace {

ma_result StreamRead(ma_data_source* source, void* out, ma_uint64 frameCount, ma_uint64* framesRead) {
    auto* stream = reinterpret_cast<AudioStreamSound*>(source);
    float* dst = static_cast<float*>(out);
    ma_uint64 done = 0;
    // One acquire yields only a contiguous stretch, so a read across the ring's end takes two
    // passes: at position 15900 of 16000, 320 frames come as 100 and then 220.
    while (done < frameCount) {
        ma_uint32 chunk = static_cast<ma_uint32>(std::min<ma_uint64>(frameCount - done, 0xFFFFFFFFu));
        void* readable = nullptr;
        if (ma_pcm_rb_acquire_read(&stream->ring, &chunk, &readable) != MA_SUCCESS || chunk == 0) break;
        std::memcpy(dst + done, readable, chunk * sizeof(float));
        ma_pcm_rb_commit_read(&stream->ring, chunk);
        done += chunk;
    }
    if (done < frameCount) std::memset(dst + done, 0, (frameCount - done) * sizeof(float));
    // Never at its end: a dry ring plays silence and the sound keeps running.
    if (framesRead != nullptr) *framesRead = frameCount;
    return MA_SUCCESS;
}

// Samples already read are gone from the ring, so there is no position to return to.
ma_result StreamSeek(ma_data_source*, ma_uint64) { return MA_NOT_IMPLEMENTED; }

ma_result StreamFormat(ma_data_source* source, ma_format* format, ma_uint32* channels, ma_uint32* sampleRate,
                       ma_channel* channelMap, size_t channelMapCap) {
    auto* stream = reinterpret_cast<AudioStreamSound*>(source);
    if (format) *format = ma_format_f32;
    if (channels) *channels = 1;
    if (sampleRate) *sampleRate = stream->sampleRate;
    if (channelMap && channelMapCap > 0) channelMap[0] = MA_CHANNEL_MONO;
    return MA_SUCCESS;
}

ma_result StreamCursor(ma_data_source*, ma_uint64* cursor) {
    if (cursor) *cursor = 0;
    return MA_SUCCESS;
}

ma_result StreamLength(ma_data_source*, ma_uint64* length) {
    if (length) *length = 0;
    return MA_NOT_IMPLEMENTED;
}

ma_data_source_vtable g_streamTable = {StreamRead, StreamSeek, StreamFormat, StreamCursor, StreamLength, nullptr, 0};

}  // namespace

AudioStreamSound::~AudioStreamSound() {
    // The sound leaves the mix before the ring it reads goes away.
    if (soundReady) ma_sound_uninit(&sound);
    if (ringReady) ma_pcm_rb_uninit(&ring);
    if (sourceReady) ma_data_source_uninit(&source);
}

std::unique_ptr<AudioStreamSound> AudioStreamSound::Create(ma_engine& engine, ma_sound_group& group,
                                                           uint32_t sampleRate, bool spatialized) {
    auto stream = std::make_unique<AudioStreamSound>();
    stream->sampleRate = sampleRate;
    ma_data_source_config config = ma_data_source_config_init();
    config.vtable = &g_streamTable;
    // An early return destroys the half-built stream through its unique_ptr; if the ring fails,
    // for example, only the source is released.
    if (ma_data_source_init(&config, &stream->source) != MA_SUCCESS) return nullptr;
    stream->sourceReady = true;
    if (ma_pcm_rb_init(ma_format_f32, 1, sampleRate, nullptr, nullptr, &stream->ring) != MA_SUCCESS) return nullptr;
    stream->ringReady = true;
    if (ma_sound_init_from_data_source(&engine, &stream->source, 0, &group, &stream->sound) != MA_SUCCESS)
        return nullptr;
    stream->soundReady = true;
    // Set before the start, so the first mixed block already has the right spatialization.
    ma_sound_set_spatialization_enabled(&stream->sound, spatialized ? MA_TRUE : MA_FALSE);
    (void)ma_sound_start(&stream->sound);
    return stream;
}

uint32_t AudioStreamSound::Write(const float* samples, uint32_t count) {
    uint32_t taken = 0;
    while (taken < count) {
        ma_uint32 chunk = count - taken;
        void* writable = nullptr;
        // A full ring ends the loop early. With room for 100 of 320 samples, 100 is returned and
        // the other 220 are not stored, so the caller must check the count.
        if (ma_pcm_rb_acquire_write(&ring, &chunk, &writable) != MA_SUCCESS || chunk == 0) break;
        std::memcpy(writable, samples + taken, chunk * sizeof(float));
        ma_pcm_rb_commit_write(&ring, chunk);
        taken += chunk;
    }
    return taken;
}

// A snapshot: the mixing thread may lower it at once.
uint32_t AudioStreamSound::QueuedFrames() { return ma_pcm_rb_available_read(&ring); }

}  // namespace zorv::audio
