/*
 * Writes the two notice files of a packaged game and builds the Markdown credits section for the
 * asset packs in a project folder. WritePackageNotices sends each text through WriteFileVerified
 * and stops at the first failure, so the first file may already be on disk when it returns false.
 * BuildAssetPackCredits only returns text: it scans the pack folders, parses each pack.json and
 * turns licence ids into readable names with LicenceDisplayText.
 */
#include "asset/PackageNotices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/Log.h"
#include "asset/PackManifest.h"
#include "platform/FileSystem.h"

namespace zorv::asset {

namespace fs = std::filesystem;

// A pack's manifest is a short document of names and credits.
constexpr std::uint64_t kMaxPackManifestBytes = 1ull << 20;

bool WriteFileVerified(const std::string& path, std::string_view bytes) {
    if (!platform::WriteFileAtomic(path, bytes)) return false;
    // The size on disk must also equal the byte count. The error_code overload turns a failed size
    // query into false instead of an exception.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size == bytes.size();
}

bool WritePackageNotices(std::string_view outputFolder, std::string_view noticesText, std::string_view licenceText) {
    const std::pair<const char*, std::string_view> files[] = {{kNoticesFileName, noticesText},
                                                              {kLicenceFileName, licenceText}};
    for (const auto& [name, text] : files) {
        if (text.empty()) {
            core::Log<"Asset">(core::LogLevel::Error, "--package: embedded text for '{}' is empty (build problem)", name);
            return false;
        }
        const std::string path = (fs::path(outputFolder) / name).string();
        if (!WriteFileVerified(path, text)) {
            core::Log<"Asset">(core::LogLevel::Error, "--package: failed to write '{}'", path);
            return false;
        }
    }
    return true;
}

std::string LicenceDisplayText(std::string_view id) {
    if (id == "cc0-1.0") return "CC0 1.0 (https://creativecommons.org/publicdomain/zero/1.0/)";
    if (id == "cc-by-4.0") return "CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/)";
    if (id == "zorvengine-content-1.0") return "ZorvEngine Content License 1.0 (Quarnel)";
    // An id not listed above is shown as it stands, so the credit still names its licence.
    return std::string(id);
}

std::string BuildAssetPackCredits(std::string_view projectRoot) {
    // The folder the pack installer writes ("Packs/<id>/").
    const fs::path packs = fs::path(projectRoot) / "Packs";
    std::error_code ec;
    if (!fs::is_directory(packs, ec)) return {};
    std::vector<fs::path> folders;
    // Errors end the scan without throwing, and the folders found so far are still credited. The
    // inner error code is separate so that one unreadable entry is skipped and does not stop the
    // loop.
    for (fs::directory_iterator it(packs, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_directory(e) && fs::is_regular_file(it->path() / "pack.json", e)) folders.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same text for the same packs.
    std::sort(folders.begin(), folders.end());
    std::string body;
    for (const fs::path& folder : folders) {
        PackManifest manifest;
        std::vector<std::string> problems;
        if (std::optional<std::string> text =
                platform::ReadRegularFile((folder / "pack.json").string(), kMaxPackManifestBytes))
            (void)ParsePackManifest(*text, manifest, problems);
        // The parse result is not consulted: a manifest without an id falls back to its folder
        // name. Id "rocks", title "Rock Set" and version "1.2" give "### Rock Set 1.2 (asset pack
        // `rocks`)".
        const std::string id = manifest.id.empty() ? folder.filename().string() : manifest.id;
        body += "### " + (manifest.title.empty() ? id : manifest.title);
        if (!manifest.version.empty()) body += " " + manifest.version;
        body += " (asset pack `" + id + "`)\n\n";
        if (!manifest.license.empty()) body += "Licence: " + LicenceDisplayText(manifest.license) + "\n\n";
        for (const PackCredit& credit : manifest.credits) {
            body += "- `" + credit.files + "`: " + credit.author + ", " + credit.source;
            // Both sides are raw ids, so a credit repeats its licence only where it differs from
            // the pack's.
            if (!credit.license.empty() && credit.license != manifest.license)
                body += " - " + LicenceDisplayText(credit.license);
            body += "\n";
        }
        body += "\n";
    }
    if (body.empty()) return {};
    return "## Asset packs\n\nContent added to this game from asset packs, with their credits.\n\n" + body;
}

}  // namespace zorv::asset
