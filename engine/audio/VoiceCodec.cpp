/*
 * Turns voice frames of floats into Opus packets and back, with both libopus objects held in one
 * State. Encode first goes through EnsureEncoder, Decode and Conceal through EnsureDecoder, so a
 * failed creation surfaces there as a plain 0 or false. One failure clears the shared available
 * flag: a missing object is then not tried again, while one that already exists keeps working.
 * Decode and Conceal share a decoder, so packets must arrive in playing order; what comes out
 * depends on earlier frames until ResetDecoder clears them.
 */
#include "audio/VoiceCodec.h"

#include <algorithm>
#include <cstring>

#include <opus.h>

#include "core/Log.h"

namespace zorv::audio {

using core::LogLevel;

// The default for codecs without concealment of their own: the lost frame becomes silence, and
// true says it was wholly filled.
bool VoiceCodec::Conceal(float* frame) {
    std::fill(frame, frame + kVoiceFrameSamples, 0.0f);
    return true;
}

struct OpusVoiceCodec::State {
    OpusSettings settings;
    OpusEncoder* encoder = nullptr;
    OpusDecoder* decoder = nullptr;
    bool available = true;
};

OpusVoiceCodec::OpusVoiceCodec(const OpusSettings& settings) : m_state(std::make_unique<State>()) {
    m_state->settings = settings;
}

OpusVoiceCodec::~OpusVoiceCodec() {
    if (m_state->encoder) opus_encoder_destroy(m_state->encoder);
    if (m_state->decoder) opus_decoder_destroy(m_state->decoder);
}

bool OpusVoiceCodec::HasEncoder() const { return m_state->encoder != nullptr; }
bool OpusVoiceCodec::HasDecoder() const { return m_state->decoder != nullptr; }
bool OpusVoiceCodec::IsAvailable() const { return m_state->available; }

bool OpusVoiceCodec::EnsureEncoder() {
    State& s = *m_state;
    if (s.encoder) return true;
    if (!s.available) return false;
    int error = OPUS_OK;
    s.encoder = opus_encoder_create(static_cast<opus_int32>(kVoiceSampleRate), 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK || !s.encoder) {
        core::Log<"Audio">(LogLevel::Error, "Voice: Opus encoder failed: {}", opus_strerror(error));
        if (s.encoder) opus_encoder_destroy(s.encoder);
        s.encoder = nullptr;
        s.available = false;
        return false;
    }
    // Settings reach Opus only here, at creation. The two clamps keep values in the range Opus
    // accepts, so a loss of 150 percent becomes 100 instead of being refused.
    opus_encoder_ctl(s.encoder, OPUS_SET_BITRATE(static_cast<opus_int32>(s.settings.bitrate)));
    opus_encoder_ctl(s.encoder, OPUS_SET_INBAND_FEC(s.settings.inBandFec ? 1 : 0));
    opus_encoder_ctl(s.encoder,
                     OPUS_SET_PACKET_LOSS_PERC(static_cast<opus_int32>(std::min(s.settings.packetLossPercent, 100u))));
    opus_encoder_ctl(s.encoder, OPUS_SET_COMPLEXITY(static_cast<opus_int32>(std::min(s.settings.complexity, 10u))));
    opus_encoder_ctl(s.encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    return true;
}

bool OpusVoiceCodec::EnsureDecoder() {
    State& s = *m_state;
    if (s.decoder) return true;
    if (!s.available) return false;
    int error = OPUS_OK;
    s.decoder = opus_decoder_create(static_cast<opus_int32>(kVoiceSampleRate), 1, &error);
    if (error != OPUS_OK || !s.decoder) {
        core::Log<"Audio">(LogLevel::Error, "Voice: Opus decoder failed: {}", opus_strerror(error));
        if (s.decoder) opus_decoder_destroy(s.decoder);
        s.decoder = nullptr;
        s.available = false;
        return false;
    }
    return true;
}

size_t OpusVoiceCodec::Encode(const float* frame, std::vector<uint8_t>& out) {
    if (!frame || !EnsureEncoder()) return 0;
    // Bytes already in the vector must survive. With 10 bytes present and a 60-byte packet, it
    // grows to 410, Opus writes from offset 10, and the final resize cuts it to 70. On an error it
    // shrinks back to 10.
    const size_t base = out.size();
    out.resize(base + kMaxVoiceFrameBytes);
    const opus_int32 n = opus_encode_float(m_state->encoder, frame, static_cast<int>(kVoiceFrameSamples),
                                           out.data() + base, static_cast<opus_int32>(kMaxVoiceFrameBytes));
    if (n < 0) {
        out.resize(base);
        return 0;
    }
    out.resize(base + static_cast<size_t>(n));
    return static_cast<size_t>(n);
}

bool OpusVoiceCodec::Decode(const uint8_t* data, size_t size, float* frame) {
    const bool ready = EnsureDecoder();
    if (!ready || !data || !frame || size == 0 || size > kMaxVoiceFrameBytes) return false;
    // A valid packet of another duration also counts as a failure: one holding 10 ms yields 160
    // samples, not 320, and the frame is then only partly written.
    return opus_decode_float(m_state->decoder, data, static_cast<opus_int32>(size), frame,
                             static_cast<int>(kVoiceFrameSamples), 0) == static_cast<int>(kVoiceFrameSamples);
}

bool OpusVoiceCodec::Conceal(float* frame) {
    if (!EnsureDecoder()) {
        std::fill(frame, frame + kVoiceFrameSamples, 0.0f);
        return false;
    }
    // Null data of size 0 tells Opus that a packet was lost, and it extrapolates from the
    // decoder's history.
    if (opus_decode_float(m_state->decoder, nullptr, 0, frame, static_cast<int>(kVoiceFrameSamples), 0) ==
        static_cast<int>(kVoiceFrameSamples))
        return true;
    // A failed concealment must not replay whatever the frame held before.
    std::fill(frame, frame + kVoiceFrameSamples, 0.0f);
    return false;
}

void OpusVoiceCodec::ResetDecoder() {
    if (m_state->decoder) opus_decoder_ctl(m_state->decoder, OPUS_RESET_STATE);
}

}  // namespace zorv::audio
