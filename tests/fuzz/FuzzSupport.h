#pragma once
// Shared by the fuzz targets: a private scratch folder for parsers that only
// read files, and a hard stop for broken invariants that libFuzzer reports as
// a crash with its input. libFuzzer ends without running exit handlers, so the
// folder is the one run.sh names in ZORV_FUZZ_SCRATCH and removes afterwards
// (a folder under the temp folder when run by hand).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const char* named = std::getenv("ZORV_FUZZ_SCRATCH");
        std::filesystem::path made = named && *named ? std::filesystem::path(named)
                                                     : std::filesystem::temp_directory_path() /
                                                           ("zorv_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// Plain write (no sync): the file only lives for one input.
inline std::string WriteScratch(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (ScratchFolder() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// An input read as the engine reads a document of content: through the one
// bounded parse, no deeper than its reader accepts (64 levels covers every
// reader but the widgets'). Discarded when it is not JSON or breaks a bound.
inline nlohmann::json ParseDocument(const std::uint8_t* data, std::size_t size, int maxDepth = 64) {
    const core::DocumentBounds bounds{.maxBytes = 1ull << 32, .maxDepth = maxDepth, .maxValues = 64u << 20};
    return core::ParseJsonDocument({data, size}, bounds).value_or(nlohmann::json(nlohmann::json::value_t::discarded));
}

[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace zorv::fuzz
