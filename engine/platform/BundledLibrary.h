#pragma once
// Our own shared objects that ship beside the programs and are opened on first
// use. A library that is slow to load (OpenSSL's start through the HTTP
// library, the model importer) then costs nothing to a run that never needs it.

#include <string>
#include <vector>

namespace zorv::platform {

// The handle of the bundled library `fileName` ("libzorv_http.so"), opened once
// for the process and never closed. It is looked for beside the running
// program, then in the build folder the programs were built into. Null, with
// the cause in `reason`, when neither has it or the loader refused it; the
// answer is kept, so every later call gives the same one.
void* OpenBundledLibrary(const std::string& fileName, std::string& reason);

// The address of `symbol` in the bundled library `fileName`, or null with the
// cause in `reason`.
void* FindBundledSymbol(const std::string& fileName, const char* symbol, std::string& reason);

// The bundled libraries ("libzorv_*.so") this program would open, as paths,
// one per file name, from the folders looked in and in their order. The
// packager ships them beside a game, since the loader's list of a program's
// libraries never names what it opens on first use.
std::vector<std::string> BundledLibraryFiles();

// As FindBundledSymbol, typed: `Fn` is the entry point's function type.
template <class Fn>
Fn* FindBundledFunction(const std::string& fileName, const char* symbol, std::string& reason) {
    return reinterpret_cast<Fn*>(FindBundledSymbol(fileName, symbol, reason));
}

}  // namespace zorv::platform
