/*
 * Compiles GLSL files into named shaders and hands out small numeric handles that stay the same
 * when the code behind them is reloaded. LoadShader reads and compiles a file once per name and
 * stores the bytecode, the module, the settings and the list of files read. ReloadAll repeats the
 * compile with the stored settings and replaces an entry only on success, so a broken edit leaves
 * the last working code in place. The list of files lets DependsOn tell which shaders a changed
 * file, includes among them, affects.
 */
#include "rhi/ShaderLibrary.h"

#include <cctype>
#include <filesystem>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "rhi/RHITypes.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

namespace zorv::rhi {

// Everything needed to compile the shader again without the original caller. Entries are held
// through unique_ptr, so an entry keeps its address while the library's maps grow.
struct ShaderLibrary::ShaderEntry {
    std::string name;
    std::string sourcePath;
    vulkan::ShaderCompileResult compiled;
    std::unique_ptr<IRHIShaderModule> module;
    ShaderCompileSettings settings;
    std::vector<std::string> sourceFiles;  // normal absolute paths: the source, then its includes
    bool reloadFailed = false;
};

namespace {

// Gives different spellings of a path one form that can be compared as text: with /work as the
// current folder, a/../b.glsl becomes /work/b.glsl. Only the text is normalized, so symbolic links
// are not followed. If no absolute path can be formed, the given path is normalized as it is.
std::string NormalPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    return p.lexically_normal().string();
}

// Compiles with the settings and records every file the compile read.
vulkan::ShaderCompileResult CompileSource(vulkan::ShaderCompiler& compiler, const std::string& text, uint32_t stage,
                                          const std::string& path, const ShaderCompileSettings& settings,
                                          std::vector<std::string>& sourceFiles) {
    vulkan::GlslCompileOptions options;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The text is compiled from a scratch copy, so its own folder is searched first by name.
    options.includeDirs.push_back(folder.empty() ? std::string(".") : folder);
    options.includeDirs.insert(options.includeDirs.end(), settings.includeDirs.begin(), settings.includeDirs.end());
    for (const auto& [name, value] : settings.defines) options.defines.push_back({name, value});
    options.targetEnv = settings.targetEnv;
    std::vector<std::string> included;
    // The compiler writes through this pointer, so the vector has to live until CompileGLSL
    // returns.
    options.includedFiles = &included;
    vulkan::ShaderCompileResult result = compiler.CompileGLSL(text, stage, options);
    // The caller's list is written only when there is bytecode; after a failed compile it still
    // holds what the caller put in.
    if (!result.bytecode.empty()) {
        sourceFiles = {NormalPath(path)};
        for (const std::string& file : included) sourceFiles.push_back(NormalPath(file));
    }
    return result;
}

}  // namespace

// Ignores case, folder and a trailing .glsl: Shaders/Sky.FRAG.glsl is reduced to sky.frag and
// gives the fragment stage. A missing or unlisted extension gives the vertex stage.
uint32_t ShaderStageFromPath(const std::string& path) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string name = lower(path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1));
    // The length test keeps a file named just .glsl from being cut down to an empty name.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".glsl") == 0) name.resize(name.size() - 5);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return ShaderStage::Vertex;
    const std::string ext = name.substr(dot);
    if (ext == ".frag") return ShaderStage::Fragment;
    if (ext == ".comp") return ShaderStage::Compute;
    if (ext == ".mesh") return ShaderStage::Mesh;
    if (ext == ".task") return ShaderStage::Task;
    return ShaderStage::Vertex;
}

ShaderLibrary& ShaderLibrary::Instance() {
    static ShaderLibrary library;
    return library;
}

ShaderLibrary::ShaderLibrary() = default;
ShaderLibrary::~ShaderLibrary() = default;

// The name is the key: loading a known name again returns the first handle and ignores the new
// path, stage and settings. A stage of 0 means that the file's extension decides. A failed read or
// compile returns a default handle and stores nothing, so the same name can be tried again.
ShaderHandle ShaderLibrary::LoadShader(const std::string& name, const std::string& path, uint32_t stage,
                                       const ShaderCompileSettings& settings) {
    if (auto it = m_handlesByName.find(name); it != m_handlesByName.end()) {
        core::Log<"RHI">(core::LogLevel::Warning, "ShaderLibrary: shader '{}' already loaded, returning existing handle", name);
        return it->second;
    }
    std::optional<std::string> text = platform::ReadFileToString(path);
    if (!text) {
        core::Log<"RHI">(core::LogLevel::Error, "ShaderLibrary: failed to read shader file '{}'", path);
        return {};
    }
    vulkan::ShaderCompiler compiler;
    std::vector<std::string> sourceFiles;
    // Compiled for its real stage: the argument, else the file's extension.
    vulkan::ShaderCompileResult result = CompileSource(
        compiler, *text, stage != 0 ? stage : ShaderStageFromPath(path), path, settings, sourceFiles);
    if (result.bytecode.empty()) {
        core::Log<"RHI">(core::LogLevel::Error, "ShaderLibrary: failed to compile shader '{}'", name);
        return {};
    }
    // A number is used up only after the compile succeeded, so failed loads leave no gaps.
    const ShaderHandle handle{m_nextHandle++};
    auto entry = std::make_unique<ShaderEntry>();
    entry->name = name;
    entry->sourcePath = path;
    entry->module = std::make_unique<LibraryShaderModule>(result.stage);
    entry->compiled = std::move(result);
    entry->settings = settings;
    entry->sourceFiles = std::move(sourceFiles);
    m_handlesByName[name] = handle;
    m_entries[handle.id] = std::move(entry);
    core::Log<"RHI">(core::LogLevel::Info, "ShaderLibrary: loaded shader '{}' from '{}' (handle={})", name, path, handle.id);
    return handle;
}

