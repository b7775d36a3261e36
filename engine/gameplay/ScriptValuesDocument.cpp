#include "gameplay/ScriptValuesDocument.h"

#include <filesystem>

#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "platform/FileSystem.h"

namespace zorv::gameplay {

using nlohmann::json;

std::optional<json> ReadScriptValuesDocument(const std::string& path, std::string& problem) {
    problem.clear();
    if (!platform::PathExists(path)) return json::object();
    return core::ReadJsonObjectFile(path, kScriptValuesDocumentBounds, &problem);
}

bool WriteScriptValuesDocument(const std::string& path, const json& document, std::string& problem) {
    problem.clear();
    std::string text;
    try {
        (void)document.dump();  // strict: text that is not UTF-8 is refused, not replaced
        // In the saved form, the file's own key order kept.
        text = core::FormatJsonDocumentOver(path, document, kMaxScriptValuesFileBytes);
    } catch (const json::exception& e) {
        problem = "cannot write '" + path + "': " + e.what();
        return false;
    }
    // A file past the read limit would never be read back.
    if (text.size() > kMaxScriptValuesFileBytes) {
        problem = "'" + path + "' would hold " + std::to_string(text.size()) + " bytes, over the " +
                  std::to_string(kMaxScriptValuesFileBytes) + " byte limit; not written";
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) (void)platform::CreateDirectories(folder);  // a missing folder fails the write below
    if (!platform::WriteFileAtomic(path, text)) {
        problem = "could not write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace zorv::gameplay
