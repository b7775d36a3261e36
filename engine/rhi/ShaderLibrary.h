#pragma once
// Named GLSL shaders compiled to SPIR-V once through glslc, kept under small
// integer handles and recompiled together on hot reload, each with the files it
// includes so callers can tell which shaders a changed file touches. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rhi/RHIDevice.h"

namespace zorv::rhi {

struct ShaderHandle {
    uint32_t id = 0;  // 0 = no shader
};

// The library's CPU-side module: it only knows its stage.
class LibraryShaderModule final : public IRHIShaderModule {
public:
    explicit LibraryShaderModule(uint32_t stageCode) : stage(stageCode) {}
    uint32_t GetStage() const override { return stage; }
    uint32_t stage;
};

// How a source is compiled: "#include" searches the source's own folder, then
// these folders; the definitions are passed as "-DNAME=VALUE" (no value: "-DNAME").
struct ShaderCompileSettings {
    std::vector<std::string> includeDirs;
    std::vector<std::pair<std::string, std::string>> defines;
    std::string targetEnv = "vulkan1.3";
};

// The stage of a shader file from its extension (".vert", ".frag", ".comp", ".mesh",
// ".task", also before a final ".glsl"); vertex for anything else.
uint32_t ShaderStageFromPath(const std::string& path);

class ShaderLibrary {
public:
    struct ShaderEntry;

    static ShaderLibrary& Instance();
    ShaderLibrary();
    ~ShaderLibrary();

    // `stage` 0 takes the stage from the file's extension.
    ShaderHandle LoadShader(const std::string& name, const std::string& path, uint32_t stage = 0,
                            const ShaderCompileSettings& settings = {});
    ShaderHandle GetHandle(const std::string& name) const;
    const IRHIShaderModule* GetModule(ShaderHandle handle) const;
    const IRHIShaderModule* GetModule(const std::string& name) const;
    // SPIR-V of the last successful compilation; null for an unknown handle.
    const std::vector<uint8_t>* GetBytecode(ShaderHandle handle) const;
    // Whether the shader's last good compile read `file` (its source or an included
    // file); paths compare after making them absolute and normal.
    bool DependsOn(ShaderHandle handle, const std::string& file) const;
    // The last ReloadAll could not rebuild the shader, so it holds older code than its sources.
    bool LastReloadFailed(ShaderHandle handle) const;
    uint32_t GetShaderCount() const { return static_cast<uint32_t>(m_entries.size()); }
    void ReloadAll();
    void Clear();

private:
    uint32_t m_nextHandle = 1;
    std::unordered_map<std::string, ShaderHandle> m_handlesByName;
    std::unordered_map<uint32_t, std::unique_ptr<ShaderEntry>> m_entries;
};

}  // namespace zorv::rhi
