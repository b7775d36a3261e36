#pragma once
// The steps the engine's start-up and shutdown take for the asset system.

#include <memory>
#include <string_view>

namespace zorv::asset {

class DlcMountManager;

// A manager bound to the virtual file system's delta layers; logs
// "DLC mount manager live (VFS delta overlay)".
std::unique_ptr<DlcMountManager> StartDlcMountManager();
// Pops every delta layer, destroys the manager, logs "DLC mount manager shut down".
void StopDlcMountManager(std::unique_ptr<DlcMountManager>& manager);
// The game's pak at priority 0: "Mounted pak '{}'" or the warning "Failed to mount pak '{}'".
bool MountGamePak(std::string_view path);

}  // namespace zorv::asset