ShaderHandle ShaderLibrary::GetHandle(const std::string& name) const {
    auto it = m_handlesByName.find(name);
    return it == m_handlesByName.end() ? ShaderHandle{} : it->second;
}

// The pointer belongs to the library and ends with the next successful reload of this shader or
// with Clear, so fetch it again after either.
const IRHIShaderModule* ShaderLibrary::GetModule(ShaderHandle handle) const {
    if (handle.id == 0) return nullptr;
    auto it = m_entries.find(handle.id);
    return it == m_entries.end() ? nullptr : it->second->module.get();
}

const IRHIShaderModule* ShaderLibrary::GetModule(const std::string& name) const { return GetModule(GetHandle(name)); }

bool ShaderLibrary::DependsOn(ShaderHandle handle, const std::string& file) const {
    auto it = m_entries.find(handle.id);
    if (it == m_entries.end()) return false;
    // The argument goes through the same normalization as the stored paths, so relative names
    // match as long as the current folder has not changed. The comparison is by exact text,
    // including upper and lower case.
    const std::string wanted = NormalPath(file);
    for (const std::string& source : it->second->sourceFiles) {
        if (source == wanted) return true;
    }
    return false;
}

bool ShaderLibrary::LastReloadFailed(ShaderHandle handle) const {
    auto it = m_entries.find(handle.id);
    return it != m_entries.end() && it->second->reloadFailed;
}

// The vector is part of the entry: a successful reload changes its contents in place, and Clear
// destroys it. An unknown handle gives null.
const std::vector<uint8_t>* ShaderLibrary::GetBytecode(ShaderHandle handle) const {
    auto it = m_entries.find(handle.id);
    return it == m_entries.end() ? nullptr : &it->second->compiled.bytecode;
}

void ShaderLibrary::ReloadAll() {
    core::Log<"RHI">(core::LogLevel::Info, "ShaderLibrary: reloading all {} shaders...", m_entries.size());
    vulkan::ShaderCompiler compiler;
    for (auto& [id, entry] : m_entries) {
        // Marked as failed up front, so both early continues leave the flag set; only the success
        // path below clears it.
        entry->reloadFailed = true;
        std::optional<std::string> text = platform::ReadFileToString(entry->sourcePath);
        if (!text) {
            core::Log<"RHI">(core::LogLevel::Warning, "ShaderLibrary: failed to reload '{}' from '{}'", entry->name,
                             entry->sourcePath);
            continue;
        }
        // A failed compile keeps the file list of the code it keeps.
        std::vector<std::string> sourceFiles = entry->sourceFiles;
        vulkan::ShaderCompileResult result =
            CompileSource(compiler, *text, entry->compiled.stage, entry->sourcePath, entry->settings, sourceFiles);
        if (result.bytecode.empty()) {
            core::Log<"RHI">(core::LogLevel::Warning, "ShaderLibrary: failed to recompile '{}'", entry->name);
            continue;
        }
        entry->reloadFailed = false;
        entry->sourceFiles = std::move(sourceFiles);
        // Code, file list and module are replaced together after a successful compile, so they
        // always describe the same version. The handle does not change, but module pointers taken
        // earlier are no longer valid.
        entry->compiled = std::move(result);
        entry->module = std::make_unique<LibraryShaderModule>(entry->compiled.stage);
        core::Log<"RHI">(core::LogLevel::Info, "ShaderLibrary: reloaded '{}'", entry->name);
    }
    core::Log<"RHI">(core::LogLevel::Info, "ShaderLibrary: reload complete");
}

void ShaderLibrary::Clear() {
    m_handlesByName.clear();
    m_entries.clear();
    // Numbering starts again at 1, so handles from before must be dropped: an old handle 1 would
    // name the first shader loaded afterwards.
    m_nextHandle = 1;
    core::Log<"RHI">(core::LogLevel::Info, "ShaderLibrary: cleared all shaders");
}

}  // namespace zorv::rhi
