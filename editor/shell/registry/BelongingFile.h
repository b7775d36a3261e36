#pragma once
// One file that goes where an asset goes: a settings sidecar named after it,
// or a file a model names beside itself (a buffer, a material library, a map)
// with that file's own sidecar.

#include <string>

namespace zorv::editor {

struct BelongingFile {
    std::string path;      // where it lies now: the asset's folder joined with `relative`, '/' separated
    std::string relative;  // relative to the asset's folder
    bool followsName = false;  // a sidecar of the asset itself: renamed with it ("<asset>" + suffix)
    bool shared = false;       // another model in the folder names it too: copied, never moved or deleted
};

}  // namespace zorv::editor
