/*
 * Hands paths to one worker thread and its pictures back to the frame, with one mutex over both
 * lists and the flags and one condition variable that wakes the worker and waiters alike.
 */
#include "editor/graphs/thumbnail/ThumbnailQueue.h"

namespace zorv::editor {

ThumbnailQueue::~ThumbnailQueue() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_asked.clear();
    }
    m_changed.notify_all();
    // Joined with the mutex released, since the worker must take it again to see m_stop and
    // return.
    if (m_thread.joinable()) m_thread.join();
}

void ThumbnailQueue::Request(const std::string& path) {
    {
        const std::lock_guard lock(m_mutex);
        m_asked.push_back(path);
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ThumbnailQueue::TakeMade() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_made, {});
}

void ThumbnailQueue::WaitUntilMade() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_asked.empty() && !m_making; });
}

void ThumbnailQueue::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_asked.empty(); });
        if (m_stop) return;
        const std::string path = std::move(m_asked.front());
        m_asked.pop_front();
        // Set before the unlock: m_asked may already be empty here, and without the flag
        // WaitUntilMade would return while this picture is still being made.
        m_making = true;
        lock.unlock();
        std::vector<uint8_t> pixels = m_make(path);
        lock.lock();
        m_making = false;
        m_made.emplace_back(path, std::move(pixels));
        m_changed.notify_all();
    }
}

}  // namespace zorv::editor
