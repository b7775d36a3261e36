// The symbol index built on another thread while fingerprints are taken, and
// a load given up part-way.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>

#include "diagnostics/CrashReporter.h"
#include "diagnostics/private/ElfSymbolIndex.h"

namespace {

using zorv::core::CrashReporter;

__attribute__((noinline)) std::uint64_t FingerprintHere() { return CrashReporter::ComputeStackFingerprint(16, 0); }

TEST(CrashReporterSymbols, LoadedLaterOnAnotherThreadGiveTheSameFingerprints) {
    // A child process: the index may not be built yet, as at the engine's start.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        (void)CrashReporter::Install(CrashReporter::SymbolLoading::Later);
        std::thread loader([] { CrashReporter::LoadSymbols(); });
        std::uint64_t during[8];
        for (std::uint64_t& v : during) v = FingerprintHere();
        loader.join();
        CrashReporter::LoadSymbols();  // once only: a second call changes nothing
        const std::uint64_t after = FingerprintHere();
        for (std::uint64_t v : during)
            if (v != after || v == 0) _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A load stopped before it ends keeps no half index (unsorted tables would
// name the wrong functions): the index is empty and the next load reads it whole.
__attribute__((noinline)) int IndexedFunctionForTheStopTest(int v) { return v * 3 + 1; }

TEST(CrashReporterSymbols, AStoppedLoadKeepsNothingAndTheNextLoadIsWhole) {
    const auto address = reinterpret_cast<std::uintptr_t>(&IndexedFunctionForTheStopTest) + 1;
    zorv::core::crash::ElfSymbolIndex index;
    std::atomic<bool> stop{true};
    EXPECT_EQ(index.Load(&stop), 0u);
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Lookup(address).name, nullptr);

    stop = false;
    EXPECT_GT(index.Load(&stop), 0u);
    const zorv::core::crash::ElfSymbolIndex::Hit hit = index.Lookup(address);
    ASSERT_NE(hit.name, nullptr);
    EXPECT_NE(std::string_view(hit.name, hit.nameLength).find("IndexedFunctionForTheStopTest"), std::string_view::npos);
    EXPECT_EQ(IndexedFunctionForTheStopTest(2), 7);
}

}  // namespace
