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

[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace zorv::fuzz
