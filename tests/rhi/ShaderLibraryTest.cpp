// The shader library over glslc: stages, failures, hot reload and clearing.

#include <gtest/gtest.h>

#include "assets/AssetTestSupport.h"
#include "rhi/RHITypes.h"
#include "rhi/ShaderLibrary.h"

namespace zorv::rhi {
namespace {

using test::AssetLog;
using test::ScratchDir;

// Runs the shader library on sources written to a scratch folder: each is loaded under a name,
// then read back through its handle as module, stage and bytecode. The failure and reload test
// takes one library through a fixed sequence, so its expected ids and log lines depend on the
// steps before. The include test follows a shader's dependencies through a load, a failed reload
// and a mended one. Captured log lines tell failures apart where the returned id alone cannot.
const char* kVertex = "#version 450\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
const char* kFragment = "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n";
const char* kCompute = "#version 450\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

TEST(ShaderLibraryTest, ShadersCompileForTheirRealStage) {
    struct Case {
        const char* file;
        const char* source;
        // Zero leaves the stage to the file name, where d.frag.glsl counts as a fragment shader
        // through its inner extension. The name e.glsl gives no stage, so that case passes one.
        uint32_t stageArgument;
        uint32_t stage;
    };
    const Case cases[] = {
        {"a.vert", kVertex, 0, ShaderStage::Vertex},
        {"b.frag", kFragment, 0, ShaderStage::Fragment},
        {"c.comp", kCompute, 0, ShaderStage::Compute},
        {"d.frag.glsl", kFragment, 0, ShaderStage::Fragment},
        {"e.glsl", kFragment, ShaderStage::Fragment, ShaderStage::Fragment},
    };
    AssetLog log;
    ScratchDir dir;
    ShaderLibrary lib;
    // Handles count up from 1 in load order, which leaves 0 free to mean failure.
    uint32_t expectedId = 1;
    for (const Case& c : cases) {
        test::WriteFile(dir / c.file, c.source);
        const ShaderHandle h = lib.LoadShader(c.file, dir / c.file, c.stageArgument);
        ASSERT_EQ(h.id, expectedId++) << c.file << "\n" << log.Dump();
        ASSERT_NE(lib.GetModule(h), nullptr);
        EXPECT_EQ(lib.GetModule(h)->GetStage(), c.stage) << c.file;
        EXPECT_FALSE(lib.GetBytecode(h)->empty());
    }
    // The extension is matched whatever its case, and a path without one falls back to the vertex
    // stage.
    EXPECT_EQ(ShaderStageFromPath("x/Y.TASK"), ShaderStage::Task);
    EXPECT_EQ(ShaderStageFromPath("x/y.mesh"), ShaderStage::Mesh);
    EXPECT_EQ(ShaderStageFromPath("noext"), ShaderStage::Vertex);
}

TEST(ShaderLibraryTest, HandlesFailuresReloadAndClear) {
    AssetLog log;
    ScratchDir dir;
    ShaderLibrary lib;
    test::WriteFile(dir / "a.frag", kFragment);
    test::WriteFile(dir / "bad.frag", "#version 450\nvoid main() { nonsense }\n");
    EXPECT_EQ(lib.LoadShader("missing", dir / "none.frag").id, 0u);
    EXPECT_TRUE(log.Contains("ShaderLibrary: failed to read shader file '" + dir / "none.frag" + "'"));
    EXPECT_EQ(lib.LoadShader("bad", dir / "bad.frag").id, 0u);
    EXPECT_TRUE(log.Contains("ShaderLibrary: failed to compile shader 'bad'"));
    const ShaderHandle a = lib.LoadShader("a", dir / "a.frag");
    EXPECT_EQ(a.id, 1u);  // failures use no id
    // The name decides, not the path: "a" is already taken, so the broken file is not compiled and
    // the first handle comes back.
    EXPECT_EQ(lib.LoadShader("a", dir / "bad.frag").id, 1u);
    EXPECT_TRUE(log.Contains("ShaderLibrary: shader 'a' already loaded, returning existing handle"));
    EXPECT_EQ(lib.GetHandle("a").id, 1u);
    EXPECT_EQ(lib.GetHandle("b").id, 0u);
    EXPECT_EQ(lib.GetModule(ShaderHandle{}), nullptr);
    EXPECT_EQ(lib.GetModule("a")->GetStage(), ShaderStage::Fragment);

    // Reload keeps the stage; a broken or deleted source keeps the old code.
    log.Clear();
    lib.ReloadAll();
    EXPECT_TRUE(log.Contains("ShaderLibrary: reloaded 'a'"));
    EXPECT_EQ(lib.GetModule("a")->GetStage(), ShaderStage::Fragment);
    // Copied by value, because the pointer leads to the library's own buffer and a later
    // comparison through it would set that buffer against itself.
    const std::vector<uint8_t> code = *lib.GetBytecode(a);
    test::WriteFile(dir / "a.frag", "#version 450\nbroken(");
    lib.ReloadAll();
    EXPECT_TRUE(log.Contains("ShaderLibrary: failed to recompile 'a'"));
    // Broken first and deleted second, to reach both failures: a source that does not compile and
    // one that cannot be read log different messages.
    std::filesystem::remove(dir / "a.frag");
    lib.ReloadAll();
    EXPECT_TRUE(log.Contains("ShaderLibrary: failed to reload 'a' from '" + dir / "a.frag" + "'"));
    EXPECT_EQ(*lib.GetBytecode(a), code);

    lib.Clear();
    EXPECT_EQ(lib.GetShaderCount(), 0u);
    log.Clear();
    lib.ReloadAll();
    EXPECT_TRUE(log.Contains("ShaderLibrary: reloading all 0 shaders..."));
    EXPECT_TRUE(log.Contains("ShaderLibrary: reload complete"));
    test::WriteFile(dir / "v.vert", kVertex);
    // Clear also restarts the ids, so this shader gets the same id as the old handle a. Handles
    // must not be kept across a Clear.
    EXPECT_EQ(lib.LoadShader("v", dir / "v.vert").id, 1u);
}

// Includes from the source's folder and an extra folder, definitions, and the
// file list hot reload routes changes by, kept across a failed recompile.
TEST(ShaderLibraryTest, IncludesAndDefinitionsAreCompiledAndTracked) {
    AssetLog log;
    ScratchDir dir;
    ShaderLibrary lib;
    // The two includes need different lookups: near.glsl lies beside this file, far.glsl only in
    // the extra folder. The #error turns a lost definition into a compile failure.
    test::WriteFile(dir / "src/main.frag",
                    "#version 450\n#include \"near.glsl\"\n#include \"far.glsl\"\n"
                    "#ifndef TINT\n#error TINT is required\n#endif\n"
                    "layout(location = 0) out vec4 c;\nvoid main() { c = vec4(NEAR * FAR * TINT); }\n");
    test::WriteFile(dir / "src/near.glsl", "const float NEAR = 1.0;\n");
    test::WriteFile(dir / "lib/far.glsl", "const float FAR = 2.0;\n");
    test::WriteFile(dir / "src/other.glsl", "const float OTHER = 3.0;\n");

    EXPECT_EQ(lib.LoadShader("plain", dir / "src/main.frag").id, 0u);  // no include folder, no TINT
    ShaderCompileSettings settings;
    settings.includeDirs = {dir / "lib"};
    settings.defines = {{"TINT", "0.5"}};
    const ShaderHandle h = lib.LoadShader("main", dir / "src/main.frag", 0, settings);
    ASSERT_NE(h.id, 0u) << log.Dump();
    struct Case {
        std::string file;
        bool depends;
    };
    // The path with ".." must match the plain one, so spelling does not matter. A neighbour that
    // is not included and a bare folder do not count as dependencies.
    const Case cases[] = {
        {dir / "src/main.frag", true},
        {dir / "src/near.glsl", true},
        {dir / "lib/far.glsl", true},
        {dir / "src/../lib/far.glsl", true},
        {dir / "src/other.glsl", false},
        {dir / "lib", false},
    };
    for (const Case& c : cases) EXPECT_EQ(lib.DependsOn(h, c.file), c.depends) << c.file;
    EXPECT_FALSE(lib.DependsOn(ShaderHandle{}, dir / "src/main.frag"));

    // A broken include fails the reload, keeps the code and the file list; mending it clears the mark.
    EXPECT_FALSE(lib.LastReloadFailed(h));
    const std::vector<uint8_t> code = *lib.GetBytecode(h);
    // Only the include changes here, so the failure shows that a reload reads included files
    // again.
    test::WriteFile(dir / "lib/far.glsl", "const float FAR = ;\n");
    lib.ReloadAll();
    EXPECT_TRUE(log.Contains("ShaderLibrary: failed to recompile 'main'"));
    EXPECT_TRUE(lib.LastReloadFailed(h));
    EXPECT_EQ(*lib.GetBytecode(h), code);
    // Were the file list dropped with the failed compile, mending far.glsl could no longer be
    // traced back to this shader.
    EXPECT_TRUE(lib.DependsOn(h, dir / "lib/far.glsl"));
    // The value is 4.0 and not the first 2.0, so the new bytecode differs from the old and a real
    // recompile can be told from kept code.
    test::WriteFile(dir / "lib/far.glsl", "const float FAR = 4.0;\n");
    lib.ReloadAll();
    EXPECT_FALSE(lib.LastReloadFailed(h));
    EXPECT_NE(*lib.GetBytecode(h), code);
}

}  // namespace
}  // namespace zorv::rhi
