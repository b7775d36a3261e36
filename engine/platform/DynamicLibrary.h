#pragma once
// Shared objects opened at run time by path (the editor's plug-in).

#include <string>

namespace zorv::platform {

// A handle for the library at `path`, or null with the loader's error number
// in `error` and its message in `reason`. With `freshImage` the library is
// mapped from a private copy made for this load (and unlinked at once): the
// loader keeps some libraries resident after their last close (C++ unique
// symbols), and opening the same path again would hand back that old image
// instead of the file now there.
void* LoadDynamicLibrary(const std::string& path, int& error, std::string& reason, bool freshImage = false);
// The address of an exported symbol, or null when the library has none by that name.
void* FindLibrarySymbol(void* library, const char* name);
// Releases a handle from LoadDynamicLibrary; null is ignored.
void FreeDynamicLibrary(void* library);

}  // namespace zorv::platform
