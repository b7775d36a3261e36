/*
 * Keeps named lists of asset paths for the open project, edits them from a window and from console
 * verbs, and stores them as one JSON file. Start and Update go through FollowProject, which saves
 * pending edits, switches to the new project's file and reads its list. The window's buttons and
 * the verbs call the same methods, so they share one selection and one unsaved mark. Edits stay in
 * memory until Save writes them. Before writing, a file already there is read with the same reader
 * as loading uses, so one that does not read is not overwritten.
 */
#include "editor/panels/content/CollectionsPanel.h"

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DamagedFileAside.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/panels/ConsoleText.h"
#include "project/ProjectManager.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorToasts.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

using core::Log;
using core::LogLevel;
using nlohmann::json;

// Named lists of asset paths, one string a path.
constexpr core::DocumentBounds kCollectionsBounds{.maxBytes = 16u << 20, .maxDepth = 8, .maxValues = 1u << 20};

// Names are shown on one line and stored as JSON text: printable, bounded.
std::string CollectionNameRefusal(const std::string& name) {
    // An empty result means the name is accepted. The limit counts bytes, not characters: 100
    // characters of three UTF-8 bytes each make 300 and are refused.
    if (name.empty()) return "the name is empty";
    if (name.size() > CollectionsPanel::kMaxNameBytes) return "the name is longer than 256 bytes";
    // Taken as unsigned char, because a signed char would make UTF-8 bytes from 0x80 up negative,
    // and they would be refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "the name holds a control character";
    return {};
}

}  // namespace

namespace {
// The file's collections, or the cause it does not read whole (not JSON, not an
// object). A value of another type is no damage: it keeps its default (an empty
// name, no assets) or is left out, and `skipped` says which.
std::optional<std::vector<AssetCollection>> ReadCollectionsFile(const std::string& path, std::string& cause,
                                                                std::vector<std::string>* skipped = nullptr) {
    // Each kind of problem is noted once, so a thousand bad asset paths give one entry. With a
    // null `skipped`, as SaveCollections calls it, nothing is collected.
    const auto skip = [skipped](std::string what) {
        if (skipped && std::find(skipped->begin(), skipped->end(), what) == skipped->end()) skipped->push_back(std::move(what));
    };
    // The project's own file, read as content is: a link out of the project is refused.
    std::string refusal;
    std::optional<std::string> text = asset::ReadTextFile(path, kCollectionsBounds.maxBytes, &refusal);
    if (!text) {
        // Both callers test that the file exists first, so "not found" would read oddly in their
        // log line and becomes the general wording.
        cause = refusal.empty() || refusal == "not found" ? "it cannot be read" : refusal;
        return std::nullopt;
    }
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(*text, kCollectionsBounds, &why);
    if (!parsed) {
        // The depth in this text repeats maxDepth of kCollectionsBounds; change the two together.
        cause = core::IsJsonSyntaxError(why) ? "it is not JSON"
                : core::IsJsonTooDeep(why)    ? "it nests deeper than 8 levels"
                                              : "it holds " + why;
        return std::nullopt;
    }
    const json& doc = *parsed;
    const json* collections = core::JsonMember(doc, "collections");
    if (!doc.is_object()) {
        cause = "it is not a JSON object";
        return std::nullopt;
    }
    // A wrong type here is treated like a missing member: the result is an empty list, not a
    // failure, so the file is not set aside as damaged.
    if (collections && !collections->is_array()) {
        skip("\"collections\" is not a list");
        collections = nullptr;
    }
    // A named empty array lets both sides of the conditionals below be const references, so the
    // parsed lists are looped over without being copied.
    static const json kNoValues = json::array();
    std::vector<AssetCollection> list;
    for (const json& element : collections ? *collections : kNoValues) {
        if (!element.is_object()) {
            skip("a collection is not an object");
            continue;
        }
        // Only objects taken into the list count towards the limit; elements skipped above do not
        // use it up.
        if (list.size() >= CollectionsPanel::kMaxCollections) {
            Log<"Editor">(LogLevel::Warning, "{}: only the first {} collections are read", path, CollectionsPanel::kMaxCollections);
            break;
        }
        // An object without a name or without assets still becomes a collection, empty in the part
        // it lacks.
        AssetCollection collection;
        const json* name = core::JsonMember(element, "name");
        const json* assets = core::JsonMember(element, "assets");
        if (name && !name->is_string()) skip("a collection's name is not a string");
        else if (name) collection.name = name->get<std::string>();
        if (assets && !assets->is_array()) {
            skip("a collection's assets are not a list");
            assets = nullptr;
        }
        for (const json& asset : assets ? *assets : kNoValues) {
            if (!asset.is_string()) {
                skip("an asset path is not a string");
                continue;
            }
            if (collection.assets.size() >= CollectionsPanel::kMaxAssetsPerCollection) break;
            collection.assets.push_back(asset.get<std::string>());
        }
        list.push_back(std::move(collection));
    }
    return list;
}
}  // namespace

