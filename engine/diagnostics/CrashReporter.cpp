#include "diagnostics/CrashReporter.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <mutex>

#include "core/BuildInfo.h"
#include "core/Log.h"
#include "diagnostics/CrashReportStore.h"
#include "diagnostics/CrashUploader.h"
#include "diagnostics/private/CrashRecord.h"
#include "diagnostics/private/ElfSymbolIndex.h"
#include "diagnostics/private/MinidumpWriter.h"
#include "diagnostics/private/SignalSafeText.h"
#include "platform/FileSystem.h"
#include "platform/SignalStack.h"

namespace zorv::core {
namespace {

using crash::FixedText;

// SIGTRAP too: a Fatal log line raises it, and its report names the breakpoint.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr std::size_t kPathBytes = 4096;
constexpr std::uint64_t kMaxCrashTextBytes = 1 << 20;

std::mutex g_mutex;  // the main-thread operations; never taken by the handler
std::string g_crashDirectory = "Saved/Crashes";
bool g_installed = false;

// Everything the handler reads, fixed before it can run.
char g_crashDirectoryText[kPathBytes] = "Saved/Crashes";
bool g_crashFolderUsable = true;  // false: a link there could not be replaced, so nothing is written
long g_localOffsetSeconds = 0;
crash::ElfSymbolIndex g_symbols;
std::mutex g_symbolsMutex;  // held while the index is built; never taken by the handler
std::atomic<bool> g_symbolsReady{false};
std::atomic<bool> g_symbolLoadStop{false};  // the load ahead of time is no longer wanted
std::atomic<int> g_reporting{0};
crash::CrashRecord g_record;
char g_text[1024];
char g_json[32 * 1024];  // every text member escaped, which can double it
char g_path[kPathBytes + 64];
char g_stem[kPathBytes + 64];
char g_scratch[kPathBytes + 80];
char g_meminfo[4096];

// What the report says of the machine and the build, fixed ahead of a crash.
char g_osVersion[sizeof(crash::CrashRecord::osVersion)] = "";
char g_engineVersion[sizeof(crash::CrashRecord::engineVersion)] = "";
char g_gpuName[sizeof(crash::CrashRecord::gpuName)] = "";

// The last log lines, written by the log's listener (its calls come one at a
// time) and read by the handler without a lock: a line being written at the
// moment of the crash may come out cut, never past its slot.
constexpr std::size_t kTailLines = 24;
constexpr std::size_t kTailLineBytes = 160;
char g_tail[kTailLines][kTailLineBytes];
std::atomic<std::uint64_t> g_tailCount{0};

const char* LevelName(std::uint8_t level) {
    static constexpr const char* kNames[] = {"trace", "debug", "info", "warning", "error", "critical"};
    return level < 6 ? kNames[level] : "info";
}

void KeepLogLine(std::uint8_t level, const char* category, const std::string& message, void*) {
    const std::uint64_t n = g_tailCount.load(std::memory_order_relaxed);
    crash::FixedText line(g_tail[n % kTailLines], kTailLineBytes);
    line.AddChar('[').Add(LevelName(level)).Add("] [").Add(category ? category : "").Add("] ");
    line.Add(message.c_str(), std::min(message.size(), kTailLineBytes));
    g_tailCount.store(n + 1, std::memory_order_release);
}

// The modules loaded when the reporter was installed, so a report names the
// module and offset of each frame even before (or without) the symbol index.
struct ModuleRange {
    std::uintptr_t low = 0, high = 0, bias = 0;
    char name[64] = {};
};
constexpr std::size_t kMaxModuleRanges = 512;
ModuleRange g_moduleRanges[kMaxModuleRanges];
std::size_t g_moduleRangeCount = 0;

void RecordModuleRanges() {
    g_moduleRangeCount = 0;
    for (const crash::LoadedModule& module : crash::LoadedModules()) {
        if (g_moduleRangeCount >= kMaxModuleRanges) break;
        ModuleRange& range = g_moduleRanges[g_moduleRangeCount++];
        range = ModuleRange{module.low, module.high, module.bias, {}};
        crash::FixedText name(range.name, sizeof(range.name));
        name.Add(module.name.c_str());
    }
}

const ModuleRange* FindModuleRange(std::uintptr_t address) {
    for (std::size_t i = 0; i < g_moduleRangeCount; ++i)
        if (address >= g_moduleRanges[i].low && address < g_moduleRanges[i].high) return &g_moduleRanges[i];
    return nullptr;
}

void CopyFixed(char* to, std::size_t capacity, const char* from) {
    crash::FixedText text(to, capacity);
    text.Add(from);
}

// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64": the release's
// own name and the kernel's.
std::string DescribeOperatingSystem() {
    std::string os;
    if (const std::optional<std::string> release = platform::ReadRegularFile("/etc/os-release", 64 * 1024)) {
        std::istringstream in(*release);
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("PRETTY_NAME=")) continue;
            os = line.substr(12);
            if (os.size() >= 2 && (os.front() == '"' || os.front() == '\'')) os = os.substr(1, os.size() - 2);
        }
    }
    utsname name {};
    if (uname(&name) == 0) {
        os += (os.empty() ? "" : ", ") + std::string(name.sysname) + " " + name.release + " " + name.machine;
    }
    return os.empty() ? std::string("Linux") : os;
}

