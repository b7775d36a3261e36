/*
 * Moves tickets through two lists: Push starts a countdown, Advance shifts expired tickets to the
 * ready list, and Drain or TakeMatching removes them from there. Delays are counted in Advance
 * calls, so it must run once per frame.
 */
#include "world/FrameDelayedReleaseQueue.h"

namespace zorv::app {

void FrameDelayedReleaseQueue::Configure(uint32_t delayFrames) {
    m_delayFrames = delayFrames;
    m_waiting.clear();
    m_ready.clear();
}

void FrameDelayedReleaseQueue::Push(const ReleaseTicket& ticket) {
    if (m_delayFrames != 0)
        m_waiting.push_back(Waiting{ticket, m_delayFrames});
    else
        m_ready.push_back(ticket);
}

void FrameDelayedReleaseQueue::Advance() {
    size_t kept = 0;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        Waiting w = m_waiting[i];
        // With a delay of 2, the first Advance leaves 1 and the second makes the ticket ready.
        if (w.framesLeft != 0 && --w.framesLeft == 0) {
            m_ready.push_back(w.ticket);
            continue;
        }
        // Compacts in place: kept never exceeds i, so no unread entry is overwritten and age order
        // holds.
        m_waiting[kept++] = w;
    }
    m_waiting.resize(kept);
}

uint32_t FrameDelayedReleaseQueue::Drain(std::vector<ReleaseTicket>& out) {
    const uint32_t n = static_cast<uint32_t>(m_ready.size());
    out.insert(out.end(), m_ready.begin(), m_ready.end());
    m_ready.clear();
    return n;
}

bool FrameDelayedReleaseQueue::TakeMatching(uint8_t kind, uint32_t tag, ReleaseTicket& out) {
    for (size_t i = m_ready.size(); i-- > 0;) {
        if (m_ready[i].kind == kind && m_ready[i].tag == tag) {
            out = m_ready[i];
            m_ready.erase(m_ready.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

}  // namespace zorv::app
