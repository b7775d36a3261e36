/*
 * A single process-wide vector behind a mutex carries samples from the pushing threads to the
 * taker.
 */
#include "platform/NativeTouchQueue.h"

#include <mutex>

namespace zorv::platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<NativeTouch> samples;
};
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void NativeTouchQueue::Push(const NativeTouch& touch) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.samples.size() >= kCapacity) {
        // Dropping 2048 samples at once means the remaining ones are shifted once per 2048 further
        // pushes, not on each push to a full queue.
        const std::size_t drop = q.samples.size() / 2;
        q.samples.erase(q.samples.begin(), q.samples.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    q.samples.push_back(touch);
}

void NativeTouchQueue::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.samples.clear();
}

std::vector<NativeTouch> NativeTouchQueue::TakeAll() {
    std::vector<NativeTouch> out;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // The swap hands over the buffer in constant time, so pushing threads wait only briefly.
    out.swap(q.samples);
    return out;
}

std::uint32_t NativeTouchQueue::Count() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return static_cast<std::uint32_t>(q.samples.size());
}

}  // namespace zorv::platform
