#pragma once
// Pictures of files made off the frame: one thread of its own makes them one
// at a time, in the order they were asked for, and the frame takes those made.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zorv::editor {

class ThumbnailQueue {
public:
    // Makes the picture of one file (empty: it has none); called on the queue's thread.
    using Maker = std::function<std::vector<uint8_t>(const std::string& path)>;

    explicit ThumbnailQueue(Maker make) : m_make(std::move(make)) {}
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;
    // What is still asked for is dropped; a picture in making is finished first.
    ~ThumbnailQueue();

    // Asks for the picture of `path`; the thread starts with the first.
    void Request(const std::string& path);
    // The pictures made since the last call, by path.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> TakeMade();
    // Until every picture asked for is made.
    void WaitUntilMade();

private:
    void Run();

    Maker m_make;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_asked;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_made;
    bool m_making = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace zorv::editor
