#include "app/content/ContentModule.h"

#include <filesystem>
#include <system_error>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "asset/AssetStartup.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/DocumentCache.h"
#include "asset/HotReloadSystem.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConfigFile.h"
#include "core/Log.h"

namespace zorv::app {

using core::LogLevel;

ContentModule::ContentModule() = default;
ContentModule::~ContentModule() = default;

void ContentModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    switch (block) {
        case CommandBlock::Dlc:
            // The manager is asked on every call: it is created later in start-up.
            commands.Take([this] { asset::RegisterDlcConsoleCommands([this] { return DlcMounts(); }); });
            break;
        default:
            break;
    }
}

bool ContentModule::Start(Engine& engine) {
    // Delta paks are checked against the configured DLC key ("[dlc] publicKey") before any mount.
    (void)asset::LoadDeltaPakPublicKeyFromConfig(core::EngineConfigPath());
    m_dlcMountManager = asset::StartDlcMountManager();
    return true;
}

void ContentModule::Stop(Engine&) {
    if (m_dlcMountManager) asset::StopDlcMountManager(m_dlcMountManager);
}

namespace {

// Read again on its next use.
bool ReloadDataDocument(Engine&, const std::string& path, AssetChangeSource) {
    asset::InvalidateDocumentCache(path);
    return true;
}
constexpr std::string_view kDataDocumentKinds[] = {"Data Table", "Curve"};
const RegisteredAssetReload kDataDocumentReload({.name = "Data Document", .kinds = kDataDocumentKinds, .reload = &ReloadDataDocument});

const RegisteredModule<ContentModule> kRegisteredContentModule("Content", {"SaveGames"});
}  // namespace

namespace {

// The folder the level's asset paths are relative to: the open project's, else the working directory.
std::string AssetFileChangedRoot() {
    const std::string& loose = asset::VirtualFileSystem::Get().GetLooseRoot();
    std::error_code error;
    const std::filesystem::path root = loose.empty() ? std::filesystem::current_path(error) : std::filesystem::path(loose);
    if (error) return {};
    std::string folder = root.lexically_normal().generic_string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

void ContentModule::AssetFileChanged(Engine& engine, const std::string& path) {
    // An editor names the file from the working directory, or whole after a save dialog;
    // the asset is named from the project folder, as the level and the folder's watch name it.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    (void)ApplyAssetChange(engine, error ? path : whole.lexically_normal().generic_string(), AssetFileChangedRoot(),
                           AssetChangeSource::Save);
    // What is held of it was dropped just now: the watch's report of this write reads nothing again.
    asset::HotReloadSystem::Get().NoteOwnWrite(path);
}

}  // namespace zorv::app
