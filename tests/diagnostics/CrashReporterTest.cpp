// The reporter in process: its fingerprint and its minidump's layout.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <fstream>
#include <iterator>

#include "diagnostics/CrashReporter.h"
#include "diagnostics/private/MinidumpWriter.h"
#include "platform/SignalStack.h"
#include "tests/diagnostics/CrashReportFolder.h"

namespace {

using zorv::core::CrashReporter;

// Inlining would merge this function into its caller, and the stack would then have no frame of
// its own for it.
__attribute__((noinline)) std::uint64_t FingerprintHere() { return CrashReporter::ComputeStackFingerprint(16, 0); }
__attribute__((noinline)) std::uint64_t FingerprintThere() {
    const std::uint64_t v = CrashReporter::ComputeStackFingerprint(16, 0);
    // Something left to do after the call keeps the compiler from making it a tail jump, which
    // would take this function's frame off the stack and out of the fingerprint.
    asm volatile("" ::: "memory");
    return v;
}

TEST(CrashReporter, FingerprintIsStablePerCallSite) {
    // Symbols make two call sites of one function hash alike; another function differs.
    const std::uint64_t a = FingerprintHere();
    const std::uint64_t b = FingerprintHere();
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, FingerprintThere());
    std::uint64_t again[2];
    for (std::uint64_t& v : again) v = FingerprintThere();
    EXPECT_EQ(again[0], again[1]);
}

// Fields in the dump need not be aligned for T, hence the memcpy. An offset past the end gives
// zero, so a damaged dump fails an expectation instead of reading outside the string.
template <typename T>
T At(const std::string& bytes, size_t offset) {
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
}

// A minidump string is a 32-bit length in bytes followed by UTF-16 units, so a length of 10 means
// five characters. The cast keeps the low byte of each unit, which is enough for the ASCII name
// searched for below.
std::string Utf16At(const std::string& bytes, uint32_t rva) {
    const uint32_t length = At<uint32_t>(bytes, rva);
    std::string out;
    for (uint32_t i = 0; i < length / 2; ++i) out += static_cast<char>(At<uint16_t>(bytes, rva + 4 + 2 * i));
    return out;
}

