#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zorv::platform {

namespace fs = std::filesystem;

void* LoadDynamicLibrary(const std::string& path, int& error, std::string& reason) {
    errno = 0;
    (void)dlerror();
    // RTLD_LOCAL: a reloaded copy must not resolve against symbols of the one before.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    // dlopen has no error number of its own and leaves errno as it likes: the
    // file system's answer for the path when it has one (ENOENT for a missing
    // file), else the image itself was refused.
    const int loaderErrno = errno;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) error = errno != 0 ? errno : ENOENT;
    else if (S_ISDIR(info.st_mode)) error = EISDIR;
    else error = loaderErrno != 0 && loaderErrno != ENOENT ? loaderErrno : ENOEXEC;
    const char* message = dlerror();
    reason = message ? message : "unknown error";
    return nullptr;
}

void* FindLibrarySymbol(void* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void FreeDynamicLibrary(void* library) {
    if (library) (void)dlclose(library);
}

LibraryCopyFolder::~LibraryCopyFolder() {
    if (m_folder.empty()) return;
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

void* LibraryCopyFolder::Load(const std::string& path, int& error, std::string& reason) {
    std::error_code ec;
    // The original is checked first, so a missing file reports the loader's own error number.
    if (!fs::is_regular_file(path, ec)) return LoadDynamicLibrary(path, error, reason);
    if (m_folder.empty()) {
        const fs::path base = fs::temp_directory_path(ec);
        std::string pattern = ((ec ? fs::path("/tmp") : base) / "zorv-library-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = errno != 0 ? errno : EIO;
            reason = "cannot make a private folder for the library copy: " + std::error_code(error, std::generic_category()).message();
            return nullptr;
        }
        m_folder = pattern;
    }
    const fs::path copy = fs::path(m_folder) / (std::to_string(++m_copies) + "_" + fs::path(path).filename().string());
    // No overwrite: the name is new in a folder only this user can enter.
    if (!fs::copy_file(path, copy, fs::copy_options::none, ec)) {
        error = ec ? ec.value() : EIO;
        reason = "cannot copy the library for loading: " + (ec ? ec.message() : std::string("copy failed"));
        fs::remove(copy, ec);
        return nullptr;
    }
    void* library = LoadDynamicLibrary(copy.string(), error, reason);
    // The mapping outlives the name.
    fs::remove(copy, ec);
    return library;
}

}  // namespace zorv::platform
