#pragma once
// A table of player-facing texts by key and locale, with its JSON document
// form (".zorvstr") and a CSV form for translators. Keys, locales and texts
// are compared byte for byte; an empty text counts as missing.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::asset {

class StringTable {
public:
    std::string name;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> entries;
    std::vector<std::string> locales;  // in the order they were added

    void AddLocale(const std::string& locale);
    void RemoveLocale(const std::string& locale);
    void Set(const std::string& key, const std::string& locale, std::string text);
    std::string Get(const std::string& key, const std::string& locale) const;
    bool HasKey(const std::string& key) const;
    void RemoveKey(const std::string& key);
    std::vector<std::string> GetKeys() const;
    std::vector<std::string> GetLocales() const;  // sorted, without duplicates
    std::vector<std::string> GetMissingKeys(const std::string& locale) const;
    float GetCompleteness(const std::string& locale) const;

    // Empty with `error` set for a document of the wrong shape.
    static std::optional<StringTable> FromJson(const nlohmann::json& document, std::string& error);
    nlohmann::json ToJson() const;
    std::string ExportCsv() const;
    // False (table unchanged) for empty text or a header not starting "key".
    bool ImportCsv(const std::string& text);

    // The built-in "Engine" table: the stock screens' texts in four locales.
    void FillEngineDefaults();
};

// Bounds of a ".zorvstr" file read from outside.
inline constexpr std::size_t kMaxStringTableFileBytes = 8u << 20;
inline constexpr std::size_t kMaxStringTableEntries = 65536;
inline constexpr std::size_t kMaxStringTableLocales = 256;
// A string table nests three levels deep (entries, texts, text); anything far deeper is refused unparsed.
inline constexpr std::size_t kMaxStringTableNesting = 16;

// Reads and checks a ".zorvstr" file; empty with `error` set on any failure.
std::optional<StringTable> LoadStringTableFile(const std::string& path, std::string& error);

// Why `locale` may not be used as a locale name, or empty when it may: only
// letters, digits, '-' and '_', at most 63 bytes, so a locale never becomes
// part of a path ("../x", "a/b" and absolute names are refused).
std::string LocaleNameRefusal(std::string_view locale);

std::string EscapeCsvField(const std::string& field);
std::vector<std::string> SplitCsvLine(const std::string& line);

}  // namespace zorv::asset