TEST(CrashReporter, MinidumpHasTheStandardStreams) {
    zorv::test::CrashReportFolder folder;
    zorv::core::crash::PrepareMinidumpWriter();
    const std::string path = folder.Path("manual.dmp");
    // No signal details are passed, which is why the dump must have no exception stream (type 6)
    // further down.
    ASSERT_TRUE(zorv::core::crash::WriteMinidumpFile(path.c_str(), nullptr, nullptr));
    // The dump is built under a .tmp name, and after a success that name must be gone.
    EXPECT_FALSE(folder.Exists("manual.dmp.tmp"));
    std::ifstream in(path, std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(dump.size(), 32u);
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    // The header holds the stream count at byte 8 and the directory's offset at byte 12. Each
    // directory entry is 12 bytes: type, size, offset. Entry 2 therefore starts at dirRva + 24.
    const uint32_t streams = At<uint32_t>(dump, 8), dirRva = At<uint32_t>(dump, 12);
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> byType;  // type -> (size, rva)
    for (uint32_t i = 0; i < streams; ++i)
        byType[At<uint32_t>(dump, dirRva + 12 * i)] = {At<uint32_t>(dump, dirRva + 12 * i + 4),
                                                      At<uint32_t>(dump, dirRva + 12 * i + 8)};
    // The types are the thread list, the module list, the memory list and the system information.
    // Stopping here on a missing one matters, because byType[...] below would quietly add an entry
    // with offset 0.
    for (uint32_t type : {3u, 4u, 5u, 7u}) ASSERT_TRUE(byType.count(type)) << type;
    EXPECT_FALSE(byType.count(6u)) << "no exception stream without an exception";
    EXPECT_EQ(At<uint16_t>(dump, byType[7].second), 9u);       // AMD64
    EXPECT_EQ(At<uint32_t>(dump, byType[7].second + 20), 0x8201u);  // Linux

    // The thread list is a 32-bit count followed by the entries, hence the + 4. Within an entry
    // the stack's start address is at 24 and its size at 32, and the register context's size is at
    // 40 and its offset at 44.
    const uint32_t threads = byType[3].second;
    ASSERT_EQ(At<uint32_t>(dump, threads), 1u);
    EXPECT_GT(At<uint32_t>(dump, threads + 4 + 32), 0u) << "stack bytes";
    const uint32_t contextRva = At<uint32_t>(dump, threads + 4 + 44);
    EXPECT_EQ(At<uint32_t>(dump, threads + 4 + 40), 1232u);
    // The general registers start at 0x78 in the AMD64 context, 8 bytes each in the order rax,
    // rcx, rdx, rbx, rsp, so rsp is number 4 and lies at 0x98.
    const uint64_t rsp = At<uint64_t>(dump, contextRva + 0x78 + 8 * 4);
    const uint64_t stackStart = At<uint64_t>(dump, threads + 4 + 24);
    EXPECT_GE(rsp, stackStart);

    // The test program itself is a module with its build id as a CodeView record.
    const uint32_t modules = byType[4].second;
    const uint32_t count = At<uint32_t>(dump, modules);
    bool sawSelf = false;
    for (uint32_t i = 0; i < count; ++i) {
        // Module entries are 108 bytes each after the count. The name's offset is at 20, and the
        // CodeView record's size and offset are at 76 and 80.
        const uint32_t m = modules + 4 + 108 * i;
        if (Utf16At(dump, At<uint32_t>(dump, m + 20)).find("zorv_diagnostics_tests") == std::string::npos) continue;
        sawSelf = true;
        // The record opens with a four-byte signature, so only a size above 4 leaves room for the
        // build id.
        ASSERT_GT(At<uint32_t>(dump, m + 76), 4u);
        EXPECT_EQ(At<uint32_t>(dump, At<uint32_t>(dump, m + 80)), 0x4270454Cu);
    }
    EXPECT_TRUE(sawSelf);
}

TEST(CrashReporter, DumpIsTheOwnersAloneAndNeverWrittenThroughALink) {
    namespace fs = std::filesystem;
    zorv::test::CrashReportFolder folder;
    zorv::core::crash::PrepareMinidumpWriter();
    folder.Put("victim", "keep");
    // The link sits at the very name the writer uses for its temporary file. Opening it without
    // care would overwrite the victim's content.
    fs::create_symlink(folder.Path("victim"), folder.Path("planted.dmp.tmp"));
    const mode_t umaskBefore = ::umask(0);  // the most permissive umask still gives 0600
    // The result is checked only after the umask is restored: a failed ASSERT_TRUE leaves the test
    // at once and would pass the umask of 0 on to later tests.
    const bool written = zorv::core::crash::WriteMinidumpFile(folder.Path("planted.dmp").c_str(), nullptr, nullptr);
    ::umask(umaskBefore);
    ASSERT_TRUE(written);
    std::ifstream victim(folder.Path("victim"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>()), "keep");
    EXPECT_FALSE(fs::is_symlink(folder.Path("planted.dmp")));
    EXPECT_EQ(fs::status(folder.Path("planted.dmp")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Being volatile, the value has to be read on each call, so the compiler cannot treat the
// recursion as endless and drop it.
volatile int g_keepGoing = 1;

// Each call uses at least 1 KiB of stack, so 8 MiB are gone in fewer than 8192 calls. Reading pad
// after the inner call keeps the recursion from being turned into a loop, which would use no
// stack.
__attribute__((noinline)) int Recurse(int depth) {
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    return g_keepGoing ? Recurse(depth + 1) + pad[0] : pad[0];
}

void OverflowMainThread() { (void)Recurse(0); }
// A signal stack belongs to one thread, so the worker must set up its own before it overflows;
// otherwise the handler would have no room to run on.
void OverflowWorkerThread() {
    std::thread worker([] {
        (void)zorv::platform::EnsureSignalStack();
        (void)Recurse(0);
    });
    worker.join();
}
// The division must reach the CPU's trap, not the undefined-behaviour checker.
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
    // A volatile divisor hides the zero from the compiler, so the division is left to run time.
    volatile int zero = 0;
    volatile int v = 10 / zero;
    (void)v;
}
void DivideOnWorkerThread() {
    std::thread worker([] {
        (void)zorv::platform::EnsureSignalStack();
        DivideByZero();
    });
    worker.join();
}

// The handler runs on the signal stack, so even an overflowed thread leaves its report.
TEST(CrashReporter, FatalSignalsInAnyThreadLeaveTheThreeFiles) {
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* type;
    };
    const Case cases[] = {
        {"main overflow", OverflowMainThread, SIGSEGV, "SIGSEGV (stack overflow)"},
        {"worker overflow", OverflowWorkerThread, SIGSEGV, "SIGSEGV (stack overflow)"},
        {"worker divide", DivideOnWorkerThread, SIGFPE, "SIGFPE (integer divide by zero)"},
        {"abort", [] { std::abort(); }, SIGABRT, "SIGABRT (abort)"},
        {"fatal log line", [] { std::raise(SIGTRAP); }, SIGTRAP, "SIGTRAP (raised by the program: a fatal error)"},
    };
    for (const Case& c : cases) {
        zorv::test::CrashReportFolder folder;
        // The crash ends the child alone. The folder is set before the fork, so the child inherits
        // the setting, and the handlers it installs do not touch the test process.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            (void)CrashReporter::Install();
            c.crash();
            // Reached only if the crash did not kill the child; the parent then sees a normal exit
            // and fails at WIFSIGNALED.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        // After writing its files the handler must still let the process die of the original
        // signal, so that a parent or shell sees the true cause.
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
        std::map<std::string, std::string> byExtension;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root)) {
            std::ifstream in(entry.path(), std::ios::binary);
            byExtension[entry.path().extension().string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(entry.path().filename().string().find("_" + std::to_string(pid) + "."), std::string::npos)
                << entry.path();
            // Dumps hold stack memory: no other user may read any of the files.
            EXPECT_EQ(std::filesystem::status(entry.path()).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << entry.path();
        }
        // The folder was created with default permissions, so under a usual umask of 022 the 0700
        // found here has to come from the reporter.
        EXPECT_EQ(std::filesystem::status(folder.root).permissions(), std::filesystem::perms::owner_all) << c.name;
        ASSERT_EQ(byExtension.size(), 3u) << c.name;
        // Cuts the type at its first space: "SIGFPE (integer divide by zero)" gives "SIGFPE" for
        // the JSON's exceptionType, while the message and the text report carry the whole string.
        const std::string signal = std::string(c.type).substr(0, std::string(c.type).find(' '));
        EXPECT_NE(byExtension[".log"].find(std::string("Signal:    ") + c.type + "\n"), std::string::npos) << c.name;
        EXPECT_NE(byExtension[".json"].find("{\"exceptionType\":\"" + signal + "\",\"message\":\"Unhandled signal: " +
                                            c.type + "\""),
                  std::string::npos)
            << c.name << byExtension[".json"];
        EXPECT_EQ(byExtension[".dmp"].substr(0, 4), "MDMP") << c.name;
    }
}

}  // namespace
