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

using Blocks = CounterBlocks<sizeof(JobCounter)>;

// A counter made here goes back to the free list of the thread that lets it go.
class PooledCounter final : public JobCounter {
public:
    explicit PooledCounter(int32_t count) : JobCounter(count, 1, &Free) {}

private:
    static void Free(JobCounter* counter) {
        static_cast<PooledCounter*>(counter)->~PooledCounter();
        Blocks* blocks = Blocks::ForThisThread();
        // Blocks come from ::operator new whichever way they were made.
        if (blocks) blocks->Give(counter);
        else ::operator delete(counter);
    }
};
static_assert(sizeof(PooledCounter) == sizeof(JobCounter));

}  // namespace

JobCounter* NewPooledCounter(int32_t count) {
    Blocks* blocks = Blocks::ForThisThread();
    void* memory = blocks ? blocks->Take() : ::operator new(sizeof(JobCounter));
    return new (memory) PooledCounter(count);
}

}  // namespace zorv::core
