/*
 * Collects packets until the target depth is reached, then plays from the earliest. Push and Pop
 * meet in m_nextSequence, which Pop advances and Push uses to turn away late frames.
 */
#include "audio/VoiceJitterBuffer.h"

namespace zorv::audio {

void VoiceJitterBuffer::Push(uint16_t sequence, const uint8_t* data, size_t size) {
    if (m_playing && VoiceSequenceBefore(sequence, m_nextSequence)) return;
    m_packets[sequence].assign(data, data + size);
    if (m_playing || m_packets.size() < m_targetDepth) return;
    // The earliest in wrapping order: across a wrap, 65534 comes before 0.
    uint16_t earliest = m_packets.begin()->first;
    for (const auto& [key, bytes] : m_packets)
        if (VoiceSequenceBefore(key, earliest)) earliest = key;
    m_nextSequence = earliest;
    m_playing = true;
}

bool VoiceJitterBuffer::Pop(std::vector<uint8_t>& out) {
    if (!m_playing) return false;
    auto it = m_packets.find(m_nextSequence);
    // Advances for a gap too, so a lost packet costs one Pop and playback moves on; 65535 wraps to
    // 0.
    ++m_nextSequence;
    if (it == m_packets.end()) return false;
    out = std::move(it->second);
    m_packets.erase(it);
    return true;
}

void VoiceJitterBuffer::Reset() {
    m_packets.clear();
    m_nextSequence = 0;
    m_playing = false;
}

}  // namespace zorv::audio
