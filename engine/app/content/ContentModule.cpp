#include "app/content/ContentModule.h"

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "asset/AssetStartup.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/DocumentCache.h"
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

}  // namespace zorv::app
