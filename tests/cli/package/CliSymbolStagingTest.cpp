// "--package" ships the runtime stripped and files its debug information once,
// under its build id, in the symbol folder beside the game, where a debugger
// opening a minidump of the packaged game finds it.

#include <gtest/gtest.h>

#include <csignal>

#include "platform/ElfDebugIdentity.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) bytes += e.file_size();
    return bytes;
}

TEST(CliSymbolStaging, TheGameShipsStrippedAndACrashReadsItsSymbolsFromTheStagedFile) {
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const fs::path runtime = ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "DemoGame";
    fs::copy(ZORV_DEMO_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path out = ws.root / "dist";

    const RunResult r = RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const zorv::platform::ElfDebugIdentity identity = zorv::platform::ReadElfDebugIdentity(runtime.string());
    ASSERT_TRUE(identity.valid) << "the runtime is linked with a build id";
    const fs::path game = out / "DemoGame";
    const zorv::platform::ElfDebugIdentity shipped = zorv::platform::ReadElfDebugIdentity(game.string());
    EXPECT_EQ(shipped.buildId, identity.buildId) << "the stripped program is still this build";
    EXPECT_FALSE(shipped.hasDebugInfo);
    // A 9 KB game: the player gets tens of megabytes, not the hundreds the debug sections weigh. The
    // sanitizer build's program carries its instrumentation, several times the code, even stripped.
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::uintmax_t kShippedMegabytes = 400;
#else
    constexpr std::uintmax_t kShippedMegabytes = 100;
#endif
    EXPECT_LT(FolderBytes(out), kShippedMegabytes << 20);
    if (!identity.hasDebugInfo) {
        EXPECT_NE(r.out.find("  Warning: symbol staging failed for "), std::string::npos) << r.out;
        return;
    }
    const std::string hex = Hex(identity.buildId);
    const fs::path symbols = ws.root / "dist-Symbols";
    const fs::path staged = symbols / ".build-id" / hex.substr(0, 2) / (hex.substr(2) + ".debug");
    EXPECT_NE(r.out.find("  Staged symbols: " + staged.string() + "\n"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::is_regular_file(staged));
    const zorv::platform::ElfDebugIdentity debug = zorv::platform::ReadElfDebugIdentity(staged.string());
    EXPECT_EQ(debug.buildId, identity.buildId);
    EXPECT_TRUE(debug.hasDebugInfo);
    // The debug information once: no second copy of the program beside it.
    EXPECT_LT(fs::file_size(staged) + fs::file_size(game), fs::file_size(runtime) + (std::uintmax_t(4) << 20));
    std::uintmax_t stagedBytes = fs::file_size(staged);
    // The libraries the game opens on first use ship stripped as it does, their debug information filed the same way.
    for (const char* file : {"libzorv_http.so", "libzorv_model_import.so"}) {
        SCOPED_TRACE(file);
        const zorv::platform::ElfDebugIdentity library = zorv::platform::ReadElfDebugIdentity((out / file).string());
        ASSERT_TRUE(library.valid);
        EXPECT_FALSE(library.hasDebugInfo);
        const std::string id = Hex(library.buildId);
        const fs::path filed = symbols / ".build-id" / id.substr(0, 2) / (id.substr(2) + ".debug");
        EXPECT_NE(r.out.find("  Staged symbols: " + filed.string() + "\n"), std::string::npos) << r.out;
        ASSERT_TRUE(fs::is_regular_file(filed));
        const zorv::platform::ElfDebugIdentity debugOfLibrary = zorv::platform::ReadElfDebugIdentity(filed.string());
        EXPECT_EQ(debugOfLibrary.buildId, library.buildId);
        EXPECT_TRUE(debugOfLibrary.hasDebugInfo);
        stagedBytes += fs::file_size(filed);
    }
    // The folder holds only what the packager said it staged: the program, those libraries and any
    // other shipped library that carries its debug information (the sanitizer build's runtimes do).
    std::uintmax_t namedBytes = 0;
    const std::string said = "  Staged symbols: ";
    for (size_t at = r.out.find(said); at != std::string::npos; at = r.out.find(said, at + 1)) {
        const size_t from = at + said.size();
        const fs::path named = r.out.substr(from, r.out.find('\n', from) - from);
        ASSERT_TRUE(fs::is_regular_file(named)) << named;
        namedBytes += fs::file_size(named);
    }
    EXPECT_GE(namedBytes, stagedBytes);
    EXPECT_EQ(FolderBytes(symbols), namedBytes);

    const RunResult crashed = RunProgram(game,
                                         {"--headless", "--game", "--project=DemoGame/DemoGame.zorvproj",
                                          "--pak=DemoGame.pak", "--frames=1000", "--exec=crash.now yes"},
                                         ws, out);
    ASSERT_FALSE(crashed.timedOut);
    ASSERT_EQ(crashed.exitCode, 128 + SIGSEGV) << crashed.out << crashed.err;
    // A crash of the headless game is kept in the player's folder, none beside the program.
    EXPECT_FALSE(fs::exists(out / "Saved"));
    fs::path dump;
    for (const fs::directory_entry& e : fs::directory_iterator(ws.root / "userdata" / "DemoGame" / "Saved" / "Crashes"))
        if (e.path().extension() == ".dmp") dump = e.path();
    ASSERT_FALSE(dump.empty());
    if (!fs::exists("/usr/bin/lldb")) GTEST_SKIP() << "no minidump reader";
    const auto backtrace = [&](const std::vector<std::string>& before) {
        std::vector<std::string> args = before;
        for (const char* a : {"--batch", "-o", "bt"}) args.emplace_back(a);
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(before.size()), {"--core", dump.string()});
        const RunResult lldb = RunProgram("/usr/bin/lldb", args, ws, out, std::chrono::seconds(120));
        EXPECT_EQ(lldb.exitCode, 0) << lldb.err;
        return lldb.out;
    };
    // Without the symbol folder the stripped program names no function.
    const std::string bare = backtrace({});
    EXPECT_EQ(bare.find("zorv::core::ConsoleSystem::Dispatch"), std::string::npos) << bare;
    const std::string read = backtrace({"-O", "settings set target.debug-file-search-paths " + symbols.string()});
    EXPECT_NE(read.find("DemoGame`zorv::core::ConsoleSystem::Execute"), std::string::npos) << read;
    EXPECT_NE(read.find(" at ConsoleSystem.cpp:"), std::string::npos) << "source lines come from the staged file\n"
                                                                       << read;
}

}  // namespace
