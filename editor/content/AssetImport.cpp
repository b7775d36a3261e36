#include "editor/content/AssetImport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/content/ImportSources.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {
// Longer lines are read in part: the keywords that matter sit at the start,
// and a value longer than any path is no file name.
constexpr std::size_t kMaxScannedLine = 8192;

std::string Generic(const fs::path& path) { return path.generic_string(); }

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The extension, lower-cased, of the path's file name (before any ':').
std::string ExtensionOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    if (const std::size_t colon = name.find(':'); colon != std::string::npos) name.resize(colon);
    if (name == "." || name == "..") return {};
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {};
    return LowerAscii(std::string_view(name).substr(dot));
}

std::vector<std::string_view> SplitWhitespace(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// Each line of a regular file, cut at kMaxScannedLine; nothing for anything else
// (a pipe or device named like a model must not block the frame).
void ForEachLine(const fs::path& path, const std::function<void(std::string_view)>& visit) {
    if (!IsRegularFile(path)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::streambuf* buffer = in.rdbuf();
    std::string line;
    bool any = false;
    for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
        if (c == std::char_traits<char>::eof() || c == '\n') {
            if (c == '\n' || any) {
                std::string_view text(line);
                if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
                visit(text);
            }
            if (c != '\n') break;
            line.clear();
            any = false;
            continue;
        }
        any = true;
        if (line.size() < kMaxScannedLine) line.push_back(static_cast<char>(c));
    }
}

void ScanGltf(const fs::path& path, ReferencedFiles& found) {
    // A model the importer cannot read names no files; the import says why.
    std::string why;
    const json root = core::ReadJsonDocumentFile(path.string(), rhi::kGltfDocumentBounds, &why).value_or(json());
    if (!why.empty() && !core::IsJsonSyntaxError(why)) found.unreadable = "its JSON " + why;
    if (!root.is_object()) return;
    for (const char* member : {"buffers", "images"}) {
        const json* list = core::JsonMember(root, member);
        // glTF 2.0 lists them; 1.0 keeps them in an object by id.
        if (!list || !(list->is_array() || list->is_object())) continue;
        for (const json& element : *list) {
            const json* uri = core::JsonMember(element, "uri");
            if (uri && uri->is_string())
                AddReferencedFile(found.files, rhi::DecodeModelUri(uri->get_ref<const std::string&>()), &found.refused);
        }
    }
}

// Whether the file is a binary glTF 1.0 container, which the level's reader
// does not read (its text form it does).
bool IsBinaryGltf1(const fs::path& path, const std::string& extension) {
    if (extension != ".glb") return false;
    unsigned char header[12] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)) || std::memcmp(header, "glTF", 4) != 0) return false;
    const std::uint32_t container = header[4] | (header[5] << 8) | (header[6] << 16) | (std::uint32_t(header[7]) << 24);
    return container == 1;
}

// The folders that making `folder` would create, deepest first.
std::vector<fs::path> MissingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, ec)); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    return missing;
}

bool IsMapKeyword(const std::string& lower) {
    return (lower.size() > 3 && lower.starts_with("map_")) || lower == "bump" || lower == "disp" || lower == "decal" ||
           lower == "norm";
}

void Refuse(std::vector<RefusedFile>& refused, const std::string& path, std::string why) {
    if (refused.size() >= kMaxReferencedFiles) return;
    const bool known = std::any_of(refused.begin(), refused.end(), [&](const RefusedFile& r) { return r.path == path; });
    if (!known) refused.push_back({path, std::move(why)});
}

// Whether the file the model names at `reference` lies inside its folder once
// links are followed; a refusal moves it to the refused list.
bool StaysBeside(const fs::path& folder, const std::string& reference, ReferencedFiles& found) {
    std::string why;
    const fs::path base = folder.empty() ? fs::path(".") : folder;
    if (platform::StaysInsideFolder(base.string(), (base / reference).string(), &why)) return true;
    Refuse(found.refused, reference, why);
    return false;
}

void ScanMtl(const fs::path& openPath, const std::string& name, ReferencedFiles& found) {
    const std::size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    ForEachLine(openPath, [&](std::string_view line) {
        const std::vector<std::string_view> tokens = SplitWhitespace(line);
        if (tokens.empty() || !IsMapKeyword(LowerAscii(tokens.front()))) return;
        // The name is the rest of the line after the options, spaces and all.
        const std::string value = rhi::MaterialMapFileName(line.substr(tokens.front().data() + tokens.front().size() - line.data()));
        if (value.empty()) return;
        const bool rooted = (value.size() >= 2 && IsAsciiLetter(value[0]) && value[1] == ':') || value[0] == '/' ||
                            value[0] == '\\';
        if (rooted || folder.empty()) AddReferencedFile(found.files, value, &found.refused);
        else AddReferencedFile(found.files, folder + "/" + value, &found.refused);
    });
}

