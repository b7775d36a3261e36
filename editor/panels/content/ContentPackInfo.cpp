/*
 * Turns a pack folder's "pack.json" into the text shown for the pack. PackFolderTitle and
 * ReadContentPackInfo both go through ReadManifest, which reads the file afresh on each call, so
 * no state is kept between them. When no text can be read, the first returns an empty title and
 * the second false.
 */
#include "editor/panels/content/ContentPackInfo.h"

#include <algorithm>
#include <optional>

#include "asset/PackManifest.h"
#include "platform/FileSystem.h"

namespace zorv::editor {
namespace {

// A manifest is a page of text; a bigger file is not one.
constexpr std::uint64_t kMaxPackManifestBytes = 1u << 20;

std::optional<asset::PackManifest> ReadManifest(const std::string& packFolder) {
    // Joined without a separator, so packFolder must end with "/": "Packs/Rocks/" gives
    // "Packs/Rocks/pack.json".
    std::optional<std::string> text = platform::ReadRegularFile(packFolder + "pack.json", kMaxPackManifestBytes);
    if (!text) return std::nullopt;
    asset::PackManifest manifest;
    std::vector<std::string> problems;
    // Problems only make a poorer label; the browser shows what parsed.
    (void)asset::ParsePackManifest(*text, manifest, problems);
    return manifest;
}

}  // namespace

std::string LicenceDisplayName(std::string_view licenceId) {
    if (licenceId == "zorvengine-content-1.0") return "ZorvEngine Content License";
    if (licenceId == "cc0-1.0") return "CC0 (public domain)";
    if (licenceId == "cc-by-4.0") return "CC BY 4.0 - credit the authors";
    return std::string(licenceId);
}

std::string PackFolderTitle(const std::string& packFolder, const std::string& folderName) {
    std::optional<asset::PackManifest> manifest = ReadManifest(packFolder);
    if (!manifest) return {};
    return manifest->title.empty() ? folderName : manifest->title;
}

bool ReadContentPackInfo(const std::string& packFolder, const std::string& folderName, ContentPackInfo& out) {
    std::optional<asset::PackManifest> manifest = ReadManifest(packFolder);
    if (!manifest) return false;
    // Reset only once the manifest is read, so a false return leaves the caller's value alone.
    // `folder` is not set below and comes back empty.
    out = ContentPackInfo{};
    out.id = manifest->id.empty() ? folderName : manifest->id;
    out.title = manifest->title.empty() ? out.id : manifest->title;
    out.version = manifest->version;
    out.licence = manifest->license;
    out.launcherIds = manifest->category;
    std::vector<std::string> authors;
    for (const asset::PackCredit& credit : manifest->credits) {
        // An author named in several credits is listed once, in order of first appearance.
        if (!credit.author.empty() && std::find(authors.begin(), authors.end(), credit.author) == authors.end())
            authors.push_back(credit.author);
        // Files "rocks", author "Ana", source "scans" and licence "cc0-1.0" give "rocks: Ana
        // (scans) - CC0 (public domain)".
        std::string line = credit.files.empty() ? credit.author : credit.files + ": " + credit.author;
        if (!credit.source.empty()) line += " (" + credit.source + ")";
        if (!credit.license.empty()) line += " - " + LicenceDisplayName(credit.license);
        out.credits.push_back(std::move(line));
    }
    for (const std::string& author : authors) out.author += (out.author.empty() ? "" : ", ") + author;
    return true;
}

}  // namespace zorv::editor
