#include "app/content/ContentModule.h"

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "app/screens/ScreensModule.h"
#include "asset/AssetStartup.h"
#include "asset/DataTableCommand.h"
#include "asset/DataTableRegistry.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/DocumentCache.h"
#include "asset/LocaleSystem.h"
#include "asset/LocalizationCommand.h"
#include "asset/StringTable.h"
#include "core/ConfigFile.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

using core::LogLevel;

ContentModule::ContentModule() = default;
ContentModule::~ContentModule() = default;

void ContentModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    switch (block) {
        case CommandBlock::Localization:
            // The top screen is entered again so it rebuilds its texts in the new locale.
            commands.Take([&engine] {
                asset::RegisterLocalizationCommand([&engine] {
                    const screens::ScreenManager* manager = engine.Get<ScreensModule>().Manager();
                    if (screens::Screen* top = manager ? manager->GetTopScreen() : nullptr) top->OnEnter();
                });
            });
            break;
        case CommandBlock::DataTables:
            commands.Take([] { asset::RegisterDataTableCommand(); });
            break;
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
    StartLocalization(engine);
    return true;
}

void ContentModule::Stop(Engine&) {
    if (m_dlcMountManager) asset::StopDlcMountManager(m_dlcMountManager);
    StopLocalization();
}

// The engine's own string table, registered for every screen's lookups.
void ContentModule::StartLocalization(Engine& engine) {
    m_stringTable = std::make_unique<asset::StringTable>();
    m_stringTable->FillEngineDefaults();
    core::LocaleSystem& locales = core::LocaleSystem::Instance();
    locales.RegisterTable(m_stringTable.get());
    const EngineOptions& options = engine.GetOptions();
    if (options.locale && !options.locale->empty()) locales.SetActiveLocale(*options.locale);
    core::Log<"App">(LogLevel::Info, "Localization live: table '{}' ({} keys), active locale {}", m_stringTable->name,
                     m_stringTable->GetKeys().size(), locales.GetActiveLocale());

    // Runtime data tables: the CSV files beside the program, then the built-in weapons.
    asset::DataTableRegistry& tables = asset::DataTableRegistry::Get();
    const uint32_t fromDisk = tables.LoadCsvDirectory(platform::GetExecutableDirectory() + "/Data/Tables");
    if (!tables.Find("weapons")) (void)asset::ParseCsvTable(tables.FindOrAdd("weapons"), asset::kBuiltInWeaponsTable);
    core::Log<"App">(LogLevel::Info, "Data tables live: {} table(s) ({} from disk)", tables.TableCount(), fromDisk);
}

void ContentModule::StopLocalization() {
    if (!m_stringTable) return;
    core::LocaleSystem::Instance().UnregisterTable(m_stringTable.get());
    m_stringTable.reset();
    core::Log<"App">(LogLevel::Info, "Localization shut down");
}

namespace {

// Read again on its next use.
bool ReloadDataDocument(Engine&, const std::string& path, AssetChangeSource) {
    asset::InvalidateDocumentCache(path);
    return true;
}
constexpr std::string_view kDataDocumentKinds[] = {"Data Table", "Curve"};
const RegisteredAssetReload kDataDocumentReload({.name = "Data Document", .kinds = kDataDocumentKinds, .reload = &ReloadDataDocument});

const RegisteredModule<ContentModule> kRegisteredContentModule("Content", 1200);
}  // namespace

}  // namespace zorv::app
