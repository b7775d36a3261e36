/*
 * Picks a pak's project by entry name alone, in the order the archive lists its entries.
 */
#include "app/engine/PakProject.h"

#include "asset/PakArchive.h"

namespace zorv::app {

std::string ProjectInPak(const asset::PakArchive& pak) {
    for (const std::string& name : pak.ListEntries()) {
        if (name.size() > 8 && name.ends_with(".zorvproj")) return name;
    }
    return {};
}

}  // namespace zorv::app