void ScanObj(const fs::path& path, ReferencedFiles& found) {
    const fs::path folder = path.parent_path();
    ForEachLine(path, [&](std::string_view line) {
        if (line.size() < 6 || !line.starts_with("mtllib")) return;
        for (const std::string_view token : SplitWhitespace(line.substr(6))) {
            const std::size_t before = found.files.size();
            AddReferencedFile(found.files, std::string(token), &found.refused);
            if (found.files.size() == before) continue;
            // A library a link leads out of is neither listed nor read.
            if (!StaysBeside(folder, found.files.back(), found)) {
                found.files.pop_back();
                continue;
            }
            // A new library is read at once, so its maps follow its own entry.
            ScanMtl(folder / found.files.back(), found.files.back(), found);
        }
    });
}

std::string SystemText(int error) { return error != 0 ? std::strerror(error) : std::string("unknown error"); }
}  // namespace

void AddReferencedFile(std::vector<std::string>& references, const std::string& reference,
                       std::vector<RefusedFile>* refused) {
    if (references.size() >= kMaxReferencedFiles) return;
    auto refuse = [&](const char* why) {
        if (refused) Refuse(*refused, reference, why);
    };
    if (reference.empty() || reference.starts_with("data:")) return;
    if (reference.find("://") != std::string::npos) return refuse("it is a remote address, not a file beside the model");
    // A NUL would cut the name short at the system call.
    if (reference.find('\0') != std::string::npos) return refuse("the name holds a NUL byte");
    std::string text = reference;
    std::replace(text.begin(), text.end(), '\\', '/');
    // A drive, a network or device prefix, or a root: not beside the source.
    if ((text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':') || text[0] == '/')
        return refuse("the path is absolute");
    std::vector<std::string_view> kept;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view element = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (element.empty() || element == ".") continue;
        if (element == ".." && !kept.empty() && kept.back() != "..") kept.pop_back();
        else kept.push_back(element);
    }
    if (kept.empty()) return;
    if (kept.front() == "..") return refuse("it leads out of the model's folder (\"..\")");
    std::string normal;
    for (const std::string_view element : kept) {
        if (!normal.empty()) normal += '/';
        normal += element;
    }
    if (std::find(references.begin(), references.end(), normal) == references.end()) references.push_back(normal);
}

ReferencedFiles ScanReferencedFiles(const std::string& sourcePath) {
    ReferencedFiles found;
    const std::string extension = ExtensionOf(sourcePath);
    const fs::path source(sourcePath);
    if (extension == ".gltf") ScanGltf(source, found);
    else if (extension == ".obj") ScanObj(source, found);
    // Libraries were checked before they were read; the rest are checked here.
    std::vector<std::string> kept;
    for (const std::string& reference : found.files)
        if (StaysBeside(source.parent_path(), reference, found)) kept.push_back(reference);
    found.files = std::move(kept);
    return found;
}

std::vector<std::string> FindReferencedFiles(const std::string& sourcePath) {
    return ScanReferencedFiles(sourcePath).files;
}

bool CopyFileIntoProject(const std::string& origin, const std::string& target, bool overwrite, ImportResult& result) {
    std::error_code ec;
    const fs::path to(target);
    if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
    if (!overwrite && fs::exists(fs::symlink_status(to, ec))) return true;
    errno = 0;
    if (platform::CopyFileAtomic(origin, Generic(to))) {
        result.copiedFiles.push_back(Generic(to));
        return true;
    }
    const int error = errno;
    // The writer's own step may leave errno unset; say what is in the way when it is a folder.
    const std::string why = fs::is_directory(fs::symlink_status(to, ec)) ? SystemText(EISDIR) : SystemText(error);
    result.message = "Copy failed for " + Generic(to) + ": " + why;
    return false;
}

std::string RefuseLinkedSource(const std::string& sourcePath) {
    std::error_code ec;
    const fs::path named = fs::absolute(fs::path(sourcePath), ec).lexically_normal();
    if (ec) return {};
    const fs::path real = fs::weakly_canonical(named, ec);
    if (ec || real == named) return {};
    if (fs::is_symlink(fs::symlink_status(named, ec))) return "it is a link to '" + real.generic_string() + "'";
    return "it sits in a linked folder and lies in '" + real.parent_path().generic_string() + "'";
}

