#pragma once
// Installing a content pack folder into a project: every file copied under
// Packs/<id> with its pack paths rewritten, and an install record beside them.
// The copy is made in a private folder inside Packs and renamed into place, so
// a failure leaves the project as it was. Reads and writes files only.

#include <cstdint>
#include <string>

#include "asset/PackManifest.h"

namespace zorv::editor {

struct PackInstallResult {
    bool ok = false;
    std::string error;
    std::string installDir;  // set once the duplicate check has passed
    std::string pathPrefix;  // content prefix + "Packs/" + id + "/"
    asset::PackManifest manifest;
    int32_t filesCopied = 0;
    int32_t pathsRewritten = 0;
};

// The name of the install record written into every installed pack.
inline constexpr const char* kPackInstallRecord = ".pack-installed.json";
// A rewritten reference to a pack file may not be longer than this.
inline constexpr std::size_t kMaxPackReferenceLength = 191;
// Bounds on what one pack may hold: hostile folders never exhaust the program.
inline constexpr std::uint64_t kMaxPackFileBytes = 1ull << 30;
inline constexpr int32_t kMaxPackFiles = 65536;
inline constexpr int kMaxPackFolderDepth = 32;

PackInstallResult InstallContentPack(const std::string& packFolder, const std::string& projectFile);
// What the project's own content paths begin with ("Projects/Demo/"), ending
// in '/' unless empty (the project is the working folder itself).
std::string GetProjectContentPrefix(const std::string& projectFile);

// Raw whole-file read through the bounded reader (regular files of at most
// kMaxPackFileBytes); false and `out` unchanged when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
// Creates or replaces the file with exactly `bytes`, through a temporary file
// and a rename; true when it was written whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace zorv::editor
