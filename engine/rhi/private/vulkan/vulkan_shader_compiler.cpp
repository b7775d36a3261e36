/*
 * Turns shader source into byte code by two routes that return the same result type. The GLSL
 * route writes the source to a scratch file, runs glslc on it as a child process and reads the
 * output back, removing the scratch files afterwards. The HLSL route starts no process and hands
 * back the source bytes, and Compile puts an in-memory cache in front of that route only. Empty
 * bytecode is the failure signal on both routes; errors go to the log and are not thrown.
 */
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/core.h>

#include "core/Log.h"
#include "platform/ChildProcess.h"
#include "platform/ProcessInfo.h"

namespace zorv::rhi::vulkan {
namespace {

// Shared by every ShaderCompiler in the process, so two calls at the same moment still draw
// different numbers. The process id in the name keeps separate processes apart.
std::atomic<uint32_t> g_scratchCounter{0};

// What the exit code reads as when glslc cannot be started at all.
constexpr uint32_t kNotStartedExitCode = 127;

// The scratch input ends in ".glsl", which tells glslc nothing about the stage, so the option has
// to name it. Stage 2 and any unlisted value take the default branch and compile as fragment.
const char* StageOption(uint32_t stage) {
    switch (stage) {
        case 1: return "-fshader-stage=vertex";
        case 4: return "-fshader-stage=compute";
        case 8: return "-fshader-stage=mesh";
        case 16: return "-fshader-stage=task";
        default: return "-fshader-stage=fragment";
    }
}

// A scratch file of its own (mkstemps: unique, created exclusively, owner-only)
// named after the scratch path; "" when it cannot be created.
std::string CreateScratchFile(const std::string& base, const char* extension, int* fdOut) {
    // mkstemps overwrites the six X characters inside this buffer, so the string returned is the
    // final path. It needs the suffix length to find them: 5 for ".glsl", 4 for ".spv". On success
    // the caller owns both the open descriptor and the file on disk; on failure *fdOut is left
    // untouched.
    std::string name = base + "_XXXXXX" + extension;
    int fd = mkstemps(name.data(), static_cast<int>(std::char_traits<char>::length(extension)));
    if (fd < 0) return {};
    *fdOut = fd;
    return name;
}

// write() may take fewer bytes than it was offered, so the loop drops what was taken and offers
// the rest. With 10 bytes and a first write of 6, the second call gets the last 4. An empty view
// returns true without any call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Runs glslc with an argument vector (no shell); its messages go to the console.
uint32_t RunGlslc(const std::vector<std::string>& args) {
    auto process = platform::ChildProcess::Create();
    // A child that could not be created or started gives a non-zero code, so CompileGLSL handles
    // it through the same branch as a compile error.
    if (!process || !process->Start(args)) return kNotStartedExitCode;
    std::string line;
    while (process->ReadLine(line)) fmt::print(stderr, "{}\n", line);
    return process->Wait();
}

// The files of a make-style dependency list ("out: input a.glsl b\\ c.glsl"),
// without the compiled input itself.
std::vector<std::string> ReadIncludedFiles(const std::string& depfile, const std::string& input) {
    std::vector<std::string> files;
    std::ifstream in(depfile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t colon = text.find(": ");
    // A dependency file that is missing or unreadable gives empty text, finds no colon and ends
    // here with an empty list.
    if (colon == std::string::npos) return files;
    std::string current;
    // Ends the current path. Empty runs are dropped, so several separators in a row add nothing,
    // and the scratch input is left out because it is no include.
    auto flush = [&] {
        if (!current.empty() && current != input) files.push_back(current);
        current.clear();
    };
    for (size_t i = colon + 2; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped space belongs to the path, so both characters are consumed here; otherwise
        // the next round would see a bare space and split the name.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == ' ') {
            current += ' ';
            ++i;
        } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            // A backslash before a line break continues the list and is no part of a path. The
            // break itself is handled as a separator in the next round.
            flush();
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            flush();
        } else {
            current += c;
        }
    }
    // The last path may end at the end of the text with no separator behind it.
    flush();
    return files;
}

}  // namespace

