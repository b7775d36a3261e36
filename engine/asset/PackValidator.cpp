/*
 * Checks one content pack and gathers what it finds in a report of errors, warnings and counts.
 * ValidatePack reads the manifest, then either uses the pack where it lies or copies it into a
 * temporary project, and hands the project root to CheckPackFolder. That lists the files, makes
 * the root the current folder and runs each file through the kind, reference and loader checks,
 * which share the report through a PackContext. The loaders are kept in one process-wide set, so
 * SetPackLoaders has to run before a validation for its loaders to take part. PrintPackReport
 * turns the finished report into log lines and an exit code.
 */
#include "asset/PackValidator.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "asset/AssetKindRegistry.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;
using ExtensionSet = std::unordered_set<std::string>;

// 1 GiB. The comparison is strict, so a pack of exactly this size gets no warning.
constexpr std::uint64_t kPackSizeWarning = 1073741824ull;
// Measured on the path inside the pack, without the "packs/<id>/" in front of it.
constexpr std::size_t kLongInnerPath = 100;

// Built on first use, so the order in which static objects are initialised does not matter. Until
// SetPackLoaders runs, every function in it is empty and its check is skipped.
PackLoaders& Loaders() {
    static PackLoaders loaders;
    return loaders;
}

// Entries are lower case and keep the dot, as LowerCaseExtension returns them; an entry written
// any other way would never match.
const ExtensionSet& Programs() {
    static const ExtensionSet set = {".exe", ".dll", ".so",  ".dylib", ".bat", ".cmd", ".ps1", ".sh",  ".com",
                                     ".scr", ".msi", ".jar", ".vbs",   ".js",  ".py",  ".pyc", ".lnk", ".app"};
    return set;
}
// Changes A to Z only, whatever the locale, so the bytes of a UTF-8 name outside ASCII pass
// through untouched.
std::string ToLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A name that only begins with a dot (".gitignore") has no extension.
std::string LowerCaseExtension(const std::string& path) {
    // Only the last extension counts: "Hero.MotionLib.JSON" gives ".json", which is why
    // CheckWithLoader tests the longer ending by itself.
    return ToLowerAscii(fs::path(path).extension().string());
}

// A pack comes from outside: regular files only, within the whole-file limit
// (a pipe or device in a pack never hangs or fills the check).
std::optional<std::string> ReadWholeFile(const fs::path& path) { return platform::ReadRegularFile(path.string()); }

// The loaders resolve project-relative paths against the current folder; it is
// the project root only while the pack is checked, restored on every exit.
class CurrentFolderSwap {
public:
    // The old folder is saved before the change, since it cannot be asked for afterwards. The
    // current folder belongs to the whole process, so no other thread may depend on relative paths
    // while this object lives.
    explicit CurrentFolderSwap(const fs::path& folder) {
        std::error_code ec;
        m_previous = fs::current_path(ec);
        fs::current_path(folder, ec);
        if (ec) core::Log<"App">(LogLevel::Error, "pack: could not enter '{}': {}", folder.string(), ec.message());
    }
    // Uses the error_code form because an exception leaving a destructor would end the program. An
    // empty m_previous means the old folder was never learned, so there is nowhere to return to.
    ~CurrentFolderSwap() {
        std::error_code ec;
        if (!m_previous.empty()) fs::current_path(m_previous, ec);
    }
    CurrentFolderSwap(const CurrentFolderSwap&) = delete;
    CurrentFolderSwap& operator=(const CurrentFolderSwap&) = delete;

private:
    fs::path m_previous;
};

