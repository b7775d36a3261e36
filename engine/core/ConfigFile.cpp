/*
 * Reads key=value text into a flat map and hands the entries to the console variables.
 * ApplyEngineConfig drives the usual path: Load reads the file, Parse fills m_store, and
 * ApplyToConsoleVariables looks each full key up in the registry. Variables must therefore be
 * registered before the file is applied, because an entry without a variable is skipped.
 */
#include "core/ConfigFile.h"

#include <mutex>
#include <set>

#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's text, so the result lives only as long as that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

// engine.ini is read by more than one start-up step: a refused file is reported once.
bool FirstRefusalOf(std::string_view path) {
    static std::mutex mutex;
    // Paths are compared as spelled, so two spellings of one file are reported separately. The set
    // lasts for the whole run.
    static std::set<std::string, std::less<>> reported;
    std::lock_guard lock(mutex);
    return reported.emplace(path).second;
}

}  // namespace

bool ConfigFile::Load(std::string_view path) {
    // Cleared before reading, so a failed load leaves an empty store and not the entries of an
    // earlier file.
    m_store.clear();
    std::string refusal;
    std::optional<std::string> text = platform::ReadRegularFile(path, kMaxConfigFileBytes, &refusal);
    if (!text) {
        if (!refusal.empty() && FirstRefusalOf(path))
            Log<"Config">(LogLevel::Warning, "Config: '{}' refused ({}); read as absent", path, refusal);
        return false;
    }
    Parse(*text);
    return true;
}

void ConfigFile::Parse(std::string_view text) {
    m_store.clear();
    std::string section;
    size_t start = 0;
    // The test is <= so that a last line without a line feed is still read: its end is set to
    // text.size(), and the next start lies one past it, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // The name inside the brackets is not trimmed. "[]" gives an empty section, so the
            // keys after it are stored without a prefix.
            section.assign(line.substr(1, line.size() - 2));
            continue;
        }
        // Splits at the first '=': under [audio], "volume = 0.5" is stored as "audio.volume" with
        // "0.5", and later '=' signs stay in the value. A line without '=' is skipped.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        std::string fullKey = section.empty() ? std::string(key) : section + "." + std::string(key);
        // A repeated key keeps its last value.
        m_store[std::move(fullKey)] = std::string(value);
    }
}

void ConfigFile::ApplyToConsoleVariables() const {
    CVarRegistry& registry = CVarRegistry::Instance();
    // The map is unordered, so variables are set in no fixed order and an entry must not rely on
    // another being applied first.
    for (const auto& [key, value] : m_store) {
        ConsoleVariable* variable = registry.Find(key);
        if (!variable) continue;
        if (variable->IsReadOnly()) {
            Log<"Config">(LogLevel::Warning, "Config: CVar '{}' is read-only: value '{}' ignored", key, value);
            continue;
        }
        if (variable->SetFromString(value)) {
#ifndef ZORV_RUNTIME
            Log<"Config">(LogLevel::Debug, "Config: {} = {}", key, value);
#endif
        } else {
            Log<"Config">(LogLevel::Warning, "Config: CVar '{}' value '{}' refused; keeping {}", key, value,
                          variable->ToString());
        }
    }
}

// Builds the key the way Parse does. A missing entry and an entry with an empty value both return
// an empty string.
std::string ConfigFile::Get(std::string_view section, std::string_view key) const {
    std::string fullKey = section.empty() ? std::string(key) : std::string(section) + "." + std::string(key);
    auto it = m_store.find(fullKey);
    return it == m_store.end() ? std::string() : it->second;
}

bool ApplyEngineConfig(std::string_view path) {
    ConfigFile config;
    if (!config.Load(path)) {
#ifndef ZORV_RUNTIME
        Log<"Config">(LogLevel::Debug, "No config file found at: {} (using defaults)", path);
#endif
        return false;
    }
    config.ApplyToConsoleVariables();
    Log<"Config">(LogLevel::Info, "Loaded config from: {}", path);
    // True means the file was read, even if some of its entries were skipped or refused.
    return true;
}

std::string EngineConfigPath() { return platform::GetExecutableDirectory() + "/Config/engine.ini"; }

}  // namespace zorv::core
