#include "platform/Thread.h"

#include <string>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace zorv::platform {

void SetCurrentThreadName(std::string_view name) {
    if (name.empty()) return;
    constexpr std::size_t kMaxBytes = 15;  // pthread limit, without the NUL
    std::size_t length = name.size();
    if (length > kMaxBytes) {
        length = kMaxBytes;
        // Do not split a UTF-8 sequence: back off over continuation bytes.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    if (length == 0) return;
    std::string truncated(name.substr(0, length));
    pthread_setname_np(pthread_self(), truncated.c_str());
}

std::uint32_t GetHardwareThreadCount() {
    // The affinity mask respects taskset and cpuset limits, which is what a
    // worker pool should size itself to.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::uint32_t>(count);
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::uint32_t>(online) : 0;
}

}  // namespace zorv::platform
