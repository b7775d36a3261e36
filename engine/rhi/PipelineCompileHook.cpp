#include "rhi/PipelineCompileHook.h"

#include <mutex>

namespace zorv::rhi {
namespace {

std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void SetBeforePipelineCompileHook(std::function<void()> hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

void RunBeforePipelineCompileHook() {
    std::function<void()> hook;
    {
        // Called outside the lock: the hook may take its time or set another.
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    if (hook) hook();
}

}  // namespace zorv::rhi
