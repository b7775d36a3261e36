/*
 * Holds the switch in one lock-free-style atomic flag, read and written from any thread.
 */
#include "rhi/PreRotationSetting.h"

#include <atomic>

namespace zorv::rhi {
namespace {
std::atomic<bool> g_preRotation{true};
}

// Relaxed order suffices for a lone flag; seeing a new value orders no other memory.
bool IsPreRotationEnabled() { return g_preRotation.load(std::memory_order_relaxed); }
void SetPreRotationEnabled(bool enabled) { g_preRotation.store(enabled, std::memory_order_relaxed); }

}  // namespace zorv::rhi