// The file's path is built from the project root. With no project, or with the project in the
// current folder, it is just kCollectionsFile.
std::string CollectionsPanel::CollectionsFileOf(const std::string& projectRoot) {
    if (projectRoot.empty()) return kCollectionsFile;
    std::error_code error;
    // This compares the folders on disk, not their spelling, so an absolute path to the current
    // folder also matches. If the comparison fails, it yields false and the path is built from the
    // root below.
    if (std::filesystem::equivalent(projectRoot, ".", error)) return kCollectionsFile;
    std::string root = platform::RelativeToCurrentDirectory(projectRoot);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root + "/" + kCollectionsFile;
}

// `list` is replaced only after the whole file has been read. On false it is untouched, which lets
// Load keep the edits in memory.
bool CollectionsPanel::LoadCollections(std::vector<AssetCollection>& list, const std::string& file) {
    const std::string& path = file;
    std::error_code error;
    // Having no file is the normal state of a project without saved collections, so this returns
    // without a log line.
    if (!std::filesystem::exists(path, error)) return false;
    std::string cause;
    std::vector<std::string> skipped;
    std::optional<std::vector<AssetCollection>> read = ReadCollectionsFile(path, cause, &skipped);
    if (!read) {
        Log<"Editor">(LogLevel::Warning, "Failed to parse {}: {}", path, cause);
        (void)core::SetDamagedFileAside("Collections", path, cause);
        return false;
    }
    if (!skipped.empty()) {
        // This string hides the parameter `list` inside the block; the assignment after the block
        // is to the parameter again.
        std::string list;
        for (const std::string& value : skipped) list += (list.empty() ? "" : "; ") + value;
        Log<"Editor">(LogLevel::Warning, "Collections {}: {}; {} left out, the rest is read", path, list,
                      skipped.size() == 1 ? "that value is" : "those values are");
    }
    list = std::move(*read);
    Log<"Editor">(LogLevel::Info, "Loaded {} collection(s) from {}", list.size(), path);
    return true;
}

