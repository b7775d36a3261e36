/*
 * Lists the side files a model names by reading its text: a glTF is parsed as JSON for its URIs,
 * while an OBJ is scanned for material libraries, which are then opened and scanned for textures.
 * Names from both routes go through Add, which cleans them, drops duplicates and enforces the
 * limit on their number. Add may leave one empty marker in the list, which ListModelDependencies
 * has to erase before returning.
 */
#include "editor/content/ModelDependencies.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/ModelLoader.h"
#include "world/DocumentFiles.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The model-relative form of one name, or empty when it is left out.
std::string CleanName(const std::string& raw) {
    if (raw.empty() || raw.starts_with("data:") || raw.find("://") != std::string::npos) return {};
    std::string name = raw;
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    // Done before the path checks, because where a backslash is an ordinary character "..\a.png"
    // would be a single element and pass the ".." test.
    std::replace(name.begin(), name.end(), '\\', '/');
    // The drive form is tested by hand, since "C:/a.png" counts as a relative path on systems
    // without drive letters.
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) return {};
    const fs::path normal = fs::path(name).lexically_normal();
    // After normalizing, "a/../b.png" is "b.png" and is kept, "a/../../b.png" is "../b.png" and is
    // refused, and "a/.." is "." and names no file.
    if (normal.empty() || *normal.begin() == ".." || normal == ".") return {};
    std::string out = normal.generic_string();
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

void Add(std::vector<std::string>& list, const std::string& raw, const std::string& model) {
    const std::string name = CleanName(raw);
    if (name.empty() || std::find(list.begin(), list.end(), name) != list.end()) return;
    if (list.size() >= kMaxModelDependencies) {
        // The first new name past 4096 is logged and the marker raises the size to 4097, so this
        // test fails for later names and the warning comes once. CleanName's empty results are
        // turned away above, so the marker cannot be mistaken for a name.
        if (list.size() == kMaxModelDependencies) {
            core::Log<"Editor">(LogLevel::Warning,
                                "ModelDependencies: {} names more than {} files; the rest are left out",
                                core::LoggedName(model), kMaxModelDependencies);
            list.push_back({});  // marks the cut; removed below
        }
        return;
    }
    list.push_back(name);
}

void ListGltf(const std::string& text, const std::string& model, std::vector<std::string>& out) {
    // Text that does not parse becomes a null value, which the object test turns away, so a broken
    // file lists nothing.
    const json document = core::ParseJsonDocument(text, rhi::kGltfDocumentBounds).value_or(json());
    if (!document.is_object()) return;
    for (const char* key : {"buffers", "images"}) {
        const auto it = document.find(key);
        // glTF 2.0 lists them; 1.0 keeps them in an object by id.
        if (it == document.end() || !(it->is_array() || it->is_object())) continue;
        for (const json& element : *it) {
            if (!element.is_object()) continue;
            const auto uri = element.find("uri");
            // Embedded data is passed over before decoding, which spares a copy of what may be a
            // large buffer. Add sees the decoded name, so an escaped ".." is checked in its plain
            // form.
            if (uri != element.end() && uri->is_string() && !uri->get_ref<const std::string&>().starts_with("data:"))
                Add(out, rhi::DecodeModelUri(uri->get_ref<const std::string&>()), model);
        }
    }
}

// The rest of the line after the keyword, blanks trimmed.
std::string Rest(const std::string& line, size_t from) {
    const size_t begin = line.find_first_not_of(" \t", from);
    if (begin == std::string::npos) return {};
    // getline leaves the '\r' of a CRLF line ending in place, so it is trimmed here.
    const size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

void ListObj(const std::string& text, const fs::path& folder, const std::string& model, std::vector<std::string>& out) {
    std::istringstream in(text);
    std::vector<std::string> libraries;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("mtllib")) continue;
        // Keeps out longer words such as "mtllibrary"; a bare "mtllib" passes but yields no names.
        if (line.size() > 6 && line[6] != ' ' && line[6] != '\t') continue;
        std::istringstream words(Rest(line, 6));
        for (std::string word; words >> word;) {
            const size_t before = out.size();
            Add(out, word, model);
            // Only a newly listed library is queued: a duplicate or refused name leaves the size
            // unchanged, and the marker for the cut is empty.
            if (out.size() > before && !out.back().empty()) libraries.push_back(out.back());
        }
    }
    // Runs after the whole OBJ is scanned, so the libraries come before the textures in the list.
    // A library that cannot be read stays listed itself.
    for (const std::string& library : libraries) {
        const fs::path libraryPath = folder / library;
        // Named by the model: read through the file layer, which keeps it in the project.
        const std::optional<std::string> mtl = core::ReadDocumentFile(libraryPath.generic_string(), kMaxModelDocumentBytes);
        if (!mtl) continue;
        // Texture names are relative to the library's folder; listed relative to the model's.
        const fs::path libraryFolder = fs::path(library).parent_path();
        std::istringstream lines(*mtl);
        for (std::string line; std::getline(lines, line);) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            const size_t end = line.find_first_of(" \t", start);
            if (end == std::string::npos) continue;
            // For "  map_Kd wood.png", start is 2 and end is 8, so the keyword is "map_Kd" and the
            // rest of the line goes to MaterialMapFileName.
            if (!rhi::IsMaterialMapKeyword(line.substr(start, end - start))) continue;
            const std::string file = rhi::MaterialMapFileName(std::string_view(line).substr(end));
            if (file.empty()) continue;
            // Cleaned before the join, because an absolute name would replace libraryFolder in
            // operator/. With library "mats/a.mtl", "wood.png" becomes "mats/wood.png".
            std::string relative = CleanName(file);
            if (relative.empty()) continue;
            Add(out, (libraryFolder / relative).generic_string(), model);
        }
    }
}

}  // namespace

std::vector<std::string> ListModelDependencies(const std::string& modelPath) {
    std::vector<std::string> out;
    // Lowered so that ".GLTF" and ".Obj" are recognised too.
    const std::string extension = Lower(fs::path(modelPath).extension().string());
    if (extension != ".gltf" && extension != ".obj") return out;
    // A glTF's text is read to the model bound, as the level reads it, so a large one keeps its files.
    const std::optional<std::string> text =
        core::ReadDocumentFile(modelPath, extension == ".gltf" ? rhi::kMaxModelFileBytes : kMaxModelDocumentBytes);
    if (!text) return out;
    // An exception ends the listing but not the call: names gathered before it are still returned.
    try {
        if (extension == ".gltf") {
            ListGltf(*text, modelPath, out);
        } else {
            ListObj(*text, fs::path(modelPath).parent_path(), modelPath, out);
        }
    } catch (const std::exception& e) {
        core::Log<"Editor">(LogLevel::Warning, "ModelDependencies: could not read {}: {}", core::LoggedName(modelPath),
                            e.what());
    }
    std::erase(out, std::string());
    return out;
}

}  // namespace zorv::editor
