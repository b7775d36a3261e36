#pragma once
// The record of one crash and its two text files, built into fixed buffers
// so the signal handler can write them.

#include <cstddef>
#include <cstdint>

#include "diagnostics/private/SignalSafeText.h"

namespace zorv::core::crash {

struct CrashRecord {
    char exceptionType[48] = {};
    char message[80] = {};
    std::uint64_t exceptionAddress = 0;
    std::uint32_t threadID = 0;
    std::uint64_t totalRAM = 0;
    std::uint64_t availableRAM = 0;
    std::uint64_t stackFingerprint = 0;
};

// "AccessViolation", "DivideByZero", "StackOverflow", else "Unknown (0x...)"
// with the matching structured-exception code.
void SetExceptionType(CrashRecord& record, int signal, int code, bool stackOverflow);

void AppendJsonEscaped(FixedText& out, const char* text);
// One line: the twelve members in their fixed order, the unset texts empty.
void BuildCrashJson(FixedText& out, const CrashRecord& record);
// The six lines of the text report.
void BuildCrashText(FixedText& out, const CrashRecord& record);

// "YYYYmmdd_HHMMSS" of a Unix time already shifted to local time.
void AppendStamp(FixedText& out, std::int64_t localSeconds);

}  // namespace zorv::core::crash
