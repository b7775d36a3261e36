#pragma once
// A double-ended queue of jobs in one ring that keeps its slots: a stream of
// pushes and pops allocates nothing once the ring has grown to the stream's
// depth (std::deque allocates and frees a block every few jobs). Only the
// slots between head and head + count hold a constructed value, so a push
// builds its value in place and a pop moves it out and leaves raw storage,
// with no empty value assigned over or destroyed on either side.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace zorv::core::detail {

template <typename T>
class JobRing {
    // A pop destroys the holder's old value before moving into it.
    static_assert(std::is_nothrow_move_constructible_v<T>, "a slot's value must move without throwing");

public:
    JobRing() = default;
    JobRing(const JobRing&) = delete;
    JobRing& operator=(const JobRing&) = delete;
    ~JobRing() {
        clear();
        Free(m_slots);
    }

    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    T& front() { return m_slots[m_head]; }
    T& back() { return m_slots[Index(m_count - 1)]; }
    T& operator[](size_t i) { return m_slots[Index(i)]; }

    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <typename... Args>
    void emplace_back(Args&&... args) {
        if (m_count == m_capacity) Grow();
        ::new (static_cast<void*>(m_slots + Index(m_count))) T{std::forward<Args>(args)...};
        ++m_count;
    }
    // The oldest or newest moved straight into `out`, whose old value goes.
    void take_back_into(T& out) {
        MoveOut(back(), out);
        --m_count;
    }
    // The newest moved into raw storage, which then holds it.
    void take_back_to(T* raw) {
        MoveTo(back(), raw);
        --m_count;
    }
    void take_front_into(T& out) {
        MoveOut(front(), out);
        m_head = Index(1);
        --m_count;
    }
    void clear() {
        for (size_t i = 0; i < m_count; ++i) (*this)[i].~T();
        m_head = 0;
        m_count = 0;
    }

private:
    static void MoveTo(T& slot, T* raw) {
        ::new (static_cast<void*>(raw)) T(std::move(slot));
        slot.~T();
    }
    static void MoveOut(T& slot, T& out) {
        out.~T();
        MoveTo(slot, &out);
    }
    static T* Allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)})); }
    static void Free(T* p) {
        if (p) ::operator delete(p, std::align_val_t{alignof(T)});
    }
    size_t Index(size_t i) const { return (m_head + i) & (m_capacity - 1); }
    void Grow() {
        // Power-of-two sizes, so an index wraps with a mask.
        const size_t capacity = m_capacity == 0 ? 64 : m_capacity * 2;
        T* grown = Allocate(capacity);
        for (size_t i = 0; i < m_count; ++i) {
            T& from = (*this)[i];
            ::new (static_cast<void*>(grown + i)) T(std::move(from));
            from.~T();
        }
        Free(m_slots);
        m_slots = grown;
        m_capacity = capacity;
        m_head = 0;
    }

    T* m_slots = nullptr;
    size_t m_capacity = 0;
    size_t m_head = 0;
    size_t m_count = 0;
};

}  // namespace zorv::core::detail
