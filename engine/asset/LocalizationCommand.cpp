#include "asset/LocalizationCommand.h"

#include <algorithm>
#include <cstdio>

#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"
#include "core/ConsoleSystem.h"

namespace zorv::asset {

std::string RunLocalizationCommand(const std::vector<std::string>& args, const std::function<void()>& localeSet) {
    core::LocaleSystem& locales = core::LocaleSystem::Instance();
    const std::string word = args.empty() ? std::string() : args[0];
    if (word == "set") {
        if (args.size() < 2) return "usage: loc set <locale>";
        locales.SetActiveLocale(args[1]);
        if (localeSet) localeSet();
        return "active locale = " + args[1];
    }
    if (word == "lookup") {
        if (args.size() < 2) return "usage: loc lookup <key>";
        return args[1] + " = " + locales.Lookup(args[1]);
    }
    if (word == "locales") {
        std::vector<std::string> names;
        for (const StringTable* table : locales.GetTables())
            for (const std::string& locale : table->GetLocales()) names.push_back(locale);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::string reply = "locales:";
        for (const std::string& name : names) reply += " " + name;
        return reply;
    }
    std::string reply = "active locale: " + locales.GetActiveLocale() + "\ntables:\n";
    if (locales.GetTables().empty()) return reply + "  (none registered)\n";
    for (const StringTable* table : locales.GetTables()) {
        char line[96];
        std::snprintf(line, sizeof(line), "  %s: %zu keys, %.0f%% complete\n", table->name.c_str(),
                      table->GetKeys().size(), 100.0 * table->GetCompleteness(locales.GetActiveLocale()));
        reply += line;
    }
    return reply;
}

void RegisterLocalizationCommand(std::function<void()> localeSet) {
    core::ConsoleSystem::Instance().RegisterCommand("loc", "Localization. Usage: loc | locales | set <locale> | lookup <key>",
                                                     [localeSet](const std::vector<std::string>& args) {
                                                         return RunLocalizationCommand(args, localeSet);
                                                     });
}

}  // namespace zorv::asset
