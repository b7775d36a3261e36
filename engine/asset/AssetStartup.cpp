/*
 * Starts and stops the DLC mount manager and mounts the game's pak, logging each result. Both work
 * on the one VirtualFileSystem, whose overlay the manager receives by pointer.
 */
#include "asset/AssetStartup.h"

#include "asset/DlcMountManager.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::asset {

using core::LogLevel;

std::unique_ptr<DlcMountManager> StartDlcMountManager() {
    auto manager = std::make_unique<DlcMountManager>(&VirtualFileSystem::Get().Overlay());
    core::Log<"App">(LogLevel::Info, "DLC mount manager live (VFS delta overlay)");
    return manager;
}

void StopDlcMountManager(std::unique_ptr<DlcMountManager>& manager) {
    // A null manager is accepted, so stopping twice is harmless: the first call leaves the
    // caller's pointer null.
    if (!manager) return;
    manager->Shutdown();
    manager.reset();
    core::Log<"App">(LogLevel::Info, "DLC mount manager shut down");
}

bool MountGamePak(std::string_view path) {
    // Failure is only a warning here; the caller decides whether to go on.
    if (VirtualFileSystem::Get().MountPak(path, 0)) {
        core::Log<"App">(LogLevel::Info, "Mounted pak '{}'", core::LoggedName(path));
        return true;
    }
    core::Log<"App">(LogLevel::Warning, "Failed to mount pak '{}'", core::LoggedName(path));
    return false;
}

}  // namespace zorv::asset
