// The crash record's two text files and the exception names of the signals.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "diagnostics/private/CrashRecord.h"

namespace {

using namespace zorv::core::crash;

// The result is copied into a std::string before the stack buffer goes away. FixedText stops at
// its capacity, so a record too long for 4096 bytes would come back cut short and fail the
// comparison instead of writing past the buffer.
std::string Json(const CrashRecord& record) {
    char buffer[4096];
    FixedText out(buffer, sizeof(buffer));
    BuildCrashJson(out, record);
    return out.CStr();
}

TEST(CrashRecord, EachFatalSignalIsNamedAsItselfWithTheCauseTheKernelGives) {
    struct Case {
        int signal, code;
        bool overflow;
        const char* type;
        const char* cause;
    };
    // The first and third rows share signal and code, so the overflow flag alone turns "address
    // not mapped" into "stack overflow". The two SIGTRAP rows differ by code: SI_TKILL is what
    // raise() gives, while TRAP_BRKPT comes from a breakpoint.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, "SIGSEGV", "address not mapped"},
        {SIGSEGV, SEGV_ACCERR, false, "SIGSEGV", "access not permitted"},
        {SIGSEGV, SEGV_MAPERR, true, "SIGSEGV", "stack overflow"},
        {SIGSEGV, SI_USER, false, "SIGSEGV", "sent by another process"},
        {SIGBUS, BUS_ADRERR, false, "SIGBUS", "bus error"},
        {SIGFPE, FPE_INTDIV, false, "SIGFPE", "integer divide by zero"},
        {SIGFPE, FPE_FLTINV, false, "SIGFPE", "floating-point exception"},
        {SIGILL, ILL_ILLOPN, false, "SIGILL", "illegal instruction"},
        {SIGABRT, SI_TKILL, false, "SIGABRT", "abort"},
        {SIGTRAP, SI_TKILL, false, "SIGTRAP", "raised by the program: a fatal error"},
        {SIGTRAP, TRAP_BRKPT, false, "SIGTRAP", "breakpoint"},
    };
    for (const Case& c : cases) {
        CrashRecord record;
        SetExceptionType(record, c.signal, c.code, c.overflow);
        // The type is the bare signal name. The cause goes into the message alone, as in
        // "Unhandled signal: SIGBUS (bus error)".
        EXPECT_STREQ(record.exceptionType, c.type) << c.signal;
        EXPECT_EQ(std::string(record.message), std::string("Unhandled signal: ") + c.type + " (" + c.cause + ")");
    }
}

TEST(CrashRecord, JsonHasTheTwelveMembersInOrder) {
    CrashRecord record;
    SetExceptionType(record, SIGSEGV, SEGV_MAPERR, false);
    // The trailing newline is there to be escaped: the JSON must hold a backslash and an n in its
    // place.
    std::snprintf(record.callstack, sizeof(record.callstack), "#00 0x0000000000401000 Game+0x1000\n");
    std::snprintf(record.logTail, sizeof(record.logTail), "[info] [App] \"quoted\"\n");
    std::snprintf(record.osVersion, sizeof(record.osVersion), "Debian GNU/Linux 12 (bookworm)");
    std::snprintf(record.gpuName, sizeof(record.gpuName), "llvmpipe");
    std::snprintf(record.engineVersion, sizeof(record.engineVersion), "ZorvEngine 1.0.0");
    // The JSON writes the address as a string padded to 16 hex digits, so this becomes
    // "0x000000001234abcd".
    record.exceptionAddress = 0x1234abcd;
    record.threadID = 77;
    // RAM is kept in bytes: 8 << 30 is 8589934592. The ull suffix is needed because the shift
    // would overflow an int.
    record.totalRAM = 8ull << 30;
    record.availableRAM = 3ull << 30;
    // The largest 64-bit value shows that the number is printed unsigned and in full; a signed
    // conversion would give -1.
    record.stackFingerprint = 18446744073709551615ull;
    EXPECT_EQ(Json(record),
              "{\"exceptionType\":\"SIGSEGV\",\"message\":\"Unhandled signal: SIGSEGV (address not mapped)\","
              "\"callstack\":\"#00 0x0000000000401000 Game+0x1000\\n\",\"logTail\":\"[info] [App] \\\"quoted\\\"\\n\","
              "\"exceptionAddress\":\"0x000000001234abcd\",\"threadID\":77,"
              "\"osVersion\":\"Debian GNU/Linux 12 (bookworm)\",\"gpuName\":\"llvmpipe\","
              "\"engineVersion\":\"ZorvEngine 1.0.0\",\"totalRAM\":8589934592,"
              "\"availableRAM\":3221225472,\"stackFingerprint\":18446744073709551615}");
}

TEST(CrashRecord, JsonEscapesControlsQuotesAndBackslashesAndKeepsUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\tb", "a\\tb"}, {"\"q\"", "\\\"q\\\""}, {"back\\slash", "back\\\\slash"}, {"\x01", "\\u0001"},
        {"\b", "\\u0008"}, {"\n\r", "\\n\\r"},    {"\x7f", "\x7f"},              {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& [in, want] : cases) {
        char buffer[64];
        FixedText out(buffer, sizeof(buffer));
        AppendJsonEscaped(out, in);
        EXPECT_STREQ(out.CStr(), want) << in;
    }
}

TEST(CrashRecord, TextReportIsSixLines) {
    CrashRecord record;
    SetExceptionType(record, SIGSEGV, SEGV_MAPERR, false);
    record.exceptionAddress = 0xdeadbeef;
    record.threadID = 4242;
    // The odd bytes on top of whole megabytes show that the report rounds down: 16384 MB plus 5
    // bytes still prints as 16384.
    record.totalRAM = (16384ull << 20) + 5;
    record.availableRAM = (1000ull << 20) + 12345;
    char buffer[1024];
    FixedText out(buffer, sizeof(buffer));
    BuildCrashText(out, record);
    // Unlike in the JSON, the address is printed without leading zeros.
    EXPECT_EQ(std::string(out.CStr()),
              "=== ZORVENGINE CRASH REPORT ===\nSignal:    SIGSEGV (address not mapped)\nAddress:   0xdeadbeef\n"
              "Thread:    4242\nRAM:       1000 MB available / 16384 MB total\n" +
                  std::string(35, '=') + "\n");
}

TEST(CrashRecord, StampIsTheCivilDateAndTime) {
    // The seconds count from 1970 in UTC, so the machine's time zone must not shift the result:
    // 1710408605 is 19796 whole days plus 34205 seconds, which is 09:30:05. The last row is past
    // the range of a signed 32-bit count, and 2000 is a leap year because it divides by 400.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "19700101_000000"},
        {1710408605, "20240314_093005"},
        {951782400, "20000229_000000"},  // a leap day
        {4102444799, "20991231_235959"},
    };
    for (const auto& [seconds, want] : cases) {
        char buffer[32];
        FixedText out(buffer, sizeof(buffer));
        AppendStamp(out, seconds);
        EXPECT_STREQ(out.CStr(), want) << seconds;
    }
}

TEST(CrashRecord, FixedTextStopsAtItsCapacity) {
    char buffer[8];
    FixedText out(buffer, sizeof(buffer));
    // Ten characters go into eight bytes: the first seven are kept, the last byte holds the
    // terminator, and Overflowed() tells that text was lost.
    out.Add("0123456789");
    EXPECT_TRUE(out.Overflowed());
    EXPECT_STREQ(out.CStr(), "0123456");
}

}  // namespace
