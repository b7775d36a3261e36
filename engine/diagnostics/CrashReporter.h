#pragma once
// The crash reporter: a fatal signal of the process leaves a text report, a
// JSON record and a minidump in the crash folder. Static, process-wide state.

#include <cstdint>
#include <string>

namespace zorv::core {

class CrashReporter {
public:
    // Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP
    // once, prepares everything the handler needs (symbols, buffers, the
    // calling thread's signal stack), announces pending reports and registers
    // the crash console commands. Always true. With Later the symbols are
    // left to LoadSymbols, and reports name addresses until it has run.
    enum class SymbolLoading { Now, Later };
    static bool Install(SymbolLoading symbols = SymbolLoading::Now);
    // Builds the symbol index once; safe from any thread but the handler.
    static void LoadSymbols();
    // A LoadSymbols still running gives up and keeps nothing, and later ones
    // do nothing: the end of a short run need not wait for the index. A
    // fingerprint taken afterwards still loads it whole first.
    static void StopLoadingSymbols();
    static bool IsInstalled();

    // The GPU the program draws with, for the reports of later crashes; a
    // report before any names none in use.
    static void SetGpuName(const std::string& name);

    // Not created here; the handler creates its last level.
    static void SetCrashDirectory(const std::string& folder);
    static std::string GetCrashDirectory();

    // FNV-1a over the frames' symbol names, or over their module-relative
    // addresses (lowest two bits cleared) where no symbol is known. With a
    // start address, frames before the one at that address are left out too.
    // Allocates nothing once the symbols are loaded.
    static std::uint64_t ComputeStackFingerprint(std::uint32_t maxFrames, std::uint32_t framesToSkip,
                                                 std::uintptr_t startAddress = 0);
};

}  // namespace zorv::core
