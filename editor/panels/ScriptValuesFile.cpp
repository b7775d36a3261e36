#include "editor/panels/ScriptValuesFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

// The document at `path`: an empty object when nothing is there, none when
// something is there that is not a readable object (`problem` says why).
std::optional<json> ReadDocument(const std::string& path, std::string& problem) {
    problem.clear();
    if (!platform::PathExists(path)) return json::object();
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxScriptValuesFileBytes, &refusal);
    if (!text) {
        problem = refusal.empty() ? std::string("cannot be read") : refusal;
        return std::nullopt;
    }
    bool tooDeep = false;
    const json::parser_callback_t depthCheck = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxScriptValuesDepth)
            tooDeep = true;
        return !tooDeep;  // nothing below the limit is kept, so nothing deep is built
    };
    json document = json::parse(*text, depthCheck, false);
    if (tooDeep) {
        problem = "nested deeper than " + std::to_string(kMaxScriptValuesDepth) + " levels";
        return std::nullopt;
    }
    if (document.is_discarded()) {
        problem = "not JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    return document;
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
    if (problem) *problem = why;
    return document ? std::move(*document) : json::object();
}

std::vector<ScriptValue> LoadScriptValues(const std::string& path, std::string* problem) {
    const json document = LoadScriptValuesDocument(path, problem);
    std::vector<ScriptValue> values;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it->is_number()) values.push_back({it.key(), it->get<double>()});
    }
    std::sort(values.begin(), values.end(), [](const ScriptValue& a, const ScriptValue& b) { return a.key < b.key; });
    return values;
}

bool WriteScriptValuesDocument(const std::string& path, const json& document) {
    std::string text;
    try {
        text = document.dump(2);
    } catch (const json::exception& e) {
        core::Log<"Editor">(core::LogLevel::Warning, "WriteScriptValuesDocument: cannot write '{}': {}", path, e.what());
        return false;
    }
    // A file past the read limit would never be read back.
    if (text.size() > kMaxScriptValuesFileBytes) {
        core::Log<"Editor">(core::LogLevel::Warning,
                            "WriteScriptValuesDocument: '{}' would hold {} bytes, over the {} byte limit; not written",
                            path, text.size(), kMaxScriptValuesFileBytes);
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) (void)platform::CreateDirectories(folder);  // a missing folder fails the write below
    if (!platform::WriteFileAtomic(path, text)) {
        core::Log<"Editor">(core::LogLevel::Warning, "WriteScriptValuesDocument: could not write '{}'", path);
        return false;
    }
    return true;
}

bool SetScriptValue(const std::string& path, const std::string& key, double value) {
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
    if (key.empty()) *document = json::object();
    else document->erase(key);
    return WriteScriptValuesDocument(path, *document);
}

}  // namespace zorv::editor
