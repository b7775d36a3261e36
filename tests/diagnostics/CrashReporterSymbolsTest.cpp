// The symbol index built on another thread while fingerprints are taken.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "diagnostics/CrashReporter.h"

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

}  // namespace
