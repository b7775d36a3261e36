#pragma once
// The key=value reader shared by "engine.ini" and "user.ini": [section]
// lines, "#" and ";" comment lines, "key = value" entries stored under
// "section.key". No quoting, escaping or trailing comments.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorv::core {

// engine.ini and user.ini hold a few hundred short lines; anything past this is not one.
inline constexpr std::uint64_t kMaxConfigFileBytes = 1ull << 20;

class ConfigFile {
public:
    using Store = std::unordered_map<std::string, std::string>;

    // Empties the store, then reads the file. False when it cannot be read;
    // a file refused (not a regular file, too large) is logged here, once per path.
    bool Load(std::string_view path);
    // Parses text already in memory into a fresh store.
    void Parse(std::string_view text);

    // Sets every entry as a console variable; unknown names and values the
    // variable rejects are skipped.
    void ApplyToConsoleVariables() const;

    std::string Get(std::string_view section, std::string_view key) const;
    const Store& Entries() const { return m_store; }

private:
    Store m_store;
};

// The start-up step for "engine.ini": load it and apply it when present.
// True when the file was read.
bool ApplyEngineConfig(std::string_view path);
// The executable folder followed by "/Config/engine.ini".
std::string EngineConfigPath();

}  // namespace zorv::core