// One line a frame from the faulting instruction outward (the handler's own
// frames before it are left out): its address, its module and offset, and the
// function where the symbols name one.
void BuildCallstack(crash::CrashRecord& record, std::uintptr_t pc) {
    void* frames[64];
    const int captured = backtrace(frames, 64);
    int first = 0;
    for (int i = 0; i < captured; ++i) {
        if (reinterpret_cast<std::uintptr_t>(frames[i]) == pc) {
            first = i;
            break;
        }
    }
    const bool symbols = g_symbolsReady.load(std::memory_order_acquire);
    crash::FixedText out(record.callstack, sizeof(record.callstack));
    for (int i = first, n = 0; i < captured && n < 32; ++i, ++n) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        out.AddChar('#').AddChar(static_cast<char>('0' + n / 10)).AddChar(static_cast<char>('0' + n % 10));
        out.Add(" 0x").AddHex(address, 16);
        const crash::ElfSymbolIndex::Hit hit = symbols ? g_symbols.Lookup(address) : crash::ElfSymbolIndex::Hit{};
        if (hit.module && hit.module[0]) out.AddChar(' ').Add(hit.module).Add("+0x").AddHex(hit.relative);
        else if (const ModuleRange* range = FindModuleRange(address); range && range->name[0])
            out.AddChar(' ').Add(range->name).Add("+0x").AddHex(address - range->bias);
        if (hit.name) out.AddChar(' ').Add(hit.name, std::min<std::size_t>(hit.nameLength, 160)).Add("+0x").AddHex(hit.symbolOffset);
        out.AddChar('\n');
    }
}

void BuildLogTail(crash::CrashRecord& record) {
    const std::uint64_t count = g_tailCount.load(std::memory_order_acquire);
    crash::FixedText out(record.logTail, sizeof(record.logTail));
    for (std::uint64_t i = count > kTailLines ? count - kTailLines : 0; i < count; ++i) {
        g_tail[i % kTailLines][kTailLineBytes - 1] = '\0';
        out.Add(g_tail[i % kTailLines]).AddChar('\n');
    }
}

std::uint64_t MeminfoKilobytes(const char* text, const char* key) {
    const std::size_t keyLength = crash::CStrLength(key);
    for (const char* line = text; *line;) {
        if (std::strncmp(line, key, keyLength) == 0) {
            const char* p = line + keyLength;
            while (*p == ' ') ++p;
            std::uint64_t v = 0;
            while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<std::uint64_t>(*p++ - '0');
            return v;
        }
        while (*line && *line != '\n') ++line;
        if (*line) ++line;
    }
    return 0;
}

std::uintptr_t FaultingPc(const void* context) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    return 0;
#endif
}

bool LooksLikeStackOverflow(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
    const auto sp = static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t distance = addr > sp ? addr - sp : sp - addr;
    return distance < 64 * 1024;  // a fault next to the stack pointer: the guard page was hit
#else
    return false;
#endif
}

void WriteFile(const char* suffix, const char* data, std::size_t length) {
    FixedText path(g_path, sizeof(g_path));
    path.Add(g_stem).Add(suffix);
    if (!path.Overflowed()) (void)crash::WriteWholeFileSignalSafe(g_path, data, length, g_scratch, sizeof(g_scratch));
}