// A private staging folder from mkdtemp, removed with everything in it however
// the validation ends.
class StagingFolder {
public:
    // Returns false with the cause in `error`; m_path is set only on success, so the destructor
    // removes nothing that this object did not create.
    bool Create(std::string& error) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        std::string pattern = (base / "zorv-pack-validate-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer, and `pattern` holds the real folder name afterwards.
        if (!mkdtemp(pattern.data())) {
            error = std::error_code(errno, std::generic_category()).message();
            return false;
        }
        m_path = pattern;
        return true;
    }
    ~StagingFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Holds references to the report and the listing, so it must not outlive the CheckPackFolder call
// that builds it.
struct PackContext {
    PackValidationReport& report;
    fs::path folder;     // D
    std::string prefix;  // "packs/<id>/"
    const std::set<std::string>& listing;
};

// Looks only at quoted strings that begin like a project path, an absolute path or a pack path;
// other strings, relative file names included, pass without a check. `q` is the pack-relative path
// of the file that holds them.
void CheckReferences(PackContext& ctx, const std::string& q, std::string_view bytes, bool lua) {
    PackValidationReport& report = ctx.report;
    const std::string& id = report.manifest.id;
    for (const std::string& s : CollectQuotedStrings(bytes, lua)) {
        if (std::string_view(s).starts_with("projects/")) {
            AddPackError(report, q, "names '" + s + "', a project's file: author pack files under " + ctx.prefix);
        } else if (IsAbsolutePathReference(s)) {
            AddPackError(report, q, "names the absolute path '" + s + "'");
        } else if (std::string_view(s).starts_with("packs/")) {
            ++report.pathsChecked;
            // Drops the six characters of "packs/". In "packs/crates/tex/a.png" the name is
            // "crates" and the inner path "tex/a.png"; "packs/crates" has no further slash, so its
            // inner path is empty and stands for the pack itself.
            const std::string rest = s.substr(6);
            const std::size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            const std::string inner = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            if (name != id) {
                // A path into another pack needs only that pack's id in "depends"; whether the
                // file exists there is not looked up.
                const auto& depends = report.manifest.depends;
                if (std::find(depends.begin(), depends.end(), name) == depends.end())
                    AddPackError(report, q, "names '" + s + "' from the pack " + name + ", which is not in \"depends\"");
            } else if (!PackContainsPath(ctx.folder.string(), inner)) {
                AddPackError(report, q, "names '" + s + "', which is not in the pack");
            } else if (inner.size() > kLongInnerPath) {
                AddPackWarning(report, q,
                               "'" + s + "' is long: added to a project in a deep folder it may not fit the " +
                                   "191" + "-character path limit");
            }
        }
    }
}

// An error while looking counts as missing. Relative paths start at the current folder, which is
// the project root during a check.
bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Hands the file to the loader for its kind. A loader that is not installed ends the check with
// neither a problem nor a count, so `loaded` covers only files that were really read. Some loaders
// get the bytes, while the model and material loaders open the project-relative path `v` and so
// need the current folder to be the project root.
void CheckWithLoader(PackContext& ctx, const std::string& q, const std::string& ext, const std::string& bytes,
                     bool text) {
    PackValidationReport& report = ctx.report;
    const PackLoaders& loaders = Loaders();
    const std::string v = ctx.prefix + q;
    std::string reason;
    // Must come before the choice by class, because the extension alone is ".json" and would send
    // the library to the plain JSON check.
    if (ToLowerAscii(q).ends_with(".motionlib.json")) {
        if (!loaders.parseMotionLibrary) return;
        PackMotionLibraryRefs refs;
        if (!loaders.parseMotionLibrary(bytes, v, refs, &reason)) {
            AddPackError(report, q, "motion library does not parse: " + reason);
            return;
        }
        ++report.loaded;
        // The resolved path is tested, but the message shows the name as the library spells it, so
        // that the author can find it there.
        if (!refs.model.empty() && !PathExists(refs.modelPath))
            AddPackError(report, q, "its model '" + refs.model + "' is not in the pack");
        if (!refs.clipList.empty() && !PathExists(refs.clipList))
            AddPackError(report, q, "its clip list '" + refs.clipList + "' is not in the pack");
        return;
    }
    const PackClass packClass = PackClassOf(ext);
    if (packClass == PackClass::LuaScript) {
        if (!loaders.compileLua) return;
        if (loaders.compileLua(bytes, v, &reason)) ++report.loaded;
        else AddPackError(report, q, "Lua does not compile: " + reason);
    } else if (packClass == PackClass::Model) {
        if (!loaders.loadModel) return;
        if (loaders.loadModel(v)) ++report.loaded;
        else AddPackError(report, q, "the model loader found no meshes in it");
    } else if (packClass == PackClass::Image) {
        if (!loaders.probeImage) return;
        int width = 0, height = 0;
        if (loaders.probeImage(bytes, width, height, &reason)) ++report.loaded;
        else AddPackError(report, q, "image does not decode: " + reason);
    } else if (packClass == PackClass::Audio) {
        if (!loaders.probeAudio) return;
        if (loaders.probeAudio(bytes, &reason)) ++report.loaded;
        else AddPackError(report, q, "audio does not decode: " + reason);
    } else if (packClass == PackClass::Material) {
        if (!loaders.loadMaterial) return;
        if (loaders.loadMaterial(v, &reason)) ++report.loaded;
        else AddPackError(report, q, "material does not load: " + reason);
    } else if (packClass == PackClass::JsonDocument) {
        // Any content document: a pack's files are bounded as the readers that will meet them are.
        constexpr core::DocumentBounds kPackDocumentBounds{.maxBytes = 256u << 20, .maxDepth = 128,
                                                           .maxValues = 16u << 20};
        std::string why;
        const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(bytes, kPackDocumentBounds, &why);
        if (!parsed) {
            // A syntax error gets a fixed message; other refusals, such as a crossed size or depth
            // bound, carry the parser's reason.
            AddPackError(report, q, core::IsJsonSyntaxError(why) ? std::string("is not valid JSON") : "is refused: " + why);
            return;
        }
        const nlohmann::json& doc = *parsed;
        ++report.loaded;
        if (ext == ".prefab") {
            // A document that is not an object counts as having no "entities". An empty array
            // passes; an object or null under that key does not.
            auto it = doc.is_object() ? doc.find("entities") : doc.end();
            if (it == doc.end() || !it->is_array()) AddPackError(report, q, "prefab has no \"entities\" array");
        }
    } else if (packClass != PackClass::Cooked && !text) {
        // Reached only by binary content of a class not handled above; text and cooked files pass
        // without a warning.
        AddPackWarning(report, q,
                       ext.empty() ? std::string("no engine loader reads files without an extension")
                                   : "no engine loader reads " + ext + " files");
    }
}

// The order runs from cheap to costly: count and size first, then the tests on the name alone, and
// only then is the file read. Files turned away by name still count towards `files` and
// `totalBytes`.
void CheckFile(PackContext& ctx, const std::string& q) {
    PackValidationReport& report = ctx.report;
    const fs::path file = ctx.folder / fs::path(q);
    ++report.files;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // On failure file_size returns the largest value of its type, which would wrap the total, so a
    // failed size is left out.
    if (!ec) report.totalBytes += size;

    const std::string ext = LowerCaseExtension(q);
    const std::string name = ToLowerAscii(fs::path(q).filename().string());
    // ValidatePack has already parsed the manifest. Both this name and the next are compared with
    // the whole relative path, so they match only at the top of the pack.
    if (q == "pack.json") return;
    if (q == ".pack-installed.json") {
        AddPackError(report, q, "is written when a pack is added to a project; remove it");
        return;
    }
    if (Programs().contains(ext)) {
        AddPackError(report, q, "packs cannot carry programs or scripts other than Lua (" + ext + ")");
        return;
    }
    if (name == "thumbs.db" || name == ".ds_store" || name == "desktop.ini") {
        AddPackWarning(report, q, "operating-system file; remove it");
        return;
    }
    if (IsDocumentFile(q)) return;
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        AddPackError(report, q, "could not be read");
        return;
    }
    const bool text = IsTextContent(*bytes);
    // Only Lua also quotes with apostrophes; elsewhere an apostrophe is ordinary text, as in
    // "don't".
    if (text) CheckReferences(ctx, q, *bytes, ext == ".lua");
    CheckWithLoader(ctx, q, ext, *bytes, text);
}

