#pragma once
// A double-ended queue of jobs in one ring that keeps its slots: a stream of
// pushes and pops allocates nothing once the ring has grown to the stream's
// depth (std::deque allocates and frees a block every few jobs).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zorv::core::detail {

template <typename T>
class JobRing {
public:
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    T& front() { return m_slots[m_head]; }
    T& back() { return m_slots[Index(m_count - 1)]; }
    T& operator[](size_t i) { return m_slots[Index(i)]; }

    void push_back(T&& value) {
        if (m_count == m_slots.size()) Grow();
        m_slots[Index(m_count)] = std::move(value);
        ++m_count;
    }
    // The oldest or newest moved straight into `out`, with no temporary
    // between (each move of a job costs about as much as the rest of a pop).
    // The slot is moved from, so it holds nothing the job owned.
    void take_back_into(T& out) {
        out = std::move(back());
        --m_count;
    }
    void take_front_into(T& out) {
        out = std::move(front());
        m_head = Index(1);
        --m_count;
    }
    void clear() {
        for (size_t i = 0; i < m_count; ++i) (*this)[i] = T{};
        m_head = 0;
        m_count = 0;
    }

private:
    size_t Index(size_t i) const { return (m_head + i) & (m_slots.size() - 1); }
    void Grow() {
        // Power-of-two sizes, so an index wraps with a mask.
        std::vector<T> grown(m_slots.empty() ? 64 : m_slots.size() * 2);
        for (size_t i = 0; i < m_count; ++i) grown[i] = std::move((*this)[i]);
        m_slots.swap(grown);
        m_head = 0;
    }

    std::vector<T> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};

}  // namespace zorv::core::detail