// Created here, and an older folder made 0700: reports hold stack memory. A
// link there would take the dumps, and the mode change, to its target: it is
// replaced by a folder of the engine's own first.
bool MakeCrashFolderPrivate(const std::string& folder) {
    namespace fs = std::filesystem;
    std::string linkError;
    for (const platform::ReplacedLink& link : platform::ReplaceLinksAt(folder, true, 100000, &linkError))
        Log<"Core">(LogLevel::Warning, "CrashReporter: '{}' was a symbolic link to '{}'; replaced, so no report is written through it",
                    link.path, link.target);
    std::error_code ec;
    if (!linkError.empty()) {
        Log<"Core">(LogLevel::Warning, "CrashReporter: {}; crash reports are not kept", linkError);
        return false;
    }
    fs::create_directories(folder, ec);
    if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        Log<"Core">(LogLevel::Warning, "CrashReporter: cannot make the crash folder '{}' private: {}", folder,
                    ec.message());
    return true;
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    // A second faulting thread waits: the first one ends the process.
    if (g_reporting.exchange(1) != 0) {
        for (;;) pause();
    }
    // A fault inside the handler, or the signal raised again below, ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int s : kSignals) (void)sigaction(s, &fallback, nullptr);

    g_record = crash::CrashRecord{};
    g_record.threadID = static_cast<std::uint32_t>(syscall(SYS_gettid));
    const std::uintptr_t pc = context ? FaultingPc(context) : 0;
    g_record.exceptionAddress = pc;
    crash::SetExceptionType(g_record, signal, info ? info->si_code : 0,
                            signal == SIGSEGV && info && context && LooksLikeStackOverflow(info, context));
    if (crash::ReadSmallFileSignalSafe("/proc/meminfo", g_meminfo, sizeof(g_meminfo)) > 0) {
        g_record.totalRAM = MeminfoKilobytes(g_meminfo, "MemTotal:") * 1024;
        g_record.availableRAM = MeminfoKilobytes(g_meminfo, "MemAvailable:") * 1024;
    }
    CopyFixed(g_record.osVersion, sizeof(g_record.osVersion), g_osVersion);
    CopyFixed(g_record.engineVersion, sizeof(g_record.engineVersion), g_engineVersion);
    CopyFixed(g_record.gpuName, sizeof(g_record.gpuName), g_gpuName[0] ? g_gpuName : "none in use (no renderer)");
    BuildCallstack(g_record, pc);
    BuildLogTail(g_record);

    if (g_crashFolderUsable) (void)mkdir(g_crashDirectoryText, 0700);  // dumps hold stack memory: the owner's alone
    timespec now{};
    (void)clock_gettime(CLOCK_REALTIME, &now);
    // Time and process id: two processes crashing in the same second keep their own files.
    FixedText stem(g_stem, sizeof(g_stem));
    stem.Add(g_crashDirectoryText).Add("/crash_");
    crash::AppendStamp(stem, static_cast<std::int64_t>(now.tv_sec) + g_localOffsetSeconds);
    stem.AddChar('_').AddDecimal(static_cast<std::uint64_t>(getpid()));
    if (g_crashFolderUsable && !stem.Overflowed()) {
        FixedText text(g_text, sizeof(g_text));
        crash::BuildCrashText(text, g_record);
        WriteFile(".log", text.CStr(), text.Size());

        crash::MinidumpException exception;
        exception.signal = static_cast<std::uint32_t>(signal);
        exception.code = info ? info->si_code : 0;
        exception.faultAddress = info ? reinterpret_cast<std::uint64_t>(info->si_addr) : 0;
        FixedText dumpPath(g_path, sizeof(g_path));
        dumpPath.Add(g_stem).Add(".dmp");
        if (!dumpPath.Overflowed())
            (void)crash::WriteMinidumpFile(g_path, static_cast<const ucontext_t*>(context), &exception);

        g_record.stackFingerprint = CrashReporter::ComputeStackFingerprint(16, 1, pc);
        FixedText json(g_json, sizeof(g_json));
        crash::BuildCrashJson(json, g_record);
        WriteFile(".json", json.CStr(), json.Size());
    }
    // A fault repeats when the handler returns; a sent signal has to be raised again.
    if (!info || info->si_code <= 0) (void)raise(signal);
}

void LoadSymbolsOnce(const std::atomic<bool>* stop) {
    std::lock_guard lock(g_symbolsMutex);
    if (g_symbols.Empty()) g_symbolsReady.store(g_symbols.Load(stop) > 0, std::memory_order_release);
}

}  // namespace