// Definitions are mixed in the order given, so the same set in another order gives another key.
// The multiplication wraps modulo 2^64, as FNV-1a intends.
uint64_t ShaderCacheKey(std::string_view source, std::string_view entryPoint, std::string_view target,
                        const std::vector<ShaderDefine>& defines) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::string_view bytes) {
        // The bytes must be unsigned: a signed 0xC3 would widen to 0xFFFFFFFFFFFFFFC3 and flip the
        // upper bits of the hash too.
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    };
    mix(source);
    mix(entryPoint);
    mix(target);
    for (const ShaderDefine& d : defines) {
        mix(d.name);
        mix(d.value);
    }
    return h;
}

ShaderCompiler::ShaderCompiler() {
    // With at least 8 buckets at load factor 1.0, eight results fit before the table has to grow.
    m_cache.max_load_factor(1.0f);
    m_cache.rehash(8);
}

std::string ShaderCompiler::MakeScratchPath() {
    uint32_t pid = platform::GetProcessId();
    uint32_t counter = g_scratchCounter.fetch_add(1);
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    // The error_code overloads keep a missing temporary folder from throwing. The fallbacks are
    // the current folder, then ".".
    if (ec || dir.empty()) {
        ec.clear();
        dir = std::filesystem::current_path(ec);
        if (ec) dir = ".";
    }
    return (dir / fmt::format("zorv_shader_{}_{}", pid, counter)).string();
}

ShaderCompileResult ShaderCompiler::CompileGLSL(std::string_view source, uint32_t stage) {
    return CompileGLSL(source, stage, GlslCompileOptions{});
}

ShaderCompileResult ShaderCompiler::CompileGLSL(std::string_view source, uint32_t stage,
                                                const GlslCompileOptions& options) {
    core::Log<"RHI">(core::LogLevel::Info, "CompileGLSL: stage={}, source={} bytes", stage, source.size());
    ShaderCompileResult result;
    if (source.empty()) {
        core::Log<"RHI">(core::LogLevel::Error, "CompileGLSL: empty source provided");
        return result;
    }
    const char* stageOption = StageOption(stage);
    std::string base = MakeScratchPath();

    int inputFd = -1;
    std::string input = CreateScratchFile(base, ".glsl", &inputFd);
    if (input.empty()) {
        core::Log<"RHI">(core::LogLevel::Error, "CompileGLSL: cannot write scratch file '{}'", base + ".glsl");
        return result;
    }
    // The descriptor is closed before glslc starts and opens the file by its path.
    bool written = WriteAll(inputFd, source);
    ::close(inputFd);
    if (!written) {
        std::remove(input.c_str());
        core::Log<"RHI">(core::LogLevel::Error, "CompileGLSL: cannot write scratch file '{}'", input);
        return result;
    }
    // Creating the output up front reserves its unique name; glslc then writes to it by path, so
    // the descriptor is closed at once. From here on a failure also has to remove the input.
    int outputFd = -1;
    std::string output = CreateScratchFile(base, ".spv", &outputFd);
    if (output.empty()) {
        std::remove(input.c_str());
        core::Log<"RHI">(core::LogLevel::Error, "CompileGLSL: cannot write scratch file '{}'", base + ".spv");
        return result;
    }
    ::close(outputFd);

    // Set before the run, so a failed glslc still reports the requested stage, with empty
    // bytecode. The earlier returns leave the defaults.
    result.stage = stage;
    result.entryPoint = "main";
    std::vector<std::string> args{"glslc", stageOption, "--target-env=" + options.targetEnv};
    for (const std::string& dir : options.includeDirs) args.push_back("-I" + dir);
    for (const ShaderDefine& d : options.defines) {
        // A definition without a value becomes "-DNAME", one with a value "-DNAME=VALUE".
        args.push_back("-D" + d.name + (d.value.empty() ? "" : "=" + d.value));
    }
    // The dependency list names the included files; only asked for when wanted.
    const std::string depfile = options.includedFiles ? output + ".d" : std::string();
    if (!depfile.empty()) {
        for (const char* a : {"-MD", "-MF"}) args.emplace_back(a);
        args.push_back(depfile);
        // A fixed target name makes the list start with "out: ", so the first ": " is the right
        // one whatever the scratch path contains.
        args.emplace_back("-MT");
        args.emplace_back("out");
    }
    args.insert(args.end(), {"-o", output, input});
    uint32_t exitCode = RunGlslc(args);
    if (exitCode != 0) {
        core::Log<"RHI">(core::LogLevel::Error, "CompileGLSL: glslc failed (exit code {})", exitCode);
    } else {
        std::ifstream in(output, std::ios::binary);
        if (in) {
            result.bytecode.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            core::Log<"RHI">(core::LogLevel::Info, "CompileGLSL: compiled {} bytes SPIR-V", result.bytecode.size());
        }
        // The caller's list is replaced only after a successful compile; after a failure it keeps
        // its old content.
        if (!depfile.empty()) *options.includedFiles = ReadIncludedFiles(depfile, input);
    }
    // Reached on success and failure alike, so neither outcome leaves scratch files behind.
    std::remove(input.c_str());
    std::remove(output.c_str());
    if (!depfile.empty()) std::remove(depfile.c_str());
    return result;
}

