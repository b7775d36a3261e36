#pragma once
// Checks a content pack before it is published: the manifest, the folder name,
// every file's kind and whether the engine's loaders read it, the paths text
// files name, the previews and the size. Files load from a project root in
// which the pack sits under "packs/<id>/", exactly as a game would see them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/PackManifest.h"

namespace zorv::asset {

struct PackProblem {
    std::string path;  // pack-relative with '/', "pack.json", or empty for the whole pack
    std::string message;
};

struct PackValidationReport {
    PackManifest manifest;
    bool manifestOk = false;
    std::vector<PackProblem> errors;
    std::vector<PackProblem> warnings;
    int files = 0;
    std::uint64_t totalBytes = 0;
    int loaded = 0;
    int pathsChecked = 0;

    bool Passed() const { return manifestOk && errors.empty(); }
};

// What a motion library names, as the animation system resolves it.
struct PackMotionLibraryRefs {
    std::string model;      // as written; empty when none
    std::string modelPath;  // resolved against the library
    std::string clipList;   // empty when none
};

// The engine's loaders live above the asset library; the program installs them.
// A loader left empty is not checked. Paths are project-relative (the current
// folder is the project root while they run).
struct PackLoaders {
    std::function<bool(std::string_view source, const std::string& chunkName, std::string* error)> compileLua;
    std::function<bool(const std::string& path)> loadModel;  // loaded with at least one mesh
    std::function<bool(std::string_view bytes, int& width, int& height, std::string* reason)> probeImage;
    std::function<bool(std::string_view bytes, std::string* reason)> probeAudio;
    std::function<bool(std::string_view text, const std::string& path, PackMotionLibraryRefs& refs,
                       std::string* reason)>
        parseMotionLibrary;
    std::function<bool(const std::string& path, std::string* reason)> loadMaterial;
};
void SetPackLoaders(PackLoaders loaders);

PackValidationReport ValidatePack(std::string_view packFolder);
// Logs the problems and the summary line; 0 when the pack passes, else 1.
int PrintPackReport(std::string_view packFolderAsGiven, const PackValidationReport& report);

void AddPackError(PackValidationReport& report, std::string path, std::string message);
void AddPackWarning(PackValidationReport& report, std::string path, std::string message);
// An empty path (or one made of '/') is the pack itself.
bool PackContainsPath(const std::string& packFolder, std::string_view path);
bool IsAbsolutePathReference(std::string_view text);
// Quoted strings of a text, in order; a string cut by a line break or the end is dropped.
std::vector<std::string> CollectQuotedStrings(std::string_view text, bool allowSingleQuotes);

}  // namespace zorv::asset
