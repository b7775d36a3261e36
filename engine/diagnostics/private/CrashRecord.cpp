#include "diagnostics/private/CrashRecord.h"

#include <signal.h>

namespace zorv::core::crash {

void SetExceptionType(CrashRecord& record, int signal, int code, bool stackOverflow) {
    FixedText type(record.exceptionType, sizeof(record.exceptionType));
    std::uint32_t windowsCode = 0;
    if (signal == SIGSEGV && stackOverflow) {
        type.Add("StackOverflow");
    } else if (signal == SIGSEGV || signal == SIGBUS) {
        type.Add("AccessViolation");
    } else if (signal == SIGFPE && code == FPE_INTDIV) {
        type.Add("DivideByZero");
    } else {
        switch (signal) {
            case SIGILL: windowsCode = 0xC000001D; break;  // illegal instruction
            case SIGABRT: windowsCode = 0x40000015; break; // fatal application exit
            case SIGFPE: windowsCode = 0xC0000090; break;  // floating-point invalid operation
            case SIGTRAP: windowsCode = 0x80000003; break; // breakpoint
            default: windowsCode = 0xE0000000u | static_cast<std::uint32_t>(signal); break;
        }
        type.Add("Unknown (0x").AddHex(windowsCode, 8).Add(")");
    }
    FixedText message(record.message, sizeof(record.message));
    message.Add("Unhandled exception: ").Add(record.exceptionType);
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
    auto number = [&out](const char* key, std::uint64_t value) {
        out.Add(",\"").Add(key).Add("\":").AddDecimal(value);
    };
    out.AddChar('{');
    text("exceptionType", record.exceptionType, true);
    text("message", record.message);
    text("callstack", "");
    text("logTail", "");
    out.Add(",\"exceptionAddress\":\"0x").AddHex(record.exceptionAddress, 16).AddChar('"');
    number("threadID", record.threadID);
    text("osVersion", "");
    text("gpuName", "");
    text("engineVersion", "");
    number("totalRAM", record.totalRAM);
    number("availableRAM", record.availableRAM);
    number("stackFingerprint", record.stackFingerprint);
    out.AddChar('}');
}

void BuildCrashText(FixedText& out, const CrashRecord& record) {
    out.Add("=== ZORVENGINE CRASH REPORT ===\n");
    out.Add("Exception: ").Add(record.exceptionType).AddChar('\n');
    out.Add("Address:   0x").AddHex(record.exceptionAddress).AddChar('\n');
    out.Add("Thread:    ").AddDecimal(record.threadID).AddChar('\n');
    out.Add("RAM:       ").AddDecimal(record.availableRAM >> 20).Add(" MB available / ");
    out.AddDecimal(record.totalRAM >> 20).Add(" MB total\n");
    for (int i = 0; i < 35; ++i) out.AddChar('=');
    out.AddChar('\n');
}

void AppendStamp(FixedText& out, std::int64_t localSeconds) {
    std::int64_t days = localSeconds / 86400;
    std::int64_t rest = localSeconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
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