ShaderCompileResult ShaderCompiler::CompileHLSL(std::string_view source, std::string_view entryPoint,
                                                std::string_view target, const std::vector<ShaderDefine>& defines) {
    core::Log<"RHI">(core::LogLevel::Info, "CompileHLSL: entry='{}', target='{}', source={} bytes, defines={}",
                     entryPoint, target, source.size(), defines.size());
    ShaderCompileResult result;
    if (source.empty()) {
        core::Log<"RHI">(core::LogLevel::Error, "CompileHLSL: empty source provided");
        return result;
    }
    // Only the first two characters count: "ps_6_0" gives stage 2, "vs_6_0" stage 1.
    bool fragment = target.size() >= 2 && (target.substr(0, 2) == "ps" || target.substr(0, 2) == "fs");
    result.stage = fragment ? 2 : 1;
    result.bytecode.assign(source.begin(), source.end());
    result.entryPoint = std::string(entryPoint);
    core::Log<"RHI">(core::LogLevel::Info, "CompileHLSL: stub compilation produced {} bytes", result.bytecode.size());
    return result;
}

ShaderCompileResult ShaderCompiler::Compile(std::string_view source, std::string_view entryPoint,
                                            std::string_view target, const std::vector<ShaderDefine>& defines) {
    uint64_t key = ShaderCacheKey(source, entryPoint, target, defines);
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        core::Log<"RHI">(core::LogLevel::Info, "ShaderCompiler: cache hit for hash {:016x}", key);
        return it->second;
    }
    core::Log<"RHI">(core::LogLevel::Info, "ShaderCompiler: cache miss for hash {:016x}, compiling...", key);
    ShaderCompileResult result = CompileHLSL(source, entryPoint, target, defines);
    // Failed results are not stored, so the next call with the same inputs tries again.
    if (!result.bytecode.empty()) m_cache[key] = result;
    return result;
}

// Returns 1 if the key was cached, otherwise 0. The key must come from ShaderCacheKey with the
// same inputs.
uint32_t ShaderCompiler::Invalidate(uint64_t key) { return static_cast<uint32_t>(m_cache.erase(key)); }

void ShaderCompiler::WatchFile(std::string_view path) {
    m_watchedFiles.emplace_back(path);
    core::Log<"RHI">(core::LogLevel::Info, "ShaderCompiler: watching file '{}'", path);
}

void ShaderCompiler::SetShaderModifiedCallback(ShaderModifiedCallback callback) {
    m_shaderModified = std::move(callback);
    core::Log<"RHI">(core::LogLevel::Info, "ShaderCompiler: shader modified callback registered");
}

}  // namespace zorv::rhi::vulkan
