#pragma once
// Process-wide publish/subscribe hub for small plain event records.
// Publish delivers at once on the caller's thread; Enqueue copies the event
// for the main thread's Dispatch at the end of the frame.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zorv::core {

namespace detail {
uint32_t NextEventTypeId();
}

// Ids are handed out in order of first use and differ between runs; never store them.
template <typename E>
uint32_t EventTypeId() {
    static const uint32_t id = detail::NextEventTypeId();
    return id;
}

class EventBus {
public:
    using RawHandler = std::function<void(const void*)>;

    static EventBus& Instance();

    template <typename E, typename Fn>
    uint64_t Subscribe(Fn&& handler) {
        RawHandler raw = [fn = std::forward<Fn>(handler)](const void* bytes) { fn(*static_cast<const E*>(bytes)); };
        return SubscribeRaw(EventTypeId<E>(), std::move(raw));
    }

    // Removes one subscription; an id no subscription holds changes nothing.
    void Unsubscribe(uint64_t subscriptionId);

    template <typename E>
    void Publish(const E& event) {
        Deliver(EventTypeId<E>(), &event);
    }

    template <typename E>
    void Enqueue(const E& event) {
        static_assert(std::is_trivially_copyable_v<E>, "queued events are copied byte for byte");
        static_assert(alignof(E) <= alignof(std::max_align_t), "queued events must not be over-aligned");
        QueuedEvent entry;
        entry.typeId = EventTypeId<E>();
        entry.bytes.resize(sizeof(E));
        std::memcpy(entry.bytes.data(), &event, sizeof(E));
        EnqueueRaw(std::move(entry));
    }

    // Delivers every event queued before the call; ones queued meanwhile wait for the next call.
    void Dispatch();
    // Drops every subscription and every pending event; subscription ids keep rising.
    void Clear();

private:
    struct Subscription {
        uint64_t id = 0;
        RawHandler handler;
    };
    struct QueuedEvent {
        uint32_t typeId = 0;
        std::vector<std::byte> bytes;
    };

    uint64_t SubscribeRaw(uint32_t typeId, RawHandler handler);
    void EnqueueRaw(QueuedEvent entry);
    // Handlers run on a copy of the list, outside the lock, so they may subscribe or publish.
    void Deliver(uint32_t typeId, const void* bytes);

    std::mutex m_subscriberMutex;
    std::unordered_map<uint32_t, std::vector<Subscription>> m_subscribers;
    uint64_t m_nextSubscriptionId = 1;
    std::mutex m_queueMutex;
    std::vector<QueuedEvent> m_pending;
};

}  // namespace zorv::core
