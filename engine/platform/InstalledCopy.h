#pragma once
// Whether a program folder is an installed copy of the engine, as this
// system's installs leave it: the marker "ZorvEngine.installed" beside the
// program (written by whatever installed it: an installer or the Zorvdeck
// launcher), or an installer's uninstaller "unins000.exe". A folder that also
// holds a ".pak" is a packaged game, never an engine install.

#include <string_view>

namespace zorv::platform {

// The file an install leaves beside the program.
inline constexpr const char* kInstallMarkerFile = "ZorvEngine.installed";

// Any kind of entry counts as present; a status error counts as absent. An
// unreadable listing counts as holding no pak.
bool IsInstalledProgramFolder(std::string_view folder);

}  // namespace zorv::platform