// Previews are matched exactly against the listing, so the case and the '/' separators must agree
// with the disk. This also keeps "../x.png" from reaching outside the pack, since the listing
// never holds such a path.
void CheckPreviews(PackContext& ctx) {
    PackValidationReport& report = ctx.report;
    const std::vector<std::string>& previews = report.manifest.previews;
    for (std::size_t i = 0; i < previews.size(); ++i) {
        const std::string& v = previews[i];
        const std::string ext = LowerCaseExtension(v);
        if (!ctx.listing.contains(v)) {
            AddPackError(report, "pack.json", "preview '" + v + "' is not in the pack");
        } else if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") {
            AddPackError(report, "pack.json", "preview '" + v + "' must be PNG or JPEG");
        } else if (i == 0 && Loaders().probeImage) {
            // Only the first preview, the cover, is measured. 1280x300 draws the warning because
            // 300 is under 360, while 640x360 just passes.
            std::optional<std::string> bytes = ReadWholeFile(ctx.folder / fs::path(v));
            int width = 0, height = 0;
            std::string reason;
            if (bytes && Loaders().probeImage(*bytes, width, height, &reason) && (width < 640 || height < 360))
                AddPackWarning(report, v,
                               "the cover is " + std::to_string(width) + "x" + std::to_string(height) +
                                   "; 1280x720 or larger shows best");
        }
    }
}

