#pragma once
// One speaker's encoded frames keyed by their 16-bit sequence numbers: starts
// playing once `targetDepth` frames are stored, then hands out the frame of
// each next sequence (or nothing, for a gap). Sequence a is before b when the
// 16-bit difference a - b is negative. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zorv::audio {

// True when a comes before b in 16-bit wrapping order.
inline bool VoiceSequenceBefore(uint16_t a, uint16_t b) { return static_cast<int16_t>(a - b) < 0; }

class VoiceJitterBuffer {
public:
    explicit VoiceJitterBuffer(uint32_t targetDepth) : m_targetDepth(targetDepth == 0 ? 1 : targetDepth) {}

    // Late frames (before the next one to play) are dropped; a duplicate overwrites.
    void Push(uint16_t sequence, const uint8_t* data, size_t size);
    // The frame of the next sequence; false (and the sequence skipped) for a gap.
    bool Pop(std::vector<uint8_t>& out);
    // Back to waiting; the target depth stays.
    void Reset();

    bool IsPlaying() const { return m_playing; }
    uint16_t NextSequence() const { return m_nextSequence; }
    size_t StoredFrames() const { return m_packets.size(); }
    uint32_t TargetDepth() const { return m_targetDepth; }

private:
    std::map<uint16_t, std::vector<uint8_t>> m_packets;
    uint32_t m_targetDepth;
    uint16_t m_nextSequence = 0;
    bool m_playing = false;
};

}  // namespace zorv::audio
