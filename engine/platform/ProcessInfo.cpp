#include "platform/ProcessInfo.h"

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace zorv::platform {

std::uint32_t GetProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint64_t GetWorkingSetBytes() {
    // statm: total size, then resident pages.
    std::FILE* file = std::fopen("/proc/self/statm", "re");
    if (!file) return 0;
    unsigned long long sizePages = 0, residentPages = 0;
    int fields = std::fscanf(file, "%llu %llu", &sizePages, &residentPages);
    std::fclose(file);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (fields != 2 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(residentPages) * static_cast<std::uint64_t>(pageSize);
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed small blocks in its arenas; this gives their whole pages back.
    malloc_trim(0);
#endif
}

}  // namespace zorv::platform
