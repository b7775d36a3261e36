/*
 * Keeps named script numbers in one JSON file per project. Both saving and loading go through
 * ReadValues, which separates an absent file (an empty object) from an unusable one (none), so a
 * damaged file is not overwritten.
 */
#include "app/ScriptValues.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::app {
namespace {

using nlohmann::json;

// A game's handful of named numbers; far more than one stores.
constexpr std::uint64_t kMaxValuesFileBytes = 1 << 20;

// Absent file: an empty object. Present but not an object of numbers (or not
// a regular file, or too large): none, said once per path.
std::optional<json> ReadValues(const std::string& path, const char* operation) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxValuesFileBytes, &refusal);
    // No text and no refusal means there is no file yet: a first save starts from {}.
    if (!text && refusal.empty()) return json::object();
    // Parsing without exceptions yields a discarded value on bad JSON, which fails the object test
    // just as the null of a refused file does.
    json doc = text ? json::parse(*text, nullptr, false) : json();
    if (doc.is_object()) return doc;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    // The set is shared by save and load, so a path reported by one is not reported again by the
    // other.
    if (!reported.insert(path).second) return std::nullopt;
    if (!refusal.empty())
        core::Log<"Scripting">(core::LogLevel::Warning, "{}: '{}' refused ({}); left unchanged", operation, path,
                               refusal);
    else
        core::Log<"Scripting">(core::LogLevel::Warning, "{}: '{}' is not a JSON object of numbers; left unchanged",
                               operation, path);
    return std::nullopt;
}

}  // namespace

std::string ScriptValuesPath(const std::string& savedDirectory, const std::string& projectName) {
    // With no directory and project "Demo" the result is Saved/Demo/script_values.json.
    std::string path = savedDirectory.empty() ? std::string("Saved") : savedDirectory;
    if (!projectName.empty()) path += "/" + projectName;
    return path + "/script_values.json";
}

bool SaveScriptNumber(const std::string& path, const std::string& key, double value) {
    std::optional<json> doc = ReadValues(path, "zorv.saveNumber");
    if (!doc) return false;
    (*doc)[key] = value;
    std::error_code ec;
    // A failure here does not throw; it shows up as the failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!platform::WriteFileAtomic(path, doc->dump(2))) {
        core::Log<"Scripting">(core::LogLevel::Warning, "zorv.saveNumber: could not write '{}'", path);
        return false;
    }
    return true;
}

double LoadScriptNumber(const std::string& path, const std::string& key, double fallback) {
    const std::optional<json> doc = ReadValues(path, "zorv.loadNumber");
    if (!doc) return fallback;
    const auto it = doc->find(key);
    // A missing key or a non-number gives the fallback: {"best": 12} loads 12.0, {"best": "12"}
    // does not.
    return it != doc->end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace zorv::app
