#pragma once
// A minidump of the calling thread in the standard "MDMP" layout: system
// information, the exception, the thread's registers and stack, the module
// list (GNU build ids as CodeView records) and the process's memory map.
// Writing uses only calls a signal handler may make, into buffers that exist
// from the start; PrepareMinidumpWriter fills the facts read once.

#include <cstdint>

#include <ucontext.h>

namespace zorv::core::crash {

struct MinidumpException {
    std::uint32_t signal = 0;
    std::int32_t code = 0;             // si_code
    std::uint64_t faultAddress = 0;    // si_addr
};

void PrepareMinidumpWriter();

// `context` null takes the calling thread's registers here; `exception`
// null writes no exception stream. The file is put in place by rename.
bool WriteMinidumpFile(const char* path, const ucontext_t* context, const MinidumpException* exception);

}  // namespace zorv::core::crash