// The steps go from harmless to final: check the file that is there, build the text, make the
// folder, write. Each failure returns false before the next step, and the caller's list is not
// changed.
bool CollectionsPanel::SaveCollections(const std::vector<AssetCollection>& list, const std::string& file) {
    const std::string& path = file;
    // A file there that does not read (damaged since it was loaded, or it could
    // not be moved aside then) is moved aside now or left as it is, never written over.
    std::error_code error;
    std::string cause;
    // The order of the tests matters: a missing file is not read, and only a file that fails to
    // read is moved aside. If the move works, the path is free and the save goes on.
    if (std::filesystem::exists(path, error) && !ReadCollectionsFile(path, cause) &&
        !core::SetDamagedFileAside("Collections", path, cause)) {
        Log<"Editor">(LogLevel::Warning, "Failed to save collections to {}: the file there does not read", path);
        return false;
    }
    // Each pair of braces below with a string first is a key and its value, so every collection
    // becomes a JSON object with "name" and "assets", the members the reader looks up.
    json collections = json::array();
    for (const AssetCollection& collection : list)
        collections.push_back({{"name", collection.name}, {"assets", collection.assets}});
    // The whole text first: a failure here leaves the file as it was.
    std::string text;
    // With the replace handler, bytes that are not valid UTF-8 are written as the replacement
    // character; the default handler would throw and one bad name would block the save.
    try {
        text = json{{"collections", std::move(collections)}}.dump(2, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Log<"Editor">(LogLevel::Warning, "Failed to save collections to {}: {}", path, e.what());
        return false;
    }
    // The parent is empty when the path is a bare file name, and then there is no folder to make.
    const std::string folder = std::filesystem::path(path).parent_path().generic_string();
    if (!folder.empty() && !platform::CreateDirectories(folder)) {
        Log<"Editor">(LogLevel::Warning, "Failed to save collections to {}: the folder {} could not be made", path, folder);
        return false;
    }
    if (!platform::WriteFileAtomic(path, text)) {
        Log<"Editor">(LogLevel::Warning, "Failed to save collections to {}: the file could not be written", path);
        return false;
    }
    Log<"Editor">(LogLevel::Info, "Saved {} collection(s) to {}", list.size(), path);
    return true;
}

// Returns an empty string on success, else the reason, which the window and the console show. A
// refusal changes nothing. Names are compared exactly, so Rocks and rocks are two collections.
std::string CollectionsPanel::AddCollection(const std::string& name) {
    if (std::string why = CollectionNameRefusal(name); !why.empty()) return why;
    for (const AssetCollection& c : m_collections)
        if (c.name == name) return "a collection named " + name + " exists";
    if (m_collections.size() >= kMaxCollections) return "there are 4096 collections already";
    m_collections.push_back({name, {}});
    // The new collection is selected: with two present it gets index 2. The asset selection is
    // cleared because it was an index into another collection's list.
    m_selectedCollection = static_cast<int>(m_collections.size()) - 1;
    m_selectedAsset = -1;
    m_modified = true;
    return {};
}

// Returns a reason or an empty string, as AddCollection does. The resolved path is used only as a
// test; the text is stored as given. Repeats are not refused, so adding a path twice lists it
// twice.
std::string CollectionsPanel::AddAsset(const std::string& name, const std::string& asset) {
    auto it = std::find_if(m_collections.begin(), m_collections.end(), [&](const AssetCollection& c) { return c.name == name; });
    if (it == m_collections.end()) return "no collection named " + name;
    // An asset is a path inside the project, as the browser lists it.
    std::string why;
    if (!asset::VirtualFileSystem::Get().ResolveProjectPath({}, asset, &why))
        return why.empty() ? "it lies outside the project folder" : why;
    if (it->assets.size() >= kMaxAssetsPerCollection) return "the collection is full";
    it->assets.push_back(asset);
    m_modified = true;
    return {};
}

std::string CollectionsPanel::AddAssetToSelected(const std::string& asset) {
    if (!HasSelection()) return "no collection is selected";
    return AddAsset(m_collections[static_cast<size_t>(m_selectedCollection)].name, asset);
}

// The index is not checked here. The window passes its row number and the select verb tests the
// range before calling.
void CollectionsPanel::SelectCollection(int index) {
    m_selectedCollection = index;
    m_selectedAsset = -1;
}

bool CollectionsPanel::RemoveSelectedCollection() {
    if (!HasSelection()) return false;
    m_collections.erase(m_collections.begin() + m_selectedCollection);
    // The index stays, so the next collection becomes selected, unless the last one was removed.
    // Removing index 2 of 3 selects 1, removing index 0 of 3 keeps 0, and removing the only one
    // gives -1.
    m_selectedCollection = std::min(m_selectedCollection, static_cast<int>(m_collections.size()) - 1);
    m_selectedAsset = -1;
    m_modified = true;
    return true;
}

bool CollectionsPanel::RemoveSelectedAsset() {
    if (!HasSelection()) return false;
    std::vector<std::string>& assets = m_collections[static_cast<size_t>(m_selectedCollection)].assets;
    // The range is tested here, before the erase, so callers may set m_selectedAsset to an index
    // they have not checked.
    if (m_selectedAsset < 0 || static_cast<size_t>(m_selectedAsset) >= assets.size()) return false;
    assets.erase(assets.begin() + m_selectedAsset);
    // Cleared so that a second press does not remove the asset that moved into this place.
    m_selectedAsset = -1;
    m_modified = true;
    return true;
}

// The unsaved mark is cleared only when the write succeeds; FollowProject relies on the result to
// decide whether the list may be dropped. Both outcomes set m_status, which the window shows.
bool CollectionsPanel::Save() {
    if (SaveCollections(m_collections, m_file)) {
        m_modified = false;
        m_status = "Saved " + m_file;
        return true;
    }
    m_status = "Could not write " + m_file + " (see the log); the changes are kept";
    return false;
}

void CollectionsPanel::Load() {
    // A successful load replaces the list, unsaved edits included. A failed one leaves both the
    // list and its unsaved mark as they were.
    if (LoadCollections(m_collections, m_file)) m_modified = false;
    m_status.clear();
}

// Brings the panel in line with the open project. The order is fixed: save to the old file, switch
// the path, then clear and read.
void CollectionsPanel::FollowProject(EditorContext& context) {
    ProjectManager& projects = context.Project();
    const std::string root = projects.IsOpen() ? projects.GetProject().rootDir : std::string();
    // An empty m_file means that no file has been chosen yet, so the first call goes on even when
    // no project is open and both roots are empty.
    if (root == m_projectRoot && !m_file.empty()) return;
    // Unsaved edits go to the project they were made in before the next one's list comes.
    const bool unsaved = m_modified && !Save();
    // Save above writes to m_file, so the path may change only from here on; earlier, the old
    // project's edits would land in the new project's file.
    m_projectRoot = root;
    m_file = CollectionsFileOf(root);
    if (unsaved) return;  // kept in memory, still marked unsaved, for a save in this project
    // The list is emptied first because LoadCollections leaves it alone when the new project has
    // no file, and the old project's collections would remain.
    m_collections.clear();
    m_selectedCollection = m_selectedAsset = -1;
    m_modified = false;
    m_status.clear();
    LoadCollections(m_collections, m_file);
}

void CollectionsPanel::Start(EditorContext& context) {
    // Emptying the path gets FollowProject past its early return, so the list is read even if the
    // root has not changed.
    m_file.clear();
    FollowProject(context);
}

// While the root stays the same, FollowProject returns at its first test and the disk is not
// touched.
void CollectionsPanel::Update(EditorContext& context) { FollowProject(context); }

void CollectionsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    const float available = gui.GetAvailableRegion().x;
    // Side by side where both keep a readable width at the UI scale, else the assets under the list.
    const float scale = gui.uiScale * gui.dpiScale;
    // At scale 1, a width of 400 gives the list 160 and leaves 232, so the two stand side by side.
    // A width of 280 gives it 140 and leaves 132, below 140, so they are stacked. The change comes
    // at 288.
    const bool stacked = available - std::max(available * 0.4f, 140.0f * scale) - 8.0f < 140.0f * scale;
    const float listWidth = stacked ? available : std::max(available * 0.4f, 140.0f * scale);
    const float whole = std::max(1.0f, gui.GetAvailableRegion().y);
    const float height = stacked ? std::max(1.0f, whole * 0.5f - gui.style.itemSpacingY) : whole;
    gui.BeginChild("##CollList", {listWidth, height}, true);
    gui.Text(m_modified ? "Collections (unsaved)" : "Collections");
    gui.Separator();
    gui.SetNextItemWidth(listWidth - 70.0f);
    (void)gui.InputTextWithHint("##NewColl", "New name...", m_nameBuffer.data(), static_cast<uint32_t>(m_nameBuffer.size()));
    gui.SameLine();
    // The button call comes first in the condition so that it is drawn even when the field is
    // empty; a press is then ignored.
    if (gui.SizedButton("+##AddColl", {50.0f, 22.0f}) && m_nameBuffer[0] != '\0') {
        const std::string name = m_nameBuffer.data();
        const std::string why = AddCollection(name);
        // The field is cleared only on success, so a refused name stays there to be corrected.
        if (why.empty()) m_nameBuffer.fill('\0');
        else context.Toasts().PushToast("Collection " + name + " refused: " + why, 2, 4.0f);
    }
    for (size_t i = 0; i < m_collections.size(); ++i) {
        const AssetCollection& collection = m_collections[i];
        const std::string label = collection.name + " (" + std::to_string(collection.assets.size()) + ")";
        // The row number goes into the id because labels cut to the same 95 bytes can be equal.
        gui.PushId(static_cast<int>(i));
        // The cut is for display only. It takes the end of the label, so a name of 100 bytes is
        // shown without its asset count.
        if (gui.Selectable(label.substr(0, 95) + "##coll", static_cast<int>(i) == m_selectedCollection))
            SelectCollection(static_cast<int>(i));
        gui.PopId();
    }
    gui.Separator();
    // Removal comes after the loop over the rows, so the vector is not changed while it is being
    // walked. The asset side below then sees the new selection.
    if (gui.SizedButton("Remove##Coll", {0.0f, 22.0f})) (void)RemoveSelectedCollection();
    gui.SameLine();
    // Save runs only on a press, and the toast repeats the m_status that the failed Save has just
    // set.
    if (gui.SizedButton("Save##Coll", {0.0f, 22.0f}) && !Save()) context.Toasts().PushToast(m_status, 3, 6.0f);
    gui.SameLine();
    if (gui.SizedButton("Reload##Coll", {0.0f, 22.0f})) Load();
    if (!m_status.empty()) gui.TextDisabled(m_status);
    gui.EndChild();

    if (!stacked) gui.SameLine();
    const float assetsWidth = stacked ? available : std::max(1.0f, available - listWidth - 8.0f);
    gui.BeginChild("##CollAssets", {assetsWidth, height}, true);
    // Tested after the buttons above, which may have removed the last collection. The early return
    // still ends the child region begun above.
    if (!HasSelection()) {
        gui.TextDisabled("Select a collection on the left.");
        gui.EndChild();
        return;
    }
    // This reference stays valid to the end of the function: the calls below change the assets
    // inside the collection, not m_collections itself.
    AssetCollection& collection = m_collections[static_cast<size_t>(m_selectedCollection)];
    gui.Text(collection.name);
    gui.Separator();
    gui.SetNextItemWidth(std::max(1.0f, assetsWidth - 70.0f));
    (void)gui.InputTextWithHint("##NewAsset", "Asset path (e.g. Assets/Meshes/Rock.obj)", m_pathBuffer.data(),
                                static_cast<uint32_t>(m_pathBuffer.size()));
    gui.SameLine();
    if (gui.SizedButton("+##AddAsset", {50.0f, 22.0f}) && m_pathBuffer[0] != '\0') {
        const std::string asset = m_pathBuffer.data();
        const std::string why = AddAssetToSelected(asset);
        if (why.empty()) m_pathBuffer.fill('\0');
        else context.Toasts().PushToast("Asset " + asset + " refused: " + why, 2, 4.0f);
    }
    for (size_t i = 0; i < collection.assets.size(); ++i) {
        gui.PushId(static_cast<int>(i));
        if (gui.Selectable(collection.assets[i] + "##asset", static_cast<int>(i) == m_selectedAsset))
            m_selectedAsset = static_cast<int>(i);
        gui.PopId();
    }
    // The range is tested again because the selected index can be older than the list: Reload may
    // bring a shorter one without resetting it.
    if (m_selectedAsset >= 0 && static_cast<size_t>(m_selectedAsset) < collection.assets.size()) {
        gui.Separator();
        if (gui.SizedButton("Remove Asset", {0.0f, 22.0f})) (void)RemoveSelectedAsset();
    }
    gui.EndChild();
}

