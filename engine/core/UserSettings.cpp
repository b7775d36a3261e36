/*
 * Turns the saved console variables into ini text and back. Saving walks the registry, builds the
 * whole text in memory and hands it to one atomic write. Loading parses the file and puts each
 * value through the variable's own check before the registry sets it.
 */
#include "core/UserSettings.h"

#include <map>

#include "core/ConfigFile.h"
#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

constexpr std::string_view kHeader =
    "# The player's settings, written by the game. Delete this file to restore the defaults.\n";

}  // namespace

std::string SerializeUserSettings() {
    std::map<std::string, std::map<std::string, std::string>> sections;
    for (const auto& [name, variable] : CVarRegistry::Instance().Entries()) {
        if (!variable->IsSaved()) continue;
        // The first dot splits the name, so "a.b.c" becomes key "b.c" in section "a". A name with
        // no dot, or with nothing before or after the first one, is left out because it has no
        // section or no key.
        const size_t dot = name.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) continue;
        std::string text = variable->ToString();
        // A line break inside a value would end its line in the file, and the rest would be read
        // as a separate line.
        for (char& c : text) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        sections[name.substr(0, dot)][name.substr(dot + 1)] = std::move(text);
    }

    std::string out(kHeader);
    for (const auto& [section, keys] : sections) {
        out += "\n[" + section + "]\n";
        for (const auto& [key, value] : keys) out += key + "=" + value + "\n";
    }
    return out;
}

bool LoadUserSettings(std::string_view path) {
    ConfigFile file;
    if (!file.Load(path)) return false;
    CVarRegistry& registry = CVarRegistry::Instance();
    size_t applied = 0;
    for (const auto& [name, value] : file.Entries()) {
        ConsoleVariable* variable = registry.Find(name);
        // Unknown names and variables without the saved flag are passed over without a log line,
        // so the file can change only what saving would write.
        if (!variable || !variable->IsSaved()) continue;
        std::string why;
        if (!variable->IsAcceptableSetting(value, why)) {
            Log<"Config">(LogLevel::Warning, "User settings: {}={} refused ({}); keeping {}", name, value, why,
                          variable->ToString());
            continue;
        }
        if (registry.SetFromString(name, value)) ++applied;
    }
    Log<"Config">(LogLevel::Info, "User settings: {} value(s) from {}", applied, path);
    return true;
}

bool SaveUserSettings(std::string_view path) {
    // The save check retries every second: report a failing write once, not every retry.
    static bool s_lastSaveFailed = false;
    if (!platform::WriteFileAtomic(path, SerializeUserSettings())) {
        if (!s_lastSaveFailed) {
            Log<"Config">(LogLevel::Warning, "SaveUserSettings: cannot write '{}' (the previous file is kept)", path);
        }
        s_lastSaveFailed = true;
        return false;
    }
    // A success arms the warning again: fail, fail, success, fail logs two lines.
    s_lastSaveFailed = false;
    return true;
}

}  // namespace zorv::core