// Expects the pack at "<root>/packs/<id>" with a valid id in the report's manifest. The set keeps
// the paths sorted, so problems come out in the same order whatever order the disk lists the files
// in.
void CheckPackFolder(PackValidationReport& report, const fs::path& root) {
    const std::string& id = report.manifest.id;
    const fs::path folder = root / "packs" / id;
    std::set<std::string> listing;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        // Stored relative to the pack with '/' on every platform, such as "textures/crate.png",
        // the form the manifest's previews are compared with.
        if (it->is_regular_file(statusError)) listing.insert(it->path().lexically_relative(folder).generic_string());
    }
    // Has to live until the function ends, since both the file checks and the preview check run
    // under it.
    CurrentFolderSwap swap(root);
    PackContext ctx{report, folder, PackFolder(id), listing};
    for (const std::string& q : listing) CheckFile(ctx, q);
    CheckPreviews(ctx);
    // Tested last because CheckFile adds up the total file by file.
    if (report.totalBytes > kPackSizeWarning)
        AddPackWarning(report, "", "the pack is over 1 GB; consider splitting it");
}

}  // namespace

// Replaces the whole set, so a loader left empty here switches off a check that an earlier call
// had enabled. Nothing locks the set; do not call this during a validation.
void SetPackLoaders(PackLoaders loaders) {
    Loaders() = std::move(loaders);
}

void AddPackError(PackValidationReport& report, std::string path, std::string message) {
    report.errors.push_back({std::move(path), std::move(message)});
}

void AddPackWarning(PackValidationReport& report, std::string path, std::string message) {
    report.warnings.push_back({std::move(path), std::move(message)});
}

// Folders count as well as files. Trailing slashes are cut first, so "textures/" is looked up as
// "textures"; anything that cannot be examined counts as absent.
bool PackContainsPath(const std::string& packFolder, std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return true;
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(packFolder) / fs::path(path), ec);
    return !ec && (fs::is_regular_file(status) || fs::is_directory(status));
}

bool IsAbsolutePathReference(std::string_view s) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // The size test protects s[2]. "C:/art" and "C:\art" match, while "C:art" does not.
    if (s.size() > 2 && letter(s[0]) && s[1] == ':' && (s[2] == '/' || s[2] == '\\')) return true;
    if (std::string_view(s).starts_with("\\\\")) return true;
    // The folder must be followed by a slash: "/home/me/a.png" matches, but "/home",
    // "/homes/a.png" and "/textures/a.png" do not. The pattern is compiled once, on the first call
    // that gets this far.
    static const std::regex systemFolders("^/(Users|home|mnt|tmp|var|opt|Volumes|root|usr)/");
    return std::regex_search(s.begin(), s.end(), systemFolders, std::regex_constants::match_continuous);
}

