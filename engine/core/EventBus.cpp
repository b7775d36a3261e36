/*
 * Queues events by type id and hands their bytes to the subscribers when Dispatch runs.
 * Subscribers and pending events have separate locks, and neither is held while a handler runs.
 */
#include "core/EventBus.h"

#include <atomic>

namespace zorv::core {

uint32_t detail::NextEventTypeId() {
    static std::atomic<uint32_t> counter{0};
    // fetch_add returns the old value, so ids start at 0.
    return counter.fetch_add(1);
}

EventBus& EventBus::Instance() {
    static EventBus bus;
    return bus;
}

uint64_t EventBus::SubscribeRaw(uint32_t typeId, RawHandler handler) {
    std::lock_guard lock(m_subscriberMutex);
    const uint64_t id = m_nextSubscriptionId++;
    m_subscribers[typeId].push_back(Subscription{id, std::move(handler)});
    return id;
}

void EventBus::Unsubscribe(uint64_t subscriptionId) {
    std::lock_guard lock(m_subscriberMutex);
    for (auto& [typeId, list] : m_subscribers) {
        const size_t before = list.size();
        std::erase_if(list, [subscriptionId](const Subscription& s) { return s.id == subscriptionId; });
        // An id belongs to one subscription, so the search ends at the first list that shrank.
        if (list.size() != before) return;
    }
}

void EventBus::EnqueueRaw(QueuedEvent entry) {
    std::lock_guard lock(m_queueMutex);
    m_pending.push_back(std::move(entry));
}

void EventBus::Deliver(uint32_t typeId, const void* bytes) {
    std::vector<Subscription> copy;
    {
        std::lock_guard lock(m_subscriberMutex);
        auto it = m_subscribers.find(typeId);
        if (it != m_subscribers.end()) copy = it->second;
    }
    // Handlers run on a copy, so they may subscribe or unsubscribe; one removed meanwhile is still
    // called in this round.
    for (const Subscription& sub : copy) sub.handler(bytes);
}

void EventBus::Dispatch() {
    std::vector<QueuedEvent> local;
    {
        std::lock_guard lock(m_queueMutex);
        // Events queued by a handler land in the emptied m_pending and wait for the next Dispatch.
        local.swap(m_pending);
    }
    for (const QueuedEvent& entry : local) Deliver(entry.typeId, entry.bytes.data());
}

void EventBus::Clear() {
    {
        std::lock_guard lock(m_subscriberMutex);
        m_subscribers.clear();
    }
    std::lock_guard lock(m_queueMutex);
    m_pending.clear();
}

}  // namespace zorv::core
