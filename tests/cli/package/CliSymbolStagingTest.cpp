// "--package" files the runtime's debug information under its build id in
// the output's "Symbols" folder, where a debugger opening a minidump of the
// packaged game finds it.

#include <gtest/gtest.h>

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

TEST(CliSymbolStaging, PackageStagesTheRuntimesDebugInformation) {
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    const fs::path runtime = ws.Install(ZORV_RUNTIME_EXE);
    const fs::path project = ws.root / "Rock";
    fs::create_directories(project / "Scenes");
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Scenes" / "Main.json");
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Sample.zorvproj", project / "Rock.zorvproj");
    const fs::path out = ws.root / "dist";

    const RunResult r = RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const zorv::platform::ElfDebugIdentity identity = zorv::platform::ReadElfDebugIdentity(runtime.string());
    ASSERT_TRUE(identity.valid) << "the runtime is linked with a build id";
    if (!identity.hasDebugInfo) {
        EXPECT_NE(r.out.find("  Warning: symbol staging failed for " + runtime.string()), std::string::npos) << r.out;
        return;
    }
    const std::string hex = Hex(identity.buildId);
    const fs::path staged = out / "Symbols" / ".build-id" / hex.substr(0, 2) / (hex.substr(2) + ".debug");
    EXPECT_NE(r.out.find("  Staged symbols: " + staged.string() + "\n"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::is_regular_file(staged));
    EXPECT_EQ(fs::file_size(staged), fs::file_size(runtime));
}

}  // namespace
