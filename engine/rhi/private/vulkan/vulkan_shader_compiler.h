#pragma once
// Shader source to byte code. GLSL goes to SPIR-V through the external glslc
// over scratch files in the temporary folder; HLSL has no compiler behind it
// and comes back as its own bytes. A cached front keeps HLSL results in memory
// under a 64-bit FNV-1a key of the inputs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::rhi::vulkan {

struct ShaderCompileResult {
    std::vector<uint8_t> bytecode;  // empty means the compile failed
    uint32_t stage = 1;             // ShaderStage
    std::string entryPoint = "main";
};

struct ShaderDefine {
    std::string name;
    std::string value;
};

// How a GLSL source is compiled: the folders "#include" searches (after the
// source's own folder), the preprocessor definitions and the Vulkan target.
struct GlslCompileOptions {
    std::vector<std::string> includeDirs;
    std::vector<ShaderDefine> defines;
    std::string targetEnv = "vulkan1.3";
    // Filled on success: every file the compile read through "#include".
    std::vector<std::string>* includedFiles = nullptr;
};

// FNV-1a over source, entry point, target, then each definition's name and value, without separators.
uint64_t ShaderCacheKey(std::string_view source, std::string_view entryPoint, std::string_view target,
                        const std::vector<ShaderDefine>& defines);

class ShaderCompiler {
public:
    using ShaderModifiedCallback = std::function<void(const std::string&)>;

    ShaderCompiler();

    ShaderCompileResult CompileGLSL(std::string_view source, uint32_t stage);
    ShaderCompileResult CompileGLSL(std::string_view source, uint32_t stage, const GlslCompileOptions& options);
    ShaderCompileResult CompileHLSL(std::string_view source, std::string_view entryPoint, std::string_view target,
                                    const std::vector<ShaderDefine>& defines);
    ShaderCompileResult Compile(std::string_view source, std::string_view entryPoint, std::string_view target,
                                const std::vector<ShaderDefine>& defines);
    uint32_t Invalidate(uint64_t key);
    uint32_t GetCacheSize() const { return static_cast<uint32_t>(m_cache.size()); }
    // A new scratch path without extension: "<temp>/zorv_shader_<pid>_<counter>".
    static std::string MakeScratchPath();
    void WatchFile(std::string_view path);
    void SetShaderModifiedCallback(ShaderModifiedCallback callback);

    const std::vector<std::string>& WatchedFiles() const { return m_watchedFiles; }

private:
    std::unordered_map<uint64_t, ShaderCompileResult> m_cache;
    ShaderModifiedCallback m_shaderModified;
    std::vector<std::string> m_watchedFiles;
};

}  // namespace zorv::rhi::vulkan
