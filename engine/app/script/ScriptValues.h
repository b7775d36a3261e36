#pragma once
// Named numbers that games keep across runs ("script_values.json", a JSON
// object of numbers in the Saved folder, per project): the engine side of the
// script functions saveNumber and loadNumber. A file that is not such an
// object is reported once and left as it is, never replaced by one key.

#include <string>

namespace zorv::app {

// "<saved or 'Saved'>[/<project name>]/script_values.json".
std::string ScriptValuesPath(const std::string& savedDirectory, const std::string& projectName);
// That file for the engine's Saved folder and the open project.
std::string ScriptValuesPath(const std::string& savedDirectory);

enum class ScriptNumberSave {
    Saved,
    Refused,  // the key is too long, or new while the file holds its limit of keys
    Failed,   // the file is unreadable (then unchanged) or could not be written
};
ScriptNumberSave SaveScriptNumber(const std::string& path, const std::string& key, double value);
// The stored number, or the fallback when the key, the file or a readable document is missing.
double LoadScriptNumber(const std::string& path, const std::string& key, double fallback);

}  // namespace zorv::app
