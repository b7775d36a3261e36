#pragma once
// What the content browser shows of a content pack (a folder under "Packs"
// with its "pack.json"): title, version, licence, authors and credit lines.

#include <string>
#include <string_view>
#include <vector>

namespace zorv::editor {

struct ContentPackInfo {
    std::string folder;  // the pack's folder, "/"-separated and ending with "/"
    std::string id;
    std::string title;
    std::string version;
    std::string licence;
    std::string author;
    // What "More like this" asks the launcher for: the pack's category.
    std::string launcherIds;
    std::vector<std::string> credits;
};

// The words a licence id is shown as; an unknown id as itself.
std::string LicenceDisplayName(std::string_view licenceId);

// The title a pack folder is labelled with: the manifest's title, else the
// folder's name; empty when the folder has no readable "pack.json".
std::string PackFolderTitle(const std::string& packFolder, const std::string& folderName);

// The pack of `packFolder` ("…/Packs/<name>/"); false when it has no readable "pack.json".
bool ReadContentPackInfo(const std::string& packFolder, const std::string& folderName, ContentPackInfo& out);

}  // namespace zorv::editor
