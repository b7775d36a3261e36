#pragma once
// The script values file as the editor lists and edits it: a JSON object whose
// number members are the values game scripts keep with saveNumber/loadNumber.
// Every call reads or writes the whole file; nothing is held. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "gameplay/ScriptValuesDocument.h"

namespace zorv::editor {

struct ScriptValue {
    std::string key;
    double value = 0.0;
};

using gameplay::kMaxScriptValuesDepth;
using gameplay::kMaxScriptValuesFileBytes;

// The file's top-level object; an empty object when the file is missing or
// is not such an object. `problem` (when given) gets why a present file was
// not read ("not a regular file", "not JSON", "nested deeper than 64 levels", ...)
// and stays empty otherwise.
nlohmann::json LoadScriptValuesDocument(const std::string& path, std::string* problem = nullptr);
// The number members, sorted by key byte-wise.
std::vector<ScriptValue> LoadScriptValues(const std::string& path, std::string* problem = nullptr);

// Sets `key` (a member of any type) to the number and rewrites the file with
// the other members kept. False, with a warning, for an empty key, a value
// that is not finite, a present file that is not a readable object (left as
// it is), or a failed write.
bool SetScriptValue(const std::string& path, const std::string& key, double value);
// Removes `key`, or every member when `key` is empty. A missing file is
// already empty: true and nothing is written. A present file that is not a
// readable object is left as it is: false, with a warning.
bool RemoveScriptValue(const std::string& path, const std::string& key);
// Writes the document (indented by 2) atomically, creating missing folders;
// false, with a warning, on failure.
bool WriteScriptValuesDocument(const std::string& path, const nlohmann::json& document);

}  // namespace zorv::editor
