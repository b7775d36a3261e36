/*
 * Brings up the engine's string table and the runtime data tables, and takes the string table down
 * again at stop. The table is filled before it is registered with the process-wide LocaleSystem,
 * which is given a raw pointer, so Stop unregisters it before freeing it. The data tables live in
 * a registry of their own that Stop leaves alone.
 */
#include "app/content/LocalizationModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "asset/DataTableCommand.h"
#include "asset/DataTableRegistry.h"
#include "asset/LocaleSystem.h"
#include "asset/LocalizationCommand.h"
#include "asset/StringTable.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "screens/ScreenManager.h"

namespace zorv::app {

using core::LogLevel;

LocalizationModule::LocalizationModule() = default;
// Defaulted here, where StringTable is a complete type that unique_ptr can delete.
LocalizationModule::~LocalizationModule() = default;

void LocalizationModule::RegisterCommands(Engine& engine, CommandBlock block, ModuleCommands& commands) {
    switch (block) {
        case CommandBlock::Localization:
            // The top screen is entered again so it rebuilds its texts in the new locale.
            commands.Take([&engine] {
                asset::RegisterLocalizationCommand([&engine] {
                    // Asked for when the command runs, not when it is registered; with no manager
                    // or no top screen, nothing is entered again.
                    const screens::ScreenManager* manager = engine.GetScreenManager();
                    if (screens::Screen* top = manager ? manager->GetTopScreen() : nullptr) top->OnEnter();
                });
            });
            break;
        case CommandBlock::DataTables:
            commands.Take([] { asset::RegisterDataTableCommand(); });
            break;
        default:
            break;
    }
}

bool LocalizationModule::Start(Engine& engine) {
    m_stringTable = std::make_unique<asset::StringTable>();
    m_stringTable->FillEngineDefaults();
    core::LocaleSystem& locales = core::LocaleSystem::Instance();
    locales.RegisterTable(m_stringTable.get());
    const EngineOptions& options = engine.GetOptions();
    // An absent or empty option leaves the active locale as it was.
    if (options.locale && !options.locale->empty()) locales.SetActiveLocale(*options.locale);
    core::Log<"App">(LogLevel::Info, "Localization live: table '{}' ({} keys), active locale {}", m_stringTable->name,
                     m_stringTable->GetKeys().size(), locales.GetActiveLocale());

    asset::DataTableRegistry& tables = asset::DataTableRegistry::Get();
    const uint32_t fromDisk = tables.LoadCsvDirectory(platform::GetExecutableDirectory() + "/Data/Tables");
    // Comes after the disk load so that a "weapons" table found there wins over the built-in one.
    if (!tables.Find("weapons")) (void)asset::ParseCsvTable(tables.FindOrAdd("weapons"), asset::kBuiltInWeaponsTable);
    core::Log<"App">(LogLevel::Info, "Data tables live: {} table(s) ({} from disk)", tables.TableCount(), fromDisk);
    return true;
}

void LocalizationModule::Stop(Engine&) {
    // Covers a stop without a start, and a second stop, since the table is reset below.
    if (!m_stringTable) return;
    core::LocaleSystem::Instance().UnregisterTable(m_stringTable.get());
    m_stringTable.reset();
    core::Log<"App">(LogLevel::Info, "Localization shut down");
}

namespace {
const RegisteredModule<LocalizationModule> kRegisteredLocalizationModule("Localization", {});
}  // namespace

}  // namespace zorv::app
