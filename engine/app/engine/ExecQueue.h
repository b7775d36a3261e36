#pragma once
// The "--exec" console lines: split at ";", run in order at the loop's start
// and at the start of each frame, held back by "wait [frames]" until that
// many frames have completed. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zorv::app {

class ExecQueue {
public:
    void Queue(std::string_view text);
    // Runs queued commands up to the first "wait".
    void Run(uint64_t framesCompleted);
    bool IsDue(uint64_t framesCompleted) const { return !m_queue.empty() && framesCompleted >= m_resumeFrame; }
    size_t Pending() const { return m_queue.size(); }
    uint64_t ResumeFrame() const { return m_resumeFrame; }

private:
    std::deque<std::string> m_queue;
    uint64_t m_resumeFrame = 0;
};

}  // namespace zorv::app