ImportResult ImportAssetFile(const std::string& sourcePath, const std::string& destinationFolder, const std::string& name,
                             bool overwrite) {
    ImportResult result;
    std::error_code ec;
    const fs::path source(sourcePath);
    if (sourcePath.empty() || !IsRegularFile(source)) {
        result.message = "Source not found: " + sourcePath;
        return result;
    }
    if (std::string linked = RefuseLinkedSource(sourcePath); !linked.empty()) {
        result.refusedFiles.push_back({sourcePath, linked});
        result.message = "Refused: " + linked;
        return result;
    }
    const std::string fileName = name.empty() ? source.filename().string() : name;
    // The name becomes one file in the folder: a path in it would write elsewhere.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find_first_of("/\\") != std::string::npos ||
        fileName.find('\0') != std::string::npos) {
        result.message = "Invalid file name: " + fileName;
        return result;
    }
    const fs::path sourceFolder = source.parent_path();
    const fs::path folder(destinationFolder);
    const fs::path destination = folder / fileName;
    result.destination = Generic(destination);

    const bool destinationExists = fs::exists(fs::symlink_status(destination, ec));
    if (destinationExists && fs::equivalent(destination, source, ec) && !ec) {
        result.message = "The source is already this project file";
        return result;
    }
    const std::string extension = ExtensionOf(fileName);
    const bool model = rhi::IsModelSourceFile(fileName);
    // Copied as a plain file it would sit in the project as a model that places nothing.
    if (const std::string format = rhi::UndrawableModelFormat(sourcePath); !format.empty()) {
        result.message = "The level cannot draw " + format +
                         " models: it reads glTF (.gltf, .glb), FBX (.fbx) and OBJ (.obj); export it as one of those";
        return result;
    }
    if (IsBinaryGltf1(source, ExtensionOf(sourcePath))) {
        result.message = "Cannot read binary glTF 1.0 (.glb): the level reads binary glTF 2.0 (export it again as glTF 2.0)";
        return result;
    }
    // The reader would be handed the trial copy and name that; the user chose this file.
    if (model && fs::file_size(source, ec) == 0 && !ec) {
        result.message = "The level cannot read " + fileName + ": " + sourcePath + " is empty";
        return result;
    }
    // Nothing larger is read as a model: refused before it is copied, not once it is in.
    if (const std::uintmax_t bytes = fs::file_size(source, ec); model && !ec && bytes > rhi::kMaxModelFileBytes) {
        result.message = "The level cannot read " + fileName + ": it is " + std::to_string(bytes) +
                         " bytes, over the bound of " + std::to_string(rhi::kMaxModelFileBytes) + " bytes (1 GiB) for a model file";
        return result;
    }
    ReferencedFiles references = ScanReferencedFiles(sourcePath);
    if (model && !references.unreadable.empty()) {
        result.message = "The level cannot read " + fileName + ": " + references.unreadable;
        return result;
    }
    result.refusedFiles = std::move(references.refused);
    if (!overwrite && destinationExists) {
        result.message = "Already exists: " + result.destination;
        return result;
    }
    // The folders this import makes go again with a refusal, so none is left empty.
    std::vector<fs::path> madeFolders = destinationFolder.empty() ? std::vector<fs::path>() : MissingFolders(folder);
    const auto removeMadeFolders = [&] {
        std::sort(madeFolders.begin(), madeFolders.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
        for (const fs::path& made : madeFolders) fs::remove(made, ec);  // only an empty one goes
    };
    if (!destinationFolder.empty()) {
        ec.clear();
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            const std::string why = ec ? ec.message() : SystemText(ENOTDIR);
            result.message = "Cannot create " + Generic(folder) + ": " + why;
            removeMadeFolders();
            return result;
        }
    }
    // A model goes in under a passing name first and is read there by the level's own reader: one it
    // cannot read is never reported imported, and never replaces the asset it would overwrite.
    const std::string trial = model ? Generic(folder / (destination.stem().string() + ".importing" + extension))
                                    : result.destination;
    if (!CopyFileIntoProject(sourcePath, trial, model || overwrite, result)) {
        removeMadeFolders();
        return result;
    }
    std::vector<fs::path> created;  // the references this import added, taken back with a model it cannot read
    // The references a model's import replaces wait beside until the model reads, so one it
    // cannot read leaves the asset it would have replaced whole, its own files included.
    std::vector<std::pair<fs::path, fs::path>> replaced;
    const auto takeBack = [&] {
        fs::remove(trial, ec);
        for (const fs::path& file : created) fs::remove(file, ec);
        for (const auto& [file, aside] : replaced) fs::rename(aside, file, ec);
        result.copiedFiles.clear();
        removeMadeFolders();
    };
    // One referenced file into its place below the destination; false when the import ended.
    const auto bringIn = [&](const std::string& reference) {
        const fs::path origin = sourceFolder / reference;
        if (!IsRegularFile(origin)) {
            result.missingFiles.push_back(reference);
            return true;
        }
        // Its place below the destination must not lead out of it through a link there.
        std::string why;
        const fs::path base = folder.empty() ? fs::path(".") : folder;
        if (!platform::StaysInsideFolder(base.string(), (base / reference).string(), &why)) {
            Refuse(result.refusedFiles, reference, "its place in the project " + why);
            return true;
        }
        const fs::path target = folder / reference;
        const bool existed = fs::exists(fs::symlink_status(target, ec));
        for (fs::path& made : MissingFolders(target.parent_path())) madeFolders.push_back(std::move(made));
        if (model && existed && overwrite && IsRegularFile(target)) {
            fs::path aside = target;
            aside += ".importing-old";
            fs::rename(target, aside, ec);
            if (ec) {
                result.message = "Cannot replace " + Generic(target) + ": " + ec.message();
                takeBack();
                return false;
            }
            replaced.emplace_back(target, aside);
        }
        if (!CopyFileIntoProject(origin.string(), Generic(target), overwrite, result)) {
            // A model that did not go in whole leaves nothing of itself.
            if (model) takeBack();
            else removeMadeFolders();
            return false;
        }
        if (!existed) created.push_back(target);
        return true;
    };
    for (const std::string& reference : references.files)
        if (!bringIn(reference)) return result;
    for (const RefusedFile& refused : result.refusedFiles)
        core::Log<"Editor">(LogLevel::Warning, "Import of '{}' refused '{}': {}", core::LoggedName(sourcePath),
                            core::LoggedName(refused.path), core::LoggedName(refused.why));
    if (model) {
        const rhi::ModelSourceCheck check = rhi::CheckModelSource(trial);
        if (!check.drawable) {
            std::string why = check.why;
            takeBack();
            // The reader names the file it was given: the user knows it by its own name.
            for (std::size_t at = why.find(trial); at != std::string::npos; at = why.find(trial, at + 1))
                why.replace(at, trial.size(), result.destination);
            result.message = "The level cannot read " + fileName + ": " + why;
            return result;
        }
        // The images of a model whose names only its reader knows (an FBX, a binary glTF) come
        // along as a glTF's and an OBJ's do, with the same refusals.
        if (extension != ".gltf" && extension != ".obj") {
            ReferencedFiles named;
            for (const std::string& texture : check.textures)
                AddReferencedFile(named.files, rhi::NamesFilesAsUris(fileName) ? rhi::DecodeModelUri(texture) : texture,
                                  &named.refused);
            for (const std::string& reference : named.files)
                if (StaysBeside(sourceFolder, reference, named) && !bringIn(reference)) return result;
            for (RefusedFile& refused : named.refused) {
                core::Log<"Editor">(LogLevel::Warning, "Import of '{}' refused '{}': {}", core::LoggedName(sourcePath),
                                    core::LoggedName(refused.path), core::LoggedName(refused.why));
                Refuse(result.refusedFiles, refused.path, std::move(refused.why));
            }
        }
        fs::rename(trial, destination, ec);
        if (ec) {
            const std::string cause = ec.message();
            takeBack();
            result.message = "Copy failed for " + result.destination + ": " + cause;
            return result;
        }
        for (const auto& [file, aside] : replaced) fs::remove(aside, ec);
        result.copiedFiles.front() = result.destination;
        if (check.morphTargets > 0) {
            result.notes.push_back("its " + std::to_string(check.morphTargets) +
                                   " morph target(s) (shape keys) are not kept: the level draws its basis shape");
            core::Log<"Editor">(LogLevel::Warning, "Import of '{}': {}", core::LoggedName(sourcePath),
                                result.notes.back());
        }
    }
    RecordImportSource(result.destination, sourcePath);
    result.ok = true;
    // The engine drops what it holds of the files now, once: a model placed in
    // the level right after is not read again when the folder's watch reports them.
    for (const std::string& file : result.copiedFiles) NotifyAssetFileSaved(file);
    const std::string missing = result.missingFiles.empty()
                                    ? std::string()
                                    : ", " + std::to_string(result.missingFiles.size()) + " referenced file(s) missing";
    core::Log<"Editor">(LogLevel::Info, "Imported {} -> {} ({} file(s){})", core::LoggedName(sourcePath),
                        core::LoggedName(result.destination), result.copiedFiles.size(), missing);
    return result;
}

ImportResult ReimportAsset(const std::string& assetPath) {
    const std::string source = GetImportSource(assetPath);
    if (source.empty()) {
        ImportResult result;
        result.message = "No recorded source for " + assetPath + " (it was not imported on this machine)";
        return result;
    }
    const fs::path asset(assetPath);
    return ImportAssetFile(source, Generic(asset.parent_path()), asset.filename().string(), true);
}

}  // namespace zorv::editor
