#pragma once
// The record of one crash and its two text files, built into fixed buffers
// so the signal handler can write them.

#include <cstddef>
#include <cstdint>

#include "diagnostics/private/SignalSafeText.h"

namespace zorv::core::crash {

struct CrashRecord {
    char exceptionType[48] = {};
    char message[96] = {};
    char callstack[6144] = {};  // one frame a line: "#00 0x... module+0x... symbol+0x..."
    char logTail[4096] = {};    // the last log lines, oldest first
    std::uint64_t exceptionAddress = 0;
    std::uint32_t threadID = 0;
    char osVersion[256] = {};
    char gpuName[256] = {};
    char engineVersion[96] = {};
    std::uint64_t totalRAM = 0;
    std::uint64_t availableRAM = 0;
    std::uint64_t stackFingerprint = 0;
    const char* cause = "";  // what the kernel's code says of the fault, a fixed text
};

// The signal's own name ("SIGSEGV"), and as the message "Unhandled signal: "
// with it and what the kernel's code says of the fault ("SIGSEGV (address not
// mapped)"); a fault beside the stack pointer is a stack overflow.
void SetExceptionType(CrashRecord& record, int signal, int code, bool stackOverflow);

void AppendJsonEscaped(FixedText& out, const char* text);
// One line: the twelve members in their fixed order.
void BuildCrashJson(FixedText& out, const CrashRecord& record);
// The six lines of the text report; the second is "Signal:    " and the
// signal with its cause.
void BuildCrashText(FixedText& out, const CrashRecord& record);

// "YYYYmmdd_HHMMSS" of a Unix time already shifted to local time.
void AppendStamp(FixedText& out, std::int64_t localSeconds);

}  // namespace zorv::core::crash
