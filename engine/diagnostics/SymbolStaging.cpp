/*
 * Stores a program's debug file under a path made from its build id. StageSymbolFile checks that
 * module and debug file belong together, derives the target with FormatBuildId and
 * BuildSymbolStorePath and lets PlaceFile link or copy it there. The target is touched only after
 * every check has passed, so a refused file leaves an older staged one alone.
 */
#include "diagnostics/SymbolStaging.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/Log.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ElfDebugIdentity.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

namespace fs = std::filesystem;

// A hard link put in place by a rename when both lie on one file system, else
// a copy through the atomic writer: either way the old staged file is
// replaced whole or not at all.
bool PlaceFile(const std::string& from, const std::string& to, std::string& why) {
    std::error_code ec;
    const std::string temporary = to + ".tmp";
    // Creating a hard link fails if the name exists, so a leftover of an interrupted run has to go
    // first. A missing file is no error here.
    fs::remove(temporary, ec);
    fs::create_hard_link(from, temporary, ec);
    if (!ec) {
        fs::rename(temporary, to, ec);
        // Kept apart because the next remove overwrites ec with its own result.
        const bool placed = !ec;
        fs::remove(temporary, ec);  // left behind when both names were links to one file already
        if (placed) return true;
    }
    std::ifstream in(from, std::ios::binary);
    platform::AtomicFileWriter out;
    if (!in) {
        why = "cannot be read";
        return false;
    }
    if (!out.Open(to)) {
        why = "cannot be created";
        return false;
    }
    std::vector<char> chunk(1 << 20);
    // The last read usually comes up short and sets the fail bit, yet its bytes still count: a
    // file of 2.5 MiB arrives as 1, 1 and 0.5 MiB. That is why gcount decides what is written and
    // the stream state only ends the loop.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && !out.Write(chunk.data(), static_cast<std::size_t>(got))) {
            why = "write failed";
            out.Discard();
            return false;
        }
    }
    // Reaching the end of the file sets eof and fail but not bad, so this catches real read errors
    // only. Without it a truncated copy would be committed.
    if (in.bad()) {
        why = "read failed";
        out.Discard();
        return false;
    }
    if (!out.Commit()) {
        why = "could not be put in place";
        return false;
    }
    return true;
}

}  // namespace

std::string FormatBuildId(std::string_view buildId) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(buildId.size() * 2);
    // Unsigned, since a negative char would index before the table. The byte 0xAB gives "ab".
    for (unsigned char c : buildId) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

// Root "/sym" and digits "abcdef01" give "/sym/.build-id/ab/cdef01.debug".
std::string BuildSymbolStorePath(std::string_view root, std::string_view buildIdHex) {
    std::string path(root);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += ".build-id/";
    path += buildIdHex.substr(0, 2);
    path += '/';
    // substr throws when its start lies past the end, so an id of fewer than two digits must not
    // reach it.
    if (buildIdHex.size() > 2) path += buildIdHex.substr(2);
    path += ".debug";
    return path;
}

std::string FindDebugFile(const std::string& modulePath) {
    const std::string split = modulePath + ".debug";
    return platform::IsRegularFile(split) ? split : modulePath;
}

std::optional<std::string> StageSymbolFile(const std::string& modulePath, const std::string& debugPath,
                                           const std::string& symbolRoot) {
    const platform::ElfDebugIdentity module = platform::ReadElfDebugIdentity(modulePath);
    if (!module.valid) {
        Log<"Core">(LogLevel::Warning, "StageSymbolFile: no build id in '{}'", modulePath);
        return std::nullopt;
    }
    if (!platform::IsRegularFile(debugPath)) {
        Log<"Core">(LogLevel::Warning, "StageSymbolFile: debug file not found '{}'", debugPath);
        return std::nullopt;
    }
    // A program that carries its own debug information is not parsed a second time.
    const platform::ElfDebugIdentity debug =
        debugPath == modulePath ? module : platform::ReadElfDebugIdentity(debugPath);
    // Symbols of another build would name the wrong functions in every stack.
    if (!debug.valid || debug.buildId != module.buildId) {
        Log<"Core">(LogLevel::Warning, "StageSymbolFile: '{}' is not the debug file of '{}' (build ids differ)",
                    debugPath, modulePath);
        return std::nullopt;
    }
    if (!debug.hasDebugInfo) {
        Log<"Core">(LogLevel::Warning, "StageSymbolFile: '{}' holds no debug information", debugPath);
        return std::nullopt;
    }
    const std::string target = BuildSymbolStorePath(symbolRoot, FormatBuildId(module.buildId));
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);  // a failure shows in the copy
    std::string why;
    if (!PlaceFile(debugPath, target, why)) {
        Log<"Core">(LogLevel::Error, "StageSymbolFile: copy '{}' -> '{}' failed: {}", debugPath, target, why);
        return std::nullopt;
    }
    return target;
}

}  // namespace zorv::core
