#pragma once
// The project a packaged game's pak carries: what start-up looks for beside
// the program and what the project module opens from a pak given alone.

#include <string>

namespace zorv::asset {
class PakArchive;
}

namespace zorv::app {

// The first table entry longer than 8 characters that names a project file; empty when none.
std::string ProjectInPak(const asset::PakArchive& pak);

}  // namespace zorv::app