// The handlers capture `this`, so the returned commands must not be called after the panel is
// gone. args[0] is the verb itself, so a size of 2 means one argument.
std::vector<EditorConsoleCommand> CollectionsPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.collections";
    table.verbs = {
        {"new", "<name>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() < 2) return "usage: editor.collections new <name>";
             // All words after the verb form the name, so it may have several words without being
             // one argument.
             const std::string name = JoinConsoleWords({args.begin() + 1, args.end()});
             const std::string why = AddCollection(name);
             return why.empty() ? "created collection " + name : "refused collection " + name + ": " + why;
         }},
        {"add", "<name> <asset>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // Here the name must be a single argument, since the asset follows it and the two
             // could not be told apart otherwise.
             if (args.size() != 3) return "usage: editor.collections add <name> <asset>";
             const std::string why = AddAsset(args[1], args[2]);
             return why.empty() ? "added " + args[2] + " to " + args[1] : "refused " + args[2] + ": " + why;
         }},
        {"select", "<index>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             const int index = std::atoi(args[1].c_str());
             // The digit test refuses text such as 2x, which atoi would read as 2, and any minus
             // sign.
             if (args[1].find_first_not_of("0123456789") != std::string::npos || index < 0 ||
                 static_cast<size_t>(index) >= m_collections.size())
                 return "no collection " + args[1];
             SelectCollection(index);
             return "selected " + m_collections[static_cast<size_t>(index)].name;
         }},
        {"remove", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             if (!RemoveSelectedCollection()) return "no collection is selected";
             // HasSelection is asked after the removal, so the reply names the collection that
             // took over the selection, or none.
             return "removed; selected " + (HasSelection() ? m_collections[static_cast<size_t>(m_selectedCollection)].name
                                                           : std::string("none"));
         }},
        {"add-selected", "<asset>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             const std::string why = AddAssetToSelected(args[1]);
             return why.empty() ? "added " + args[1] : "refused " + args[1] + ": " + why;
         }},
        {"remove-asset", "<index>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return call.usage;
             if (!HasSelection()) return "no collection is selected";
             const int index = std::atoi(args[1].c_str());
             if (args[1].find_first_not_of("0123456789") != std::string::npos) return "no asset " + args[1];
             // The index is stored without a range test, as RemoveSelectedAsset makes it: 7 in a
             // list of three replies "no asset 7".
             m_selectedAsset = index;
             return RemoveSelectedAsset() ? "removed asset " + args[1] : "no asset " + args[1];
         }},
        {"shown", "",
         [this](const Call&) -> std::string {
             if (!HasSelection()) return "Select a collection on the left.";
             const AssetCollection& c = m_collections[static_cast<size_t>(m_selectedCollection)];
             std::string reply = c.name + ":";
             for (const std::string& asset : c.assets) reply += " " + asset;
             return reply;
         }},
        {"save", "",
         [this](const Call&) -> std::string {
             return Save() ? "saved " + m_file : "failed to save " + m_file + "; still unsaved";
         }},
        {"reload", "",
         [this](const Call&) -> std::string {
             Load();
             // The count is of the list in memory after the attempt, which is the earlier list if
             // the file could not be loaded.
             return std::to_string(m_collections.size()) + " collection(s)";
         }},
        {"list", "",
         [this](const Call&) -> std::string {
             std::string reply = std::to_string(m_collections.size()) + " collection(s):";
             for (const AssetCollection& c : m_collections)
                 reply += " " + c.name + " (" + std::to_string(c.assets.size()) + ")";
             // The mark at the end is the console's counterpart of the "(unsaved)" heading in the
             // window.
             return reply + (m_modified ? " [unsaved]" : "");
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Collections window")};
}

}  // namespace zorv::editor
