#pragma once
// Job counters from a free list per thread: every job makes and drops one,
// and the general allocator costs about as much as an empty job itself.

#include <cstdint>

#include "core/JobSystem.h"

namespace zorv::core {

// A counter with one handle, for the caller to adopt.
JobCounter* NewPooledCounter(int32_t count);

}  // namespace zorv::core
