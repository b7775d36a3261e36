#pragma once
// The packaged game's icon: the project's .ico file is checked whole, and its
// largest image is written as "<executable stem>.png" beside the executable,
// which the game's window takes as its icon at start-up.

#include <string>

namespace zorv::asset {

// False with the error text set when the .ico file is not usable or the PNG
// cannot be written. `pngPath` receives the written file.
bool SetExecutableIcon(const std::string& executablePath, const std::string& icoPath, std::string& error,
                       std::string* pngPath = nullptr);
// "<folder of the executable>/<stem>.png".
std::string PackagedIconPath(const std::string& executablePath);

}  // namespace zorv::asset
