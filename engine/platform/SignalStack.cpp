/*
 * Maps a block for each thread that asks, guards its low end and registers the rest with
 * sigaltstack; a thread-local object owns the block and gives it back at thread exit.
 */
#include "platform/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace zorv::platform {
namespace {

// Room for the crash handler's own frames and the unwinder, above a guard page.
constexpr std::size_t kStackBytes = 256 * 1024;

struct ThreadSignalStack {
    void* mapping = nullptr;
    std::size_t mappingBytes = 0;

    ~ThreadSignalStack() {
        if (!mapping) return;
        // Switch the alternate stack off before unmapping, or the kernel would keep a pointer into
        // freed pages.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        (void)sigaltstack(&off, nullptr);
        (void)munmap(mapping, mappingBytes);
    }

    bool Install() {
        if (mapping) return true;
        const long page = sysconf(_SC_PAGESIZE);
        const std::size_t guard = page > 0 ? static_cast<std::size_t>(page) : 4096;
        void* memory = mmap(nullptr, kStackBytes + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return false;
        (void)mprotect(memory, guard, PROT_NONE);  // an overflow of the handler faults instead of writing below
        stack_t stack{};
        // The stack grows downward, so the guard page is at the low end: with 4096-byte pages
        // 266240 bytes are mapped and the stack starts 4096 bytes in.
        stack.ss_sp = static_cast<char*>(memory) + guard;
        stack.ss_size = kStackBytes;
        if (sigaltstack(&stack, nullptr) != 0) {
            (void)munmap(memory, kStackBytes + guard);
            return false;
        }
        // Set only after success, so a failed attempt leaves nothing to free and the next call
        // tries again.
        mapping = memory;
        mappingBytes = kStackBytes + guard;
        return true;
    }
};

thread_local ThreadSignalStack t_signalStack;

}  // namespace

bool EnsureSignalStack() { return t_signalStack.Install(); }

}  // namespace zorv::platform
