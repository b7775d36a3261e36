/*
 * Keeps a list of named asset collections in memory and reads, writes, shows and extends it. Start
 * and Reload fill the list from the JSON file, and drawing only shows it. New entries come through
 * AddCollection and AddAsset, which the console command calls and which answer with a refusal text
 * or an empty string. They stay in memory until a save, so reloading a well-formed file replaces
 * them. Loading and saving work on the list they are given and touch no other panel state.
 */
#include "editor/panels/CollectionsPanel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/ConsolePath.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

using core::Log;
using core::LogLevel;
using nlohmann::json;

constexpr std::uint64_t kMaxCollectionsFileBytes = 16u << 20;
// What SaveCollections writes nests four levels: the object, its array, a collection, that
// collection's assets. The warning in LoadCollections spells out 8, so change both together.
constexpr int kMaxCollectionsDepth = 8;

// Names are shown on one line and stored as JSON text: printable, bounded.
std::string NameRefusal(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > CollectionsPanel::kMaxNameBytes) return "the name is longer than 256 bytes";
    // Read as unsigned char, because the bytes of a UTF-8 sequence are 0x80 and up and would be
    // negative, hence below 0x20, where char is signed.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "the name holds a control character";
    return {};
}

}  // namespace

void CollectionsPanel::LoadCollections(std::vector<AssetCollection>& list) {
    const std::string path = kCollectionsFile;
    std::error_code error;
    // No file yet is an ordinary state, so it passes without a log line.
    if (!std::filesystem::exists(path, error)) return;
    std::optional<std::string> text = platform::ReadRegularFile(path, kMaxCollectionsFileBytes);
    if (!text) return;
    bool tooDeep = false;
    const json doc = core::ParseJsonWithinDepth(*text, kMaxCollectionsDepth, tooDeep);
    if (doc.is_discarded()) {
        Log<"Editor">(LogLevel::Warning, "Failed to parse {}: {}", path,
                      tooDeep ? "it nests deeper than 8 levels" : "it is not JSON");
        return;
    }
    // The old list is given up only here, so a Reload of a file that does not parse keeps what was
    // shown. Past this point a document without a "collections" array gives an empty list.
    list.clear();
    const json* collections = core::JsonMember(doc, "collections");
    if (collections && collections->is_array()) {
        for (const json& element : *collections) {
            // Stops the whole read but keeps the collections before it: if the third element is a
            // number, the first two stay in the list and the closing "Loaded" line is not logged.
            if (!element.is_object()) {
                Log<"Editor">(LogLevel::Warning, "Failed to parse {}: {}", path, "a collection is not an object");
                return;
            }
            if (list.size() >= kMaxCollections) {
                Log<"Editor">(LogLevel::Warning, "{}: only the first {} collections are read", path, kMaxCollections);
                break;
            }
            AssetCollection collection;
            // A missing or non-text name leaves the name empty, and the collection is still kept.
            const json* name = core::JsonMember(element, "name");
            if (name && name->is_string()) collection.name = name->get<std::string>();
            const json* assets = core::JsonMember(element, "assets");
            if (assets && assets->is_array()) {
                for (const json& asset : *assets) {
                    // A bad asset costs only itself, unlike a bad collection, which ends the read.
                    if (!asset.is_string()) continue;
                    if (collection.assets.size() >= kMaxAssetsPerCollection) break;
                    collection.assets.push_back(asset.get<std::string>());
                }
            }
            list.push_back(std::move(collection));
        }
    }
    Log<"Editor">(LogLevel::Info, "Loaded {} collection(s) from {}", list.size(), path);
}

