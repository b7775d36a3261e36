#pragma once
// The shared libraries a packaged game ships beside its program: whatever the
// runtime and its bundled libraries load beyond the base system
// (BaseSystemLibraries.h), as ldd resolves them on the build machine, each
// with the licence terms it was installed with.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorv::asset {

struct RuntimeLibrary {
    std::string name;  // the name the binaries ask for, and the file name it ships under
    std::string path;  // where ldd found it
};

// The libraries `binaries` need, directly or through each other, that are
// neither base-system libraries nor named in `shippedAlready`; each once, in
// the order ldd first lists them. Nullopt, with the cause in `error`, when ldd
// cannot list a binary or cannot find a library it needs.
std::optional<std::vector<RuntimeLibrary>> LibrariesBeyondBaseSystem(const std::vector<std::string>& binaries,
                                                                    const std::set<std::string>& shippedAlready,
                                                                    std::string& error);

struct LibraryTerms {
    std::string origin;  // "the Debian package libluajit-5.1-2", "its own install"
    std::string path;    // the file the terms were read from
    std::string text;
};

// The licence terms of an installed library: the copyright file of the
// Debian package that installed it, else a licence file its own prefix
// installed (<prefix>/share/licenses/<name>/). Nullopt when there is none.
std::optional<LibraryTerms> FindLibraryTerms(const std::string& libraryPath);

// The notices section for the libraries shipped beside the game: each terms
// file once, with the file names of the libraries it covers. Empty for none.
std::string ShippedLibraryNotices(const std::vector<std::pair<std::string, LibraryTerms>>& libraries);

// Makes the loader look for the file's libraries in its own folder first
// (DT_RPATH "$ORIGIN", which LD_LIBRARY_PATH cannot override). False when
// patchelf fails.
bool SetOriginRunPath(const std::string& file);

}  // namespace zorv::asset
