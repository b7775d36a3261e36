#pragma once
// The voice codec: one 20 ms frame of 320 mono samples at 16 kHz in, one Opus
// packet (1 to 400 bytes, no header of its own) out, and back. The Opus
// encoder and decoder are created on first use, so a decode-only codec never
// builds an encoder. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zorv::audio {

inline constexpr uint32_t kVoiceSampleRate = 16000;
inline constexpr uint32_t kVoiceFrameSamples = 320;
inline constexpr uint32_t kMaxVoiceFrameBytes = 400;

class VoiceCodec {
public:
    virtual ~VoiceCodec() = default;
    // Appends one encoded frame to `out`; its size, 0 when nothing was encoded.
    virtual size_t Encode(const float* frame, std::vector<uint8_t>& out) = 0;
    // True when a whole frame of 320 samples came out.
    virtual bool Decode(const uint8_t* data, size_t size, float* frame) = 0;
    // Fills a frame in place of a lost one.
    virtual bool Conceal(float* frame);
    virtual uint32_t MaxEncodedBytes() const = 0;
};

struct OpusSettings {
    uint32_t bitrate = 24000;
    uint32_t packetLossPercent = 10;
    bool inBandFec = true;
    uint32_t complexity = 5;
};

class OpusVoiceCodec final : public VoiceCodec {
public:
    explicit OpusVoiceCodec(const OpusSettings& settings = {});
    ~OpusVoiceCodec() override;
    OpusVoiceCodec(const OpusVoiceCodec&) = delete;
    OpusVoiceCodec& operator=(const OpusVoiceCodec&) = delete;

    size_t Encode(const float* frame, std::vector<uint8_t>& out) override;
    bool Decode(const uint8_t* data, size_t size, float* frame) override;
    // Opus packet-loss concealment; a frame of zeros (false) without a decoder.
    bool Conceal(float* frame) override;
    uint32_t MaxEncodedBytes() const override { return kMaxVoiceFrameBytes; }
    // Forgets the decoder's history so a new talk spurt starts clean.
    void ResetDecoder();

    bool HasEncoder() const;
    bool HasDecoder() const;
    // False for good after a failed encoder or decoder creation.
    bool IsAvailable() const;

private:
    struct State;
    bool EnsureEncoder();
    bool EnsureDecoder();

    std::unique_ptr<State> m_state;
};

}  // namespace zorv::audio
