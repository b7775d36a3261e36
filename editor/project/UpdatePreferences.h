#pragma once
// The update service's section of the editor preferences document:
// "updates" with "autoCheck", "skippedVersion" and "lastCheck". The key
// installers are checked with is never read from here: whoever can write this
// file could otherwise make the editor accept their program.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor::update {

// The file's object; an empty object when it is missing, unreadable or not an object.
nlohmann::json ReadJsonObjectFile(const std::string& path);
// root["updates"], first made an empty object when it is missing or not one.
nlohmann::json& GetUpdatesSection(nlohmann::json& root);

// True when the file, the "updates" object or its "autoCheck" boolean is missing.
bool IsAutoCheckEnabled();
// Sets "updates"."autoCheck", keeping every other key (an "updates" that is
// not an object starts again empty); false when the file could not be written.
bool SetAutoCheck(bool enabled);

// "updates"."skippedVersion" of the file at `path`; empty when missing.
std::string ReadSkippedVersion(const std::string& path);
// Sets "updates"."skippedVersion" in one locked read-modify-write.
bool WriteSkippedVersion(const std::string& path, const std::string& version);
// Sets "updates"."lastCheck" to `secondsSinceEpoch` in one locked read-modify-write.
bool WriteLastCheck(const std::string& path, long long secondsSinceEpoch);

}  // namespace zorv::editor::update
