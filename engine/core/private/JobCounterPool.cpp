#include "core/private/JobCounterPool.h"

#include <cstddef>
#include <memory>
#include <new>

namespace zorv::core {

namespace {

// Blocks of one size kept by one thread. A block may be freed on another
// thread than the one that made it; each thread keeps what it frees, up to a
// limit, and hands the rest back to the allocator.
template <size_t Size>
class CounterBlocks {
public:
    ~CounterBlocks() {
        s_gone = true;
        while (m_head) {
            Block* next = m_head->next;
            ::operator delete(m_head);
            m_head = next;
        }
    }
    // Null once the thread's list is destroyed (counters dropped during exit).
    static CounterBlocks* ForThisThread() {
        if (s_gone) return nullptr;
        thread_local CounterBlocks blocks;
        return &blocks;
    }
    void* Take() {
        if (!m_head) return ::operator new(sizeof(Block));
        Block* block = m_head;
        m_head = block->next;
        --m_count;
        return block;
    }
    void Give(void* memory) {
        if (m_count >= kKeep) {
            ::operator delete(memory);
            return;
        }
        Block* block = static_cast<Block*>(memory);
        block->next = m_head;
        m_head = block;
        ++m_count;
    }

private:
    static constexpr uint32_t kKeep = 4096;
    union Block {
        Block* next;
        alignas(std::max_align_t) unsigned char bytes[Size];
    };
    static thread_local inline bool s_gone = false;
    Block* m_head = nullptr;
    uint32_t m_count = 0;
};

template <typename T>
struct CounterAllocator {
    using value_type = T;
    CounterAllocator() = default;
    template <typename U>
    CounterAllocator(const CounterAllocator<U>&) {}

    T* allocate(size_t n) {
        auto* blocks = CounterBlocks<sizeof(T)>::ForThisThread();
        if (n != 1 || !blocks) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(blocks->Take());
    }
    void deallocate(T* p, size_t n) {
        auto* blocks = CounterBlocks<sizeof(T)>::ForThisThread();
        // Blocks come from ::operator new whichever way they were made.
        if (n != 1 || !blocks) {
            ::operator delete(p);
            return;
        }
        blocks->Give(p);
    }
    template <typename U>
    bool operator==(const CounterAllocator<U>&) const {
        return true;
    }
};

}  // namespace

JobCounterRef MakePooledCounter(int32_t count) {
    return std::allocate_shared<JobCounter>(CounterAllocator<JobCounter>{}, count);
}

}  // namespace zorv::core
