/*
 * Runs the shader compiler through its three entry points. CompileGLSL hands the source to glslc
 * by way of scratch files, CompileHLSL returns the source text as its bytecode, and Compile puts a
 * cache keyed by a hash in front. The GLSL tests therefore need a working glslc. ScratchFolder
 * redirects the temporary folder and LogCapture records log lines, so both have to be constructed
 * before the calls they observe.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RhiTestSupport.h"
#include "platform/ProcessInfo.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

using namespace zorv::rhi::vulkan;
using zorv::test::LogCapture;

namespace {

constexpr const char* kFragment = R"(#version 450
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0, 0.5, 0.25, 1.0); }
)";

constexpr const char* kCompute = R"(#version 450
layout(local_size_x = 8) in;
layout(set = 0, binding = 0) buffer Data { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x; }
)";

// Points the temporary folder at a private one for the scope, so the test
// can see every scratch file a compile leaves.
class ScratchFolder {
public:
    ScratchFolder() {
        // The parent folder is looked up before TMPDIR changes, so the new folder lies in the
        // usual place. mkdtemp overwrites the X characters in place, hence the mutable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-shader-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("TMPDIR")) m_old = old;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~ScratchFolder() {
        // An empty m_old means TMPDIR was unset or empty before; both cases end with it unset.
        if (m_old.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", m_old.c_str(), 1);
        }
        // The error_code overload reports failure without throwing, as a destructor must not let
        // an exception out.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    size_t FileCount() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_path)) {
            // rfind with position 0 matches only at the start of the name, and the comparison adds
            // 0 or 1. The prefix matters because a LogCapture made after the redirect creates its
            // own folder in here, which must not count.
            n += e.path().filename().string().rfind("zorv_shader_", 0) == 0;
        }
        return n;
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_old;
};

bool IsSpirv(const std::vector<uint8_t>& code) {
    // SPIR-V is a stream of 32-bit words with a five-word header, hence at least 20 bytes and a
    // multiple of 4. The four bytes are the magic number 0x07230203 in little-endian order. The
    // size is tested first so that a short result is never indexed.
    return code.size() >= 20 && code.size() % 4 == 0 && code[0] == 0x03 && code[1] == 0x02 && code[2] == 0x23 &&
           code[3] == 0x07;
}

}  // namespace

TEST(RhiShaderCompiler, CompilesGlslAndLeavesNoScratchFiles) {
    // Declared before the capture, so it is destroyed after it, and the capture's folder inside it
    // is already gone by then.
    ScratchFolder scratch;
    LogCapture log;
    ShaderCompiler compiler;
    ShaderCompileResult frag = compiler.CompileGLSL(kFragment, 2);
    EXPECT_TRUE(IsSpirv(frag.bytecode));
    EXPECT_EQ(frag.stage, 2u);
    EXPECT_EQ(frag.entryPoint, "main");
    ShaderCompileResult comp = compiler.CompileGLSL(kCompute, 4);
    EXPECT_TRUE(IsSpirv(comp.bytecode));
    EXPECT_EQ(scratch.FileCount(), 0u);
    EXPECT_TRUE(log.Contains("CompileGLSL: stage=4, source="));
    EXPECT_TRUE(log.Contains("CompileGLSL: compiled " + std::to_string(comp.bytecode.size()) + " bytes SPIR-V"));
    EXPECT_EQ(compiler.GetCacheSize(), 0u);  // GLSL never touches the cache
}

TEST(RhiShaderCompiler, UnknownStagesCompileAsFragmentAndKeepTheirValue) {
    ScratchFolder scratch;
    ShaderCompiler compiler;
    // The stage falls back to fragment only for the compile; the result still reports the 0 or 3
    // that was passed.
    for (uint32_t stage : {0u, 3u}) {
        ShaderCompileResult r = compiler.CompileGLSL(kFragment, stage);
        EXPECT_TRUE(IsSpirv(r.bytecode)) << stage;
        EXPECT_EQ(r.stage, stage);
    }
    // Vertex-only code given stage 3 goes to glslc as a fragment shader and fails there.
    const char* vertexOnly = "#version 450\nvoid main() { gl_Position = vec4(0.0); }\n";
    // The same text compiles as stage 1, which shows that the failure at stage 3 comes from the
    // stage chosen and not from the source.
    EXPECT_FALSE(compiler.CompileGLSL(vertexOnly, 1).bytecode.empty());
    EXPECT_TRUE(compiler.CompileGLSL(vertexOnly, 3).bytecode.empty());
}

TEST(RhiShaderCompiler, FailuresAreEmptyResultsWithOneLine) {
    ScratchFolder scratch;
    LogCapture log;
    ShaderCompiler compiler;
    ShaderCompileResult empty = compiler.CompileGLSL("", 4);
    EXPECT_TRUE(empty.bytecode.empty());
    // Empty source reports stage 1 although 4 was requested, while the glslc failure below keeps
    // the requested 4.
    EXPECT_EQ(empty.stage, 1u);
    EXPECT_TRUE(log.Contains("CompileGLSL: empty source provided"));

    ShaderCompileResult broken = compiler.CompileGLSL("#version 450\nvoid main() { undefined_call(); }\n", 4);
    EXPECT_TRUE(broken.bytecode.empty());
    EXPECT_EQ(broken.stage, 4u);
    EXPECT_TRUE(log.Contains("CompileGLSL: glslc failed (exit code 1)"));
    // The failed compile must remove its scratch files as well, not just the successful one.
    EXPECT_EQ(scratch.FileCount(), 0u);
}

TEST(RhiShaderCompiler, SourceTextNeverReachesACommandLine) {
    ScratchFolder scratch;
    ShaderCompiler compiler;
    // Shell syntax in the source is just source: it fails to compile and runs nothing.
    std::filesystem::path marker = scratch.Path() / "marker";
    // If the source were pasted into a quoted shell argument, the leading quote and semicolon
    // would end it and touch would create the marker. The marker's absence shows that this did not
    // happen.
    std::string hostile = "\"; touch " + marker.string() + "; echo \"";
    EXPECT_TRUE(compiler.CompileGLSL(hostile, 4).bytecode.empty());
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RhiShaderCompiler, ScratchPathsCountUpWithTheProcessId) {
    std::string prefix = "zorv_shader_" + std::to_string(zorv::platform::GetProcessId()) + "_";
    std::string a = std::filesystem::path(ShaderCompiler::MakeScratchPath()).filename().string();
    std::string b = std::filesystem::path(ShaderCompiler::MakeScratchPath()).filename().string();
    // The prefix has to match before the rest is parsed, or substr would cut at the wrong place.
    ASSERT_EQ(a.rfind(prefix, 0), 0u);
    ASSERT_EQ(b.rfind(prefix, 0), 0u);
    // Only the difference is checked, because earlier compiles in the same process may already
    // have advanced the counter.
    EXPECT_EQ(std::stoul(b.substr(prefix.size())), std::stoul(a.substr(prefix.size())) + 1);
}

TEST(RhiShaderCompiler, HlslStubStages) {
    ShaderCompiler compiler;
    struct Case {
        const char* target;
        uint32_t stage;
    };
    // The stage comes from more than the first letter: ps_6_0 gives 2, but a lone p gives 1. A cs
    // target also gives 1, unlike the 4 used for compute GLSL.
    for (const Case& c : {Case{"vs_6_0", 1}, Case{"ps_6_0", 2}, Case{"fs", 2}, Case{"p", 1}, Case{"cs_6_0", 1}}) {
        ShaderCompileResult r = compiler.CompileHLSL("float4 main() : SV_Target { return 1; }", "PSMain", c.target, {});
        EXPECT_EQ(r.stage, c.stage) << c.target;
        EXPECT_EQ(r.entryPoint, "PSMain");
        EXPECT_EQ(std::string(r.bytecode.begin(), r.bytecode.end()), "float4 main() : SV_Target { return 1; }");
    }
}

TEST(RhiShaderCompiler, CacheMissThenHitUnderTheSameKey) {
    LogCapture log;
    ShaderCompiler compiler;
    std::vector<ShaderDefine> defines{{"LIGHTS", "4"}};
    uint64_t key = ShaderCacheKey("src", "main", "ps_6_0", defines);
    // Sixteen zero-padded hex digits plus the terminating null make 17 characters.
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(key));
    // The first call misses and stores its result; the second, with identical arguments, finds it.
    compiler.Compile("src", "main", "ps_6_0", defines);
    compiler.Compile("src", "main", "ps_6_0", defines);
    EXPECT_TRUE(log.Contains(std::string("ShaderCompiler: cache miss for hash ") + hex + ", compiling..."));
    EXPECT_TRUE(log.Contains(std::string("ShaderCompiler: cache hit for hash ") + hex));
    EXPECT_EQ(compiler.GetCacheSize(), 1u);
    // Invalidate returns how many entries it removed, so a repeat for the same key gives 0.
    EXPECT_EQ(compiler.Invalidate(key), 1u);
    EXPECT_EQ(compiler.Invalidate(key), 0u);

    // Clearing drops the earlier miss, which would otherwise raise the count below to 3.
    log.Clear();
    compiler.Compile("", "main", "ps", {});
    compiler.Compile("", "main", "ps", {});
    EXPECT_EQ(log.Count("cache miss"), 2u);  // failures are not stored
    EXPECT_EQ(compiler.GetCacheSize(), 0u);
}

TEST(RhiShaderCompiler, KeyHashesFieldsWithoutSeparators) {
    // Both sides feed in the same characters in the same order, abc, so the key does not record
    // where one field ends and the next begins.
    EXPECT_EQ(ShaderCacheKey("ab", "c", "", {}), ShaderCacheKey("a", "bc", "", {}));
    // The value of a define is part of the key, so variants that differ only in a value get
    // separate cache entries.
    EXPECT_NE(ShaderCacheKey("a", "b", "c", {{"X", "1"}}), ShaderCacheKey("a", "b", "c", {{"X", "2"}}));
    EXPECT_EQ(ShaderCacheKey("", "", "", {}), 0xcbf29ce484222325ull);
}

TEST(RhiShaderCompiler, WatchAndCallbackOnlyRecord) {
    LogCapture log;
    ShaderCompiler compiler;
    compiler.WatchFile("shaders/scene.frag");
    // The callback does nothing and the test never triggers it; what is checked is the line logged
    // on registration.
    compiler.SetShaderModifiedCallback([](const std::string&) {});
    EXPECT_EQ(compiler.WatchedFiles().size(), 1u);
    EXPECT_TRUE(log.Contains("ShaderCompiler: watching file 'shaders/scene.frag'"));
    EXPECT_TRUE(log.Contains("ShaderCompiler: shader modified callback registered"));
}
