/*
 * Builds the verb table behind "loc" and hands it to the process-wide console. The handlers keep
 * no locale state of their own: each asks LocaleSystem when it runs, so tables registered after
 * the command still show up in its replies.
 */
#include "asset/LocalizationCommand.h"

#include <algorithm>
#include <cstdio>

#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"

namespace zorv::asset {

namespace {

// The active locale and each table's completeness in it.
std::string LocalizationStatus() {
    core::LocaleSystem& locales = core::LocaleSystem::Instance();
    std::string reply = "active locale: " + locales.GetActiveLocale() + "\ntables:\n";
    if (locales.GetTables().empty()) return reply + "  (none registered)\n";
    for (const StringTable* table : locales.GetTables()) {
        char line[96];
        // Completeness comes as a fraction of one, so 0.5 prints as 50%; snprintf bounds the line
        // to the buffer however long the table's name is.
        std::snprintf(line, sizeof(line), "  %s: %zu keys, %.0f%% complete\n", table->name.c_str(),
                      table->GetKeys().size(), 100.0 * table->GetCompleteness(locales.GetActiveLocale()));
        reply += line;
    }
    return reply;
}

core::ConsoleVerbTable LocalizationWords(const std::function<void()>& localeSet) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "loc";
    // A bare line, and a word it does not know, show the status.
    table.bare = [](const Call&) { return LocalizationStatus(); };
    table.unknownReply = table.bare;
    table.verbs = {
        {"locales", "",
         [](const Call&) {
             std::vector<std::string> names;
             for (const StringTable* strings : core::LocaleSystem::Instance().GetTables())
                 for (const std::string& locale : strings->GetLocales()) names.push_back(locale);
             std::sort(names.begin(), names.end());
             // std::unique drops equal neighbours only, so the sort has to come first; it also
             // gives the reply a stable order when several tables share a locale.
             names.erase(std::unique(names.begin(), names.end()), names.end());
             std::string reply = "locales:";
             for (const std::string& name : names) reply += " " + name;
             return reply;
         }},
        {"set", "<locale>",
         [localeSet](const Call& call) -> std::string {
             // args[0] is the verb itself, so the operand needs a size of at least two.
             if (call.args.size() < 2) return "usage: loc set <locale>";
             // The switch comes before the callback, so whatever localeSet refreshes already reads
             // the new locale. The name is not checked against the tables' locales.
             core::LocaleSystem::Instance().SetActiveLocale(call.args[1]);
             if (localeSet) localeSet();
             return "active locale = " + call.args[1];
         }},
        {"lookup", "<key>",
         [](const Call& call) -> std::string {
             if (call.args.size() < 2) return "usage: loc lookup <key>";
             // A key without text echoes itself, so "loc lookup menu.start" then answers
             // "menu.start = menu.start".
             return call.args[1] + " = " + core::LocaleSystem::Instance().Lookup(call.args[1]);
         }},
    };
    return table;
}

}  // namespace

void RegisterLocalizationCommand(std::function<void()> localeSet) {
    core::RegisterConsoleVerbs(core::ConsoleSystem::Instance(), LocalizationWords(localeSet),
                               "Localization, its status on a bare line");
}

}  // namespace zorv::asset
