#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zorv::platform {

namespace {
void* Open(const std::string& path, int& error, std::string& reason) {
    errno = 0;
    (void)dlerror();
    // RTLD_LOCAL: a reloaded copy must not resolve against symbols of the one before.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    // dlopen has no error number of its own; errno holds the file system's
    // (ENOENT for a missing file), else the image itself was refused.
    error = errno != 0 ? errno : ENOEXEC;
    const char* message = dlerror();
    reason = message ? message : "unknown error";
    return nullptr;
}
}  // namespace

void* LoadDynamicLibrary(const std::string& path, int& error, std::string& reason, bool freshImage) {
    if (!freshImage) return Open(path, error, reason);
    namespace fs = std::filesystem;
    static std::atomic<unsigned> s_loads{0};
    std::error_code ec;
    const fs::path copy = fs::temp_directory_path(ec) / ("zorv_library_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(++s_loads) + "_" + fs::path(path).filename().string());
    if (ec || !fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
        error = ec ? ec.value() : EIO;
        reason = "cannot copy the library for loading: " + (ec ? ec.message() : std::string("copy failed"));
        fs::remove(copy, ec);
        return nullptr;
    }
    void* library = Open(copy.string(), error, reason);
    // The mapping outlives the name.
    fs::remove(copy, ec);
    return library;
}

void* FindLibrarySymbol(void* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void FreeDynamicLibrary(void* library) {
    if (library) (void)dlclose(library);
}

}  // namespace zorv::platform