bool CollectionsPanel::SaveCollections(const std::vector<AssetCollection>& list) {
    const std::string path = kCollectionsFile;
    json collections = json::array();
    for (const AssetCollection& collection : list)
        collections.push_back({{"name", collection.name}, {"assets", collection.assets}});
    std::string text;
    try {
        // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default
        // would throw. NameRefusal lets such bytes through, so one odd name does not stop the
        // whole list from being saved.
        text = json{{"collections", std::move(collections)}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log<"Editor">(LogLevel::Error, "Failed to save {}: {}", path, e.what());
        return false;
    }
    // The folder comes first, as the write needs it; if it cannot be made, the write is not tried
    // and the same log line covers both.
    if (!platform::CreateDirectories("Editor") || !platform::WriteFileAtomic(path, text)) {
        Log<"Editor">(LogLevel::Error, "Failed to save {}: the file could not be written", path);
        return false;
    }
    Log<"Editor">(LogLevel::Info, "Saved {} collection(s) to {}", list.size(), path);
    return true;
}

std::string CollectionsPanel::AddCollection(const std::string& name) {
    if (std::string why = NameRefusal(name); !why.empty()) return why;
    // Names are compared byte for byte, so "Props" and "props" are two collections.
    for (const AssetCollection& c : m_collections)
        if (c.name == name) return "a collection named " + name + " exists";
    // The text spells out kMaxCollections, as NameRefusal does with kMaxNameBytes; keep the words
    // in step with the constants.
    if (m_collections.size() >= kMaxCollections) return "there are 4096 collections already";
    m_collections.push_back({name, {}});
    return {};
}

std::string CollectionsPanel::AddAsset(const std::string& name, const std::string& asset) {
    auto it = std::find_if(m_collections.begin(), m_collections.end(), [&](const AssetCollection& c) { return c.name == name; });
    if (it == m_collections.end()) return "no collection named " + name;
    // An asset is a path inside the project, as the browser lists it.
    if (std::string why = ConsolePathRefusal(asset); !why.empty()) return why;
    // Adding an asset twice counts as success and leaves one entry. This stands before the size
    // check, so an asset already in a full collection is still accepted.
    if (std::find(it->assets.begin(), it->assets.end(), asset) != it->assets.end()) return {};
    if (it->assets.size() >= kMaxAssetsPerCollection) return "the collection is full";
    it->assets.push_back(asset);
    return {};
}

void CollectionsPanel::Start(EditorContext&) {
    LoadCollections(m_collections);
}

void CollectionsPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    if (gui.Button("Reload")) {
        LoadCollections(m_collections);
        // Drops the result of an earlier save, which no longer describes the list on screen.
        m_status.clear();
    }
    gui.SameLine();
    if (gui.Button("Save")) m_status = SaveCollections(m_collections) ? "Saved " + std::string(kCollectionsFile)
                                                                      : "Could not write " + std::string(kCollectionsFile);
    if (!m_status.empty()) gui.TextDisabled(m_status);
    gui.Separator();
    if (m_collections.empty()) gui.TextDisabled("(no collections)");
    for (size_t i = 0; i < m_collections.size(); ++i) {
        const AssetCollection& collection = m_collections[i];
        // The index serves as id because the file may give two collections the same name; only
        // AddCollection checks for that.
        gui.PushId(static_cast<int>(i));
        gui.Text(collection.name + " (" + std::to_string(collection.assets.size()) + ")");
        gui.Indent(12.0f);
        for (const std::string& asset : collection.assets) gui.TextDisabled(asset);
        gui.Unindent(12.0f);
        gui.PopId();
    }
}

std::vector<EditorConsoleCommand> CollectionsPanel::ConsoleCommands() {
    return {{"editor.collections",
             "The Collections window: editor.collections new <name> | add <name> <asset> | save | reload | list.",
             [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 const std::string usage = "usage: editor.collections new <name> | add <name> <asset> | save | reload | list";
                 if (args.empty()) return usage;
                 const std::string& verb = args[0];
                 if (verb == "new") {
                     if (args.size() < 2) return "usage: editor.collections new <name>";
                     const std::string name = JoinConsoleWords({args.begin() + 1, args.end()});
                     const std::string why = AddCollection(name);
                     return why.empty() ? "created collection " + name : "refused collection " + name + ": " + why;
                 }
                 if (verb == "add") {
                     // The name must arrive as one argument here, because the last one is the
                     // asset; "new" instead joins everything after the verb.
                     if (args.size() != 3) return "usage: editor.collections add <name> <asset>";
                     const std::string why = AddAsset(args[1], args[2]);
                     return why.empty() ? "added " + args[2] + " to " + args[1] : "refused " + args[2] + ": " + why;
                 }
                 if (verb == "save") return SaveCollections(m_collections) ? "saved " + std::string(kCollectionsFile)
                                                                           : "failed to save " + std::string(kCollectionsFile);
                 if (verb == "reload") {
                     LoadCollections(m_collections);
                     // LoadCollections reports nothing back, so this counts what the list holds
                     // now, which is the old list when the file was missing or not JSON.
                     return std::to_string(m_collections.size()) + " collection(s)";
                 }
                 if (verb == "list") {
                     std::string reply = std::to_string(m_collections.size()) + " collection(s):";
                     for (const AssetCollection& c : m_collections)
                         reply += " " + c.name + " (" + std::to_string(c.assets.size()) + ")";
                     return reply;
                 }
                 return usage;
             }}};
}

}  // namespace zorv::editor
