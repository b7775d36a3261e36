#pragma once
// Shared objects opened at run time by path (the editor's plug-in), and the
// private folder their fresh copies are loaded from.

#include <cstdint>
#include <string>

namespace zorv::platform {

// A handle for the library at `path`, or null with the loader's error number
// in `error` and its message in `reason`.
void* LoadDynamicLibrary(const std::string& path, int& error, std::string& reason);
// The address of an exported symbol, or null when the library has none by that name.
void* FindLibrarySymbol(void* library, const char* name);
// Releases a handle from LoadDynamicLibrary or LibraryCopyFolder::Load; null is ignored.
void FreeDynamicLibrary(void* library);

// A folder of its own (mkdtemp under the temporary folder, owner-only) from
// which a library is loaded afresh: the loader caches images by path and keeps
// some resident after their last close, so opening a rebuilt file at the same
// path could hand back the old image. Each load copies the file under a new
// name, maps it and removes the copy; the folder goes with this object.
class LibraryCopyFolder {
public:
    LibraryCopyFolder() = default;
    ~LibraryCopyFolder();
    LibraryCopyFolder(const LibraryCopyFolder&) = delete;
    LibraryCopyFolder& operator=(const LibraryCopyFolder&) = delete;

    // As LoadDynamicLibrary, from a fresh copy of `path`; the folder is made at the first load.
    void* Load(const std::string& path, int& error, std::string& reason);
    // Empty until the first load made it, and again once it could not be made.
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    uint32_t m_copies = 0;
};

}  // namespace zorv::platform