// A plain scan that knows quotes and backslashes but no grammar, so it works on JSON, Lua and
// other text alike. Quotes inside comments are therefore read as well.
std::vector<std::string> CollectQuotedStrings(std::string_view text, bool allowSingleQuotes) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char quote = text[i++];
        if (quote != '"' && !(allowSingleQuotes && quote == '\'')) continue;
        std::string value;
        bool closed = false;
        while (i < text.size()) {
            const char c = text[i];
            // The line break is not consumed and the unfinished value is dropped, so a stray quote
            // can upset the pairing only up to the end of its own line.
            if (c == '\n' || c == '\r') break;
            ++i;
            if (c == quote) {
                closed = true;
                break;
            }
            if (c == '\\' && i < text.size() && text[i] != '\n' && text[i] != '\r') {
                const char escaped = text[i++];
                value += (escaped == '"' || escaped == '\'' || escaped == '/' || escaped == '\\') ? escaped : '?';
            } else {
                value += c;
            }
        }
        if (closed) out.push_back(std::move(value));
    }
    return out;
}

// Manifest problems do not stop the check, so one run can report them along with the file
// problems. It ends early only when there is no manifest, the id is unusable or staging fails.
PackValidationReport ValidatePack(std::string_view packFolder) {
    PackValidationReport report;
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(packFolder), ec);
    if (ec) folder = fs::path(packFolder);
    folder = folder.lexically_normal();
    // A trailing slash leaves the last component empty: "/g/packs/crates/" becomes
    // "/g/packs/crates", so that filename() yields "crates" for the comparison with the id.
    if (folder.filename().empty()) folder = folder.parent_path();

    std::optional<std::string> manifestText = ReadWholeFile(folder / "pack.json");
    if (!manifestText) {
        AddPackError(report, "", "no pack.json in " + folder.string());
        return report;
    }
    std::vector<std::string> problems;
    report.manifestOk = ParsePackManifest(*manifestText, report.manifest, problems);
    for (std::string& p : problems) AddPackError(report, "pack.json", std::move(p));
    const std::string& id = report.manifest.id;
    // From here on the id is used as a folder name, both below the root and in the staging copy,
    // so an invalid one must not get further.
    if (!IsValidPackId(id)) return report;

    const std::string name = folder.filename().string();
    if (name != id) AddPackError(report, "", "the folder is named '" + name + "'; it must be the pack id '" + id + "'");

    // In place only when "<root>/packs/<id>" really is this folder: the loaders
    // open "packs/<id>/..." and a "Packs" folder on a case-sensitive disk is not that.
    const fs::path root = folder.parent_path().parent_path();
    if (ToLowerAscii(folder.parent_path().filename().string()) == "packs" && name == id &&
        fs::equivalent(root / "packs" / id, folder, ec)) {
        CheckPackFolder(report, root);
        return report;
    }
    // Declared here so that it outlives the CheckPackFolder call below: the current folder is
    // restored before the staging folder is deleted.
    StagingFolder staging;
    std::string error;
    if (staging.Create(error)) {
        fs::create_directories(staging.Path() / "packs", ec);
        // The copy goes under the manifest's id, not the folder's own name, so "packs/<id>/..."
        // paths resolve even in a pack whose folder is misnamed.
        if (!ec) fs::copy(folder, staging.Path() / "packs" / id, fs::copy_options::recursive, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) {
        AddPackError(report, "", "could not stage a copy to validate: " + error);
        return report;
    }
    CheckPackFolder(report, staging.Path());
    return report;
}

// Warnings are logged but do not affect the result. A manifest that failed to parse fails the pack
// through Passed(), as does any error.
int PrintPackReport(std::string_view packFolderAsGiven, const PackValidationReport& report) {
    for (const PackProblem& p : report.errors)
        core::Log<"App">(LogLevel::Error, "pack: {}{}{}", p.path, p.path.empty() ? "" : ": ", p.message);
    for (const PackProblem& p : report.warnings)
        core::Log<"App">(LogLevel::Warning, "pack: {}{}{}", p.path, p.path.empty() ? "" : ": ", p.message);
    const bool passed = report.Passed();
    core::Log<"App">(LogLevel::Info,
                     "Pack '{}' {} ({}): {} files, {:.1f} MB, {} loaded by the engine, {} paths checked -> {} ({} "
                     "errors, {} warnings)",
                     report.manifest.id, report.manifest.version, packFolderAsGiven, report.files,
                     static_cast<double>(report.totalBytes) / 1048576.0, report.loaded, report.pathsChecked,
                     passed ? "PASSED" : "FAILED", report.errors.size(), report.warnings.size());
    return passed ? 0 : 1;
}

}  // namespace zorv::asset
