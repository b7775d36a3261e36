#pragma once
// Released resource tickets wait a fixed number of frames before they count
// as released; ready tickets are drained in bulk or taken one at a time for
// reuse by kind and tag. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::app {

struct ReleaseTicket {
    uint64_t handle = 0;
    uint8_t kind = 0;
    uint32_t tag = 0;
};

class FrameDelayedReleaseQueue {
public:
    struct Waiting {
        ReleaseTicket ticket;
        uint32_t framesLeft = 0;
    };

    // Sets the delay and drops every ticket.
    void Configure(uint32_t delayFrames);
    // With a delay of 0 the ticket is ready at once.
    void Push(const ReleaseTicket& ticket);
    // One frame passes: a ticket whose count reaches 0 becomes ready.
    void Advance();
    // Appends the ready tickets in order to out and empties the ready list.
    uint32_t Drain(std::vector<ReleaseTicket>& out);
    // The newest ready ticket of that kind and tag.
    bool TakeMatching(uint8_t kind, uint32_t tag, ReleaseTicket& out);

    uint32_t DelayFrames() const { return m_delayFrames; }
    const std::vector<Waiting>& WaitingTickets() const { return m_waiting; }
    const std::vector<ReleaseTicket>& ReadyTickets() const { return m_ready; }

private:
    uint32_t m_delayFrames = 0;
    std::vector<Waiting> m_waiting;  // oldest first
    std::vector<ReleaseTicket> m_ready;  // oldest first
};

}  // namespace zorv::app
