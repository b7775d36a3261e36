/*
 * Puts a signal into words and formats a crash record as JSON, as a short text report and as a
 * time stamp. All output goes through FixedText into buffers the caller owns, and numbers, dates
 * and escapes are produced by hand, without the C library's formatting or time functions.
 * SetExceptionType has to run before either builder, since they print the exceptionType, message
 * and cause it fills in.
 */
#include "diagnostics/private/CrashRecord.h"

#include <signal.h>

namespace zorv::core::crash {

namespace {

// Null tells the caller to fall back to the number, so signal 12 becomes "signal 12".
const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGTRAP: return "SIGTRAP";
        default: return nullptr;
    }
}

// The order of the tests matters. SIGABRT comes first because abort() sends its signal with a code
// of zero or below, which would otherwise read as "raised by the program". The kernel's fault
// codes are positive and mean different things for each signal, so they are compared only after
// the sent signals have been dealt with.
const char* SignalCause(int signal, int code, bool stackOverflow) {
    // A code of zero or below: the signal was sent (kill, raise, abort), not raised by a fault.
    if (signal == SIGABRT) return "abort";
    if (code == SI_USER) return "sent by another process";
    if (code <= 0) return signal == SIGTRAP ? "raised by the program: a fatal error" : "raised by the program";
    if (signal == SIGTRAP) return "breakpoint";
    switch (signal) {
        case SIGSEGV:
            // Tested before the code, because running into a guard page would otherwise be
            // reported as a plain access error.
            if (stackOverflow) return "stack overflow";
            return code == SEGV_ACCERR ? "access not permitted" : "address not mapped";
        case SIGBUS: return code == BUS_ADRALN ? "misaligned address" : "bus error";
        case SIGFPE:
            switch (code) {
                case FPE_INTDIV: return "integer divide by zero";
                case FPE_INTOVF: return "integer overflow";
                case FPE_FLTDIV: return "floating-point divide by zero";
                default: return "floating-point exception";
            }
        case SIGILL: return code == ILL_PRVOPC ? "privileged instruction" : "illegal instruction";
        default: return "fatal signal";
    }
}

}  // namespace

void SetExceptionType(CrashRecord& record, int signal, int code, bool stackOverflow) {
    FixedText type(record.exceptionType, sizeof(record.exceptionType));
    if (const char* name = SignalName(signal)) type.Add(name);
    else type.Add("signal ").AddDecimal(static_cast<std::uint64_t>(signal));
    // Points at a string literal, so the record owns nothing and can be copied freely.
    record.cause = SignalCause(signal, code, stackOverflow);
    // Built last, as it quotes the type and cause just stored: SIGFPE with FPE_INTDIV gives
    // "Unhandled signal: SIGFPE (integer divide by zero)".
    FixedText message(record.message, sizeof(record.message));
    message.Add("Unhandled signal: ").Add(record.exceptionType).Add(" (").Add(record.cause).AddChar(')');
}

void AppendJsonEscaped(FixedText& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '\t': out.Add("\\t"); break;
            case '\n': out.Add("\\n"); break;
            case '\r': out.Add("\\r"); break;
            case '"': out.Add("\\\""); break;
            case '\\': out.Add("\\\\"); break;
            default:
                if (c >= 0x20) out.AddChar(static_cast<char>(c));
                else out.Add("\\u").AddHex(c, 4);
        }
    }
}

void BuildCrashJson(FixedText& out, const CrashRecord& record) {
    auto text = [&out](const char* key, const char* value, bool first = false) {
        if (!first) out.AddChar(',');
        out.AddChar('"').Add(key).Add("\":\"");
        AppendJsonEscaped(out, value);
        out.AddChar('"');
    };
    // Starts with a comma unconditionally, so a number can never be the first member.
    auto number = [&out](const char* key, std::uint64_t value) {
        out.Add(",\"").Add(key).Add("\":").AddDecimal(value);
    };
    out.AddChar('{');
    text("exceptionType", record.exceptionType, true);
    text("message", record.message);
    text("callstack", record.callstack);
    text("logTail", record.logTail);
    // Written as a string with a fixed 16 digits, because JSON has no hexadecimal numbers.
    out.Add(",\"exceptionAddress\":\"0x").AddHex(record.exceptionAddress, 16).AddChar('"');
    number("threadID", record.threadID);
    text("osVersion", record.osVersion);
    text("gpuName", record.gpuName);
    text("engineVersion", record.engineVersion);
    number("totalRAM", record.totalRAM);
    number("availableRAM", record.availableRAM);
    number("stackFingerprint", record.stackFingerprint);
    out.AddChar('}');
}

void BuildCrashText(FixedText& out, const CrashRecord& record) {
    out.Add("=== ZORVENGINE CRASH REPORT ===\n");
    out.Add("Signal:    ").Add(record.exceptionType).Add(" (").Add(record.cause).Add(")\n");
    out.Add("Address:   0x").AddHex(record.exceptionAddress).AddChar('\n');
    out.Add("Thread:    ").AddDecimal(record.threadID).AddChar('\n');
    // Shifting by 20 turns bytes into units of 1048576: 8589934592 bytes print as 8192.
    out.Add("RAM:       ").AddDecimal(record.availableRAM >> 20).Add(" MB available / ");
    out.AddDecimal(record.totalRAM >> 20).Add(" MB total\n");
    for (int i = 0; i < 35; ++i) out.AddChar('=');
    out.AddChar('\n');
}

void AppendStamp(FixedText& out, std::int64_t localSeconds) {
    std::int64_t days = localSeconds / 86400;
    std::int64_t rest = localSeconds % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 gives day 0 and rest
    // -1, corrected to day -1 and 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    // The shift above makes day 0 the first of March of year 0, so a leap day falls at the end of
    // its year. An era is 400 years or 146097 days; the adjustment for negative days makes the
    // division round down.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. For 2000-02-29 the day count is 11016 +
    // 719468 = 730484, so era is 4, doe 146096, yoe 399 and doy 365.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March as 0, and five of them in a row make 153 days. With doy 365,
    // mp is 11, day is 365 - 337 + 1 = 29 and month is 2.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year:
    // 1999 becomes 2000 in the example.
    if (month <= 2) ++year;
    auto two = [&out](std::int64_t v) { out.AddChar(static_cast<char>('0' + v / 10)).AddChar(static_cast<char>('0' + v % 10)); };
    out.AddDecimal(static_cast<std::uint64_t>(year));
    two(month);
    two(day);
    out.AddChar('_');
    two(rest / 3600);
    two(rest / 60 % 60);
    two(rest % 60);
}

}  // namespace zorv::core::crash
