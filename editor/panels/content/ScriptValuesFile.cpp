/*
 * Reads, lists and rewrites the JSON file of script values for the editor. A change takes one
 * path: the whole document is read, altered in memory and written back whole, so members the
 * editor does not list survive the edit of a single key. A file that cannot be read ends the
 * change before the write. Listing is more lenient, since there a refused file only yields no
 * rows.
 */
#include "editor/panels/content/ScriptValuesFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "gameplay/ScriptValuesDocument.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

std::optional<json> ReadDocument(const std::string& path, std::string& problem) {
    return gameplay::ReadScriptValuesDocument(path, problem);
}

// The document of a present file that will be rewritten; none, with a warning, when it cannot be.
std::optional<json> DocumentToChange(const char* operation, const std::string& path) {
    std::string problem;
    std::optional<json> document = ReadDocument(path, problem);
    if (!document)
        core::Log<"Editor">(core::LogLevel::Warning, "{}: script values file '{}' refused ({}); left unchanged",
                            operation, path, problem);
    return document;
}

}  // namespace

json LoadScriptValuesDocument(const std::string& path, std::string* problem) {
    std::string why;
    std::optional<json> document = ReadDocument(path, why);
    // Assigned even when empty, so text from an earlier call does not linger in the caller's
    // string.
    if (problem) *problem = why;
    return document ? std::move(*document) : json::object();
}

std::vector<ScriptValue> LoadScriptValues(const std::string& path, std::string* problem) {
    const json document = LoadScriptValuesDocument(path, problem);
    std::vector<ScriptValue> values;
    for (auto it = document.begin(); it != document.end(); ++it) {
        // Integers are listed too, as doubles: {"gold": 12, "name": "x", "on": true} yields the
        // single row gold = 12.
        if (it->is_number()) values.push_back({it.key(), it->get<double>()});
    }
    std::sort(values.begin(), values.end(), [](const ScriptValue& a, const ScriptValue& b) { return a.key < b.key; });
    return values;
}

bool WriteScriptValuesDocument(const std::string& path, const json& document) {
    std::string problem;
    if (gameplay::WriteScriptValuesDocument(path, document, problem)) return true;
    core::Log<"Editor">(core::LogLevel::Warning, "WriteScriptValuesDocument: {}", problem);
    return false;
}

bool SetScriptValue(const std::string& path, const std::string& key, double value) {
    // An empty key means every member to RemoveScriptValue, so it may not name a stored one.
    if (key.empty()) return false;
    // JSON has no infinities or NaN: the key would be stored as null and vanish from the list.
    if (!std::isfinite(value)) {
        core::Log<"Editor">(core::LogLevel::Warning, "SetScriptValue: '{}' refused: {} is not a finite number", key,
                            value);
        return false;
    }
    std::optional<json> document = DocumentToChange("SetScriptValue", path);
    if (!document) return false;
    (*document)[key] = value;
    return WriteScriptValuesDocument(path, *document);
}

bool RemoveScriptValue(const std::string& path, const std::string& key) {
    if (!platform::PathExists(path)) return true;
    std::optional<json> document = DocumentToChange("RemoveScriptValue", path);
    if (!document) return false;
    // Clearing drops members of other types as well. Erasing an absent key changes nothing, yet
    // the file is still written.
    if (key.empty()) *document = json::object();
    else document->erase(key);
    return WriteScriptValuesDocument(path, *document);
}

}  // namespace zorv::editor
