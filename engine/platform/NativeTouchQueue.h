#pragma once
// Touch samples from a mobile host, pushed from any thread and taken whole by
// the engine once a frame. Holds at most 4096 samples: when full, the oldest
// half goes first.

#include <cstdint>
#include <vector>

namespace zorv::platform {

struct NativeTouch {
    std::int32_t id = 0;
    float x = 0.0f;  // window pixels
    float y = 0.0f;
    std::uint8_t phase = 0;  // 0 began, 1 moved, 2 ended, 3 cancelled
    double timeMs = 0.0;
};

class NativeTouchQueue {
public:
    static constexpr std::uint32_t kCapacity = 4096;

    static void Push(const NativeTouch& touch);
    static void Clear();
    // Every queued sample in push order; the queue is left empty.
    static std::vector<NativeTouch> TakeAll();
    static std::uint32_t Count();
};

}  // namespace zorv::platform