bool CrashReporter::Install(SymbolLoading symbols) {
    {
        std::lock_guard lock(g_mutex);
        if (g_installed) return true;
        // Whatever the handler would load on first use is loaded now.
        void* warm[4];
        (void)backtrace(warm, 4);
        crash::PrepareMinidumpWriter();
        if (symbols == SymbolLoading::Now) LoadSymbolsOnce(nullptr);
        const time_t now = time(nullptr);
        tm local{};
        if (localtime_r(&now, &local)) g_localOffsetSeconds = local.tm_gmtoff;
        g_crashFolderUsable = MakeCrashFolderPrivate(g_crashDirectory);
        (void)platform::EnsureSignalStack();
        RecordModuleRanges();
        CopyFixed(g_osVersion, sizeof(g_osVersion), DescribeOperatingSystem().c_str());
        CopyFixed(g_engineVersion, sizeof(g_engineVersion), BuildInfo::GetFullVersion().c_str());
        (void)Logger::AddListener(KeepLogLine, nullptr);

        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int s : kSignals) (void)sigaction(s, &action, nullptr);
        g_installed = true;
    }
    Log<"Core">(LogLevel::Info, "Crash reporter installed (signal handlers)");

    const std::uint32_t pending = CountPendingReports();
    if (pending != 0) {
        Log<"Core">(LogLevel::Warning, "{} pending crash report(s) in {} — run crash.drain to upload", pending,
                    GetCrashDirectory());
        std::string lastLog;
        (void)ForEachCrashReport([&lastLog](const CrashReportEntry& entry) {
            if (!entry.logPath.empty()) lastLog = entry.logPath;
        });
        if (!lastLog.empty()) {
            std::string reason, frame;
            // A report is a few short lines; anything larger is not one of ours.
            std::string refusal;
            const std::optional<std::string> text = platform::ReadRegularFile(lastLog, kMaxCrashTextBytes, &refusal);
            if (!refusal.empty())
                Log<"Core">(LogLevel::Warning, "CrashReporter: last crash report '{}' not read: {}", lastLog, refusal);
            if (text) {
                std::istringstream in(*text);
                for (std::string line; std::getline(in, line);) {
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (reason.empty() && (line.rfind("Signal:", 0) == 0 || line.rfind("Exception:", 0) == 0))
                        reason = line;
                    if (frame.empty() && line.rfind("#00", 0) == 0) frame = line;
                }
            }
            if (!reason.empty())
                Log<"Core">(LogLevel::Warning, "Last crash ({}): {}{}{}", lastLog, reason, frame.empty() ? "" : " | ",
                            frame);
        }
    }
    CrashUploader::RegisterConsoleCommands();
    return IsInstalled();
}

void CrashReporter::SetGpuName(const std::string& name) {
    std::lock_guard lock(g_mutex);
    CopyFixed(g_gpuName, sizeof(g_gpuName), name.c_str());
}

bool CrashReporter::IsInstalled() {
    std::lock_guard lock(g_mutex);
    return g_installed;
}

void CrashReporter::LoadSymbols() { LoadSymbolsOnce(&g_symbolLoadStop); }

void CrashReporter::StopLoadingSymbols() { g_symbolLoadStop.store(true, std::memory_order_relaxed); }

void CrashReporter::SetCrashDirectory(const std::string& folder) {
    std::lock_guard lock(g_mutex);
    if (folder.size() >= kPathBytes) {
        Log<"Core">(LogLevel::Error, "CrashReporter: crash folder '{}' is longer than {} bytes; kept '{}'", folder,
                    kPathBytes - 1, g_crashDirectory);
        return;
    }
    g_crashDirectory = folder;
    std::memcpy(g_crashDirectoryText, folder.c_str(), folder.size() + 1);
}

std::string CrashReporter::GetCrashDirectory() {
    std::lock_guard lock(g_mutex);
    return g_crashDirectory;
}

std::uint64_t CrashReporter::ComputeStackFingerprint(std::uint32_t maxFrames, std::uint32_t framesToSkip,
                                                     std::uintptr_t startAddress) {
    // Outside the handler the symbols load on first use; a crash never loads them.
    if (!g_symbolsReady.load(std::memory_order_acquire) && g_reporting.load() == 0) LoadSymbolsOnce(nullptr);
    const bool symbolsReady = g_symbolsReady.load(std::memory_order_acquire);
    void* frames[64];
    const int captured = backtrace(frames, 64);
    int first = static_cast<int>(framesToSkip) + 1;  // this function's own frame
    if (startAddress != 0) {
        for (int i = 0; i < captured; ++i) {
            if (reinterpret_cast<std::uintptr_t>(frames[i]) == startAddress) {
                first = i;
                break;
            }
        }
    }
    const std::uint32_t wanted = maxFrames < 32 ? maxFrames : 32;
    if (first >= captured || wanted == 0) return 0;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (int i = first; i < captured && static_cast<std::uint32_t>(i - first) < wanted; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        const crash::ElfSymbolIndex::Hit hit = symbolsReady ? g_symbols.Lookup(address) : crash::ElfSymbolIndex::Hit{};
        if (hit.name) {
            for (std::size_t k = 0; k < hit.nameLength; ++k) mix(static_cast<std::uint8_t>(hit.name[k]));
        } else {
            // Relative to its module, so the hash does not change with where the module was loaded.
            std::uint64_t value = hit.inModule ? hit.relative : address;
            for (int b = 0; b < 8; ++b) {
                std::uint8_t byte = static_cast<std::uint8_t>(value >> (8 * b));
                if (b == 0) byte &= 0xFC;
                mix(byte);
            }
        }
        mix(0xFF);
    }
    return hash;
}

}  // namespace zorv::core
