/*
 * Opens shared objects by bare file name from a short list of folders and keeps each outcome,
 * success or failure, in one process-wide map behind one mutex. Symbol lookup goes through the
 * same open, so the first request for a symbol loads its library. The listing walks the same
 * folders but reads the disk on each call and neither loads a library nor touches the map.
 */
#include "platform/BundledLibrary.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"

namespace zorv::platform {
namespace {

// Either `handle` is set and `reason` is empty, or `handle` is null and `reason` says why.
struct Opened {
    void* handle = nullptr;
    std::string reason;
};

std::mutex& OpenedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Opened>& OpenedLibraries() {
    static std::map<std::string, Opened> opened;
    return opened;
}

std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders{GetExecutableDirectory()};
#ifdef ZORV_BUNDLED_LIBRARY_DIR
    // Tests and tools run from elsewhere in the build tree.
    if (folders.front() != ZORV_BUNDLED_LIBRARY_DIR) folders.emplace_back(ZORV_BUNDLED_LIBRARY_DIR);
#endif
    return folders;
}

Opened Open(const std::string& fileName) {
    const std::vector<std::string> folders = SearchFolders();
    Opened result;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + fileName;
        if (!IsRegularFile(path)) continue;
        int error = 0;
        std::string why;
        if (void* handle = LoadDynamicLibrary(path, error, why)) return {handle, {}};
        // A file that is present but refused ends the search, so a copy in a later folder is not
        // tried and this cause is the one reported.
        result.reason = "'" + path + "' could not be loaded: " + why;
        return result;
    }
    result.reason = "'" + fileName + "' is not beside the program (" + folders.front() + ")";
    return result;
}

}  // namespace

void* OpenBundledLibrary(const std::string& fileName, std::string& reason) {
    // A file name only: the folders above are the only places looked in.
    if (fileName.empty() || fileName.find('/') != std::string::npos) {
        reason = "'" + fileName + "' is not a library file name";
        return nullptr;
    }
    std::lock_guard lock(OpenedMutex());
    auto& opened = OpenedLibraries();
    auto it = opened.find(fileName);
    // Loading happens under the lock, so two threads asking for one name load it once. The mutex
    // is not recursive: initialisers of the loaded library must not call back into this function.
    if (it == opened.end()) it = opened.emplace(fileName, Open(fileName)).first;
    // Written on success too, which clears any text the caller's string still held.
    reason = it->second.reason;
    return it->second.handle;
}

std::vector<std::string> BundledLibraryFiles() {
    std::vector<std::string> files;
    std::set<std::string> names;
    for (const std::string& folder : SearchFolders()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code fileError;
            if (!name.starts_with("libzorv_") || !name.ends_with(".so") || !it->is_regular_file(fileError)) continue;
            // The first folder that has a name wins, as it does when opening.
            if (names.insert(name).second) files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified. Names are unique by now, so comparing them alone gives a
    // fixed order.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
    });
    return files;
}

void* FindBundledSymbol(const std::string& fileName, const char* symbol, std::string& reason) {
    void* library = OpenBundledLibrary(fileName, reason);
    if (!library) return nullptr;
    void* address = FindLibrarySymbol(library, symbol);
    if (!address) reason = "'" + fileName + "' has no entry point '" + std::string(symbol ? symbol : "") + "'";
    return address;
}

}  // namespace zorv::platform
