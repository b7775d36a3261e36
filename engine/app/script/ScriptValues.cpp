/*
 * Keeps named numbers in one JSON object on disk. Every save and load reads the whole document
 * afresh, and a save writes it back whole with one key changed, so no values are cached between
 * calls. Both go through ReadValues, which tells a missing file (an empty object) from an unusable
 * one (no document).
 */
#include "app/script/ScriptValues.h"

#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "project/ProjectManager.h"
#include "gameplay/ScriptValuesDocument.h"

namespace zorv::app {
namespace {

using nlohmann::json;

// Absent file: an empty object. Present but not a readable object: none, said once per path.
std::optional<json> ReadValues(const std::string& path, const char* operation) {
    std::string problem;
    std::optional<json> doc = gameplay::ReadScriptValuesDocument(path, problem);
    if (doc) return doc;
    // Saving and loading share this set, so a path reported by a load is not reported again by a
    // later save, even if the file was repaired and broke again in between. The mutex guards the
    // set when calls come from several threads.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path).second)
        core::Log<"Scripting">(core::LogLevel::Warning, "{}: '{}' refused ({}); left unchanged", operation,
                               core::LoggedName(path), core::LoggedName(problem));
    return std::nullopt;
}

}  // namespace

std::string ScriptValuesPath(const std::string& savedDirectory, const std::string& projectName) {
    // Two empty arguments give "Saved/script_values.json"; "Data" and "Demo" give
    // "Data/Demo/script_values.json".
    std::string path = savedDirectory.empty() ? std::string("Saved") : savedDirectory;
    if (!projectName.empty()) path += "/" + projectName;
    return path + "/script_values.json";
}

ScriptNumberSave SaveScriptNumber(const std::string& path, const std::string& key, double value) {
    // Tested before the file is read. The limit counts bytes, not characters, and a key of exactly
    // that size is accepted.
    if (key.size() > gameplay::kMaxScriptValueKeyBytes) {
        core::Log<"Scripting">(core::LogLevel::Warning, "zorv.saveNumber: a key of {} bytes refused (at most {})", key.size(),
                               gameplay::kMaxScriptValueKeyBytes);
        return ScriptNumberSave::Refused;
    }
    std::optional<json> doc = ReadValues(path, "zorv.saveNumber");
    if (!doc) return ScriptNumberSave::Failed;
    // Only a new key can hit the limit; a key already stored can still be updated when the
    // document is full.
    if (!doc->contains(key) && doc->size() >= gameplay::kMaxScriptValues) {
        core::Log<"Scripting">(core::LogLevel::Warning,
                               "zorv.saveNumber: '{}' refused: '{}' holds {} values, the limit", core::LoggedName(key),
                               core::LoggedName(path), doc->size());
        return ScriptNumberSave::Refused;
    }
    (*doc)[key] = value;
    std::string problem;
    if (!gameplay::WriteScriptValuesDocument(path, *doc, problem)) {
        core::Log<"Scripting">(core::LogLevel::Warning, "zorv.saveNumber: {}", core::LoggedName(problem));
        return ScriptNumberSave::Failed;
    }
    return ScriptNumberSave::Saved;
}

double LoadScriptNumber(const std::string& path, const std::string& key, double fallback) {
    const std::optional<json> doc = ReadValues(path, "zorv.loadNumber");
    if (!doc) return fallback;
    const auto it = doc->find(key);
    // A value of another type counts as missing: a stored 5 loads as 5.0, while the string "5"
    // gives the fallback.
    return it != doc->end() && it->is_number() ? it->get<double>() : fallback;
}

std::string ScriptValuesPath(const std::string& savedDirectory) {
    editor::ProjectManager& projects = editor::ProjectManager::Get();
    // The project's name is read only while one is open; otherwise the empty name leaves out the
    // project folder.
    return ScriptValuesPath(savedDirectory, projects.IsOpen() ? projects.GetProject().name : std::string());
}

}  // namespace zorv::app
